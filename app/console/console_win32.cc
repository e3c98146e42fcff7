/*
 * Sends UTF-8 text to the standard output or error handle, and narrows where the process loads
 * libraries from. Write asks for a console mode to pick its path: a console gets the text widened
 * to UTF-16, and a pipe or file gets the bytes unchanged.
 */
#include "app/console/console_win32.h"

#include <windows.h>

#include "host/win32/utf16.h"

namespace orvanta::console {
namespace {

void Write(DWORD which, const std::string& text) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || text.empty()) return;
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = utf16::Widen(text);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  const char* data = text.data();
  DWORD left = static_cast<DWORD>(text.size());
  while (left > 0) {
    DWORD written = 0;
    // WriteFile may take fewer bytes than asked, so the loop resumes after them. It stops on
    // failure or on a zero-byte write, so it cannot spin.
    if (!WriteFile(handle, data, left, &written, nullptr) || written == 0) return;
    data += written;
    left -= written;
  }
}

}  // namespace

void WriteStandardOutput(const std::string& text) { Write(STD_OUTPUT_HANDLE, text); }
void WriteStandardError(const std::string& text) { Write(STD_ERROR_HANDLE, text); }

void LoadLibrariesFromSystemFolderOnly() {
  // Looked up, since Windows 7 has it only with an update.
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  if (const auto set_default_dll_directories =
          reinterpret_cast<SetDefaultDllDirectoriesFunction>(reinterpret_cast<void*>(
              GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")))) {
    set_default_dll_directories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  }
}

}  // namespace orvanta::console
