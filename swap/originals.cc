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

OperationError Damaged(const std::string& backup_path) {
  return OperationError(kFailBackupDamaged, backup_path);
}

// The digest the kept-copies list held before it named its form: 64-bit FNV-1a.
std::uint64_t EarlierDigest(std::uint64_t digest, std::string_view piece) {
  for (const char byte : piece) {
    digest = (digest ^ static_cast<unsigned char>(byte)) * 0x100000001b3ULL;
  }
  return digest;
}
constexpr std::uint64_t kEarlierDigestStart = 0xcbf29ce484222325ULL;

}  // namespace

void ForEachListLine(const std::string& bytes,
                     const std::function<void(std::string line, size_t number)>& take) {
  size_t start = 0;
  size_t number = 1;
  while (start < bytes.size()) {
    const size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
    if (end > start) take(bytes.substr(start, end - start), number);
    // CR LF ends one line.
    const bool crlf = end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n';
    start = end + (crlf ? 2 : 1);
    ++number;
  }
}

// The kept-copies list: one line per kept copy, "game path TAB size TAB digest (16 hex digits)".
// Game paths hold no tab: they are plain file names in the tool's folders.
std::optional<KeptRecord> ParseKeptRecord(const std::string& line) {
  const size_t first_tab = line.find('\t');
  const size_t second_tab = line.find('\t', first_tab + 1);
  if (first_tab == std::string::npos || second_tab == std::string::npos) return std::nullopt;
  KeptRecord record;
  const char* size_end = line.data() + second_tab;
  const char* digest_end = line.data() + line.size();
  const auto size = std::from_chars(line.data() + first_tab + 1, size_end, record.digest.size);
  const auto digest =
      std::from_chars(line.data() + second_tab + 1, digest_end, record.digest.digest, 16);
  if (size.ec != std::errc() || size.ptr != size_end || digest.ec != std::errc() ||
      digest.ptr != digest_end) {
    return std::nullopt;
  }
  record.path = line.substr(0, first_tab);
  if (!IsKeepableGamePath(record.path)) return std::nullopt;
  return record;
}

std::string FormatKeptRecord(const KeptRecord& record) {
  char size[24];
  char digest[24];
  const char* size_end = std::to_chars(size, size + sizeof size, record.digest.size).ptr;
  const char* digest_end =
      std::to_chars(digest, digest + sizeof digest, record.digest.digest, 16).ptr;
  return record.path + "\t" + std::string(size, static_cast<size_t>(size_end - size)) + "\t" +
         std::string(digest, static_cast<size_t>(digest_end - digest));
}

bool InEarlierKeptForm(const std::string& bytes) {
  const std::string_view form = kKeptListForm;
  return !(bytes.starts_with(form) && (bytes.size() == form.size() || bytes[form.size()] == '\r' ||
                                       bytes[form.size()] == '\n'));
}

void ForEachKeptLine(const std::string& bytes,
                     const std::function<void(std::string line, size_t number)>& take) {
  ForEachListLine(bytes, [&](std::string line, size_t number) {
    if (number == 1 && std::string_view(line) == std::string_view(kKeptListForm)) return;
    take(std::move(line), number);
  });
}

std::string KeptListBytes(const std::vector<std::string>& record_lines) {
  std::string bytes = std::string(kKeptListForm) + "\r\n";
  for (const std::string& line : record_lines) bytes += line + "\r\n";
  return bytes;
}

void UpgradeEarlierRecord(FileSystem& files, KeptRecord& record) {
  const std::string kept_path = KeptOriginalPath(record.path);
  for (size_t end = kept_path.find('\\'); end != std::string::npos;
       end = kept_path.find('\\', end + 1)) {
    if (files.Inspect(kept_path.substr(0, end)).kind != PathKind::kFolder) return;
  }
  const PathStatus kept = files.Inspect(kept_path);
  if (kept.kind != PathKind::kFile || kept.size != record.digest.size) return;
  ContentDigest digest;
  std::uint64_t earlier = kEarlierDigestStart;
  try {
    files.ReadFileInPieces(kept_path, [&](std::string_view piece) {
      digest.Add(piece);
      earlier = EarlierDigest(earlier, piece);
      return true;
    });
  } catch (const OperationError&) {
    return;  // Refused when it is read again.
  }
  const FileDigest current = digest.Result();
  if (current.size != record.digest.size) return;
  record.digest.digest = earlier == record.digest.digest ? current.digest : ~current.digest;
}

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
  const PathStatus list = InspectListFile(kAbsentOriginalsList);
  if (list.kind != PathKind::kFile) return *absent_;
  const BoundedRead read = ReadFileUpTo(files_, kAbsentOriginalsList, kMostBackupListBytes);
  if (read.cut) throw Damaged(kAbsentOriginalsList);
  ForEachListLine(read.bytes, [&](std::string path, size_t) {
    if (!IsKeepableGamePath(path)) throw Damaged(kAbsentOriginalsList);
    if (absent_index_.insert(FoldedToolPath(path)).second) absent_->push_back(std::move(path));
  });
  return *absent_;
}

