#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace orvanta {

/// The bounds of one search, whatever the places hold: at most this many folders are looked
/// into, for at most this long; what was found within them is the answer.
inline constexpr std::size_t kMostFoldersSearched = 20000;
inline constexpr std::chrono::milliseconds kLongestGameSearch{2000};

/// Where to look for installed copies of the game, besides the places the platform knows.
struct GameSearch {
  /// The folder the tool's program lies in (its parent is looked at too).
  std::string program_folder;
};

/// The folders of the installed copies of the game that can be found quickly, without writing
/// anything and without a scan of whole drives: on Windows the folder of a running game program
/// (kGameExecutable), shortcuts to it on the desktops and in the Start menus, the programs Windows
/// remembers having run, uninstall entries; on Linux the drive_c of Wine prefixes (~/.wine,
/// $WINEPREFIX and the prefixes of common launchers) to a small depth, the shallower folders first;
/// on both the program's folder and its parent. Within kMostFoldersSearched and kLongestGameSearch.
/// Each holds the game's program (any letter case); each appears once however it was named (letter
/// case, long-path prefix, links), as a full path in the platform's form. Never throws: a place
/// that cannot be read is passed over.
std::vector<std::string> FindInstalledGames(const GameSearch& search);

}  // namespace orvanta
