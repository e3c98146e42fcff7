/*
 * Carries out Linux file work for paths in the tool's form: ResolveToolPath matches each part to
 * an existing name of any letter case, and reads go through descriptors that refuse anything but
 * regular files. ReplacementFile writes a hidden temporary beside the destination, syncs it and
 * renames it over the destination, while a signal handler removes a temporary left by an
 * interrupted run. PendingFolderSyncs puts off syncing each folder a file was renamed into until a
 * change in another folder or SyncAll.
 */
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "host/failure_texts.h"
#include "host/host_services.h"
#include "host/host_services_posix.h"
#include "host/posix_internal.h"

namespace orvanta {
namespace {

// The read buffer size, and the point at which ReplacementFile flushes its buffer or writes a
// piece directly.
constexpr std::size_t kCopyBufferSize = 1 << 16;
constexpr char kTemporarySuffix[] = ".orvanta-tmp";

// Loops because write may take fewer bytes than asked; EINTR retries, and an error or a zero-byte
// write returns false.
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

// The temporary file being written, for the signal handler: the path is only read while
// `in_flight_set` is 1, and only changed while it is 0.
char in_flight_path[PATH_MAX];
volatile sig_atomic_t in_flight_set = 0;

// The flag drops first so that a signal during the copy never unlinks a half-copied path; a path
// of PATH_MAX bytes or more is not tracked.
void SetInFlight(const std::string& path) {
  in_flight_set = 0;
  if (path.size() >= sizeof in_flight_path) return;  // Too long to keep: cleaned up next time.
  std::memcpy(in_flight_path, path.c_str(), path.size() + 1);
  in_flight_set = 1;
}

void ClearInFlight() { in_flight_set = 0; }

// Restoring the default action and raising the signal again ends the process as the signal itself
// would have.
extern "C" void RemoveInFlightAndEnd(int signal_number) {
  if (in_flight_set) unlink(in_flight_path);
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

namespace posix {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// For example, "a/b/c" gives "a/b", "/a" gives "/", and "c" gives ".".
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

// The temporary stays in the same folder, so the rename stays on one file system: "dir/a.txt"
// gives "dir/.a.txt.orvanta-tmp", hidden by its leading dot.
std::string TemporaryPathFor(const std::string& real_path) {
  const size_t slash = real_path.rfind('/');
  const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  return real_path.substr(0, name_start) + "." + real_path.substr(name_start) + kTemporarySuffix;
}

// Runs once per process, and only for signals still at their default action, so a handler
// installed elsewhere stays in place.
void InstallTemporaryFileCleanup() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction current;
      if (sigaction(signal_number, nullptr, &current) != 0) continue;
      if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO) != 0) continue;
      struct sigaction cleanup = {};
      cleanup.sa_handler = RemoveInFlightAndEnd;
      sigemptyset(&cleanup.sa_mask);
      sigaction(signal_number, &cleanup, nullptr);
    }
  });
}

PendingFolderSyncs::~PendingFolderSyncs() {
  for (const Folder& folder : folders_) {
    fsync(folder.fd);  // Nothing left to report a failure to.
    close(folder.fd);
  }
}

// Every fsync is attempted even after one fails, and a single failure throws at the end; with
// keep_folder set, the folder of that device and inode stays pending and open.
void PendingFolderSyncs::Sync(bool keep_folder, dev_t device, ino_t inode,
                              const std::string& tool_path) {
  std::vector<Folder> kept;
  bool synced = true;
  for (const Folder& folder : folders_) {
    if (keep_folder && folder.device == device && folder.inode == inode) {
      kept.push_back(folder);
      continue;
    }
    synced = fsync(folder.fd) == 0 && synced;
    close(folder.fd);
  }
  folders_ = std::move(kept);
  if (!synced) throw OperationError(kFailNotSynced, tool_path);
}

