#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/file_digest.h"

namespace orvanta {

/// A failed operation: what could not be done, and the path (or command line) it concerned.
class OperationError : public std::runtime_error {
 public:
  OperationError(std::string what_failed, std::string path)
      : std::runtime_error(what_failed + ": " + path),
        what_failed_(std::move(what_failed)),
        path_(std::move(path)) {}

  const std::string& what_failed() const { return what_failed_; }
  const std::string& path() const { return path_; }

 private:
  std::string what_failed_;
  std::string path_;
};

/// One line of a text file in the game's code page.
struct TextEntry {
  /// The line's text, UTF-8.
  std::string text;
  /// The line's bytes as they were read, without the line end. While set, the line is written
  /// back as these bytes, so a line we do not change comes back exactly as it was, even where
  /// the code page cannot express it. Unset for a line made in memory.
  std::optional<std::string> original_bytes;

  static TextEntry FromText(std::string text) { return TextEntry{std::move(text), std::nullopt}; }
};

/// One entry of a folder listing.
struct FolderEntry {
  /// The name as the file system spells it.
  std::string name;
  bool is_folder = false;
  /// Size in bytes; 0 for a folder.
  std::uint64_t size = 0;
};

/// What is at a path, as seen without following a link there.
enum class PathKind {
  kNothing,
  /// A file, whatever its attributes: hidden, system and read-only files are files.
  kFile,
  kFolder,
  /// A symbolic link, a junction or another reparse point, whatever it leads to.
  kLink,
  /// A device, a pipe or anything else that is not a file.
  kOther,
};

struct PathStatus {
  PathKind kind = PathKind::kNothing;
  /// Size in bytes of a file; 0 otherwise.
  std::uint64_t size = 0;
  /// A file refused for writing by its own mark (no owner write bit; FILE_ATTRIBUTE_READONLY).
  bool read_only = false;
};

/// One copy of a file: the source's bytes become the destination.
struct FileCopy {
  std::string source;
  std::string destination;
};

/// New versions of files, each written beside its destination and durable, not yet in place.
/// Destroyed before Publish(), or after Publish() failed, it removes what it has not moved.
class StagedFiles {
 public:
  virtual ~StagedFiles() = default;
  /// Moves each new version over its destination, in order. Throws OperationError at the first
  /// that cannot be moved; those moved before it stay.
  virtual void Publish() = 0;
};

/// The game folder locked by one process for one command that changes it. Destroying it releases
/// the lock; so does the system when the process ends, however it ends. It must not outlive the
/// host services that gave it.
class GameFolderLock {
 public:
  virtual ~GameFolderLock() = default;
};

/// Window state requested for a started program.
enum class WindowState { kNormal = 1, kMinimized = 2 };

/// Where a front end shows what the tool says: its notices (a modal box, standard output, a
/// recording in tests) and its log lines (standard error).
class NoticeSink {
 public:
  virtual ~NoticeSink() = default;
  /// Modal box with an OK button only and no icon; returns when it is closed.
  virtual void ShowMessageBox(const std::string& text, const std::string& title) = 0;
  /// One line of the front end's log, for what the notices leave out (why a swap stopped).
  virtual void Log(const std::string& line) = 0;
};

/// The platform operations that the tool's logic uses. Paths are in the tool's own form: parts
/// separated by backslashes, relative ones resolved against the working directory (the game
/// folder), names matched whatever their letter case. Every operation reports failure by
/// throwing OperationError.
class HostServices {
 public:
  virtual ~HostServices() = default;

