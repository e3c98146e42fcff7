// A file replaced in one step: its new version written beside it, made durable, then moved over
// it.

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/failure_texts.h"
#include "host/operation_error.h"
#include "host/posix/internal.h"
#include "host/temporary_names.h"

namespace orvanta::posix {
namespace {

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

}  // namespace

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
    temporary_name_ =
        temporary_names::TemporaryNameFor(name_, static_cast<unsigned long>(getpid()));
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
  syncs_.ChangedIn(folder_);
  return true;
}

void ReplaceFile(const std::string& real_path, const std::string& tool_path,
                 const std::string& content, PendingFolderSyncs& syncs, FolderCache* cache) {
  ReplacementFile replacement(real_path, tool_path, syncs, cache);
  replacement.Write(content);
  replacement.Commit();
}

}  // namespace orvanta::posix
