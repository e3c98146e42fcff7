#include <windows.h>
#undef CopyFile
#undef DeleteFile
#undef ReplaceFile

// After windows.h, which it needs.
#include <tlhelp32.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "host/failure_texts.h"
#include "host/host_services.h"
#include "host/win32/internal.h"

namespace orvanta::win32 {
namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// When the process was created; 0 when that cannot be asked.
ULONGLONG CreationTimeOf(DWORD pid) {
  UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  FILETIME created, exited, kernel, user;
  if (!process || !GetProcessTimes(process.get(), &created, &exited, &kernel, &user)) return 0;
  return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// This process and the processes it was started by: a launcher that happens to share the game's
// name is never ended by the tool it runs. A parent created after its child is another process
// that got the number of one that ended: the chain stops there.
std::vector<DWORD> OwnChain(const std::vector<PROCESSENTRY32W>& processes) {
  std::vector<DWORD> chain{GetCurrentProcessId()};
  while (chain.size() < processes.size() + 1) {
    auto entry = std::find_if(processes.begin(), processes.end(), [&](const PROCESSENTRY32W& p) {
      return p.th32ProcessID == chain.back();
    });
    if (entry == processes.end()) break;
    const DWORD parent = entry->th32ParentProcessID;
    if (parent == 0 || std::find(chain.begin(), chain.end(), parent) != chain.end()) break;
    const ULONGLONG parent_created = CreationTimeOf(parent);
    const ULONGLONG child_created = CreationTimeOf(chain.back());
    if (parent_created != 0 && child_created != 0 && parent_created > child_created) break;
    chain.push_back(parent);
  }
  return chain;
}

// The user a process runs as, as the bytes of its SID; empty when that cannot be asked.
std::string UserOf(HANDLE process) {
  HANDLE raw_token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &raw_token)) return {};
  UniqueHandle token(raw_token);
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (size == 0 || !GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) {
    return {};
  }
  PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  if (!IsValidSid(sid)) return {};
  return std::string(static_cast<const char*>(sid), GetLengthSid(sid));
}

}  // namespace

namespace {

struct NamedProcess {
  DWORD pid;
  UniqueHandle handle;  // Opened to be waited for and asked about.
};

// This user's processes named `name` (whatever the letter case), but this one and the processes
// it was started by.
std::vector<NamedProcess> OwnProcessesNamed(const std::wstring& name) {
  UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (snapshot.get() == INVALID_HANDLE_VALUE) {
    snapshot.release();
    throw OperationError(kFailCannotListProcesses, "CreateToolhelp32Snapshot");
  }
  std::vector<PROCESSENTRY32W> processes;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    processes.push_back(entry);
  }
  const std::vector<DWORD> own_chain = OwnChain(processes);
  const std::string own_user = UserOf(GetCurrentProcess());

  std::vector<NamedProcess> named;
  for (const PROCESSENTRY32W& process : processes) {
    if (lstrcmpiW(process.szExeFile, name.c_str()) != 0 ||
        std::find(own_chain.begin(), own_chain.end(), process.th32ProcessID) != own_chain.end()) {
      continue;
    }
    UniqueHandle handle(
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process.th32ProcessID));
    // Not to be looked at: another user's (or gone meanwhile). Not this user's: left alone.
    if (!handle || own_user.empty() || UserOf(handle.get()) != own_user) continue;
    named.push_back({process.th32ProcessID, std::move(handle)});
  }
  return named;
}

}  // namespace

std::vector<unsigned long> ProcessesNamed(const std::wstring& name) {
  std::vector<unsigned long> pids;
  for (const NamedProcess& process : OwnProcessesNamed(name)) pids.push_back(process.pid);
  return pids;
}

bool StopProcessesNamed(const std::wstring& name, unsigned long longest_wait_ms) {
  // Each of this user's processes of that name is ended at once, then all are waited for.
  std::vector<UniqueHandle> ending;
  for (NamedProcess& process : OwnProcessesNamed(name)) {
    // This user's game run as administrator cannot be ended by a tool that is not: it then
    // stays, and the wait below says so.
    if (UniqueHandle end{OpenProcess(PROCESS_TERMINATE, FALSE, process.pid)}) {
      TerminateProcess(end.get(), 1);  // One that is ending already refuses: it is waited for.
    }
    ending.push_back(std::move(process.handle));
  }
  // Gone is when the process object is signalled: its handles, and the files they held open,
  // are closed by then.
  const ULONGLONG deadline = GetTickCount64() + longest_wait_ms;
  bool still_running = false;
  for (const UniqueHandle& handle : ending) {
    const ULONGLONG now = GetTickCount64();
    const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
    if (WaitForSingleObject(handle.get(), left) != WAIT_OBJECT_0) still_running = true;
  }
  if (still_running) throw OperationError(kFailGameStillRunning, "");
  return !ending.empty();
}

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