  /// The folder that holds the tool's executable, without a trailing separator except at a root.
  virtual std::string ProgramFolder() = 0;
  /// True when the path names an existing file; a folder does not count, nor, on Windows, a
  /// hidden or system file (as a folder listing shows files). For telling whether the game is
  /// there and what a player sees; what is kept or replaced asks Inspect.
  virtual bool FileExists(const std::string& path) = 0;
  /// What is at the path, its last part looked at without following a link. Throws
  /// OperationError only when the path cannot be looked at (a folder on the way not searchable).
  virtual PathStatus Inspect(const std::string& path) = 0;
  /// Replaces the destination with a copy of the source in one step. Throws when the source is
  /// not a file, the destination's folder is missing, or the destination is a folder, read-only
  /// or held open.
  virtual void CopyFile(const std::string& source, const std::string& destination) = 0;
  /// Throws when the path is not a file or is read-only.
  virtual void DeleteFile(const std::string& path) = 0;
  /// Starts the command line without waiting for it.
  virtual void RunCommandLine(const std::string& command_line, WindowState window_state) = 0;
  /// Modal box with an OK button only and no icon; returns when it is closed.
  virtual void ShowMessageBox(const std::string& text, const std::string& title) = 0;
  /// One line of the front end's log.
  virtual void Log(const std::string& line) = 0;
  /// Reads a text file in code page 936, one entry per line (CR LF, LF or CR end a line).
  virtual std::vector<TextEntry> ReadTextEntries(const std::string& path) = 0;
  /// Replaces entry `index` (from 0) of a text file in code page 936, in one step: every other
  /// line keeps its bytes, and every line, the last included, ends with CR LF. Throws, leaving
  /// the file as it was, when it is missing, has no such entry, or the entry's text cannot be
  /// held by the code page.
  virtual void RewriteTextEntry(const std::string& path, std::size_t index,
                                const TextEntry& entry) = 0;
  /// The entries of a folder, "." and ".." left out, in no particular order. Throws when the
  /// path is not a folder.
  virtual std::vector<FolderEntry> ListFolder(const std::string& path) = 0;
  /// The bytes of a file. Throws when the path is not a file or cannot be read.
  virtual std::string ReadFile(const std::string& path) = 0;
  /// Replaces (or creates) the file with the bytes in one step, as CopyFile does.
  virtual void WriteFile(const std::string& path, const std::string& bytes) = 0;
  /// Creates the folder and any missing folder above it; nothing happens when it exists.
  /// Throws when a file stands where a folder should be or the folder cannot be made.
  virtual void CreateFolder(const std::string& path) = 0;

  // The members below have plain forms built on the ones above, for stand-ins in tests; both
  // platforms' hosts give their own.

  /// Locks the game folder for this process: the lock file (made, with its folder, when missing)
  /// is locked, waiting up to `wait` while another process holds it. Throws OperationError, with
  /// kFailGameFolderBusy when it stays held, with another reason when the file or its folder
  /// cannot be made or locked. While it is held, the host may remember what it found in folders,
  /// and removes the temporary files that interrupted runs left beside the files it writes. The
  /// plain form locks nothing.
  virtual std::unique_ptr<GameFolderLock> LockGameFolder(const std::string& lock_file,
                                                         std::chrono::milliseconds wait);
  /// While this host holds the game folder's lock: removes every temporary file the tool's
  /// writers left in the folder (temporary_names::IsTemporaryName), whichever file it was for,
  /// as runs that were killed before their move leave them. A folder that is missing, or is not
  /// a folder of its own (a link, or below one), is left alone, and so is a file that cannot be
  /// removed: nothing fails. Without the lock another run may be writing them, and nothing is
  /// removed. The plain form removes nothing.
  virtual void RemoveLeftoverTemporaryFiles(const std::string& folder);
  /// Copies the source to the destination in one step, only where no file is at the destination:
  /// returns false, the destination as it was, when one is there or appears meanwhile. Throws as
  /// CopyFile does; a folder at the destination is refused.
  virtual bool CopyFileIfAbsent(const std::string& source, const std::string& destination);
  /// Entry `index` (from 0) of a text file in code page 936, as ReadTextEntries gives it, read in
  /// one pass that ends after that entry; nothing when the file has fewer entries. Throws when
  /// the path is not a file or cannot be read.
  virtual std::optional<TextEntry> ReadTextEntry(const std::string& path, std::size_t index);
  /// True when two text files hold as many entries, each with the same bytes, except perhaps
  /// entry `index`; line ends do not count. Reads both side by side through buffers of fixed
  /// size and stops at the first difference. Throws when either cannot be read.
  virtual bool SameTextEntriesExcept(const std::string& path, const std::string& other_path,
                                     std::size_t index);
  /// The size and digest of a file's bytes, read through a buffer of fixed size. Throws as
  /// ReadFile does.
  virtual FileDigest DigestFile(const std::string& path);
  /// Writes a new version of each destination beside it, a copy of its source, and makes it
  /// durable; nothing is moved into place until Publish(). Throws OperationError (each
  /// destination as it was, nothing left behind) when a source cannot be read or a destination
  /// cannot be replaced: its folder missing, a folder there, read-only, no room. On Windows the
  /// new version of a file that is not there yet takes its source's hidden and system marks.
  /// The plain form copies at Publish().
  virtual std::unique_ptr<StagedFiles> StageCopies(const std::vector<FileCopy>& copies);

