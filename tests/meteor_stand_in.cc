// A stand-in for the game under Wine: holds "game.lock" of its working directory open without
// sharing it, records its working directory and arguments in "started.txt" (one per line, the
// arguments in brackets), then waits until it is killed, for at most a minute.
//
// "meteor_stand_in.exe --count NAME" instead ends at once with the number of running processes
// named NAME (whatever its letter case) as its exit status, so that tests can wait for them.

#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <string>

namespace {

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

int CountProcesses(const wchar_t* name) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 255;
  int count = 0;
  PROCESSENTRY32W process{};
  process.dwSize = sizeof process;
  for (BOOL more = Process32FirstW(snapshot, &process); more;
       more = Process32NextW(snapshot, &process)) {
    if (lstrcmpiW(process.szExeFile, name) == 0) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && lstrcmpW(argv[1], L"--count") == 0) return CountProcesses(argv[2]);

  HANDLE lock = CreateFileW(L"game.lock", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (lock == INVALID_HANDLE_VALUE) return 3;

  std::wstring folder(32768, L'\0');
  folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
  std::string record = Narrow(folder) + "\n";
  for (int i = 1; i < argc; ++i) record += "[" + Narrow(argv[i]) + "]\n";
  // Written whole under another name first, so a reader never sees half of it.
  HANDLE part = CreateFileW(L"started.part", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (part == INVALID_HANDLE_VALUE) return 4;
  DWORD written = 0;
  WriteFile(part, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
  CloseHandle(part);
  MoveFileExW(L"started.part", L"started.txt", MOVEFILE_REPLACE_EXISTING);

  Sleep(60 * 1000);
  CloseHandle(lock);
  return 0;
}
