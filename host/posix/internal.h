#pragma once

// Pieces the Linux host services share between their files; not for use outside host/.

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <thread>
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

/// Removes the in-flight temporary file when the process is asked to end (SIGINT, SIGTERM,
/// SIGHUP), then ends it as the signal would have. Installs the handlers once; a signal that
/// the process ignores stays ignored.
void InstallTemporaryFileCleanup();
/// Marks the temporary file at the path as in flight, for the cleanup on a signal: the slot that
/// now holds it, or -1 when none is free (the next command's sweep removes it then).
int SetInFlight(const std::string& path);
/// The slot's file is no longer in flight; the slot becomes -1.
void ClearInFlight(int& slot);

/// The size of the buffer through which files are read and copied.
inline constexpr std::size_t kCopyBufferSize = 1 << 16;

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

/// The folders the host changes, each opened once, and those whose latest renames and deletions
/// are not durable yet. Syncing a folder after each rename would cost a journal commit each;
/// instead a change becomes durable (fsync of its folder) before the next change in another
/// folder, and SyncAll() is called before the game folder's lock is released (before the command
/// that held it reports anything), a program is started or the host ends.
/// So a copy kept before a game file is replaced is on the disk before the replacement, and
/// whatever a notice reports survives a power cut.
class PendingFolderSyncs {
 public:
  PendingFolderSyncs() = default;
  ~PendingFolderSyncs();
  PendingFolderSyncs(const PendingFolderSyncs&) = delete;
  PendingFolderSyncs& operator=(const PendingFolderSyncs&) = delete;

  /// A descriptor of the folder (a real path), opened the first time and kept open until
  /// SyncAll(); -1 when there is no such folder or it cannot be opened.
  int Open(const std::string& folder);
  /// Before a change in `folder`: makes the pending changes of every other folder durable.
  /// Throws OperationError(…, tool_path) when that fails.
  void BeforeChangeIn(const std::string& folder, const std::string& tool_path);
  /// After a rename, link, deletion or new folder in `folder`.
  void ChangedIn(const std::string& folder);
  /// Makes every pending change durable and closes the folders. Throws OperationError when a
  /// folder cannot be synced.
  void SyncAll();

 private:
  struct Folder {
    std::string path;
    int fd;
    dev_t device;
    ino_t inode;
    bool pending;
  };
  Folder* Find(const std::string& folder);
  // Syncs the pending folders, all but those that are `kept` (device, inode) when it is given.
  void Sync(const Folder* kept, const std::string& tool_path);

  std::vector<Folder> folders_;
};

/// What a folder entry is, as far as the cache knows.
enum class EntryType { kUnknown, kMissing, kFile, kFolder, kOther };

/// Hands every name in the open folder but "." and "..", with what the listing says it is, to
/// `take`, read straight from the descriptor; false when the folder could not be read to its end.
bool ListFolderEntries(int fd, const std::function<void(const char* name, EntryType type)>& take);

/// What the host found in folders for one command (while it holds the game folder's lock): the
/// names of each folder, listed once, and the names it looked up one by one, kept up to date
/// with the host's own creations, renames and deletions. While off it remembers nothing, and
/// every question goes to the file system.
///
/// The cache is the command's: it is on only for the thread that turned it on. Another thread
/// that uses the host meanwhile (a window looking at the slots while a swap runs) finds it off
/// and never touches what it holds.
class FolderCache {
 public:
  bool on() const { return on_ && owner_ == std::this_thread::get_id(); }
  void TurnOn() {
    owner_ = std::this_thread::get_id();
    on_ = true;
  }
  /// Forgets everything. Only the thread that turned it on turns it off.
  void TurnOff();

  /// The name in `folder` (a real path; "" is the working directory) that equals `part` whatever
  /// its letter case: the exact name when it exists, else the first such name in byte order;
  /// `part` itself when there is none.
  std::string MatchPart(const std::string& folder, const std::string& part);
  /// What is at the real path; kUnknown when only the file system can tell (always while off).
  EntryType TypeOf(const std::string& real_path);
  /// The names in the folder and what they are, listed the first time (only while on).
  const std::map<std::string, EntryType>& Listing(const std::string& folder);
  /// A whole listing of the folder the host made itself (only while on; a folder listed before
  /// keeps what the cache knows).
  void Listed(const std::string& folder, std::map<std::string, EntryType> entries);
  /// After the host removed the folder's leftover temporary files (only while on): until the
  /// cache is turned off only this run writes there, and it leaves none of its own behind.
  void Swept(const std::string& folder);
  bool WasSwept(const std::string& folder);
  /// After the host made or removed the entry at the real path.
  void Added(const std::string& real_path, EntryType type);
  void Removed(const std::string& real_path);

 private:
  struct Folder {
    std::map<std::string, EntryType> entries;
    bool listed = false;  // `entries` holds every name in the folder.
    bool swept = false;   // Its leftover temporary files were removed while the cache was on.
  };
  Folder& Lookup(const std::string& folder);
  void List(const std::string& folder, Folder& cached);

