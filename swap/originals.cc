#include "swap/originals.h"

#include <algorithm>
#include <cctype>

#include "data/game_layout.h"

namespace orvanta {
namespace {

bool SameGamePath(const std::string& a, const std::string& b) {
  auto fold = [](unsigned char c) { return c == '/' ? '\\' : std::tolower(c); };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return fold(x) == fold(y); });
}

}  // namespace

std::string KeptOriginalPath(const std::string& game_path) {
  return std::string(kBackupFolder) + "\\" + game_path;
}

KeptOriginal FindKeptOriginal(HostServices& host, const std::string& game_path) {
  if (host.FileExists(KeptOriginalPath(game_path))) return KeptOriginal::kFile;
  if (!host.FileExists(kAbsentOriginalsList)) return KeptOriginal::kNone;
  for (const TextEntry& entry : host.ReadTextEntries(kAbsentOriginalsList)) {
    if (SameGamePath(entry.text, game_path)) return KeptOriginal::kAbsent;
  }
  return KeptOriginal::kNone;
}

}  // namespace orvanta
