#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "host/command_line.h"
#include "host/failure_texts.h"
#include "host/host_services.h"
#include "host/host_services_posix.h"
#include "host/posix_internal.h"

extern char** environ;

namespace orvanta {
namespace {

using posix::BaseNameOf;
using posix::EqualsIgnoringCase;
using posix::ReadWholeFile;

// Starts the program without waiting; a thread of its own reaps it when it ends. Its standard
// input and output are closed off, so the tool's own output stays its own.
void Spawn(const std::vector<std::string>& argv, bool search_path, const std::string& shown) {
  std::vector<char*> raw;
  for (const std::string& part : argv) raw.push_back(const_cast<char*>(part.c_str()));
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int error = search_path ? posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ)
                          : posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw OperationError(kFailCannotStart, shown);
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

// A program given by a path: run directly when it is native to this system (a script or an
// ELF executable), through Wine otherwise.
void RunProgramFile(std::vector<std::string> parts, const std::string& command_line) {
  parts[0] = ResolveToolPath(parts[0]);
  if (parts[0].front() != '/')
    parts[0] = (std::filesystem::current_path() / parts[0]).lexically_normal();
  char head[4] = {};
  int fd = open(parts[0].c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd >= 0) close(fd);
    throw OperationError(kFailCannotStart, command_line);
  }
  ssize_t got = read(fd, head, sizeof head);
  close(fd);
  const bool native =
      (got >= 2 && head[0] == '#' && head[1] == '!') || (got == 4 && std::memcmp(head,
                                                                                 "\x7f"
                                                                                 "ELF",
                                                                                 4) == 0);
  if (native) {
    Spawn(parts, false, command_line);
    return;
  }
  parts.insert(parts.begin(), "wine");
  Spawn(parts, true, command_line);
}

// The fields of /proc/PID/stat after the process's name: "PID (NAME) STATE PPID ...". The name
// may hold anything, so the fields are read after its last ')'. Empty when the process is gone.
std::string StatFieldsOf(pid_t pid) {
  const std::string folder = "/proc/" + std::to_string(pid);
  std::string stat_line;
  try {
    stat_line = ReadWholeFile(folder + "/stat", folder, "");
  } catch (const OperationError&) {
    return {};
  }
  const size_t name_end = stat_line.rfind(')');
  return name_end == std::string::npos ? std::string() : stat_line.substr(name_end + 1);
}

// This process and the processes it was started by, up to the first process: a launcher or
// script that happens to share the game's name is never stopped by the tool it runs.
std::vector<pid_t> OwnChain() {
  std::vector<pid_t> chain{getpid()};
  while (chain.size() < 4096) {
    char state = 0;
    long parent = 0;
    if (sscanf(StatFieldsOf(chain.back()).c_str(), " %c %ld", &state, &parent) != 2) break;
    if (parent <= 0 || std::find(chain.begin(), chain.end(), parent) != chain.end()) break;
    chain.push_back(static_cast<pid_t>(parent));
  }
  return chain;
}

// The state letter and the start time (field 22, in clock ticks after boot) of a process; state
// 0 when it is gone. The start time tells a process from a later one that got its number.
struct ProcessStatus {
  char state = 0;
  unsigned long long start_time = 0;
};

ProcessStatus StatusOf(pid_t pid) {
  const std::string fields = StatFieldsOf(pid);
  ProcessStatus status;
  // Fields 3 to 22: state, then 18 numbers, then the start time.
  if (sscanf(fields.c_str(),
             " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
             &status.state, &status.start_time) != 2) {
    return {};
  }
  return status;
}

// Gone: no such process any more, another process under its number, or one that has ended and
// waits only to be reaped (a zombie, Z; X while it is taken away).
bool IsGone(const SignalledProcess& process) {
  const ProcessStatus now = StatusOf(process.pid);
  return now.state == 0 || now.state == 'Z' || now.state == 'X' ||
         now.start_time != process.start_time;
}

}  // namespace

std::vector<SignalledProcess> SignalProcessesNamed(const std::string& name, int signal_number) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) throw OperationError(kFailCannotListProcesses, "/proc");
  const std::vector<pid_t> own_chain = OwnChain();
  const uid_t user = getuid();
  std::vector<SignalledProcess> signalled;
  while (dirent* entry = readdir(proc)) {
    const std::string pid_text = entry->d_name;
    if (pid_text.empty() || !std::all_of(pid_text.begin(), pid_text.end(),
                                         [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    const pid_t pid = static_cast<pid_t>(std::stol(pid_text));
    struct stat info;
    const std::string folder = "/proc/" + pid_text;
    if (std::find(own_chain.begin(), own_chain.end(), pid) != own_chain.end() ||
        stat(folder.c_str(), &info) != 0 || info.st_uid != user)
      continue;
    std::string comm;
    std::string cmdline;
    try {
      comm = ReadWholeFile(folder + "/comm", folder, "");
      cmdline = ReadWholeFile(folder + "/cmdline", folder, "");
    } catch (const OperationError&) {
      continue;  // The process ended meanwhile.
    }
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    const std::string first_argument = cmdline.substr(0, cmdline.find('\0'));
    if (!EqualsIgnoringCase(comm, name) && !EqualsIgnoringCase(BaseNameOf(first_argument), name)) {
      continue;
    }
    // Its start time first, so that the wait below never mistakes a later process for it.
    const ProcessStatus status = StatusOf(pid);
    if (status.state == 0 || status.state == 'Z' || status.state == 'X') continue;
    if (kill(pid, signal_number) == 0) signalled.push_back({pid, status.start_time});
  }
  closedir(proc);
  return signalled;
}

void StopProcessesNamed(const std::string& name, std::chrono::milliseconds longest_wait) {
  std::vector<SignalledProcess> running = SignalProcessesNamed(name, SIGKILL);
  const auto deadline = std::chrono::steady_clock::now() + longest_wait;
  while (true) {
    std::erase_if(running, IsGone);
    if (running.empty()) return;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  throw OperationError(kFailGameStillRunning, "");
}

void RunPosixCommandLine(const std::string& command_line) {
  std::vector<std::string> parts = SplitCommandLine(command_line);
  const std::string program = BaseNameOf(parts[0]);
  if (EqualsIgnoringCase(program, "notepad.exe") || EqualsIgnoringCase(program, "notepad")) {
    // The desktop's own viewer stands in for Notepad; the file arguments become real paths.
    parts[0] = "xdg-open";
    for (size_t i = 1; i < parts.size(); ++i) parts[i] = ResolveToolPath(parts[i]);
    Spawn(parts, true, command_line);
  } else if (parts[0].find_first_of("/\\") != std::string::npos) {
    RunProgramFile(parts, command_line);
  } else if (!parts[0].empty()) {
    Spawn(parts, true, command_line);
  } else {
    throw OperationError(kFailCannotStart, command_line);
  }
}

}  // namespace orvanta
