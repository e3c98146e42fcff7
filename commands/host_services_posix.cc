/*
 * Gives the tool's host services on a POSIX system, where the tool's paths may use backslashes and
 * a letter case that differs from the disk's. ResolveToolPath turns such a path into a real one,
 * part by part, and each public method resolves its path this way before touching the disk. Files
 * are read whole and replaced through a temporary file that is renamed over the old one. Text
 * lines are decoded from CP936 while each line's raw bytes are kept, so unchanged lines can be
 * written back as they were. Command lines are started without waiting: notepad becomes xdg-open,
 * taskkill becomes signals, and a program that is not native runs through Wine.
 */
#include "commands/host_services_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "commands/command_line.h"

// Passed to posix_spawn so that started programs inherit the tool's environment.
extern char** environ;

namespace orvanta {
namespace {

constexpr char kCodePage936[] = "CP936";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// An empty folder means the current one, so the bare name is returned; a folder ending in '/' gets
// no second one, so ("/", "a") gives "/a".
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// For example "/a/b" gives "/a", "/a" gives "/", and "a" gives ".".
std::string ParentOf(const std::string& real_path) {
  size_t slash = real_path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return real_path.substr(0, slash);
}

// Both separators count, so "C:\\x\\y.exe" gives "y.exe".
std::string BaseNameOf(const std::string& path) {
  size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The name in `folder` that equals `part` whatever its letter case: the exact name when it
// exists, else the first such name in byte order; `part` itself when there is none.
std::string MatchPart(const std::string& folder, const std::string& part) {
  struct stat info;
  const std::string listed = folder.empty() ? "." : folder;
  // lstat lets an exact name win without listing the folder, even a link whose target is gone.
  if (lstat(JoinPath(folder, part).c_str(), &info) == 0) return part;
  DIR* dir = opendir(listed.c_str());
  if (dir == nullptr) return part;
  std::string best;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // With "DATA" and "Data" both listed and part "data", "DATA" wins, since 'A' sorts before 'a'.
    if (EqualsIgnoringCase(name, part) && (best.empty() || name < best)) best = name;
  }
  closedir(dir);
  return best.empty() ? part : best;
}

// Only the owner's write bit is looked at; group and other bits are ignored.
bool IsReadOnly(const struct stat& info) { return (info.st_mode & S_IWUSR) == 0; }

// The whole content of a regular file; throws OperationError(what_failed, tool_path) otherwise.
std::string ReadWholeFile(const std::string& real_path, const std::string& tool_path,
                          const char* what_failed) {
  // O_CLOEXEC keeps the descriptor out of programs that Spawn starts while the file is open.
  int fd = open(real_path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info;
  if (fd < 0) throw OperationError(what_failed, tool_path);
  // fstat on the open descriptor checks the same file that is then read, so directories, devices
  // and FIFOs are refused.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    throw OperationError(what_failed, tool_path);
  }
  std::string content;
  char buffer[1 << 16];
  while (true) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      throw OperationError(what_failed, tool_path);
    }
    // A read of zero bytes is the end of the file; a read cut short by a signal (EINTR) is simply
    // retried.
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return content;
}

// Loops because write may take fewer bytes than asked; an error or a zero-byte write returns
// false, and the caller then discards the file.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Replaces the file at `real_path` with `content` in one step: the content goes to a new file
// beside it, which is then renamed over it. A failure at any point leaves the old file whole.
// A read-only destination (no write bit for its owner) is refused, whoever runs the tool.
void ReplaceFile(const std::string& real_path, const std::string& tool_path,
                 const std::string& content) {
  const std::string folder = ParentOf(real_path);
  struct stat folder_info;
  if (stat(folder.c_str(), &folder_info) != 0 || !S_ISDIR(folder_info.st_mode)) {
    throw OperationError("目标文件夹不存在", tool_path);
  }
  struct stat old_info;
  // stat follows links, so a link to a regular file counts as an existing file.
  const bool existed = stat(real_path.c_str(), &old_info) == 0;
  if (existed && !S_ISREG(old_info.st_mode)) throw OperationError("目标不是文件", tool_path);
  if (existed && IsReadOnly(old_info)) throw OperationError("目标文件为只读", tool_path);

  // The process id together with this shared counter keeps names apart across threads and
  // concurrent runs, and O_EXCL refuses any name that already exists; "/g/a.txt" gives
  // "/g/.a.txt.orvanta-1234-0".
  static std::atomic<unsigned> counter{0};
  const std::string temporary =
      JoinPath(folder, "." + BaseNameOf(real_path) + ".orvanta-" + std::to_string(getpid()) + "-" +
                           std::to_string(counter++));
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) throw OperationError("无法写入文件", tool_path);
  bool written = WriteAll(fd, content.data(), content.size());
  // The mask keeps the permission, setuid, setgid and sticky bits of the old file and drops its
  // type bits, so the new file inherits the old one's permissions.
  if (written && existed) written = fchmod(fd, old_info.st_mode & 07777) == 0;
  // The data reaches the disk before the rename, so the name never points at content that is not
  // yet written.
  if (written) written = fsync(fd) == 0;
  // close is called even after an earlier failure, so the descriptor is always released.
  written = close(fd) == 0 && written;
  if (!written || rename(temporary.c_str(), real_path.c_str()) != 0) {
    unlink(temporary.c_str());
    throw OperationError("无法写入文件", tool_path);
  }
}

