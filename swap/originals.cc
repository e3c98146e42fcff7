#include "swap/originals.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <string_view>
#include <system_error>

#include "data/game_layout.h"
#include "data/tool_path.h"
#include "host/failure_texts.h"

namespace orvanta {
namespace {

bool SameGamePath(const std::string& a, const std::string& b) {
  return FoldedToolPath(a) == FoldedToolPath(b);
}

OperationError Damaged(const std::string& backup_path) {
  return OperationError(kFailBackupDamaged, backup_path);
}

// The lines of one of the tool's own list files, empty lines left out.
std::vector<std::string> LinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
    if (end > start) lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The kept-copies list: one line per kept copy, "game path TAB size TAB digest (16 hex digits)".
// Game paths hold no tab: they are plain file names in the tool's folders.
constexpr char kKeptList[] = "QuillterraBackup\\kept.lst";

}  // namespace

std::string KeptOriginalPath(const std::string& game_path) {
  return std::string(kBackupFolder) + "\\" + game_path;
}

void RequireTrustedBackupFolder(FileSystem& files) {
  const PathKind kind = files.Inspect(kBackupFolder).kind;
  if (kind != PathKind::kNothing && kind != PathKind::kFolder) throw Damaged(kBackupFolder);
  const PathKind lock = files.Inspect(kGameFolderLock).kind;
  if (lock != PathKind::kNothing && lock != PathKind::kFile) throw Damaged(kGameFolderLock);
}

void Originals::RequireTrustedFolders(const std::string& backup_path) {
  // Each folder from the backup folder down to the one that holds the path.
  for (size_t end = backup_path.find_first_of("\\/"); end != std::string::npos;
       end = backup_path.find_first_of("\\/", end + 1)) {
    const std::string folder = backup_path.substr(0, end);
    if (trusted_folders_.count(FoldedToolPath(folder))) continue;
    const PathKind kind = files_.Inspect(folder).kind;
    if (kind != PathKind::kNothing && kind != PathKind::kFolder) throw Damaged(folder);
    trusted_folders_.insert(FoldedToolPath(folder));
  }
}

PathStatus Originals::InspectListFile(const char* list_path) {
  RequireTrustedFolders(list_path);
  const PathStatus status = files_.Inspect(list_path);
  if (status.kind != PathKind::kNothing && status.kind != PathKind::kFile) {
    throw Damaged(list_path);
  }
  return status;
}

// The absent list is the tool's own file: paths as the tool spells them (UTF-8), one per line,
// read as bytes so that a path the game's code page cannot decode still matches.
std::vector<std::string>& Originals::AbsentList() {
  if (absent_) return *absent_;
  absent_.emplace();
  if (InspectListFile(kAbsentOriginalsList).kind == PathKind::kFile) {
    *absent_ = LinesOf(files_.ReadFile(kAbsentOriginalsList));
  }
  return *absent_;
}

std::vector<Originals::Record>& Originals::KeptList() {
  if (kept_list_) return *kept_list_;
  kept_list_.emplace();
  if (InspectListFile(kKeptList).kind != PathKind::kFile) return *kept_list_;
  for (const std::string& line : LinesOf(files_.ReadFile(kKeptList))) {
    const size_t first_tab = line.find('\t');
    const size_t second_tab = line.find('\t', first_tab + 1);
    Record record;
    bool read = first_tab != std::string::npos && second_tab != std::string::npos;
    if (read) {
      const char* size_end = line.data() + second_tab;
      const char* digest_end = line.data() + line.size();
      const auto size = std::from_chars(line.data() + first_tab + 1, size_end, record.digest.size);
      const auto digest =
          std::from_chars(line.data() + second_tab + 1, digest_end, record.digest.digest, 16);
      read = size.ec == std::errc() && size.ptr == size_end && digest.ec == std::errc() &&
             digest.ptr == digest_end;
    }
    if (!read) throw Damaged(kKeptList);
    record.path = line.substr(0, first_tab);
    kept_list_->push_back(std::move(record));
  }
  return *kept_list_;
}

const Originals::Record* Originals::FindRecord(const std::string& game_path) {
  for (const Record& record : KeptList()) {
    if (SameGamePath(record.path, game_path)) return &record;
  }
  return nullptr;
}

void Originals::WriteAbsentList() {
  std::string list;
  for (const std::string& path : AbsentList()) list += path + "\r\n";
  MakeFolder(kBackupFolder);
  files_.WriteFile(kAbsentOriginalsList, list);
}

void Originals::WriteKeptList() {
  std::string list;
  for (const Record& record : KeptList()) {
    char size[24];
    char digest[24];
    const char* size_end = std::to_chars(size, size + sizeof size, record.digest.size).ptr;
    const char* digest_end =
        std::to_chars(digest, digest + sizeof digest, record.digest.digest, 16).ptr;
    list += record.path + "\t" + std::string(size, static_cast<size_t>(size_end - size)) + "\t" +
            std::string(digest, static_cast<size_t>(digest_end - digest)) + "\r\n";
  }
  MakeFolder(kBackupFolder);
  files_.WriteFile(kKeptList, list);
}

void Originals::MakeFolder(const std::string& folder) {
  if (made_folders_.count(FoldedToolPath(folder))) return;
  RequireTrustedFolders(folder + "\\");
  files_.CreateFolder(folder);
  made_folders_.insert(FoldedToolPath(folder));
}

KeptOriginal Originals::Find(const std::string& game_path) {
  const std::string key = FoldedToolPath(game_path);
  if (auto found = found_.find(key); found != found_.end()) return found->second;
  const std::string kept_path = KeptOriginalPath(game_path);
  RequireTrustedFolders(kept_path);
  const PathStatus kept = files_.Inspect(kept_path);
  const Record* record = FindRecord(game_path);
  KeptOriginal found = KeptOriginal::kNone;
  switch (kept.kind) {
    case PathKind::kFile:
      if (record != nullptr && record->digest.size != kept.size) throw Damaged(kept_path);
      found = KeptOriginal::kFile;
      break;
    case PathKind::kNothing:
      if (record != nullptr) throw Damaged(kept_path);  // Kept once, gone since.
      for (const std::string& path : AbsentList()) {
        if (SameGamePath(path, game_path)) found = KeptOriginal::kAbsent;
      }
      break;
    default:
      throw Damaged(kept_path);
  }
  found_[key] = found;
  return found;
}

void Originals::Keep(const std::string& game_path) { Keep(std::vector<std::string>{game_path}); }

void Originals::Keep(const std::vector<std::string>& game_paths) {
  const size_t absent_before = AbsentList().size();
  const size_t kept_before = KeptList().size();
  // What this call added to the lists in memory goes again when it fails; copies it made stay,
  // unrecorded, as copies kept before they were recorded do.
  auto take_back = [&] {
    for (size_t i = absent_before; i < AbsentList().size(); ++i)
      found_.erase(FoldedToolPath(AbsentList()[i]));
    AbsentList().resize(absent_before);
    KeptList().resize(kept_before);
  };
  try {
    for (const std::string& game_path : game_paths) {
      if (Find(game_path) != KeptOriginal::kNone) continue;
      const PathStatus game = files_.Inspect(game_path);
      if (game.kind == PathKind::kNothing) {
        AbsentList().push_back(game_path);
        found_[FoldedToolPath(game_path)] = KeptOriginal::kAbsent;
        continue;
      }
      if (game.kind == PathKind::kLink) throw OperationError(kFailGameFileIsLink, game_path);
      if (game.kind != PathKind::kFile) throw OperationError(kFailNotAFile, game_path);
      const std::string kept = KeptOriginalPath(game_path);
      MakeFolder(FolderOf(kept));
      files_.CopyFileIfAbsent(game_path, kept);
      KeptList().push_back({game_path, files_.DigestFile(kept)});
      found_[FoldedToolPath(game_path)] = KeptOriginal::kFile;
    }
    // Each list written once, after the copies it records are on the disk.
    if (KeptList().size() > kept_before) WriteKeptList();
    if (AbsentList().size() > absent_before) WriteAbsentList();
  } catch (...) {
    take_back();
    throw;
  }
  for (size_t i = absent_before; i < AbsentList().size(); ++i) {
    new_absent_.push_back(AbsentList()[i]);
  }
}

void Originals::ForgetUnwrittenAbsentRecords() {
  try {
    bool changed = false;
    for (const std::string& game_path : new_absent_) {
      if (files_.Inspect(game_path).kind != PathKind::kNothing) continue;
      std::erase_if(AbsentList(),
                    [&](const std::string& path) { return SameGamePath(path, game_path); });
      found_.erase(FoldedToolPath(game_path));
      changed = true;
    }
    new_absent_.clear();
    if (changed) WriteAbsentList();
  } catch (const std::exception&) {
    // The failure that ended the command is the one to report.
  }
}

FileDigest Originals::KeptDigest(const std::string& game_path) {
  const std::string kept_path = KeptOriginalPath(game_path);
  FileDigest digest;
  try {
    digest = files_.DigestFile(kept_path);
  } catch (const OperationError&) {
    throw Damaged(kept_path);  // Not readable: it cannot be put back.
  }
  const Record* record = FindRecord(game_path);
  if (record != nullptr && !(record->digest == digest)) throw Damaged(kept_path);
  return digest;
}

std::optional<FileDigest> Originals::RecordedDigest(const std::string& game_path) {
  const Record* record = FindRecord(game_path);
  if (record == nullptr) return std::nullopt;
  return record->digest;
}

bool Originals::IsOriginal(const std::string& game_path) {
  switch (Find(game_path)) {
    case KeptOriginal::kNone:
      return true;
    case KeptOriginal::kAbsent:
      return files_.Inspect(game_path).kind == PathKind::kNothing;
    case KeptOriginal::kFile:
      break;
  }
  const PathStatus game = files_.Inspect(game_path);
  // A link is never the game's own, and is not read through.
  if (game.kind != PathKind::kFile) return false;
  const FileDigest kept = KeptDigest(game_path);
  if (game.size != kept.size) return false;
  try {
    return files_.DigestFile(game_path) == kept;
  } catch (const OperationError&) {
    return false;  // Not readable as the game's own either.
  }
}

std::vector<std::string> Originals::KeptGamePaths() {
  std::vector<std::string> paths;
  auto add = [&](const std::string& path) {
    for (const std::string& known : paths) {
      if (SameGamePath(known, path)) return;
    }
    paths.push_back(path);
  };
  for (const Record& record : KeptList()) add(record.path);
  for (const std::string& path : AbsentList()) add(path);
  // Copies kept before they were recorded: the slot files' folder and the portrait.
  const std::string kept_models = KeptOriginalPath(kGameModelFolder);
  RequireTrustedFolders(kept_models + "\\");
  if (files_.Inspect(kept_models).kind == PathKind::kFolder) {
    for (const FolderEntry& entry : files_.ListFolder(kept_models)) {
      // Slot files are named "p" and a number; a name with a leading dot is a temporary file.
      if (entry.is_folder || entry.name.empty() || entry.name[0] == '.') continue;
      add(std::string(kGameModelFolder) + "\\" + entry.name);
    }
  }
  for (const char* path : {kSlotPortrait, kStringTable}) {
    RequireTrustedFolders(KeptOriginalPath(path));
    if (files_.Inspect(KeptOriginalPath(path)).kind != PathKind::kNothing) add(path);
  }
  std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
    return FoldedToolPath(a) < FoldedToolPath(b);
  });
  return paths;
}

}  // namespace orvanta