std::vector<KeptRecord>& Originals::KeptList() {
  if (kept_list_) return *kept_list_;
  kept_list_.emplace();
  const PathStatus list = InspectListFile(kKeptOriginalsList);
  if (list.kind != PathKind::kFile) return *kept_list_;
  const BoundedRead read = ReadFileUpTo(files_, kKeptOriginalsList, kMostBackupListBytes);
  if (read.cut) throw Damaged(kKeptOriginalsList);
  ForEachKeptLine(read.bytes, [&](std::string line, size_t) {
    std::optional<KeptRecord> record = ParseKeptRecord(line);
    // One record a file: a second one for the same file was not written by the tool.
    if (!record || kept_index_.count(FoldedToolPath(record->path)))
      throw Damaged(kKeptOriginalsList);
    AddRecord(std::move(*record));
  });
  if (InEarlierKeptForm(read.bytes)) {
    for (KeptRecord& record : *kept_list_) UpgradeEarlierRecord(files_, record);
  }
  return *kept_list_;
}

void Originals::AddRecord(KeptRecord record) {
  kept_index_[FoldedToolPath(record.path)] = kept_list_->size();
  kept_list_->push_back(std::move(record));
}

// Takes the absent records from the count-th on out of the list.
void Originals::RemoveAbsentFrom(size_t count) {
  std::vector<std::string>& list = AbsentList();
  for (size_t i = count; i < list.size(); ++i) {
    absent_index_.erase(FoldedToolPath(list[i]));
    found_.erase(FoldedToolPath(list[i]));
  }
  list.resize(count);
}

// Takes the kept records from the count-th on out of the list.
void Originals::RemoveRecordsFrom(size_t count) {
  std::vector<KeptRecord>& list = KeptList();
  for (size_t i = count; i < list.size(); ++i) {
    kept_index_.erase(FoldedToolPath(list[i].path));
    found_.erase(FoldedToolPath(list[i].path));
  }
  list.resize(count);
}

const KeptRecord* Originals::FindRecord(const std::string& game_path) {
  KeptList();
  const auto found = kept_index_.find(FoldedToolPath(game_path));
  return found == kept_index_.end() ? nullptr : &(*kept_list_)[found->second];
}

void Originals::WriteAbsentList() {
  std::string list;
  for (const std::string& path : AbsentList()) list += path + "\r\n";
  MakeFolder(kBackupFolder);
  files_.WriteFile(kAbsentOriginalsList, list);
}

void Originals::WriteKeptList() {
  std::vector<std::string> lines;
  for (const KeptRecord& record : KeptList()) lines.push_back(FormatKeptRecord(record));
  MakeFolder(kBackupFolder);
  files_.WriteFile(kKeptOriginalsList, KeptListBytes(lines));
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
  // Both lists are read whole first, so that a damaged one stops any command.
  AbsentList();
  const std::string kept_path = KeptOriginalPath(game_path);
  RequireTrustedFolders(kept_path);
  const PathStatus kept = files_.Inspect(kept_path);
  const KeptRecord* record = FindRecord(game_path);
  KeptOriginal found = KeptOriginal::kNone;
  switch (kept.kind) {
    case PathKind::kFile:
      if (record != nullptr && record->digest.size != kept.size) throw Damaged(kept_path);
      if (record == nullptr) TrustUnrecordedCopy(game_path, kept);
      found = KeptOriginal::kFile;
      break;
    case PathKind::kNothing:
      if (record != nullptr) throw Damaged(kept_path);  // Kept once, gone since.
      if (absent_index_.count(key)) found = KeptOriginal::kAbsent;
      break;
    default:
      throw Damaged(kept_path);
  }
  found_[key] = found;
  return found;
}

