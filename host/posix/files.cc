#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>

#include "host/failure_texts.h"
#include "host/host_services.h"
#include "host/posix/internal.h"
#include "host/posix/posix_host.h"
#include "host/temporary_names.h"

namespace orvanta {
namespace {

constexpr std::size_t kCopyBufferSize = 1 << 16;

// The permission bits of a file created with 0666 under this process's umask. The umask is read
// from /proc/self/status: umask() cannot tell it without changing it for every thread meanwhile.
mode_t NewFileMode() {
  static const mode_t mode = [] {
    mode_t mask = 022;  // Where the kernel does not say.
    if (FILE* status = fopen("/proc/self/status", "re")) {
      char line[256];
      unsigned int value = 0;
      while (fgets(line, sizeof line, status) != nullptr) {
        if (sscanf(line, "Umask: %o", &value) == 1) {
          mask = static_cast<mode_t>(value);
          break;
        }
      }
      fclose(status);
    }
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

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

// The temporary files being written or waiting to be moved, for the signal handler: a slot's
// path is only read while its flag is 1, and only changed while it is 0. A swap stages a few
// files at once; one that finds every slot taken is cleaned up by the next command instead.
constexpr int kInFlightSlots = 16;
char in_flight_paths[kInFlightSlots][PATH_MAX];
volatile sig_atomic_t in_flight_set[kInFlightSlots] = {};
std::mutex in_flight_mutex;

// The slot that now holds the path, or -1.
int SetInFlight(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;  // Too long to keep: cleaned up next time.
  const std::lock_guard<std::mutex> lock(in_flight_mutex);
  for (int slot = 0; slot < kInFlightSlots; ++slot) {
    if (in_flight_set[slot]) continue;
    std::memcpy(in_flight_paths[slot], path.c_str(), path.size() + 1);
    in_flight_set[slot] = 1;
    return slot;
  }
  return -1;
}

void ClearInFlight(int& slot) {
  if (slot < 0) return;
  const std::lock_guard<std::mutex> lock(in_flight_mutex);
  in_flight_set[slot] = 0;
  slot = -1;
}

extern "C" void RemoveInFlightAndEnd(int signal_number) {
  for (int slot = 0; slot < kInFlightSlots; ++slot) {
    if (in_flight_set[slot]) unlink(in_flight_paths[slot]);
  }
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

posix::EntryType TypeOfMode(mode_t mode) {
  if (S_ISREG(mode)) return posix::EntryType::kFile;
  if (S_ISDIR(mode)) return posix::EntryType::kFolder;
  if (S_ISLNK(mode)) return posix::EntryType::kUnknown;  // What it leads to decides.
  return posix::EntryType::kOther;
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

std::string TemporaryNameFor(const std::string& name) {
  return temporary_names::TemporaryNameFor(name, static_cast<unsigned long>(getpid()));
}

bool IsTemporaryFileOf(const std::string& name, const std::string& target_name) {
  return temporary_names::IsTemporaryFileOf(name, target_name);
}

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
    if (folder.pending) fsync(folder.fd);  // Nothing left to report a failure to.
    close(folder.fd);
  }
}

void PendingFolderSyncs::Record(DurabilityStep::Kind kind, const std::string& path) {
  if (observer_ != nullptr) observer_->Step({kind, path});
}

PendingFolderSyncs::Folder* PendingFolderSyncs::Find(const std::string& folder) {
  for (Folder& open : folders_) {
    if (open.path == folder) return &open;
  }
  return nullptr;
}

int PendingFolderSyncs::Open(const std::string& folder) {
  if (const Folder* open = Find(folder)) return open->fd;
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  folders_.push_back({folder, fd, info.st_dev, info.st_ino, false});
  return fd;
}

void PendingFolderSyncs::Sync(const Folder* kept, const std::string& tool_path) {
  bool synced = true;
  for (Folder& folder : folders_) {
    if (!folder.pending) continue;
    if (kept != nullptr && folder.device == kept->device && folder.inode == kept->inode) continue;
    synced = fsync(folder.fd) == 0 && synced;
    folder.pending = false;
    Record(DurabilityStep::Kind::kFolderSynced, folder.path);
  }
  if (!synced) throw OperationError(kFailNotSynced, tool_path);
}

void PendingFolderSyncs::BeforeChangeIn(const std::string& folder, const std::string& tool_path) {
  Open(folder);
  Sync(Find(folder), tool_path);
}

void PendingFolderSyncs::ChangedIn(const std::string& folder) {
  Open(folder);
  Folder* changed = Find(folder);
  if (changed == nullptr) {
    sync();  // The folder cannot be opened again: make everything durable instead.
    return;
  }
  changed->pending = true;
}

void PendingFolderSyncs::SyncAll() {
  std::vector<Folder> folders = std::move(folders_);
  folders_.clear();
  bool synced = true;
  for (const Folder& folder : folders) {
    if (folder.pending) {
      synced = fsync(folder.fd) == 0 && synced;
      Record(DurabilityStep::Kind::kFolderSynced, folder.path);
    }
    close(folder.fd);
  }
  if (!synced) throw OperationError(kFailNotSynced, "文件夹");
}

void FolderCache::TurnOff() {
  on_ = false;
  folders_.clear();
}

FolderCache::Folder& FolderCache::Lookup(const std::string& folder) {
  return folders_[folder.empty() ? "." : folder];
}

namespace {

// What a folder listing's entry type says of it; kUnknown where only a stat can tell.
EntryType EntryTypeOfListed(unsigned char listed_type) {
  switch (listed_type) {
    case DT_REG:
      return EntryType::kFile;
    case DT_DIR:
      return EntryType::kFolder;
    case DT_LNK:
    case DT_UNKNOWN:
      return EntryType::kUnknown;
    default:
      return EntryType::kOther;
  }
}

// Every name in the open folder but "." and "..", with what the listing says it is, read
// straight from the descriptor; false when the folder could not be read to its end.
bool ListFolder(int fd, const std::function<void(const char* name, EntryType type)>& take) {
  alignas(dirent64) char buffer[32768];
  while (true) {
    const ssize_t got = getdents64(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      take(entry->d_name, EntryTypeOfListed(entry->d_type));
    }
  }
}

}  // namespace

void FolderCache::List(const std::string& folder, Folder& cached) {
  FileDescriptor fd(
      open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    cached.listed = true;  // No such folder: nothing in it.
    return;
  }
  // A listing cut short is not taken for the whole folder: names not in it are asked again.
  cached.listed =
      ListFolder(fd.get(), [&](const char* name, EntryType type) { cached.entries[name] = type; });
}

void FolderCache::Listed(const std::string& folder, std::map<std::string, EntryType> entries) {
  if (!on()) return;
  Folder& cached = Lookup(folder);
  if (cached.listed) return;  // What the cache learnt since its listing is newer.
  cached.entries = std::move(entries);
  cached.listed = true;
}

std::string FolderCache::MatchPart(const std::string& folder, const std::string& part) {
  struct stat info;
  if (!on()) {
    if (lstat(JoinPath(folder, part).c_str(), &info) == 0) return part;
    Folder listing;
    List(folder, listing);
    for (const auto& [name, type] : listing.entries) {
      if (EqualsIgnoringCase(name, part)) return name;  // The first in byte order.
    }
    return part;
  }
  Folder& cached = Lookup(folder);
  if (cached.entries.count(part)) return part;
  if (!cached.listed) {
    if (lstat(JoinPath(folder, part).c_str(), &info) == 0) {
      cached.entries[part] = TypeOfMode(info.st_mode);
      return part;
    }
    List(folder, cached);
    if (cached.entries.count(part)) return part;
  }
  for (const auto& [name, type] : cached.entries) {
    if (EqualsIgnoringCase(name, part)) return name;
  }
  return part;
}

EntryType FolderCache::TypeOf(const std::string& real_path) {
  if (!on()) return EntryType::kUnknown;
  Folder& cached = Lookup(ParentOf(real_path));
  auto found = cached.entries.find(BaseNameOf(real_path));
  if (found != cached.entries.end()) return found->second;
  return cached.listed ? EntryType::kMissing : EntryType::kUnknown;
}

const std::map<std::string, EntryType>& FolderCache::Listing(const std::string& folder) {
  Folder& cached = Lookup(folder);
  if (!cached.listed) List(folder, cached);
  return cached.entries;
}

void FolderCache::Swept(const std::string& folder) {
  if (on()) Lookup(folder).swept = true;
}

bool FolderCache::WasSwept(const std::string& folder) { return on() && Lookup(folder).swept; }

void FolderCache::Added(const std::string& real_path, EntryType type) {
  if (on()) Lookup(ParentOf(real_path)).entries[BaseNameOf(real_path)] = type;
}

void FolderCache::Removed(const std::string& real_path) {
  if (on()) Lookup(ParentOf(real_path)).entries.erase(BaseNameOf(real_path));
}

FileDescriptor::~FileDescriptor() { Close(); }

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

ReplacementFile::ReplacementFile(std::string real_path, std::string tool_path,
                                 PendingFolderSyncs& syncs, FolderCache* cache, Publish publish)
    : real_path_(std::move(real_path)),
      tool_path_(std::move(tool_path)),
      folder_(ParentOf(real_path_)),
      name_(BaseNameOf(real_path_)),
      syncs_(syncs),
      cache_(cache),
      publish_(publish) {
  folder_fd_ = syncs_.Open(folder_);
  if (folder_fd_ < 0) throw OperationError(kFailTargetFolderMissing, tool_path_);
  struct stat old_info;
  if (fstatat(folder_fd_, name_.c_str(), &old_info, 0) == 0) {
    if (!S_ISREG(old_info.st_mode)) throw OperationError(kFailNotAFile, tool_path_);
    if (publish_ == Publish::kOnlyWhereAbsent) {
      present_ = true;
      committed_ = true;  // Nothing to write, nothing to clean up.
      if (cache_ != nullptr) cache_->Added(real_path_, EntryType::kFile);
      return;
    }
    if (IsReadOnly(old_info)) throw OperationError(kFailTargetReadOnly, tool_path_);
    mode_ = old_info.st_mode & 07777;
  } else {
    mode_ = NewFileMode();
    new_file_ = true;
  }
  if (cache_ != nullptr) RemoveStaleTemporaryFiles(real_path_, *cache_);
  for (int attempt = 0; attempt < 8 && fd_.get() < 0; ++attempt) {
    temporary_name_ = TemporaryNameFor(name_);
    // Known before the file exists, so that a signal from here on removes it.
    ClearInFlight(in_flight_slot_);
    in_flight_slot_ = SetInFlight(JoinPath(folder_, temporary_name_));
    fd_.Reset(openat(folder_fd_, temporary_name_.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd_.get() < 0 && errno != EEXIST) break;
  }
  if (fd_.get() < 0) {
    const int error = errno;
    ClearInFlight(in_flight_slot_);
    throw OperationError(WriteFailureFor(error, kFailCannotWrite), tool_path_);
  }
}

ReplacementFile::~ReplacementFile() {
  if (committed_) return;
  fd_.Close();
  unlinkat(folder_fd_, temporary_name_.c_str(), 0);
  ClearInFlight(in_flight_slot_);
}

void ReplacementFile::Fail(const char* what_failed, const std::string& path) {
  fd_.Close();
  unlinkat(folder_fd_, temporary_name_.c_str(), 0);
  ClearInFlight(in_flight_slot_);
  committed_ = true;  // Nothing left for the destructor to do.
  throw OperationError(what_failed, path);
}

void ReplacementFile::Fail() { Fail(kFailCannotWrite, tool_path_); }

void ReplacementFile::Flush() {
  if (!WriteAll(fd_.get(), buffer_.data(), buffer_.size())) Fail();
  buffer_.clear();
}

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

void ReplacementFile::CopyFrom(int source_fd, const std::string& source_tool_path) {
  Flush();
  // A new file is readable by no one the source is not readable by: a kept copy of a private
  // original stays private.
  struct stat source_info;
  if (new_file_ && fstat(source_fd, &source_info) == 0) mode_ &= source_info.st_mode;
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

// Moves the synced temporary file to its place; false when it was dropped because a file is
// there (Publish::kOnlyWhereAbsent).
bool ReplacementFile::MoveToPlace() {
  const char* from = temporary_name_.c_str();
  if (publish_ == Publish::kReplace) {
    if (renameat(folder_fd_, from, folder_fd_, name_.c_str()) != 0) {
      Fail(WriteFailureFor(errno, kFailCannotWrite), tool_path_);
    }
    return true;
  }
  if (renameat2(folder_fd_, from, folder_fd_, name_.c_str(), RENAME_NOREPLACE) == 0) return true;
  bool present = errno == EEXIST;
  if (!present && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
    // The file system cannot rename without replacing: a second name for the file, which the
    // kernel refuses where a name is, then the temporary name goes.
    if (linkat(folder_fd_, from, folder_fd_, name_.c_str(), 0) == 0) {
      unlinkat(folder_fd_, from, 0);
      return true;
    }
    present = errno == EEXIST;
    if (!present && errno == EPERM) {
      // Nor can it give a file two names (FAT): checked, then renamed.
      struct stat info;
      present = fstatat(folder_fd_, name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
      if (!present && renameat(folder_fd_, from, folder_fd_, name_.c_str()) == 0) return true;
    }
  }
  if (!present) Fail();
  unlinkat(folder_fd_, from, 0);
  return false;
}

void ReplacementFile::Seal() {
  if (sealed_) return;
  Flush();
  // Written as the owner's alone (0600); only the finished file gets its permission bits. A new
  // file whose bits the file system cannot set (FAT) stays as private as it was made.
  if (fchmod(fd_.get(), mode_) != 0 && !new_file_) Fail();
  if (fsync(fd_.get()) != 0 || !fd_.Close()) Fail();
  sealed_ = true;
  syncs_.Record(DurabilityStep::Kind::kFileSynced, real_path_);
}

bool ReplacementFile::Commit() {
  Seal();
  // After the fsync above, which on a journaling file system has mostly committed them already.
  try {
    syncs_.BeforeChangeIn(folder_, tool_path_);
  } catch (const OperationError& failure) {
    Fail(failure.what_failed().c_str(), failure.path());
  }
  const bool published = MoveToPlace();
  committed_ = true;
  ClearInFlight(in_flight_slot_);
  if (cache_ != nullptr) cache_->Added(real_path_, EntryType::kFile);  // Ours, or one there.
  if (!published) return false;
  syncs_.Record(DurabilityStep::Kind::kPublished, real_path_);
  syncs_.ChangedIn(folder_);
  return true;
}

void ReplaceFile(const std::string& real_path, const std::string& tool_path,
                 const std::string& content, PendingFolderSyncs& syncs, FolderCache* cache) {
  ReplacementFile replacement(real_path, tool_path, syncs, cache);
  replacement.Write(content);
  replacement.Commit();
}

void RemoveStaleTemporaryFiles(const std::string& real_path, FolderCache& cache) {
  if (!cache.on()) return;
  const std::string folder = ParentOf(real_path);
  if (cache.WasSwept(folder)) return;
  const std::string name = BaseNameOf(real_path);
  std::vector<std::string> stale;
  for (const auto& [entry, type] : cache.Listing(folder)) {
    if (IsTemporaryFileOf(entry, name)) stale.push_back(JoinPath(folder, entry));
  }
  for (const std::string& path : stale) {
    if (unlink(path.c_str()) == 0 || errno == ENOENT) cache.Removed(path);
  }
}

void RemoveTemporaryFilesIn(const std::string& real_folder, FolderCache& cache) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  // Part by part from the working directory (or the root), each opened in the one before.
  FileDescriptor folder;
  bool opened = false;
  if (!real_folder.empty() && real_folder[0] == '/') {
    folder.Reset(open("/", kFlags));
    opened = true;
  }
  size_t at = 0;
  while ((!opened || folder.get() >= 0) && at < real_folder.size()) {
    const size_t end = std::min(real_folder.find('/', at), real_folder.size());
    const std::string part = real_folder.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".") continue;
    folder.Reset(openat(opened ? folder.get() : AT_FDCWD, part.c_str(), kFlags));
    opened = true;
  }
  if (!opened) folder.Reset(open(".", kFlags));
  if (folder.get() < 0) return;
  // The whole listing is kept in the cache, which would otherwise list the folder again for the
  // names of the files written into it.
  std::map<std::string, EntryType> entries;
  std::vector<std::string> stale;
  const bool whole = ListFolder(folder.get(), [&](const char* name, EntryType type) {
    entries[name] = type;
    if (temporary_names::IsTemporaryName(name)) stale.push_back(name);
  });
  if (whole) cache.Listed(real_folder, std::move(entries));
  for (const std::string& name : stale) {
    struct stat info;
    if (fstatat(folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode)) {
      continue;
    }
    if (unlinkat(folder.get(), name.c_str(), 0) == 0 || errno == ENOENT) {
      cache.Removed(JoinPath(real_folder, name));
    }
  }
  if (whole) cache.Swept(real_folder);
}

void RequireInsideGameFolder(const std::string& path) {
  if (!path.empty() && IsSeparator(path[0])) return;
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
  if (!path.empty() && IsSeparator(path[0])) resolved = "/";
  while (i < path.size()) {
    while (i < path.size() && IsSeparator(path[i])) ++i;
    size_t end = i;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end == i) break;
    std::string part = path.substr(i, end - i);
    if (part != "." && part != "..") part = cache.MatchPart(resolved, part);
    resolved = JoinPath(resolved, part);
    i = end;
  }
  return resolved.empty() ? "." : resolved;
}

}  // namespace posix

std::string ResolveToolPath(const std::string& path) {
  posix::FolderCache off;
  return posix::ResolveToolPath(path, off);
}

std::string ExecutableFolder() {
  std::string path(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) throw OperationError(kFailNoProgramFolder, "/proc/self/exe");
  path.resize(static_cast<size_t>(n));
  return posix::ParentOf(path);
}

}  // namespace orvanta
