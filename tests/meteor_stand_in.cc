// A stand-in for the game under Wine: holds "game.lock" of its working directory open without
// sharing it and, as the game holds its models, "pmodel\p0.POS" (when there is one) sharing
// only reading; records its working directory and arguments in "started.txt" (one per line, the
// arguments in brackets), then waits until it is killed, for at most a minute.
//
// "meteor_stand_in.exe --count NAME" instead ends at once with the number of running processes
// named NAME (whatever its letter case) as its exit status, so that tests can wait for them.
//
// "meteor_stand_in.exe --launch PROGRAM ARGUMENT...", copied as Meteor.exe, is a launcher that
// shares the game's name: it starts the program with the arguments, waits for it, writes its exit
// status to "launched.txt" and ends with it.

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

// Writes the text whole under another name first, so a reader never sees half of it.
bool WriteWhole(const wchar_t* name, const std::string& text) {
  const std::wstring part = std::wstring(name) + L".part";
  HANDLE file = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  return MoveFileExW(part.c_str(), name, MOVEFILE_REPLACE_EXISTING) != 0;
}

int Launch(int argc, wchar_t** argv) {
  std::wstring command_line;
  for (int i = 2; i < argc; ++i) {
    command_line += (i > 2 ? L" \"" : L"\"") + std::wstring(argv[i]) + L"\"";
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &started)) {
    return 5;
  }
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD status = 6;
  GetExitCodeProcess(started.hProcess, &status);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  WriteWhole(L"launched.txt", std::to_string(status) + "\n");
  return static_cast<int>(status);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && lstrcmpW(argv[1], L"--count") == 0) return CountProcesses(argv[2]);
  if (argc >= 3 && lstrcmpW(argv[1], L"--launch") == 0) return Launch(argc, argv);

  HANDLE lock = CreateFileW(L"game.lock", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (lock == INVALID_HANDLE_VALUE) return 3;
  // Held as the game holds its models: others may read, not replace or delete.
  HANDLE model = CreateFileW(L"pmodel\\p0.POS", GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);

  std::wstring folder(32768, L'\0');
  folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
  std::string record = Narrow(folder) + "\n";
  for (int i = 1; i < argc; ++i) record += "[" + Narrow(argv[i]) + "]\n";
  if (!WriteWhole(L"started.txt", record)) return 4;

  Sleep(60 * 1000);
  if (model != INVALID_HANDLE_VALUE) CloseHandle(model);
  CloseHandle(lock);
  return 0;
}
