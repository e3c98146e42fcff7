#pragma once

// The files of the game folder and the role library, as the tool's logic sees them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_digest.h"
#include "host/operation_error.h"

namespace orvanta {

/// One entry of a folder listing.
struct FolderEntry {
  /// The name as the file system spells it.
  std::string name;
  bool is_folder = false;
  /// Size in bytes; 0 for a folder.
  std::uint64_t size = 0;
  /// When the file's bytes last changed, in nanoseconds since 1970-01-01 UTC, as finely as the
  /// file system keeps it; 0 when the listing does not say.
  std::int64_t modified = 0;
  /// What else tells a replaced or rewritten file apart where the listing gives it for free: on
  /// Linux its inode number and the time its inode last changed (which no program can set back);
  /// on Windows its creation time (new for a file put in place by a rename).
  std::uint64_t identity = 0;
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

/// Files and folders. Paths are in the tool's own form: parts separated by backslashes, relative
/// ones resolved against the working directory (the game folder), names matched whatever their
/// letter case. Every operation reports failure by throwing OperationError.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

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
  /// The entries of a folder, "." and ".." left out, in no particular order. Throws when the
  /// path is not a folder.
  virtual std::vector<FolderEntry> ListFolder(const std::string& path) = 0;
  /// The bytes of a file. Throws when the path is not a file or cannot be read, or the file is
  /// larger than this process can hold.
  virtual std::string ReadFile(const std::string& path) = 0;
  /// Replaces (or creates) the file with the bytes in one step, as CopyFile does.
  virtual void WriteFile(const std::string& path, const std::string& bytes) = 0;
  /// Moves what is at `from` (a file, a folder, or a link itself, never what it leads to) to
  /// `to`, in the same volume, where nothing may be yet. Throws OperationError when nothing is at
  /// `from`, something is at `to`, or the move cannot be made.
  virtual void MoveAside(const std::string& from, const std::string& to) = 0;
  /// Creates the folder and any missing folder above it; nothing happens when it exists.
  /// Throws when a file stands where a folder should be or the folder cannot be made.
  virtual void CreateFolder(const std::string& path) = 0;

  /// Copies the source to the destination in one step, only where no file is at the destination:
  /// returns false, the destination as it was, when one is there or appears meanwhile. Throws as
  /// CopyFile does; a folder at the destination is refused.
  virtual bool CopyFileIfAbsent(const std::string& source, const std::string& destination) = 0;
  /// Hands the file's bytes to `take` from the start, a piece at a time through a buffer of
  /// fixed size, until the end or until `take` returns false. Throws as ReadFile does.
  virtual void ReadFileInPieces(const std::string& path,
                                const std::function<bool(std::string_view piece)>& take) = 0;
  /// Writes a new version of each destination beside it, a copy of its source, and makes it
  /// durable; nothing is moved into place until Publish(). Throws OperationError (each
  /// destination as it was, nothing left behind) when a source cannot be read or a destination
  /// cannot be replaced: its folder missing, a folder there, read-only, no room. On Windows the
  /// new version of a file that is not there yet takes its source's hidden and system marks.
  virtual std::unique_ptr<StagedFiles> StageCopies(const std::vector<FileCopy>& copies) = 0;
};

/// A file's first bytes, read with a bound.
struct BoundedRead {
  std::string bytes;
  /// Whether the file holds more than the bound: `bytes` are then its first bytes only.
  bool cut = false;
};

/// At most `most` bytes of the file, read in pieces (ReadFileInPieces), so that however large it
/// is, no more than one piece beyond the bound is read. Throws as ReadFile does.
BoundedRead ReadFileUpTo(FileSystem& files, const std::string& path, std::size_t most);

/// The size and digest of a file's bytes, read in pieces (ReadFileInPieces). Throws as ReadFile
/// does.
FileDigest DigestFile(FileSystem& files, const std::string& path);

}  // namespace orvanta