// Converts between encodings; `strict` throws on the first character the target cannot hold,
// otherwise a bad input byte becomes U+FFFD (only used when decoding to UTF-8).
std::string Convert(const std::string& input, const char* from, const char* to, bool strict) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    throw OperationError("没有可用的字符编码转换", std::string(from) + " -> " + to);
  }
  std::string output;
  char* in = const_cast<char*>(input.data());
  size_t in_left = input.size();
  char buffer[4096];
  while (in_left > 0) {
    char* out = buffer;
    size_t out_left = sizeof buffer;
    // iconv advances in, in_left and out, so whatever was converted before a stop is appended
    // before the result is examined.
    size_t result = iconv(converter, &in, &in_left, &out, &out_left);
    output.append(buffer, sizeof buffer - out_left);
    if (result != static_cast<size_t>(-1)) continue;
    // E2BIG only means the buffer is full, and the next pass starts with an empty one.
    if (errno == E2BIG) continue;
    if (strict) {
      iconv_close(converter);
      throw OperationError("文字无法以GBK编码写入", input);
    }
    // An undecodable byte, or a sequence cut short at the end of the input, is replaced and
    // skipped one byte at a time.
    output += "\xEF\xBF\xBD";  // U+FFFD for the byte that does not decode.
    ++in;
    --in_left;
  }
  iconv_close(converter);
  return output;
}

