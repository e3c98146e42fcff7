#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "host/host_services.h"
#include "host/host_services_posix.h"
#include "host/posix_internal.h"

namespace orvanta {
namespace {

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

}  // namespace

namespace posix {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string ParentOf(const std::string& real_path) {
  size_t slash = real_path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return real_path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool IsReadOnly(const struct stat& info) { return (info.st_mode & S_IWUSR) == 0; }

std::string ReadWholeFile(const std::string& real_path, const std::string& tool_path,
                          const char* what_failed) {
  int fd = open(real_path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info;
  if (fd < 0) throw OperationError(what_failed, tool_path);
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
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return content;
}

void ReplaceFile(const std::string& real_path, const std::string& tool_path,
                 const std::string& content) {
  const std::string folder = ParentOf(real_path);
  struct stat folder_info;
  if (stat(folder.c_str(), &folder_info) != 0 || !S_ISDIR(folder_info.st_mode)) {
    throw OperationError("目标文件夹不存在", tool_path);
  }
  struct stat old_info;
  const bool existed = stat(real_path.c_str(), &old_info) == 0;
  if (existed && !S_ISREG(old_info.st_mode)) throw OperationError("目标不是文件", tool_path);
  if (existed && IsReadOnly(old_info)) throw OperationError("目标文件为只读", tool_path);

  static std::atomic<unsigned> counter{0};
  const std::string temporary =
      JoinPath(folder, "." + BaseNameOf(real_path) + ".orvanta-" + std::to_string(getpid()) + "-" +
                           std::to_string(counter++));
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) throw OperationError("无法写入文件", tool_path);
  bool written = WriteAll(fd, content.data(), content.size());
  if (written && existed) written = fchmod(fd, old_info.st_mode & 07777) == 0;
  if (written) written = fsync(fd) == 0;
  written = close(fd) == 0 && written;
  if (!written || rename(temporary.c_str(), real_path.c_str()) != 0) {
    unlink(temporary.c_str());
    throw OperationError("无法写入文件", tool_path);
  }
}

}  // namespace posix

namespace {

using posix::EqualsIgnoringCase;
using posix::IsSeparator;
using posix::JoinPath;
using posix::ParentOf;

// The name in `folder` that equals `part` whatever its letter case: the exact name when it
// exists, else the first such name in byte order; `part` itself when there is none.
std::string MatchPart(const std::string& folder, const std::string& part) {
  struct stat info;
  const std::string listed = folder.empty() ? "." : folder;
  if (lstat(JoinPath(folder, part).c_str(), &info) == 0) return part;
  DIR* dir = opendir(listed.c_str());
  if (dir == nullptr) return part;
  std::string best;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (EqualsIgnoringCase(name, part) && (best.empty() || name < best)) best = name;
  }
  closedir(dir);
  return best.empty() ? part : best;
}

}  // namespace

std::string ResolveToolPath(const std::string& path) {
  std::string resolved;
  size_t i = 0;
  if (!path.empty() && IsSeparator(path[0])) resolved = "/";
  while (i < path.size()) {
    while (i < path.size() && IsSeparator(path[i])) ++i;
    size_t end = i;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end == i) break;
    std::string part = path.substr(i, end - i);
    if (part != "." && part != "..") part = MatchPart(resolved, part);
    resolved = JoinPath(resolved, part);
    i = end;
  }
  return resolved.empty() ? "." : resolved;
}

std::string ExecutableFolder() {
  std::string path(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) throw OperationError("找不到程序所在的文件夹", "/proc/self/exe");
  path.resize(static_cast<size_t>(n));
  return ParentOf(path);
}

}  // namespace orvanta