// Before a rename into `folder`, renames made earlier in other folders become durable; this folder
// stays pending because it is about to change again.
void PendingFolderSyncs::BeforeChangeIn(const std::string& folder, const std::string& tool_path) {
  if (folders_.empty()) return;
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) info = {};
  Sync(true, info.st_dev, info.st_ino, tool_path);
}

// Keeps one open descriptor per device and inode, so a folder renamed into twice is synced once.
void PendingFolderSyncs::ChangedIn(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) {
    if (fd >= 0) close(fd);
    sync();  // The folder cannot be opened again: make everything durable instead.
    return;
  }
  for (const Folder& pending : folders_) {
    if (pending.device == info.st_dev && pending.inode == info.st_ino) {
      close(fd);
      return;
    }
  }
  folders_.push_back({fd, info.st_dev, info.st_ino});
}

void PendingFolderSyncs::SyncAll() { Sync(false, 0, 0, "文件夹"); }

FileDescriptor::~FileDescriptor() { Close(); }

bool FileDescriptor::Close() {
  if (fd_ < 0) return true;
  const bool closed = close(fd_) == 0;
  fd_ = -1;
  return closed;
}

// FileDescriptor closes the descriptor on every throw; Release hands ownership to the caller.
int OpenFileForReading(const std::string& real_path, const std::string& tool_path,
                       const char* what_failed) {
  // Non-blocking, so that a FIFO is refused instead of waited on; the flag means nothing for the
  // regular files that are accepted.
  FileDescriptor fd(open(real_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat info;
  if (fd.get() < 0 || fstat(fd.get(), &info) != 0) throw OperationError(what_failed, tool_path);
  if (!S_ISREG(info.st_mode)) {
    throw OperationError(std::string(what_failed) + kFailNotPlainFile, tool_path);
  }
  return fd.Release();
}

std::string ReadWholeFile(const std::string& real_path, const std::string& tool_path,
                          const char* what_failed) {
  FileDescriptor fd(OpenFileForReading(real_path, tool_path, what_failed));
  std::string content;
  char buffer[kCopyBufferSize];
  while (true) {
    ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw OperationError(what_failed, tool_path);
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  return content;
}

// An existing destination must be a writable regular file, and the new version keeps its
// permission bits. O_EXCL and O_NOFOLLOW make the open fail instead of writing through a file or
// link that appears at the temporary path after the unlink.
ReplacementFile::ReplacementFile(std::string real_path, std::string tool_path)
    : real_path_(std::move(real_path)),
      tool_path_(std::move(tool_path)),
      temporary_path_(TemporaryPathFor(real_path_)) {
  struct stat folder_info;
  if (stat(ParentOf(real_path_).c_str(), &folder_info) != 0 || !S_ISDIR(folder_info.st_mode)) {
    throw OperationError(kFailTargetFolderMissing, tool_path_);
  }
  struct stat old_info;
  if (stat(real_path_.c_str(), &old_info) == 0) {
    if (!S_ISREG(old_info.st_mode)) throw OperationError(kFailNotAFile, tool_path_);
    if (IsReadOnly(old_info)) throw OperationError(kFailTargetReadOnly, tool_path_);
    keep_mode_ = true;
    kept_mode_ = old_info.st_mode & 07777;
  }
  // Known before the file exists, so that a signal from here on removes it.
  SetInFlight(temporary_path_);
  unlink(temporary_path_.c_str());  // Left by an interrupted run, if any.
  fd_.Reset(
      open(temporary_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
  if (fd_.get() < 0) {
    const int error = errno;
    ClearInFlight();
    throw OperationError(WriteFailureFor(error, kFailCannotWrite), tool_path_);
  }
}

ReplacementFile::~ReplacementFile() {
  if (committed_) return;
  fd_.Close();
  unlink(temporary_path_.c_str());
  ClearInFlight();
}

// Setting committed_ stops the destructor, which runs while the exception unwinds, from repeating
// the cleanup.
void ReplacementFile::Fail(const char* what_failed, const std::string& path) {
  fd_.Close();
  unlink(temporary_path_.c_str());
  ClearInFlight();
  committed_ = true;  // Nothing left for the destructor to do.
  throw OperationError(what_failed, path);
}

void ReplacementFile::Fail() { Fail(kFailCannotWrite, tool_path_); }

void ReplacementFile::Flush() {
  if (!WriteAll(fd_.get(), buffer_.data(), buffer_.size())) Fail();
  buffer_.clear();
}

// With 60000 bytes buffered, a 10000-byte piece flushes the buffer and is then buffered; a
// 70000-byte piece flushes the buffer and is written directly.
void ReplacementFile::Write(const char* data, std::size_t size) {
  if (buffer_.size() + size > kCopyBufferSize) {
    Flush();
    if (size >= kCopyBufferSize) {
      if (!WriteAll(fd_.get(), data, size)) Fail();
      return;
    }
  }
  if (buffer_.capacity() < kCopyBufferSize) buffer_.reserve(kCopyBufferSize);
  buffer_.append(data, size);
}

// Buffered bytes are flushed first so that they come before the copied ones. Any copy_file_range
// error other than EINTR falls back to read and write, starting from the offsets it reached.
void ReplacementFile::CopyFrom(int source_fd, const std::string& source_tool_path) {
  Flush();
  bool in_kernel = true;
  while (in_kernel) {
    ssize_t n = copy_file_range(source_fd, nullptr, fd_.get(), nullptr, 1 << 30, 0);
    if (n > 0) continue;
    if (n == 0) return;
    if (errno == EINTR) continue;
    // Not between these file systems, or not on this kernel: copy through a buffer instead. A
    // failure that is no such refusal comes back from read or write below.
    in_kernel = false;
  }
  char buffer[kCopyBufferSize];
  while (true) {
    ssize_t n = read(source_fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(kFailCannotReadSource, source_tool_path);
    if (n == 0) return;
    if (!WriteAll(fd_.get(), buffer, static_cast<size_t>(n))) Fail();
  }
}

// The destination is only ever the old file or a complete, synced new one. If syncing the other
// folders fails, the temporary is removed and the old file kept; only after the rename is the
// folder handed over for a later sync.
void ReplacementFile::Commit(PendingFolderSyncs& syncs) {
  Flush();
  if (keep_mode_ && fchmod(fd_.get(), kept_mode_) != 0) Fail();
  if (fsync(fd_.get()) != 0 || !fd_.Close()) Fail();
  // After the fsync above, which on a journaling file system has mostly committed them already.
  const std::string folder = ParentOf(real_path_);
  try {
    syncs.BeforeChangeIn(folder, tool_path_);
  } catch (const OperationError& failure) {
    Fail(failure.what_failed().c_str(), failure.path());
  }
  if (rename(temporary_path_.c_str(), real_path_.c_str()) != 0) {
    Fail(WriteFailureFor(errno, kFailCannotWrite), tool_path_);
  }
  committed_ = true;
  ClearInFlight();
  syncs.ChangedIn(folder);
}

void ReplaceFile(const std::string& real_path, const std::string& tool_path,
                 const std::string& content, PendingFolderSyncs& syncs) {
  ReplacementFile replacement(real_path, tool_path);
  replacement.Write(content);
  replacement.Commit(syncs);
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
  // An exact name is taken without listing the folder; otherwise the smallest case-insensitive
  // match in byte order wins, so the result does not depend on the order readdir returns.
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

// '.' and '..' are kept as written; every other part is matched in the path resolved so far. With
// a folder "data" holding "Roles.txt" at the root, "\Data\ROLES.txt" becomes "/data/Roles.txt".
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

// readlink writes no terminating zero, so the string is cut to the count it returns.
std::string ExecutableFolder() {
  std::string path(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) throw OperationError(kFailNoProgramFolder, "/proc/self/exe");
  path.resize(static_cast<size_t>(n));
  return ParentOf(path);
}

}  // namespace orvanta