std::optional<FileDigest> DigestOfUnrecordedCopy(FileSystem& files, const std::string& game_path,
                                                 const PathStatus& kept) {
  const PathStatus game = files.Inspect(game_path);
  if (kept.kind != PathKind::kFile || game.kind != PathKind::kFile || game.size != kept.size) {
    return std::nullopt;
  }
  try {
    const FileDigest digest = DigestFile(files, KeptOriginalPath(game_path));
    if (DigestFile(files, game_path) == digest) return digest;
  } catch (const OperationError&) {
    // Either cannot be read: the copy cannot be told from a planted file.
  }
  return std::nullopt;
}

// Such a copy is recorded, with the next list written; anything else there is never put into the
// game.
void Originals::TrustUnrecordedCopy(const std::string& game_path, const PathStatus& kept) {
  const std::optional<FileDigest> digest = DigestOfUnrecordedCopy(files_, game_path, kept);
  if (!digest) throw Damaged(KeptOriginalPath(game_path));
  AddRecord({game_path, *digest});
  unsaved_records_ = true;
}

void Originals::Keep(const std::string& game_path) { Keep(std::vector<std::string>{game_path}); }

void Originals::Keep(const std::vector<std::string>& game_paths) {
  const size_t absent_before = AbsentList().size();
  size_t kept_before = KeptList().size();
  // What this call added goes again when it fails: its records in memory, and the copies it made
  // (the game files still hold those bytes), so that no copy stays without a record.
  std::vector<std::string> made;
  auto take_back = [&] {
    for (const std::string& kept : made) {
      try {
        files_.DeleteFile(kept);
      } catch (const OperationError&) {
        // Left unrecorded: trusted later only while it matches its game file.
      }
    }
    RemoveAbsentFrom(absent_before);
    RemoveRecordsFrom(kept_before);
  };
  try {
    for (const std::string& game_path : game_paths) {
      if (Find(game_path) != KeptOriginal::kNone) continue;
      const PathStatus game = files_.Inspect(game_path);
      if (game.kind == PathKind::kNothing) {
        AbsentList().push_back(game_path);
        absent_index_.insert(FoldedToolPath(game_path));
        found_[FoldedToolPath(game_path)] = KeptOriginal::kAbsent;
        continue;
      }
      if (game.kind == PathKind::kLink) throw OperationError(kFailGameFileIsLink, game_path);
      if (game.kind != PathKind::kFile) throw OperationError(kFailNotAFile, game_path);
      const std::string kept = KeptOriginalPath(game_path);
      MakeFolder(FolderOf(kept));
      // Under the lock nothing else writes here: a copy that appeared since Find() was made by
      // another program that changes the folder without it, and this run stops.
      if (!files_.CopyFileIfAbsent(game_path, kept)) {
        throw OperationError(kFailGameFolderBusy, kept);
      }
      made.push_back(kept);
      AddRecord({game_path, DigestFile(files_, kept)});
      found_[FoldedToolPath(game_path)] = KeptOriginal::kFile;
    }
    // Each list written once, after the copies it records are on the disk.
    // Before the files they keep are replaced, the records of copies found without one too.
    if (KeptList().size() > kept_before || unsaved_records_) {
      WriteKeptList();
      unsaved_records_ = false;
      // Recorded on the disk: the copies and their records stay, whatever follows.
      made.clear();
      kept_before = KeptList().size();
    }
    if (AbsentList().size() > absent_before) WriteAbsentList();
  } catch (...) {
    take_back();
    throw;
  }
  for (size_t i = absent_before; i < AbsentList().size(); ++i) {
    new_absent_.push_back(AbsentList()[i]);
  }
}

void Originals::RemoveRecord(const std::string& game_path) {
  std::vector<KeptRecord>& list = KeptList();
  std::erase_if(list,
                [&](const KeptRecord& record) { return SameToolPath(record.path, game_path); });
  kept_index_.clear();
  for (size_t i = 0; i < list.size(); ++i) kept_index_[FoldedToolPath(list[i].path)] = i;
}

