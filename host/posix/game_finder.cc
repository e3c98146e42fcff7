#include "host/game_finder.h"

#include <strings.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/game_layout.h"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

// How deep below drive_c a game folder may lie: drive_c/Program Files/Maker/Meteor is three.
constexpr int kDriveDepth = 3;

// Whether the folder holds the game's program, whatever its letter case.
bool HoldsGame(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (strcasecmp(it->path().filename().c_str(), kGameExecutable) == 0 &&
        it->is_regular_file(error)) {
      return true;
    }
  }
  return false;
}

class Found {
 public:
  Found() : deadline_(std::chrono::steady_clock::now() + kLongestGameSearch) {}

  void Add(const fs::path& folder) {
    if (HoldsGame(folder)) AddGameFolder(folder);
  }
  // The folders below `top`, to `depth` levels, that hold the game, the shallower first, as far
  // as the search's bounds reach; links are not followed and Windows' own folder is left out.
  // Each folder is listed once, for the game's program and for the folders in it.
  void Search(const fs::path& top, int depth) {
    std::deque<std::pair<fs::path, int>> waiting{{top, depth}};
    while (!waiting.empty() && visited_ < kMostFoldersSearched && InTime()) {
      const auto [folder, left] = std::move(waiting.front());
      waiting.pop_front();
      ++visited_;
      bool holds_game = false;
      std::error_code error;
      for (fs::directory_iterator it(folder, error), end; !error && it != end && InTime();
           it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kind_error;
        if (strcasecmp(name.c_str(), kGameExecutable) == 0) {
          holds_game = holds_game || it->is_regular_file(kind_error);
        } else if (left > 0 && visited_ + waiting.size() < kMostFoldersSearched &&
                   !it->is_symlink(kind_error) && it->is_directory(kind_error) &&
                   strcasecmp(name.c_str(), "windows") != 0) {
          waiting.emplace_back(it->path(), left - 1);
        }
      }
      if (holds_game) AddGameFolder(folder);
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
  bool InTime() const { return std::chrono::steady_clock::now() < deadline_; }

  void AddGameFolder(const fs::path& folder) {
    std::error_code error;
    const fs::path canonical = fs::canonical(folder, error);
    if (error) return;
    if (seen_.insert(canonical.string()).second) folders_.push_back(canonical.string());
  }

  std::set<std::string> seen_;
  const std::chrono::steady_clock::time_point deadline_;
  std::size_t visited_ = 0;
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
