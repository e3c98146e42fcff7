#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/file_system.h"

namespace orvanta {

/// What the backup folder holds of a game file's original.
enum class KeptOriginal {
  /// Nothing: the tool never replaced or deleted the file, so the game's file is its original.
  kNone,
  /// A copy of the original, at KeptOriginalPath.
  kFile,
  /// The file did not exist before the tool first wrote it.
  kAbsent,
};

/// A kept copy's record in the kept-copies list: the game path and the size and digest it was
/// kept with.
struct KeptRecord {
  std::string path;
  FileDigest digest;
};

/// The largest list the tool could have written: a line for each of the six files of a few
/// hundred slots, the portrait and the table. A longer one was not made by the tool, and is never
/// read whole.
inline constexpr std::size_t kMostBackupListBytes = 256 * 1024;

/// The first line of the kept-copies list, naming its form: records whose digests are
/// ContentDigest's. A list without it is in the form before, whose digests are 64-bit FNV-1a: it
/// is read in that form (UpgradeEarlierRecord) and written in this one at its next write.
inline constexpr char kKeptListForm[] = "orvanta kept copies 2";

/// One line of the kept-copies list as a record: "game path TAB size TAB digest (hex)", the path
/// one the tool keeps (IsKeepableGamePath). Nothing when the line is anything else.
std::optional<KeptRecord> ParseKeptRecord(const std::string& line);
/// The line of the kept-copies list for the record, without its line end.
std::string FormatKeptRecord(const KeptRecord& record);
/// Whether the kept-copies list's bytes are in the form before: no line naming the form first.
bool InEarlierKeptForm(const std::string& bytes);
/// Hands each record line of the kept-copies list to `take` with its number (from 1), the line
/// naming its form left out.
void ForEachKeptLine(const std::string& bytes,
                     const std::function<void(std::string line, size_t number)>& take);
/// The kept-copies list's bytes with the record lines: the line naming its form, then each.
std::string KeptListBytes(const std::vector<std::string>& record_lines);
/// A record of the list's form before in the current form: when its kept copy is a file of the
/// recorded size, in real folders, the copy is read once, and the record takes its current
/// digest if its FNV-1a digest is the one recorded, a digest it does not have otherwise, so that
/// a changed copy is still refused. A record whose copy is not such a file stays as it is: that
/// copy is refused as it is.
void UpgradeEarlierRecord(FileSystem& files, KeptRecord& record);
/// Hands each line of one of the tool's lists to `take` with its number (from 1), empty lines
/// left out, in one pass.
void ForEachListLine(const std::string& bytes,
                     const std::function<void(std::string line, size_t number)>& take);

/// The digest of a kept copy that has no record (`kept` is what is at its path), when it holds
/// exactly its game file's bytes; nothing otherwise. Only this tool writes such copies: Keep()
/// writes a copy before the list that records it, so a run killed between the two (or a failed
/// Keep() that could not delete its copy again) leaves a copy without a record, while the game
/// file still holds the same bytes. Trusting a copy equal to the game file is harmless whoever
/// made it; any other unrecorded copy cannot be told from a planted file and is refused.
std::optional<FileDigest> DigestOfUnrecordedCopy(FileSystem& files, const std::string& game_path,
                                                 const PathStatus& kept);

/// Where the backup folder keeps the original of a game file (a path relative to the game
/// folder, in the tool's form).
std::string KeptOriginalPath(const std::string& game_path);

/// Throws OperationError(kFailBackupDamaged, its path) unless the backup folder is missing or a
/// real folder, and the lock file in it missing or a file: never a link, a junction or a file
/// where the folder belongs.
void RequireTrustedBackupFolder(FileSystem& files);

/// The game's originals kept in the backup folder, as one command sees them. The backup folder
/// is trusted only as the tool makes it: real folders, regular files, each kept copy as big as
/// when it was kept (and, when read, with the same digest). Everything else there is refused
/// with OperationError(kFailBackupDamaged, its path) before anything of the game is written, so
/// that no original is ever replaced by what a link leads to, and no game file is replaced whose
/// original could not be kept. Whether a file is there is asked whatever its attributes (hidden
/// and system files count). The two lists (absent.lst, kept.lst) are read when first needed, in
/// one pass and only up to the size the tool could have written; every path in them must be one
/// the tool keeps (IsKeepableGamePath), or the backup is damaged. A kept copy with no record is
/// trusted only while it holds the same bytes as the game file (a keep that was cut off between
/// the copy and its record leaves such a copy); then it is recorded with the next list written.
/// What the command keeps goes to the disk at once. Paths match whatever their letter case.
/// Every member throws OperationError.
class Originals {
 public:
  explicit Originals(FileSystem& files) : files_(files) {}

