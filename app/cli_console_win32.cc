/*
 * Converts the UTF-16 command line to UTF-8 for Run, and writes UTF-8 text to the standard
 * handles: to a console as UTF-16 characters, to a pipe or file as raw bytes.
 */
#include <windows.h>
#undef CopyFile
#undef DeleteFile
#undef ReplaceFile

#include <string>
#include <vector>

#include "app/cli_console.h"

namespace orvanta::cli {
namespace {

std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // A null buffer makes the call return the length needed in UTF-16 units, which sizes the buffer
  // for the second call.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(const wchar_t* text) {
  // Length -1 counts the terminating NUL, so an empty argument yields 1 and returns an empty
  // string.
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
  narrow.pop_back();  // The terminating NUL.
  return narrow;
}

// A console shows characters, whatever its code page; a pipe or file takes the UTF-8 bytes.
void Write(DWORD which, const std::string& text) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || text.empty()) return;
  DWORD mode = 0;
  // GetConsoleMode succeeds only for a console handle; redirected output takes the byte path
  // below.
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = Widen(text);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  const char* data = text.data();
  DWORD left = static_cast<DWORD>(text.size());
  while (left > 0) {
    DWORD written = 0;
    // A failed or zero-byte write ends the loop rather than spinning; a partial write advances
    // past what was written.
    if (!WriteFile(handle, data, left, &written, nullptr) || written == 0) return;
    data += written;
    left -= written;
  }
}

}  // namespace

void WriteStandardOutput(const std::string& text) { Write(STD_OUTPUT_HANDLE, text); }
void WriteStandardError(const std::string& text) { Write(STD_ERROR_HANDLE, text); }

}  // namespace orvanta::cli

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(orvanta::cli::Narrow(argv[i]));
  return orvanta::cli::Run(arguments);
}
