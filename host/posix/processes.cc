#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "host/command_line.h"
#include "host/failure_texts.h"
#include "host/host_services.h"
#include "host/posix/internal.h"
#include "host/posix/posix_host.h"

extern char** environ;

namespace orvanta {
namespace {

using posix::EqualsIgnoringCase;
using posix::FileDescriptor;

// This process's environment, with WINEPREFIX set to `wine_prefix` when one is given.
std::vector<std::string> EnvironmentFor(const std::optional<std::string>& wine_prefix) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (wine_prefix && std::strncmp(*variable, "WINEPREFIX=", 11) == 0) continue;
    environment.emplace_back(*variable);
  }
  if (wine_prefix) environment.push_back("WINEPREFIX=" + *wine_prefix);
  return environment;
}

std::vector<char*> NullTerminated(const std::vector<std::string>& parts) {
  std::vector<char*> raw;
  for (const std::string& part : parts) raw.push_back(const_cast<char*>(part.c_str()));
  raw.push_back(nullptr);
  return raw;
}

// Starts the program without waiting; a thread of its own reaps it when it ends. Its standard
// input and output are closed off, so the tool's own output stays its own. Returns the error
// of posix_spawn, 0 when it started.
int TrySpawn(const std::vector<std::string>& argv, bool search_path,
             const std::optional<std::string>& wine_prefix = std::nullopt) {
  std::vector<char*> raw = NullTerminated(argv);
  const std::vector<std::string> environment = EnvironmentFor(wine_prefix);
  std::vector<char*> raw_environment = NullTerminated(environment);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int error =
      search_path
          ? posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), raw_environment.data())
          : posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), raw_environment.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error == 0) std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return error;
}

void Spawn(const std::vector<std::string>& argv, bool search_path, const std::string& shown) {
  if (TrySpawn(argv, search_path) != 0) throw OperationError(kFailCannotStart, shown);
}

bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The Wine prefix that holds the program: the nearest folder above a `drive_c` on its way that
// holds the prefix's registry (system.reg), the path taken as given and then with its links
// resolved (a game reached through dosdevices\c:).
std::optional<std::string> WinePrefixHolding(const std::filesystem::path& program) {
  std::error_code error;
  for (const std::filesystem::path& path :
       {program, std::filesystem::weakly_canonical(program, error)}) {
    for (std::filesystem::path folder = path.parent_path(); folder.has_relative_path();
         folder = folder.parent_path()) {
      if (folder.filename() == "drive_c" && IsFile(folder.parent_path() / "system.reg"))
        return folder.parent_path().string();
    }
  }
  return std::nullopt;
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
  // A Windows program starts in the Wine prefix it lies in, whatever prefix this process names.
  const std::optional<std::string> prefix = WinePrefixHolding(parts[0]);
  parts.insert(parts.begin(), "wine");
  const int error = TrySpawn(parts, true, prefix);
  if (error == ENOENT) throw OperationError(kFailWineNeeded, command_line);
  if (error != 0) throw OperationError(kFailCannotStart, command_line);
}

// What /proc/PID/stat says of a process: "PID (NAME) STATE PPID ... STARTTIME ...".
struct ProcessStat {
  char state = 0;  // 0 when the process is gone.
  long parent = 0;
  // Field 22, in clock ticks after boot: tells a process from a later one that got its number.
  unsigned long long start_time = 0;
};

// Reads up to `size` bytes of an open file in one read; -1 when it cannot be read (the process
// is gone).
ssize_t ReadOnce(int fd, char* buffer, std::size_t size) {
  ssize_t got;
  do {
    got = read(fd, buffer, size);
  } while (got < 0 && errno == EINTR);
  return got;
}

// Reads an open /proc/PID/stat; false when the process is gone.
bool ReadProcessStat(int fd, ProcessStat& stat) {
  char line[4096];
  const ssize_t got = ReadOnce(fd, line, sizeof line - 1);
  if (got <= 0) return false;
  line[got] = '\0';
  // The name may hold anything, a ')' too: the fields follow its last ')'.
  const char* name_end = std::strrchr(line, ')');
  if (name_end == nullptr) return false;
  // Fields 3 and 4, then 17 that do not matter here, then field 22.
  return std::sscanf(name_end + 1,
                     " %c %ld %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d "
                     "%llu",
                     &stat.state, &stat.parent, &stat.start_time) == 3;
}

// /proc/PID/stat of one process; state 0 when it is gone.
ProcessStat StatOf(pid_t pid) {
  ProcessStat stat;
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0 || !ReadProcessStat(fd.get(), stat)) return {};
  return stat;
}

