#include "swap/backup_check.h"

#include <optional>
#include <set>
#include <string_view>

#include "data/game_layout.h"
#include "data/tool_path.h"
#include "host/failure_texts.h"
#include "swap/originals.h"
#include "swap/replaced.h"
#include "swap/slot_journal.h"

namespace orvanta {
namespace {

// Why an entry is damaged, in the player's words.
constexpr char kNotAFolder[] = "不是文件夹（可能是链接）";
constexpr char kNotAFile[] = "不是普通文件（可能是链接或文件夹）";
constexpr char kTooLarge[] = "比本工具写的任何列表都大";
constexpr char kNotARecord[] = "不是本工具写的记录";
constexpr char kSecondRecord[] = "同一文件的第二条记录";
constexpr char kCopyMissing[] = "备份副本不见了";
constexpr char kCopyChanged[] = "备份副本的大小或内容与记录不符";
constexpr char kCopyUnreadable[] = "无法读取备份副本";
constexpr char kUnrecorded[] = "没有记录，且与游戏文件不同";
constexpr char kNotAJournal[] = "不是本工具写的";

// Where the repair puts what it moves aside, one folder a repair.
constexpr char kDamagedFolder[] = "QuillterraBackup\\damaged";

// What a look at the backup folder found, and what a repair would do about it.
struct Findings {
  std::vector<BackupDamage> damage;
  // The backup folder itself is not a folder: it goes aside whole.
  bool whole_backup = false;
  // Whole files and folders in the backup folder to move aside.
  std::vector<std::string> move_aside;
  // The lines of each list that stay, and whether any goes.
  std::vector<std::string> kept_lines;
  bool kept_list_changed = false;
  std::vector<std::string> absent_lines;
  bool absent_list_changed = false;

