#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/file_system.h"
#include "swap/originals.h"

namespace orvanta {

/// Where the bytes of game files that exist nowhere else are kept before the tool replaces or
/// deletes them: one folder a command, named by its date and time, below this one.
inline constexpr char kReplacedFolder[] = "QuillterraBackup\\replaced";
/// In each such folder: its copies, recorded as the kept originals are (KeptListBytes).
inline constexpr char kReplacedListName[] = "kept.lst";

/// Said after a command that kept such files: %1 how many, %2 the folder they are in.
inline constexpr char kReplacedFilesKept[] = "已把 %1 个其他程序写入的文件保存到 %2";

/// What the folders of replaced files hold: how many kept files, and their bytes in all.
struct ReplacedHoldings {
  std::size_t files = 0;
  std::uint64_t bytes = 0;
};
/// Counts the kept files below kReplacedFolder (their lists left out), never through a link.
/// Nothing when there is none or it cannot be listed.
ReplacedHoldings FindReplacedHoldings(FileSystem& files);
/// Said by `--slots` when replaced files are kept: %1 how many, %2 their size in KiB.
inline constexpr char kReplacedHoldingsLine[] =
    "QuillterraBackup\\replaced 存有 %1 个其他程序写入的文件（%2 KiB），不再需要时可以删除";

/// Beside the kept-copies list: the game's program as it was when the originals were first kept
/// ("Meteor.exe TAB size TAB digest (hex)"), so that an update of the game is noticed.
inline constexpr char kGameProgramRecord[] = "QuillterraBackup\\game.lst";
/// Said when the game's program is no longer the one recorded.
inline constexpr char kGameUpdatedLine[] = "游戏已更新：保存的原版可能来自旧版本";
/// Records the game's program as it is now. Throws OperationError.
void RecordGameProgram(FileSystem& files);
/// Whether the game's program differs from the one recorded: false when none is recorded or
/// anything cannot be read.
bool GameProgramChanged(FileSystem& files);

/// What a keep of replaced files did: how many files it kept, and where; no folder when none.
struct ReplacedKeep {
  std::size_t count = 0;
  std::string folder;
};

/// The game files a command is about to replace or delete, gathered before the game is stopped,
/// and those of them whose bytes exist nowhere else kept in a folder of their own below
/// kReplacedFolder. A file's bytes exist elsewhere when they are its kept original's, those of
/// the file that takes its place, or those of any file of the library's model or portrait
/// folder; a file whose original is not kept yet is kept as its original instead (Originals).
/// Every member throws OperationError.
class ReplacedFiles {
 public:
  ReplacedFiles(FileSystem& files, Originals& originals, std::string program_folder)
      : files_(files), originals_(originals), program_folder_(std::move(program_folder)) {}

  /// The game file will be replaced by `incoming`'s bytes (any file, the tool's path form), or
  /// deleted when `incoming` is empty. Its kept original is one place its bytes may be.
  void Add(const std::string& game_path, const std::string& incoming);
  /// The kept copy of the game file's original will be replaced or removed: its bytes stay
  /// elsewhere only when the game file or a library file holds them.
  void AddKeptCopy(const std::string& game_path);

  /// Copies every added file whose bytes exist nowhere else into
  /// QuillterraBackup\replaced\<stamp> (a new folder; "-2", "-3"… after the stamp when one of
  /// that name is there) under the same relative path, and records each with its size and digest
  /// in that folder's list, all of it durable before it returns. Follows no link: a backup or
  /// replaced folder that is not a real folder is refused as damaged (kFailBackupDamaged). When
  /// it fails (a full disk), what it copied goes again and no game file has been touched. Keeps
  /// nothing, and makes no folder, when no file needs it.
  ReplacedKeep Keep(const std::string& stamp);

 private:
  // One file at risk: where it is, the game path it is kept as, and files whose bytes stay.
  struct AtRisk {
    std::string path;
    std::string game_path;
    std::vector<std::string> elsewhere;
  };
  bool ExistsElsewhere(const AtRisk& file, const FileDigest& digest);
  bool InLibrary(const std::string& game_path, const FileDigest& digest);
  std::optional<FileDigest> DigestOf(const std::string& path);

  FileSystem& files_;
  Originals& originals_;
  std::string program_folder_;
  // The files to look at, each once, by their folded path.
  std::map<std::string, AtRisk> added_;
  // Digests read in this keep, by the folded path: none for a file that is not there.
  std::map<std::string, std::optional<FileDigest>> digests_;
};

}  // namespace orvanta
