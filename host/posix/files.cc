// Paths in the tool's form resolved to real ones, and files read whole.

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "host/failure_texts.h"
#include "host/posix/internal.h"
#include "host/posix/posix_host.h"

namespace orvanta {
namespace posix {

// Both separators count, so a tool path written with '\' splits the same way as one written with
// '/'.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// For example "a/" or "a" with "b" give "a/b", and "" with "b" gives "b", from which
// ResolveToolPath builds a relative path.
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// For example "a/b" gives "a", "/b" gives "/" and "b" gives "."; only '/' counts, as the path is
// already a real one.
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

FileDescriptor::~FileDescriptor() { Close(); }

// The descriptor is forgotten even when close fails, so a later Close or the destructor never
// closes a number that may since belong to another file.
bool FileDescriptor::Close() {
  if (fd_ < 0) return true;
  const bool closed = close(fd_) == 0;
  fd_ = -1;
  return closed;
}

int OpenFileForReading(const std::string& real_path, const std::string& tool_path,
                       const char* what_failed) {
  // Non-blocking, so that a FIFO is refused instead of waited on; the flag means nothing for the
  // regular files that are accepted.
  FileDescriptor fd(open(real_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat info;
  // Until Release the FileDescriptor owns the descriptor, so each throw here closes it.
  if (fd.get() < 0 || fstat(fd.get(), &info) != 0) throw OperationError(what_failed, tool_path);
  if (!S_ISREG(info.st_mode)) {
    throw OperationError(std::string(what_failed) + kFailNotPlainFile, tool_path);
  }
  return fd.Release();
}

std::string ReadWholeFile(const std::string& real_path, const std::string& tool_path,
                          const char* what_failed) {
  FileDescriptor fd(OpenFileForReading(real_path, tool_path, what_failed));
  // Read straight into the string, sized once from the file's size (and grown should the file
  // grow meanwhile), so that its bytes are copied once.
  struct stat info;
  // The extra byte lets the read that reports the end fit without a resize: a 100-byte file gets
  // room 101, the first read fills 100, and the second asks for 1 and gets 0. A size of zero or a
  // failed fstat starts from kCopyBufferSize instead.
  size_t room = fstat(fd.get(), &info) == 0 && info.st_size > 0
                    ? static_cast<size_t>(info.st_size) + 1
                    : kCopyBufferSize;
  std::string content(room, '\0');
  size_t filled = 0;
  while (true) {
    if (filled == content.size()) content.resize(content.size() * 2);
    ssize_t n = read(fd.get(), content.data() + filled, content.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw OperationError(what_failed, tool_path);
    if (n == 0) break;
    filled += static_cast<size_t>(n);
  }
  content.resize(filled);
  return content;
}

void RequireInsideGameFolder(const std::string& path) {
  if (!path.empty() && IsSeparator(path[0])) return;
  // Every part is visited, the last included (its end is the size), and each is compared whole, so
  // "a/../b" throws while "a/..b" and the empty part between doubled separators pass.
  for (size_t start = 0; start <= path.size();) {
    const size_t end = std::min(path.find_first_of("\\/", start), path.size());
    if (path.compare(start, end - start, "..") == 0) {
      throw OperationError(kFailPathOutsideGame, path);
    }
    start = end + 1;
  }
}

std::string ResolveToolPath(const std::string& path, FolderCache& cache) {
  RequireInsideGameFolder(path);
  std::string resolved;
  size_t i = 0;
  // Part by part, each matched in the folder resolved so far: "Data\Map" asks MatchPart("",
  // "Data"), then MatchPart of "Map" in the name found, and the results are joined with '/'.
  if (!path.empty() && IsSeparator(path[0])) resolved = "/";
  while (i < path.size()) {
    while (i < path.size() && IsSeparator(path[i])) ++i;
    size_t end = i;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end == i) break;
    std::string part = path.substr(i, end - i);
    // Dots are kept as they are; a ".." only reaches here in an absolute path.
    if (part != "." && part != "..") part = cache.MatchPart(resolved, part);
    resolved = JoinPath(resolved, part);
    i = end;
  }
  return resolved.empty() ? "." : resolved;
}

}  // namespace posix

std::string ResolveToolPath(const std::string& path) {
  // A cache that is never turned on, so every part is matched against the file system.
  posix::FolderCache off;
  return posix::ResolveToolPath(path, off);
}

std::string ExecutableFolder() {
  std::string path(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) throw OperationError(kFailNoProgramFolder, "/proc/self/exe");
  // readlink writes no terminating zero; n is the length of the link's text.
  path.resize(static_cast<size_t>(n));
  return posix::ParentOf(path);
}

}  // namespace orvanta
