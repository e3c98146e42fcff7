#include "swap/originals.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "data/game_layout.h"

namespace orvanta {
namespace {

// The game path as the file system would match it: letter case and separators folded.
std::string Folded(const std::string& path) {
  std::string folded = path;
  for (char& c : folded) c = c == '/' ? '\\' : static_cast<char>(std::tolower(c));
  return folded;
}

bool SameGamePath(const std::string& a, const std::string& b) { return Folded(a) == Folded(b); }

// The folder part of a path in the tool's form; empty for a name alone.
std::string FolderOf(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

}  // namespace

std::string KeptOriginalPath(const std::string& game_path) {
  return std::string(kBackupFolder) + "\\" + game_path;
}

// The absent list is the tool's own file: paths as the tool spells them (UTF-8), one per line,
// read as bytes so that a path the game's code page cannot decode still matches.
std::vector<std::string>& Originals::AbsentList() {
  if (absent_) return *absent_;
  absent_.emplace();
  if (!host_.FileExists(kAbsentOriginalsList)) return *absent_;
  const std::string bytes = host_.ReadFile(kAbsentOriginalsList);
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
    if (end > start) absent_->push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return *absent_;
}

void Originals::WriteAbsentList() {
  std::string list;
  for (const std::string& path : AbsentList()) list += path + "\r\n";
  MakeFolder(kBackupFolder);
  host_.WriteFile(kAbsentOriginalsList, list);
}

void Originals::MakeFolder(const std::string& folder) {
  if (made_folders_.count(Folded(folder))) return;
  host_.CreateFolder(folder);
  made_folders_.insert(Folded(folder));
}

KeptOriginal Originals::Find(const std::string& game_path) {
  const std::string key = Folded(game_path);
  auto kept = kept_copies_.find(key);
  if (kept == kept_copies_.end()) {
    kept = kept_copies_.emplace(key, host_.FileExists(KeptOriginalPath(game_path))).first;
  }
  if (kept->second) return KeptOriginal::kFile;
  for (const std::string& path : AbsentList()) {
    if (SameGamePath(path, game_path)) return KeptOriginal::kAbsent;
  }
  return KeptOriginal::kNone;
}

void Originals::Keep(const std::string& game_path) {
  if (Find(game_path) != KeptOriginal::kNone) return;
  if (host_.FileExists(game_path)) {
    const std::string kept = KeptOriginalPath(game_path);
    MakeFolder(FolderOf(kept));
    // Where another run kept a copy since the check above, that copy is the original and
    // stays; this one is dropped.
    host_.CopyFileIfAbsent(game_path, kept);
    kept_copies_[Folded(game_path)] = true;
    return;
  }
  AbsentList().push_back(game_path);
  try {
    WriteAbsentList();
  } catch (...) {
    AbsentList().pop_back();
    throw;
  }
}

void Originals::ReplaceKeeping(const std::string& game_path, const std::function<void()>& replace) {
  const bool was_kept = Find(game_path) != KeptOriginal::kNone;
  Keep(game_path);
  try {
    replace();
  } catch (...) {
    // A file recorded as absent just now that the tool then failed to write was never added by
    // it: the record goes again, so that a file someone else adds there later is kept first.
    if (!was_kept && Find(game_path) == KeptOriginal::kAbsent) {
      std::erase_if(AbsentList(),
                    [&](const std::string& path) { return SameGamePath(path, game_path); });
      try {
        WriteAbsentList();
      } catch (const std::exception&) {
        // The write's own failure is the one to report.
      }
    }
    throw;
  }
}

void Originals::Restore(const std::string& game_path) {
  switch (Find(game_path)) {
    case KeptOriginal::kFile:
      host_.CopyFile(KeptOriginalPath(game_path), game_path);
      break;
    case KeptOriginal::kAbsent:
      if (host_.FileExists(game_path)) host_.DeleteFile(game_path);
      break;
    case KeptOriginal::kNone:
      break;
  }
}

KeptOriginal FindKeptOriginal(HostServices& host, const std::string& game_path) {
  return Originals(host).Find(game_path);
}

void KeepOriginal(HostServices& host, const std::string& game_path) {
  Originals(host).Keep(game_path);
}

void ReplaceKeepingOriginal(HostServices& host, const std::string& game_path,
                            const std::function<void()>& replace) {
  Originals(host).ReplaceKeeping(game_path, replace);
}

void RestoreOriginal(HostServices& host, const std::string& game_path) {
  Originals(host).Restore(game_path);
}

}  // namespace orvanta