void Originals::Adopt(const std::vector<std::string>& game_paths) {
  // Everything looked at first: a file that cannot be adopted changes nothing.
  std::vector<std::pair<std::string, bool>> to_adopt;  // The game path, and whether it is there.
  for (const std::string& game_path : game_paths) {
    const PathStatus game = files_.Inspect(game_path);
    if (game.kind == PathKind::kLink) throw OperationError(kFailGameFileIsLink, game_path);
    if (game.kind != PathKind::kFile && game.kind != PathKind::kNothing) {
      throw OperationError(kFailNotAFile, game_path);
    }
    if (Find(game_path) == KeptOriginal::kNone || IsOriginal(game_path)) continue;
    to_adopt.emplace_back(game_path, game.kind == PathKind::kFile);
  }
  if (to_adopt.empty()) return;
  bool absent_changed = false;
  std::vector<std::string> copies_to_remove;
  for (const auto& [game_path, there] : to_adopt) {
    const std::string key = FoldedToolPath(game_path);
    const std::string kept = KeptOriginalPath(game_path);
    if (!there) {
      // Kept as a copy before: the game's own is now that the file is not there.
      RemoveRecord(game_path);
      copies_to_remove.push_back(kept);
      AbsentList().push_back(game_path);
      absent_index_.insert(key);
      found_[key] = KeptOriginal::kAbsent;
      absent_changed = true;
      continue;
    }
    if (Find(game_path) == KeptOriginal::kAbsent) {
      const std::string& adopted = game_path;  // A lambda captures no structured binding here.
      std::erase_if(AbsentList(),
                    [&](const std::string& path) { return SameToolPath(path, adopted); });
      absent_index_.erase(key);
      absent_changed = true;
    }
    MakeFolder(FolderOf(kept));
    files_.CopyFile(game_path, kept);
    RemoveRecord(game_path);
    AddRecord({game_path, DigestFile(files_, kept)});
    found_[key] = KeptOriginal::kFile;
  }
  WriteKeptList();
  unsaved_records_ = false;
  if (absent_changed) WriteAbsentList();
  for (const std::string& kept : copies_to_remove) files_.DeleteFile(kept);
}

void Originals::ForgetUnwrittenAbsentRecords() {
  try {
    bool changed = false;
    for (const std::string& game_path : new_absent_) {
      if (files_.Inspect(game_path).kind != PathKind::kNothing) continue;
      std::erase_if(AbsentList(),
                    [&](const std::string& path) { return SameToolPath(path, game_path); });
      absent_index_.erase(FoldedToolPath(game_path));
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
    digest = DigestFile(files_, kept_path);
  } catch (const OperationError&) {
    throw Damaged(kept_path);  // Not readable: it cannot be put back.
  }
  const KeptRecord* record = FindRecord(game_path);
  if (record != nullptr && !(record->digest == digest)) throw Damaged(kept_path);
  return digest;
}

std::optional<FileDigest> Originals::RecordedDigest(const std::string& game_path) {
  const KeptRecord* record = FindRecord(game_path);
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
    return DigestFile(files_, game_path) == kept;
  } catch (const OperationError&) {
    return false;  // Not readable as the game's own either.
  }
}

std::vector<std::string> Originals::KeptGamePaths() {
  std::map<std::string, std::string> paths;  // By the folded path, so each comes once, sorted.
  for (const KeptRecord& record : KeptList())
    paths.emplace(FoldedToolPath(record.path), record.path);
  for (const std::string& path : AbsentList()) paths.emplace(FoldedToolPath(path), path);
  // Copies without a record: the slot files' folder and the portrait. Names the tool never keeps
  // (its temporary files among them) are none of its copies.
  const std::string kept_models = KeptOriginalPath(kGameModelFolder);
  RequireTrustedFolders(kept_models + "\\");
  if (files_.Inspect(kept_models).kind == PathKind::kFolder) {
    for (const FolderEntry& entry : files_.ListFolder(kept_models)) {
      const std::string path = std::string(kGameModelFolder) + "\\" + entry.name;
      if (!entry.is_folder && IsKeepableGamePath(path)) paths.emplace(FoldedToolPath(path), path);
    }
  }
  for (const char* path : {kSlotPortrait, kStringTable}) {
    RequireTrustedFolders(KeptOriginalPath(path));
    if (files_.Inspect(KeptOriginalPath(path)).kind != PathKind::kNothing) {
      paths.emplace(FoldedToolPath(path), path);
    }
  }
  std::vector<std::string> sorted;
  sorted.reserve(paths.size());
  for (auto& [folded, path] : paths) sorted.push_back(std::move(path));
  return sorted;
}

}  // namespace orvanta