  std::atomic<bool> on_ = false;
  std::atomic<std::thread::id> owner_;
  std::map<std::string, Folder> folders_;
};

/// Throws OperationError(kFailPathOutsideGame, path) for a relative path (one in the game
/// folder) with a ".." part, which would lead out of the game folder. Absolute paths (the
/// program's data, the settings folder, a file the player named) pass.
void RequireInsideGameFolder(const std::string& path);

/// The real path for a path in the tool's form, its parts matched as FolderCache::MatchPart
/// matches them (see ResolveToolPath). Every file service resolves its paths here, so a relative
/// path that leaves the game folder is refused (RequireInsideGameFolder) before any file call.
std::string ResolveToolPath(const std::string& path, FolderCache& cache);

/// While the cache is on (the game folder is locked, so no other run of the tool is writing),
/// removes the temporary files of the file at `real_path` that runs which ended before their
/// move left beside it; nothing to do in a folder swept since the cache was turned on.
void RemoveStaleTemporaryFiles(const std::string& real_path, FolderCache& cache);
/// Removes every temporary file of the tool's (temporary_names::IsTemporaryName) in the folder
/// (a real path, relative to the working directory or absolute), reached part by part without
/// following a link: a folder on the way that is a link, missing or no folder leaves everything
/// as it is. Only regular files go; one that cannot be removed stays. The cache learns the listing
/// and what went.
void RemoveTemporaryFilesIn(const std::string& real_folder, FolderCache& cache);

/// Opens an existing regular file for reading. Never blocks: a FIFO, device or folder where a
/// file belongs is refused. Throws OperationError(what_failed, tool_path).
int OpenFileForReading(const std::string& real_path, const std::string& tool_path,
                       const char* what_failed);

/// The whole content of a regular file; throws OperationError(what_failed, tool_path) otherwise.
std::string ReadWholeFile(const std::string& real_path, const std::string& tool_path,
                          const char* what_failed);

/// How a new version of a file meets a file already at its place.
enum class Publish {
  /// Renamed over it.
  kReplace,
  /// Moved there only while no file is there: a file there (or one that appears while the new
  /// version is written) stays, and the new version is dropped.
  kOnlyWhereAbsent,
};

/// The new version of a file, written beside it (under a name of its own, TemporaryNameFor) and
/// moved to its place in one step by Commit(), which makes the new content durable (fsync)
/// before the move and leaves the move's sync to `syncs`. The old file's permission bits are
/// kept; a new file gets those of a file made under the umask, and a copy (CopyFrom) no more than
/// its source's. Until it is sealed only its owner may open it. Refused before anything is written:
/// a missing folder, a read-only target (by its mode bits, whoever runs the tool) and anything but
/// a regular file where the file belongs. With a cache that is on, temporary files of the same
/// target that interrupted runs left are removed first. Destroyed without Commit(), or when any
/// step fails, it leaves the old file whole and no temporary file behind. It must not live across
/// syncs.SyncAll().
class ReplacementFile {
 public:
  ReplacementFile(std::string real_path, std::string tool_path, PendingFolderSyncs& syncs,
                  FolderCache* cache = nullptr, Publish publish = Publish::kReplace);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  /// With Publish::kOnlyWhereAbsent: a file is at the place already, and nothing is written.
  bool present() const { return present_; }
  void Write(const char* data, std::size_t size);
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  /// Appends the rest of an open file, in the kernel where it can (copy_file_range), else
  /// through a buffer of fixed size.
  void CopyFrom(int source_fd, const std::string& source_tool_path);
  /// Makes the new version durable (fsync) without moving it; Commit() does it when not done.
  void Seal();
  /// Moves the new version to its place; false when, with Publish::kOnlyWhereAbsent, a file
  /// appeared there meanwhile (the new version is then dropped).
  bool Commit();

 private:
  bool MoveToPlace();
  void Flush();
  /// Removes the temporary file, then throws.
  [[noreturn]] void Fail(const char* what_failed, const std::string& path);
  [[noreturn]] void Fail();

  std::string real_path_;
  std::string tool_path_;
  std::string folder_;
  std::string name_;
  std::string temporary_name_;
  PendingFolderSyncs& syncs_;
  FolderCache* cache_;
  Publish publish_;
  int folder_fd_ = -1;       // Owned by `syncs_`.
  int in_flight_slot_ = -1;  // Where the signal handler finds the temporary file's path.
  FileDescriptor fd_;
  // The permission bits the finished file gets: the old file's, else (new_file_) those of a new
  // file under the umask, narrowed to the source's by CopyFrom.
  mode_t mode_ = 0;
  bool new_file_ = false;
  bool present_ = false;
  bool sealed_ = false;
  bool committed_ = false;
  std::string buffer_;
};

/// Replaces the file at `real_path` with `content` in one step, as ReplacementFile does.
void ReplaceFile(const std::string& real_path, const std::string& tool_path,
                 const std::string& content, PendingFolderSyncs& syncs,
                 FolderCache* cache = nullptr);

}  // namespace orvanta::posix