// The real user a process runs as: the first field of the "Uid:" line of /proc/PID/status. (The
// owner of the /proc files is no guide: they belong to root while a process is not dumpable.)
// Nothing when the process is gone.
std::optional<uid_t> RealUserOf(int proc_folder, const std::string& pid_text) {
  const FileDescriptor fd(
      openat(proc_folder, (pid_text + "/status").c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  // The Uid: line comes early, well within the first few kilobytes.
  char text[4096];
  const ssize_t got = ReadOnce(fd.get(), text, sizeof text - 1);
  if (got <= 0) return std::nullopt;
  text[got] = '\0';
  const char* line = std::strstr(text, "\nUid:");
  unsigned long user = 0;
  if (line == nullptr || std::sscanf(line + 5, " %lu", &user) != 1) return std::nullopt;
  return static_cast<uid_t>(user);
}

// Ended: waits only to be reaped (a zombie, Z), or is being taken away (X).
bool HasEnded(char state) { return state == 0 || state == 'Z' || state == 'X'; }

// This process and the processes it was started by, up to the first process: a launcher or
// script that happens to share the game's name is never stopped by the tool it runs.
std::vector<pid_t> OwnChain() {
  std::vector<pid_t> chain{getpid()};
  while (chain.size() < 4096) {
    const long parent = StatOf(chain.back()).parent;
    if (parent <= 0 || std::find(chain.begin(), chain.end(), parent) != chain.end()) break;
    chain.push_back(static_cast<pid_t>(parent));
  }
  return chain;
}

// Gone: no such process any more, another process under its number, or one that has ended.
bool IsGone(const SignalledProcess& process) {
  const ProcessStat now = StatOf(process.pid);
  return HasEnded(now.state) || now.start_time != process.start_time;
}

}  // namespace

std::vector<SignalledProcess> ProcessesNamed(const std::string& name) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) throw OperationError(kFailCannotListProcesses, "/proc");
  const uid_t user = getuid();
  // One read of each process, its name (/proc/PID/comm: the kernel's short name, its program
  // file's or the one it gave itself, as Wine gives a Windows program's process its .exe's).
  // Only a process of that name is asked for its real user and its start time, and the
  // processes this one was started by are looked up only when one is found.
  std::vector<SignalledProcess> named;
  while (dirent* entry = readdir(proc)) {
    const std::string pid_text = entry->d_name;
    if (pid_text.empty() || !std::all_of(pid_text.begin(), pid_text.end(),
                                         [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    const FileDescriptor fd(
        openat(dirfd(proc), (pid_text + "/comm").c_str(), O_RDONLY | O_CLOEXEC));
    char comm[64];
    ssize_t got = fd.get() < 0 ? -1 : ReadOnce(fd.get(), comm, sizeof comm);
    if (got > 0 && comm[got - 1] == '\n') --got;
    if (got <= 0 || !EqualsIgnoringCase(std::string(comm, static_cast<std::size_t>(got)), name) ||
        RealUserOf(dirfd(proc), pid_text) != user) {
      continue;  // Another process, another user's, or one that ended meanwhile.
    }
    const pid_t pid = static_cast<pid_t>(std::stol(pid_text));
    const ProcessStat stat = StatOf(pid);
    if (!HasEnded(stat.state)) named.push_back({pid, stat.start_time});
  }
  closedir(proc);
  if (named.empty()) return named;
  const std::vector<pid_t> own_chain = OwnChain();
  std::erase_if(named, [&](const SignalledProcess& process) {
    return std::find(own_chain.begin(), own_chain.end(), process.pid) != own_chain.end();
  });
  return named;
}

std::vector<SignalledProcess> SignalProcessesNamed(const std::string& name, int signal_number) {
  std::vector<SignalledProcess> signalled;
  for (const SignalledProcess& process : ProcessesNamed(name)) {
    if (kill(process.pid, signal_number) == 0) signalled.push_back(process);
  }
  return signalled;
}

bool StopProcessesNamed(const std::string& name, std::chrono::milliseconds longest_wait) {
  std::vector<SignalledProcess> running = SignalProcessesNamed(name, SIGKILL);
  const bool ended_any = !running.empty();
  const auto deadline = std::chrono::steady_clock::now() + longest_wait;
  while (true) {
    std::erase_if(running, IsGone);
    if (running.empty()) return ended_any;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  throw OperationError(kFailGameStillRunning, "");
}

void StartGameIn(const std::string& program) { RunProgramFile({program}, kGameCommandLine); }

void OpenInViewer(const std::string& path) {
  // The desktop's own viewer stands in for Notepad.
  Spawn({"xdg-open", ResolveToolPath(path)}, true, RolesFileCommandLine(path));
}

}  // namespace orvanta