  // The game's process, the game folder and what this user may do there.

  /// Ends every running process of this user named Meteor.exe (whatever its letter case) but
  /// this one and the processes it was started by (a launcher of that name), then waits until
  /// they are gone, for a few seconds at most; one that has ended but is not reaped yet counts
  /// as gone. Throws OperationError(kFailGameStillRunning, "") when one is still there.
  virtual void StopGame() = 0;
  /// The game folder (the working directory) as a full path in the platform's form, for showing.
  virtual std::string GameFolder() = 0;
  /// Makes the folder, absolute or relative to the game folder, the game folder for the rest of
  /// this run. Throws OperationError when it is not a folder or cannot be entered.
  virtual void ChangeGameFolder(const std::string& path) = 0;
  /// Whether this user's rights let it create, replace and delete files in the folder; for a
  /// folder that does not exist yet (or where a file stands instead), in the nearest existing
  /// folder above it, where it would be made. On Linux root may write anywhere but on a
  /// read-only file system, as the kernel lets it.
  virtual bool CanWriteFolder(const std::string& path) = 0;
  /// Where the tool looked for its data root, in the order it looked: full paths of folders named
  /// QuillterraData. ProgramFolder() is the parent of the first that exists, else of the first.
  virtual std::vector<std::string> DataRootsLookedAt() = 0;
  /// Copies of the game folder's pmodel, image and mgstringtable.ini that Windows' file
  /// virtualization made for this user (in %LOCALAPPDATA%\VirtualStore), which a 32-bit game
  /// reads instead of the game folder's own: their game paths ("pmodel\p0.POS"), sorted. None
  /// on Linux.
  virtual std::vector<std::string> FindVirtualStoreCopies() = 0;
  /// Moves each of FindVirtualStoreCopies() to QuillterraBackup\VirtualStore\ + its game path,
  /// where it can be put back from; one moved earlier to the same place is not overwritten (the
  /// new one gets a number). Throws OperationError at the first that cannot be moved.
  virtual void MoveVirtualStoreCopiesAside() = 0;
  /// Whether RestartElevated can do anything here: on Windows only.
  virtual bool CanRestartElevated() = 0;
  /// Starts this program again as administrator (Windows asks the user), with "--game" and the
  /// folder, and returns; the caller then ends. Throws OperationError when it was not started
  /// (refused by the user, or not supported on this platform).
  virtual void RestartElevated(const std::string& game_folder) = 0;
};

/// The host services of the platform the tool was built for. Notices and log lines go to the
/// sink, which must outlive the host. Without a program folder, the folder of the running
/// executable is taken; tools and tests that lay out their own data root pass one.
std::unique_ptr<HostServices> CreatePlatformHost(
    NoticeSink& sink, std::optional<std::string> program_folder = std::nullopt);

}  // namespace orvanta
