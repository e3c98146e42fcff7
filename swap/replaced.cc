#include "swap/replaced.h"

#include <charconv>
#include <exception>

#include "data/game_layout.h"
#include "data/tool_path.h"
#include "host/failure_texts.h"

namespace orvanta {
namespace {

// Throws as damaged unless nothing or a real folder is at the path: never a link or a file.
void RequireFolderOrNothing(FileSystem& files, const std::string& folder) {
  const PathKind kind = files.Inspect(folder).kind;
  if (kind != PathKind::kNothing && kind != PathKind::kFolder) {
    throw OperationError(kFailBackupDamaged, folder);
  }
}

// Makes the folder (and those above it that are missing) and throws as damaged unless each of
// its parts is a real folder afterwards.
void MakeRealFolder(FileSystem& files, const std::string& folder) {
  files.CreateFolder(folder);
  for (size_t end = folder.find('\\');; end = folder.find('\\', end + 1)) {
    const std::string part = end == std::string::npos ? folder : folder.substr(0, end);
    if (files.Inspect(part).kind != PathKind::kFolder) {
      throw OperationError(kFailBackupDamaged, part);
    }
    if (end == std::string::npos) return;
  }
}

// Adds what the folder holds, each folder below it looked at without following a link.
void CountFolder(FileSystem& files, const std::string& folder, bool top, ReplacedHoldings& held) {
  if (files.Inspect(folder).kind != PathKind::kFolder) return;
  for (const FolderEntry& entry : files.ListFolder(folder)) {
    if (entry.is_folder) {
      CountFolder(files, JoinToolPath(folder, entry.name), false, held);
    } else if (!top || !SameToolPath(entry.name, kReplacedListName)) {
      ++held.files;
      held.bytes += entry.size;
    }
  }
}

}  // namespace

namespace {

std::string GameProgramLine(FileSystem& files) {
  const FileDigest digest = DigestFile(files, kGameExecutable);
  char hex[24];
  const char* end = std::to_chars(hex, hex + sizeof hex, digest.digest, 16).ptr;
  return std::string(kGameExecutable) + "\t" + std::to_string(digest.size) + "\t" +
         std::string(hex, static_cast<size_t>(end - hex));
}

}  // namespace

void RecordGameProgram(FileSystem& files) {
  RequireFolderOrNothing(files, kBackupFolder);
  const std::string line = GameProgramLine(files) + "\r\n";
  if (files.Inspect(kGameProgramRecord).kind == PathKind::kFile &&
      ReadFileUpTo(files, kGameProgramRecord, 256).bytes == line) {
    return;
  }
  files.CreateFolder(kBackupFolder);
  files.WriteFile(kGameProgramRecord, line);
}

bool GameProgramChanged(FileSystem& files) {
  try {
    if (files.Inspect(kBackupFolder).kind != PathKind::kFolder ||
        files.Inspect(kGameProgramRecord).kind != PathKind::kFile) {
      return false;
    }
    const BoundedRead read = ReadFileUpTo(files, kGameProgramRecord, 256);
    return !read.cut && read.bytes != GameProgramLine(files) + "\r\n";
  } catch (const OperationError&) {
    return false;
  }
}

ReplacedHoldings FindReplacedHoldings(FileSystem& files) {
  ReplacedHoldings held;
  try {
    if (files.Inspect(kReplacedFolder).kind != PathKind::kFolder) return held;
    for (const FolderEntry& entry : files.ListFolder(kReplacedFolder)) {
      if (entry.is_folder)
        CountFolder(files, JoinToolPath(kReplacedFolder, entry.name), true, held);
    }
  } catch (const OperationError&) {
    // What cannot be listed is not counted.
  }
  return held;
}

void ReplacedFiles::Add(const std::string& game_path, const std::string& incoming) {
  AtRisk file{game_path, game_path, {}};
  if (!incoming.empty()) file.elsewhere.push_back(incoming);
  switch (originals_.Find(game_path)) {
    case KeptOriginal::kNone:
      // Kept as its original before it is replaced.
      return;
    case KeptOriginal::kFile:
      file.elsewhere.push_back(KeptOriginalPath(game_path));
      break;
    case KeptOriginal::kAbsent:
      break;
  }
  added_.try_emplace(FoldedToolPath(game_path), std::move(file));
}

void ReplacedFiles::AddKeptCopy(const std::string& game_path) {
  if (originals_.Find(game_path) != KeptOriginal::kFile) return;
  const std::string kept = KeptOriginalPath(game_path);
  added_.try_emplace(FoldedToolPath(kept), AtRisk{kept, game_path, {game_path}});
}

std::optional<FileDigest> ReplacedFiles::DigestOf(const std::string& path) {
  const std::string key = FoldedToolPath(path);
  if (auto found = digests_.find(key); found != digests_.end()) return found->second;
  std::optional<FileDigest> digest;
  try {
    if (files_.Inspect(path).kind == PathKind::kFile) digest = DigestFile(files_, path);
  } catch (const OperationError&) {
    // Not readable: its bytes cannot be counted on.
  }
  digests_[key] = digest;
  return digest;
}

bool ReplacedFiles::InLibrary(const std::string& game_path, const FileDigest& digest) {
  const std::string folder =
      program_folder_ +
      (SameToolPath(game_path, kSlotPortrait) ? kRolePortraitFolder : kRoleModelFolder);
  std::vector<FolderEntry> entries;
  try {
    entries = files_.ListFolder(folder);
  } catch (const OperationError&) {
    return false;
  }
  for (const FolderEntry& entry : entries) {
    if (entry.is_folder || entry.size != digest.size) continue;
    if (DigestOf(JoinToolPath(folder, entry.name)) == digest) return true;
  }
  return false;
}

bool ReplacedFiles::ExistsElsewhere(const AtRisk& file, const FileDigest& digest) {
  for (const std::string& path : file.elsewhere) {
    // A kept original counts only with the bytes it was recorded with.
    if (SameToolPath(path, KeptOriginalPath(file.game_path)) && path != file.path) {
      if (originals_.KeptDigest(file.game_path) == digest) return true;
      continue;
    }
    if (DigestOf(path) == digest) return true;
  }
  return InLibrary(file.game_path, digest);
}

ReplacedKeep ReplacedFiles::Keep(const std::string& stamp) {
  std::vector<std::pair<const AtRisk*, FileDigest>> to_keep;
  for (const auto& [key, file] : added_) {
    const PathStatus status = files_.Inspect(file.path);
    // Nothing there is nothing lost; a link is refused by the step that would replace it.
    if (status.kind != PathKind::kFile) continue;
    const FileDigest digest = DigestFile(files_, file.path);
    if (!ExistsElsewhere(file, digest)) to_keep.emplace_back(&file, digest);
  }
  if (to_keep.empty()) return {};

  RequireFolderOrNothing(files_, kBackupFolder);
  RequireFolderOrNothing(files_, kReplacedFolder);
  std::string folder = JoinToolPath(kReplacedFolder, stamp);
  for (int n = 2; files_.Inspect(folder).kind != PathKind::kNothing; ++n) {
    folder = JoinToolPath(kReplacedFolder, stamp + "-" + std::to_string(n));
  }
  // What this keep copied goes again when it cannot finish, so that nothing stays unrecorded.
  std::vector<std::string> made;
  try {
    MakeRealFolder(files_, folder);
    std::vector<std::string> lines;
    for (const auto& [file, digest] : to_keep) {
      const std::string copy = JoinToolPath(folder, file->game_path);
      MakeRealFolder(files_, FolderOf(copy));
      if (!files_.CopyFileIfAbsent(file->path, copy)) {
        throw OperationError(kFailGameFolderBusy, copy);
      }
      made.push_back(copy);
      lines.push_back(FormatKeptRecord({file->game_path, DigestFile(files_, copy)}));
    }
    files_.WriteFile(JoinToolPath(folder, kReplacedListName), KeptListBytes(lines));
  } catch (...) {
    for (const std::string& copy : made) {
      try {
        files_.DeleteFile(copy);
      } catch (const std::exception&) {
        // Left as it is: a copy of a file the game folder still holds.
      }
    }
    throw;
  }
  return {to_keep.size(), folder};
}

}  // namespace orvanta
