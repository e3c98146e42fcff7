#pragma once

// Pieces the Linux host services share between their files; not for use outside host/.

#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

#include "host/failure_texts.h"

namespace orvanta::posix {

bool IsSeparator(char c);
/// `folder` + "/" + `name`, without doubling a slash; `name` alone for an empty folder.
std::string JoinPath(const std::string& folder, const std::string& name);
/// The folder part of a real path: "." for a bare name, "/" for a name in the root.
std::string ParentOf(const std::string& real_path);
/// The last part of a path split at '/' or '\'.
std::string BaseNameOf(const std::string& path);
/// ASCII letter case ignored.
bool EqualsIgnoringCase(const std::string& a, const std::string& b);
/// No write bit for the owner: the file is refused for writing, whoever runs the tool.
bool IsReadOnly(const struct stat& info);

/// What failed when the file system refused to write, by its errno: no permission for this user
/// (EACCES, EPERM), a path too long (ENAMETOOLONG), else `otherwise`.
inline const char* WriteFailureFor(int error_number, const char* otherwise) {
  if (error_number == EACCES || error_number == EPERM) return kFailNoWritePermission;
  return error_number == ENAMETOOLONG ? kFailPathTooLong : otherwise;
}

/// Where the new version of a file is written before it is moved over the file: "." + its name +
/// ".orvanta-tmp" in the same folder. The name depends on the target alone, so a later write to
/// the same target finds, and removes, one that an interrupted run left behind.
std::string TemporaryPathFor(const std::string& real_path);

/// Removes the in-flight temporary file when the process is asked to end (SIGINT, SIGTERM,
/// SIGHUP), then ends it as the signal would have. Installs the handlers once; a signal that
/// the process ignores stays ignored.
void InstallTemporaryFileCleanup();

/// A file descriptor that closes itself.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  /// Gives the descriptor up without closing it.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  /// Closes now; false when close reported a failure.
  bool Close();

 private:
  int fd_;
};

/// The folders whose latest renames and deletions are not durable yet. Syncing a folder after
/// each rename would cost a journal commit each; instead a change becomes durable (fsync of its
/// folder) before the next change in another folder, and SyncAll() is called before the tool
/// reports anything, starts a program or ends. So a copy kept before a game file is replaced is
/// on the disk before the replacement, and whatever a notice reports survives a power cut.
class PendingFolderSyncs {
 public:
  PendingFolderSyncs() = default;
  ~PendingFolderSyncs();
  PendingFolderSyncs(const PendingFolderSyncs&) = delete;
  PendingFolderSyncs& operator=(const PendingFolderSyncs&) = delete;

  /// Before a change in `folder`: makes the pending changes of every other folder durable.
  /// Throws OperationError(…, tool_path) when that fails.
  void BeforeChangeIn(const std::string& folder, const std::string& tool_path);
  /// After a rename or deletion in `folder`.
  void ChangedIn(const std::string& folder);
  /// Makes every pending change durable. Throws OperationError when a folder cannot be synced.
  void SyncAll();

 private:
  struct Folder {
    int fd;
    dev_t device;
    ino_t inode;
  };
  void Sync(bool keep_folder, dev_t device, ino_t inode, const std::string& tool_path);

  std::vector<Folder> folders_;
};

/// Opens an existing regular file for reading. Never blocks: a FIFO, device or folder where a
/// file belongs is refused. Throws OperationError(what_failed, tool_path).
int OpenFileForReading(const std::string& real_path, const std::string& tool_path,
                       const char* what_failed);

/// The whole content of a regular file; throws OperationError(what_failed, tool_path) otherwise.
std::string ReadWholeFile(const std::string& real_path, const std::string& tool_path,
                          const char* what_failed);

/// The new version of a file, written beside it (at TemporaryPathFor) and moved over it in one
/// step by Commit(), which makes the new content durable (fsync) before the rename and leaves
/// the rename to `syncs`. The old file's permission bits are kept. Refused before anything is
/// written: a missing folder, a read-only target (by its mode bits, whoever runs the tool) and
/// anything but a regular file where the file belongs. Destroyed without Commit(), or when any step
/// fails, it leaves the old file whole and no temporary file behind.
class ReplacementFile {
 public:
  ReplacementFile(std::string real_path, std::string tool_path);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  void Write(const char* data, std::size_t size);
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  /// Appends the rest of an open file, in the kernel where it can (copy_file_range), else
  /// through a buffer of fixed size.
  void CopyFrom(int source_fd, const std::string& source_tool_path);
  void Commit(PendingFolderSyncs& syncs);

 private:
  void Flush();
  /// Removes the temporary file, then throws.
  [[noreturn]] void Fail(const char* what_failed, const std::string& path);
  [[noreturn]] void Fail();

  std::string real_path_;
  std::string tool_path_;
  std::string temporary_path_;
  FileDescriptor fd_;
  mode_t kept_mode_ = 0;
  bool keep_mode_ = false;
  bool committed_ = false;
  std::string buffer_;
};

/// Replaces the file at `real_path` with `content` in one step, as ReplacementFile does.
void ReplaceFile(const std::string& real_path, const std::string& tool_path,
                 const std::string& content, PendingFolderSyncs& syncs);

}  // namespace orvanta::posix
