#include <windows.h>
#undef CopyFile
#undef DeleteFile
#undef ReplaceFile

#include "host/failure_texts.h"
#include "host/host_services.h"
#include "host/win32_internal.h"

namespace orvanta::win32 {

void RunCommandLine(const std::string& command_line, int show_window) {
  // CreateProcessW may write into the command line it is given.
  std::wstring line = Widen(command_line, kFailCannotStart);
  // The program's standard handles go to NUL, so the tool's own output stays its own (a
  // console program such as taskkill would otherwise write into it).
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inheritable, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(show_window);
  if (nul != INVALID_HANDLE_VALUE) {
    startup.dwFlags |= STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
  }
  PROCESS_INFORMATION started{};
  const BOOL ok =
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, nul != INVALID_HANDLE_VALUE, 0,
                     nullptr, nullptr, &startup, &started);
  if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
  if (!ok) throw OperationError(kFailCannotStart, command_line);
  // Started and never tracked.
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
}

}  // namespace orvanta::win32