// Lines end at CR LF, a lone CR or a lone LF: "a\r\nb\rc\n" gives "a", "b", "c", and "a\n\nb"
// gives "a", "", "b". A final terminator adds no empty line, and empty content gives no lines.
std::vector<std::string> SplitLines(const std::string& content) {
  std::vector<std::string> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < content.size()) {
    char c = content[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.push_back(content.substr(start, i - start));
    i += (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < content.size()) lines.push_back(content.substr(start));
  return lines;
}

// Starts the program without waiting; a thread of its own reaps it when it ends. Its standard
// input and output are closed off, so the tool's own output stays its own.
void Spawn(const std::vector<std::string>& argv, bool search_path, const std::string& shown) {
  std::vector<char*> raw;
  // The pointers stay valid while argv lives; the const_cast only suits posix_spawn's signature.
  for (const std::string& part : argv) raw.push_back(const_cast<char*>(part.c_str()));
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard error is not redirected, so the child shares the tool's.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int error = search_path ? posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ)
                          : posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw OperationError("无法启动程序", shown);
  // The detached thread waits for the child so that it does not remain a zombie; pid is captured
  // by value.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

// "taskkill /f /im NAME": the processes named NAME are killed (/f) or asked to end.
void RunTaskKill(const std::vector<std::string>& parts, const std::string& command_line) {
  std::string name;
  bool forced = false;
  // Flags match in any case and any order, so "taskkill /IM game.exe /F" names game.exe and sends
  // SIGKILL. A trailing /im with no name leaves name empty.
  for (size_t i = 1; i < parts.size(); ++i) {
    if (EqualsIgnoringCase(parts[i], "/f")) forced = true;
    if (EqualsIgnoringCase(parts[i], "/im") && i + 1 < parts.size()) name = parts[++i];
  }
  if (name.empty()) throw OperationError("无法启动程序", command_line);
  SignalProcessesNamed(name, forced ? SIGKILL : SIGTERM);
}

// A program given by a path: run directly when it is native to this system (a script or an
// ELF executable), through Wine otherwise.
void RunProgramFile(std::vector<std::string> parts, const std::string& command_line) {
  // "bin\\Run.exe" becomes "bin/Run.exe" with the disk's letter case, then an absolute path under
  // the current folder.
  parts[0] = ResolveToolPath(parts[0]);
  if (parts[0].front() != '/')
    parts[0] = (std::filesystem::current_path() / parts[0]).lexically_normal();
  char head[4] = {};
  int fd = open(parts[0].c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd >= 0) close(fd);
    throw OperationError("无法启动程序", command_line);
  }
  ssize_t got = read(fd, head, sizeof head);
  close(fd);
  // A "#!" script or the ELF magic is native; a file of under two bytes is not.
  const bool native =
      (got >= 2 && head[0] == '#' && head[1] == '!') || (got == 4 && std::memcmp(head,
                                                                                 "\x7f"
                                                                                 "ELF",
                                                                                 4) == 0);
  if (native) {
    Spawn(parts, false, command_line);
    return;
  }
  // wine is looked up on PATH and gets the resolved absolute path as its first argument.
  parts.insert(parts.begin(), "wine");
  Spawn(parts, true, command_line);
}

std::string ExecutableFolder() {
  std::string path(4096, '\0');
  // readlink does not end the text with NUL; n is its length, which resize keeps.
  ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) throw OperationError("找不到程序所在的文件夹", "/proc/self/exe");
  path.resize(static_cast<size_t>(n));
  return ParentOf(path);
}

}  // namespace

// "\\Game\\DATA\\x.ini", with /game/data/X.ini on disk, gives "/game/data/X.ini". Repeated and
// trailing separators are dropped, "." and ".." are kept as they are, and an empty path gives ".".
std::string ResolveToolPath(const std::string& path) {
  std::string resolved;
  size_t i = 0;
  if (!path.empty() && IsSeparator(path[0])) resolved = "/";
  while (i < path.size()) {
    while (i < path.size() && IsSeparator(path[i])) ++i;
    size_t end = i;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    // A trailing separator leaves no part after the skip.
    if (end == i) break;
    std::string part = path.substr(i, end - i);
    if (part != "." && part != "..") part = MatchPart(resolved, part);
    resolved = JoinPath(resolved, part);
    i = end;
  }
  return resolved.empty() ? "." : resolved;
}

std::string DecodeCodePage936(const std::string& bytes) {
  return Convert(bytes, kCodePage936, "UTF-8", false);
}

std::string EncodeCodePage936(const std::string& text) {
  return Convert(text, "UTF-8", kCodePage936, true);
}

