#include "host/game_finder.h"

#include <strings.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace orvanta {
namespace {

namespace fs = std::filesystem;

constexpr char kGameProgram[] = "Meteor.exe";
// How deep below drive_c a game folder may lie: drive_c/Program Files/Maker/Meteor is three.
constexpr int kDriveDepth = 3;

// Whether the folder holds the game's program, whatever its letter case.
bool HoldsGame(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (strcasecmp(it->path().filename().c_str(), kGameProgram) == 0 &&
        it->is_regular_file(error)) {
      return true;
    }
  }
  return false;
}

class Found {
 public:
  void Add(const fs::path& folder) {
    if (!HoldsGame(folder)) return;
    std::error_code error;
    const fs::path canonical = fs::canonical(folder, error);
    if (error) return;
    if (seen_.insert(canonical.string()).second) folders_.push_back(canonical.string());
  }
  // The folders below `folder`, to `depth` levels, that hold the game; links are not followed
  // and Windows' own folder is left out.
  void Search(const fs::path& folder, int depth) {
    Add(folder);
    if (depth == 0) return;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      std::error_code kind_error;
      if (!it->is_directory(kind_error) || it->is_symlink(kind_error)) continue;
      if (strcasecmp(it->path().filename().c_str(), "windows") == 0) continue;
      Search(it->path(), depth - 1);
    }
  }
  // A Wine prefix's drive_c.
  void SearchPrefix(const fs::path& prefix) {
    std::error_code error;
    if (fs::is_directory(prefix / "drive_c", error)) Search(prefix / "drive_c", kDriveDepth);
  }
  // Every folder in `parent` taken as a prefix (the launchers keep one prefix per game there).
  void SearchPrefixesIn(const fs::path& parent, const std::string& below = "") {
    std::error_code error;
    for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
      SearchPrefix(below.empty() ? it->path() : it->path() / below);
    }
  }

  std::vector<std::string> folders_;

 private:
  std::set<std::string> seen_;
};

}  // namespace

std::vector<std::string> FindInstalledGames(const GameSearch& search) {
  Found found;
  if (!search.program_folder.empty()) {
    const fs::path program(search.program_folder);
    found.Add(program);
    found.Add(program.parent_path());
  }
  if (const char* prefix = std::getenv("WINEPREFIX"); prefix && prefix[0] == '/') {
    found.SearchPrefix(prefix);
  }
  if (const char* home_text = std::getenv("HOME"); home_text && home_text[0] == '/') {
    const fs::path home(home_text);
    found.SearchPrefix(home / ".wine");
    found.SearchPrefixesIn(home / ".local/share/wineprefixes");  // winetricks
    found.SearchPrefixesIn(home / "Games");                      // Lutris
    found.SearchPrefixesIn(home / ".PlayOnLinux/wineprefix");    // PlayOnLinux
    found.SearchPrefixesIn(home / ".var/app/com.usebottles.bottles/data/bottles/bottles");
    found.SearchPrefixesIn(home / ".local/share/bottles/bottles");              // Bottles
    found.SearchPrefixesIn(home / ".steam/steam/steamapps/compatdata", "pfx");  // Proton
  }
  return found.folders_;
}

}  // namespace orvanta