  void Add(std::string path, size_t line, const char* reason) {
    damage.push_back({std::move(path), line, reason});
  }
  void Aside(const std::string& path, const char* reason) {
    Add(path, 0, reason);
    move_aside.push_back(path);
  }
};

bool Usable(PathKind kind, PathKind wanted) { return kind == PathKind::kNothing || kind == wanted; }

// A list's bytes, or nothing when it is missing, or goes aside whole.
std::optional<std::string> ReadList(FileSystem& files, const char* list, Findings& found) {
  const PathStatus status = files.Inspect(list);
  if (status.kind == PathKind::kNothing) return std::nullopt;
  if (status.kind != PathKind::kFile) {
    found.Aside(list, kNotAFile);
    return std::nullopt;
  }
  BoundedRead read = ReadFileUpTo(files, list, kMostBackupListBytes);
  if (read.cut) {
    found.Aside(list, kTooLarge);
    return std::nullopt;
  }
  return std::move(read.bytes);
}

void CheckRecord(FileSystem& files, const KeptRecord& record, Findings& found) {
  const std::string kept_path = KeptOriginalPath(record.path);
  const PathStatus kept = files.Inspect(kept_path);
  const char* reason = nullptr;
  if (kept.kind == PathKind::kNothing) {
    found.Add(kept_path, 0, kCopyMissing);
    found.kept_list_changed = true;
    return;
  }
  if (kept.kind != PathKind::kFile) {
    reason = kNotAFile;
  } else if (kept.size != record.digest.size) {
    reason = kCopyChanged;
  } else {
    try {
      if (!(DigestFile(files, kept_path) == record.digest)) reason = kCopyChanged;
    } catch (const OperationError&) {
      reason = kCopyUnreadable;
    }
  }
  if (reason == nullptr) {
    found.kept_lines.push_back(FormatKeptRecord(record));
    return;
  }
  found.Aside(kept_path, reason);
  found.kept_list_changed = true;
}

// A kept copy without a record is trusted only while it holds the game file's bytes.
void CheckUnrecordedCopy(FileSystem& files, const std::string& game_path, Findings& found) {
  const std::string kept_path = KeptOriginalPath(game_path);
  const PathStatus kept = files.Inspect(kept_path);
  if (kept.kind == PathKind::kNothing) return;
  if (kept.kind != PathKind::kFile) {
    found.Aside(kept_path, kNotAFile);
  } else if (!DigestOfUnrecordedCopy(files, game_path, kept)) {
    found.Aside(kept_path, kUnrecorded);
  }
}

// Each folder of replaced files with its list and copies as a keep left them; one that is not
// goes aside whole, so that its list and copies stay together.
void LookAtReplaced(FileSystem& files, Findings& found) {
  const PathKind replaced = files.Inspect(kReplacedFolder).kind;
  if (replaced == PathKind::kNothing) return;
  if (replaced != PathKind::kFolder) {
    found.Aside(kReplacedFolder, kNotAFolder);
    return;
  }
  for (const FolderEntry& entry : files.ListFolder(kReplacedFolder)) {
    const std::string folder = JoinToolPath(kReplacedFolder, entry.name);
    if (files.Inspect(folder).kind != PathKind::kFolder) {
      found.Aside(folder, kNotAFolder);
      continue;
    }
    const std::string list = JoinToolPath(folder, kReplacedListName);
    const PathStatus status = files.Inspect(list);
    if (status.kind == PathKind::kNothing) continue;  // A keep that stopped before its list.
    const char* reason = nullptr;
    if (status.kind != PathKind::kFile) {
      reason = kNotAFile;
    } else if (const BoundedRead read = ReadFileUpTo(files, list, kMostBackupListBytes); read.cut) {
      reason = kTooLarge;
    } else {
      ForEachKeptLine(read.bytes, [&](std::string line, size_t) {
        if (reason != nullptr) return;
        const std::optional<KeptRecord> record = ParseKeptRecord(line);
        if (!record) {
          reason = kNotARecord;
          return;
        }
        const std::string copy = JoinToolPath(folder, record->path);
        const PathStatus kept = files.Inspect(copy);
        if (kept.kind == PathKind::kNothing) {
          reason = kCopyMissing;
        } else if (kept.kind != PathKind::kFile) {
          reason = kNotAFile;
        } else if (kept.size != record->digest.size) {
          reason = kCopyChanged;
        } else {
          try {
            if (!(DigestFile(files, copy) == record->digest)) reason = kCopyChanged;
          } catch (const OperationError&) {
            reason = kCopyUnreadable;
          }
        }
      });
    }
    if (reason != nullptr) found.Aside(folder, reason);
  }
}

Findings Look(FileSystem& files) {
  Findings found;
  const PathKind backup = files.Inspect(kBackupFolder).kind;
  if (backup == PathKind::kNothing) return found;
  if (backup != PathKind::kFolder) {
    found.Add(kBackupFolder, 0, kNotAFolder);
    found.whole_backup = true;
    return found;
  }
  const std::string kept_models = KeptOriginalPath(kGameModelFolder);
  const std::string kept_images = KeptOriginalPath(FolderOf(kSlotPortrait));
  std::set<std::string> unusable_folders;
  for (const std::string& folder : {kept_models, kept_images, std::string(kDamagedFolder)}) {
    if (!Usable(files.Inspect(folder).kind, PathKind::kFolder)) {
      found.Aside(folder, kNotAFolder);
      unusable_folders.insert(FoldedToolPath(folder));
    }
  }
  if (!Usable(files.Inspect(kGameFolderLock).kind, PathKind::kFile)) {
    found.Aside(kGameFolderLock, kNotAFile);
  }
  try {
    ReadSlotJournal(files);
  } catch (const OperationError&) {
    found.Aside(kSlotJournal, kNotAJournal);
  }
  // The kept-copies list, line by line, and the copy of each record.
  std::set<std::string> recorded;  // The folded game paths with a record, good or not.
  if (const std::optional<std::string> list = ReadList(files, kKeptOriginalsList, found)) {
    const bool earlier_form = InEarlierKeptForm(*list);
    ForEachKeptLine(*list, [&](std::string line, size_t number) {
      std::optional<KeptRecord> record = ParseKeptRecord(line);
      const char* reason = !record                                        ? kNotARecord
                           : recorded.count(FoldedToolPath(record->path)) ? kSecondRecord
                                                                          : nullptr;
      if (reason != nullptr) {
        found.Add(kKeptOriginalsList, number, reason);
        found.kept_list_changed = true;
        return;
      }
      recorded.insert(FoldedToolPath(record->path));
      if (unusable_folders.count(FoldedToolPath(FolderOf(KeptOriginalPath(record->path))))) {
        found.kept_list_changed = true;  // Its copy went aside with its folder.
        return;
      }
      if (earlier_form) UpgradeEarlierRecord(files, *record);
      CheckRecord(files, *record, found);
    });
  } else if (files.Inspect(kKeptOriginalsList).kind != PathKind::kNothing) {
    found.kept_list_changed = true;
  }
  if (const std::optional<std::string> list = ReadList(files, kAbsentOriginalsList, found)) {
    ForEachListLine(*list, [&](std::string line, size_t number) {
      if (IsKeepableGamePath(line)) {
        found.absent_lines.push_back(std::move(line));
      } else {
        found.Add(kAbsentOriginalsList, number, kNotARecord);
        found.absent_list_changed = true;
      }
    });
  } else if (files.Inspect(kAbsentOriginalsList).kind != PathKind::kNothing) {
    found.absent_list_changed = true;
  }
  // Kept copies without a record.
  std::vector<std::string> unrecorded;
  if (!unusable_folders.count(FoldedToolPath(kept_models)) &&
      files.Inspect(kept_models).kind == PathKind::kFolder) {
    for (const FolderEntry& entry : files.ListFolder(kept_models)) {
      const std::string game_path = std::string(kGameModelFolder) + "\\" + entry.name;
      if (IsKeepableGamePath(game_path)) unrecorded.push_back(game_path);
    }
  }
  if (!unusable_folders.count(FoldedToolPath(kept_images))) unrecorded.push_back(kSlotPortrait);
  unrecorded.push_back(kStringTable);
  for (const std::string& game_path : unrecorded) {
    if (!recorded.count(FoldedToolPath(game_path))) CheckUnrecordedCopy(files, game_path, found);
  }
  LookAtReplaced(files, found);
  return found;
}

// The path inside the folder things are moved aside into: the same path below the backup folder.
std::string AsidePath(const std::string& aside_folder, const std::string& backup_path) {
  return aside_folder + backup_path.substr(std::string_view(kBackupFolder).size());
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

}  // namespace

std::vector<BackupDamage> CheckBackup(FileSystem& files) { return Look(files).damage; }

BackupRepair RepairBackup(FileSystem& files, const std::string& stamp) {
  Findings found = Look(files);
  BackupRepair repair{found.damage, {}};
  if (found.damage.empty()) return repair;
  if (found.whole_backup) {
    repair.moved_to = std::string(kBackupFolder) + "-damaged-" + stamp;
    files.MoveAside(kBackupFolder, repair.moved_to);
    return repair;
  }
  // What goes aside goes into a folder of its own, which this repair makes: never into one that
  // something else put there.
  const std::string damaged = kDamagedFolder;
  for (const std::string& path : found.move_aside) {
    if (SameToolPath(path, damaged)) {
      files.MoveAside(damaged, std::string(kBackupFolder) + "\\damaged-" + stamp);
    }
  }
  std::string aside = damaged + "\\" + stamp;
  for (int n = 2; files.Inspect(aside).kind != PathKind::kNothing; ++n) {
    aside = damaged + "\\" + stamp + "-" + std::to_string(n);
  }
  files.CreateFolder(aside);
  if (files.Inspect(aside).kind != PathKind::kFolder) {
    throw OperationError(kFailBackupDamaged, aside);
  }
  repair.moved_to = aside;
  auto move_aside = [&](const std::string& path) {
    if (files.Inspect(path).kind == PathKind::kNothing) return;
    const std::string to = AsidePath(aside, path);
    files.CreateFolder(FolderOf(to));
    files.MoveAside(path, to);
  };
  // Each list that loses lines goes aside as it was, and is written anew with the rest.
  if (found.kept_list_changed) {
    move_aside(kKeptOriginalsList);
    if (!found.kept_lines.empty())
      files.WriteFile(kKeptOriginalsList, KeptListBytes(found.kept_lines));
  }
  if (found.absent_list_changed) {
    move_aside(kAbsentOriginalsList);
    if (!found.absent_lines.empty()) {
      files.WriteFile(kAbsentOriginalsList, Lines(found.absent_lines));
    }
  }
  for (const std::string& path : found.move_aside) {
    if (SameToolPath(path, damaged)) continue;
    if (path == kKeptOriginalsList || path == kAbsentOriginalsList) continue;
    move_aside(path);
  }
  return repair;
}

}  // namespace orvanta
