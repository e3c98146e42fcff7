#pragma once

#include <string>
#include <vector>

#include "host/file_system.h"

namespace orvanta {

/// The window's list of game folders found or remembered, beside "选择游戏文件夹…".
inline constexpr char kFoundGamesTitle[] = "找到的游戏";
/// Said when the tool, started outside a game folder, opens the one game folder it found.
inline constexpr char kOpenedFoundGame[] = "已打开找到的游戏：%1";

/// The file in the user's settings folder that lists the game folders used last, one a line
/// (UTF-8, full paths in the platform's form), the most recent first.
inline constexpr char kRememberedGamesFile[] = "games.txt";
/// How many game folders are remembered; a longer list is read only this far.
inline constexpr size_t kRememberedGamesKept = 8;
/// How much of the file is read: eight full paths take a few kilobytes, and what lies beyond
/// this is damage, left unread.
inline constexpr size_t kRememberedGamesFileBytes = 64 * 1024;

/// The remembered game folders, at most kRememberedGamesKept, the most recent first, read from at
/// most the file's first kRememberedGamesFileBytes bytes; none when the file is missing or cannot
/// be read. `settings_folder` is UserSettingsFolder().
std::vector<std::string> ReadRememberedGames(FileSystem& files, const std::string& settings_folder);

/// Puts the game folder first in the remembered list (once), keeping the most recent others that
/// still hold the game, and writes the list beside the old one and over it in one step, making
/// the settings folder when missing. Throws OperationError when it cannot be written.
void RememberGame(FileSystem& files, const std::string& settings_folder,
                  const std::string& game_folder);

/// The game folders to offer: the remembered ones first, then those found, each once (paths equal
/// whatever their ASCII letter case), leaving out every one that no longer holds Meteor.exe.
std::vector<std::string> GameFoldersToOffer(FileSystem& files,
                                            const std::vector<std::string>& remembered,
                                            const std::vector<std::string>& found);

/// The folder to open when the tool starts outside a game folder without --game: the most recent
/// remembered one that still holds the game, else the only one found; empty when there is none or
/// several were found and none remembered, so that the player chooses.
std::string GameFolderToOpen(FileSystem& files, const std::vector<std::string>& remembered,
                             const std::vector<std::string>& found);

/// What the tool knows of the installed games when it stands outside one: the folder to open by
/// itself (GameFolderToOpen; empty when the player chooses) and the folders to offer
/// (GameFoldersToOffer), from the remembered list in the settings folder and the folders found.
struct GamesAround {
  std::string to_open;
  std::vector<std::string> offered;
};
GamesAround LookForGames(FileSystem& files, const std::string& settings_folder,
                         const std::vector<std::string>& found);

}  // namespace orvanta