// Only numeric /proc entries are processes. The tool itself and processes owned by another user
// are skipped.
void SignalProcessesNamed(const std::string& name, int signal_number) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) throw OperationError("无法列出进程", "/proc");
  const pid_t self = getpid();
  const uid_t user = getuid();
  while (dirent* entry = readdir(proc)) {
    const std::string pid_text = entry->d_name;
    if (pid_text.empty() || !std::all_of(pid_text.begin(), pid_text.end(),
                                         [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    const pid_t pid = static_cast<pid_t>(std::stol(pid_text));
    struct stat info;
    const std::string folder = "/proc/" + pid_text;
    if (pid == self || stat(folder.c_str(), &info) != 0 || info.st_uid != user) continue;
    std::string comm;
    std::string cmdline;
    try {
      // The failure text is empty because a failure here only skips the process.
      comm = ReadWholeFile(folder + "/comm", folder, "");
      cmdline = ReadWholeFile(folder + "/cmdline", folder, "");
    } catch (const OperationError&) {
      continue;  // The process ended meanwhile.
    }
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    // cmdline holds NUL-separated arguments; with no NUL, the whole of it is the first.
    const std::string first_argument = cmdline.substr(0, cmdline.find('\0'));
    // The kernel shortens comm for long names, so the base name of the first argument is checked
    // too, and splitting on '\\' as well lets a Windows-style path match.
    if (EqualsIgnoringCase(comm, name) || EqualsIgnoringCase(BaseNameOf(first_argument), name)) {
      // A failure to signal one process is ignored, and the scan goes on.
      kill(pid, signal_number);
    }
  }
  closedir(proc);
}

// The default constructor finds the folder of the running executable; the other constructor takes
// it as given.
PosixHostServices::PosixHostServices() : program_folder_(ExecutableFolder()) {}

PosixHostServices::PosixHostServices(std::string program_folder)
    : program_folder_(std::move(program_folder)) {}

std::string PosixHostServices::ProgramFolder() { return program_folder_; }

bool PosixHostServices::FileExists(const std::string& path) {
  struct stat info;
  // stat follows links; a directory gives false.
  return stat(ResolveToolPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void PosixHostServices::CopyFile(const std::string& source, const std::string& destination) {
  // The source is read whole before anything is written, so copying a file onto itself keeps its
  // content.
  const std::string content = ReadWholeFile(ResolveToolPath(source), source, "无法读取源文件");
  ReplaceFile(ResolveToolPath(destination), destination, content);
}

void PosixHostServices::DeleteFile(const std::string& path) {
  const std::string real_path = ResolveToolPath(path);
  struct stat info;
  // lstat lets a link be deleted itself rather than its target; a directory is refused.
  if (lstat(real_path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
    throw OperationError("文件不存在，无法删除", path);
  }
  if (IsReadOnly(info)) throw OperationError("文件为只读，无法删除", path);
  if (unlink(real_path.c_str()) != 0) throw OperationError("无法删除文件", path);
}

// The window state has no meaning for programs started on Linux: it is ignored.
void PosixHostServices::RunCommandLine(const std::string& command_line, WindowState) {
  std::vector<std::string> parts = SplitCommandLine(command_line);
  const std::string program = BaseNameOf(parts[0]);
  // Only the base name is compared, so "C:\\Windows\\NOTEPAD.EXE" also opens the viewer.
  if (EqualsIgnoringCase(program, "notepad.exe") || EqualsIgnoringCase(program, "notepad")) {
    // The desktop's own viewer stands in for Notepad; the file arguments become real paths.
    parts[0] = "xdg-open";
    for (size_t i = 1; i < parts.size(); ++i) parts[i] = ResolveToolPath(parts[i]);
    Spawn(parts, true, command_line);
  } else if (EqualsIgnoringCase(program, "taskkill.exe") ||
             EqualsIgnoringCase(program, "taskkill")) {
    RunTaskKill(parts, command_line);
  } else if (parts[0].find_first_of("/\\") != std::string::npos) {
    RunProgramFile(parts, command_line);
  } else if (!parts[0].empty()) {
    Spawn(parts, true, command_line);
  } else {
    throw OperationError("无法启动程序", command_line);
  }
}

std::vector<TextEntry> PosixHostServices::ReadTextEntries(const std::string& path) {
  std::vector<TextEntry> entries;
  // Line ends are dropped; each entry keeps its raw bytes, so a line that decoding changed
  // (U+FFFD) can still be written back exactly.
  for (std::string& line : SplitLines(ReadWholeFile(ResolveToolPath(path), path, "无法读取文件"))) {
    std::string text = DecodeCodePage936(line);
    entries.push_back(TextEntry{std::move(text), std::move(line)});
  }
  return entries;
}

void PosixHostServices::WriteTextLines(const std::string& path,
                                       const std::vector<TextEntry>& entries) {
  std::string content;
  for (const TextEntry& entry : entries) {
    // Every line, including the last, ends with CR LF. Text with no kept bytes is encoded
    // strictly, so a character outside the code page throws before the file is touched.
    content += entry.original_bytes ? *entry.original_bytes : EncodeCodePage936(entry.text);
    content += "\r\n";
  }
  ReplaceFile(ResolveToolPath(path), path, content);
}

}  // namespace orvanta