  /// What is kept of the game file's original.
  KeptOriginal Find(const std::string& game_path);
  /// Keeps the game file's original before the tool first replaces or deletes it: a copy of its
  /// bytes at KeptOriginalPath, recorded with its size and digest, or, when nothing is there,
  /// its path in the absent list. Does nothing when something is kept already, so the first
  /// original survives any number of swaps. When the original cannot be kept, the game file is
  /// untouched.
  void Keep(const std::string& game_path);
  /// Keep() for several files, with each list written once.
  void Keep(const std::vector<std::string>& game_paths);
  /// Makes each game file as it is now its kept original: its bytes become the kept copy (with
  /// a new record), or, when it is not there, its path goes into the absent list. What was kept
  /// before is replaced or removed: keep it elsewhere first (ReplacedFiles::AddKeptCopy). A file
  /// whose original was never kept stays so. A game file that is a link or not a file is refused
  /// before anything is written. Each list is written once, after the copies it records.
  void Adopt(const std::vector<std::string>& game_paths);
  /// Takes back the absent records this object made for files that are still not there: the
  /// tool added nothing there, so a file someone else adds later is kept first. Best effort.
  void ForgetUnwrittenAbsentRecords();
  /// Whether the game file is as it was before the tool first wrote it: the same bytes as its
  /// kept copy, not there when it was absent, or never written.
  bool IsOriginal(const std::string& game_path);
  /// The digest of the kept copy of a game file that Find() says is kFile, checked against
  /// what was recorded when it was kept.
  FileDigest KeptDigest(const std::string& game_path);
  /// The size and digest the kept copy of a game file was recorded with, when it was; for those
  /// that already know the kept copy's digest (KeptDigest reads it).
  std::optional<FileDigest> RecordedDigest(const std::string& game_path);
  /// The game paths whose originals are kept (as copies or as absent), each once, sorted:
  /// those recorded, and the kept copies of slot files and the portrait that the backup folder
  /// holds without a record (Find() tells whether they can be trusted).
  std::vector<std::string> KeptGamePaths();

 private:
  void RequireTrustedFolders(const std::string& kept_path);
  PathStatus InspectListFile(const char* list_path);
  std::vector<std::string>& AbsentList();
  std::vector<KeptRecord>& KeptList();
  const KeptRecord* FindRecord(const std::string& game_path);
  void AddRecord(KeptRecord record);
  void TrustUnrecordedCopy(const std::string& game_path, const PathStatus& kept);
  void RemoveAbsentFrom(size_t count);
  void RemoveRecord(const std::string& game_path);
  void RemoveRecordsFrom(size_t count);
  void WriteAbsentList();
  void WriteKeptList();
  void MakeFolder(const std::string& folder);

  FileSystem& files_;
  // Both lists in their order on disk, and indexed by the folded game path.
  std::optional<std::vector<std::string>> absent_;
  std::unordered_set<std::string> absent_index_;
  std::optional<std::vector<KeptRecord>> kept_list_;
  std::unordered_map<std::string, size_t> kept_index_;
  std::vector<std::string> new_absent_;
  // Records of unrecorded copies found trustworthy, not yet in the list on the disk.
  bool unsaved_records_ = false;
  // What Find() learnt, by the game path with its letter case and separators folded.
  std::map<std::string, KeptOriginal> found_;
  std::set<std::string> trusted_folders_;
  std::set<std::string> made_folders_;
};

}  // namespace orvanta
