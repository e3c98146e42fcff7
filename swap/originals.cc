#include "swap/originals.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "data/game_layout.h"

namespace orvanta {
namespace {

bool SameGamePath(const std::string& a, const std::string& b) {
  auto fold = [](unsigned char c) { return c == '/' ? '\\' : std::tolower(c); };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return fold(x) == fold(y); });
}

// The absent list is the tool's own file: paths as the tool spells them (UTF-8), one per line,
// read as bytes so that a path the game's code page cannot decode still matches.
std::vector<std::string> ReadAbsentList(HostServices& host) {
  std::vector<std::string> paths;
  if (!host.FileExists(kAbsentOriginalsList)) return paths;
  const std::string bytes = host.ReadFile(kAbsentOriginalsList);
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
    if (end > start) paths.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return paths;
}

// The folder part of a path in the tool's form; empty for a name alone.
std::string FolderOf(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

}  // namespace

std::string KeptOriginalPath(const std::string& game_path) {
  return std::string(kBackupFolder) + "\\" + game_path;
}

KeptOriginal FindKeptOriginal(HostServices& host, const std::string& game_path) {
  if (host.FileExists(KeptOriginalPath(game_path))) return KeptOriginal::kFile;
  for (const std::string& path : ReadAbsentList(host)) {
    if (SameGamePath(path, game_path)) return KeptOriginal::kAbsent;
  }
  return KeptOriginal::kNone;
}

void KeepOriginal(HostServices& host, const std::string& game_path) {
  if (FindKeptOriginal(host, game_path) != KeptOriginal::kNone) return;
  if (host.FileExists(game_path)) {
    const std::string kept = KeptOriginalPath(game_path);
    host.CreateFolder(FolderOf(kept));
    host.CopyFile(game_path, kept);
    return;
  }
  std::string list;
  for (const std::string& path : ReadAbsentList(host)) list += path + "\r\n";
  list += game_path + "\r\n";
  host.CreateFolder(kBackupFolder);
  host.WriteFile(kAbsentOriginalsList, list);
}

void RestoreOriginal(HostServices& host, const std::string& game_path) {
  switch (FindKeptOriginal(host, game_path)) {
    case KeptOriginal::kFile:
      host.CopyFile(KeptOriginalPath(game_path), game_path);
      break;
    case KeptOriginal::kAbsent:
      if (host.FileExists(game_path)) host.DeleteFile(game_path);
      break;
    case KeptOriginal::kNone:
      break;
  }
}

}  // namespace orvanta
