/*
 * Keeps a short list of recently used game folders in a text file in the settings folder, and
 * decides from it and from folders found elsewhere which game to open and which to offer. Reading
 * stops at a byte limit and a count limit, drops a cut last line, strips CR and skips blank and
 * duplicate lines, comparing folders without ASCII case. A folder is used or offered only when its
 * game executable check succeeds, and RememberGame rewrites the file only when the list text
 * changes.
 */
#include "game_folder/game_choice.h"

#include <algorithm>

#include "data/game_layout.h"
#include "data/tool_path.h"
#include "slots/role_list.h"

namespace orvanta {
namespace {

std::string RememberedFile(const std::string& settings_folder) {
  return JoinToolPath(settings_folder, kRememberedGamesFile);
}

// A check that throws counts as no game, so one unreadable folder drops out of the lists instead
// of failing the whole lookup.
bool HoldsGame(FileSystem& files, const std::string& folder) {
  try {
    return files.FileExists(JoinToolPath(folder, kGameExecutable));
  } catch (const OperationError&) {
    return false;
  }
}

// Adds the folder unless it is there already, whatever its letter case.
void AddOnce(std::vector<std::string>& folders, const std::string& folder) {
  const std::string folded = FoldAscii(folder);
  if (std::none_of(folders.begin(), folders.end(),
                   [&](const std::string& other) { return FoldAscii(other) == folded; })) {
    folders.push_back(folder);
  }
}

// The remembered file's text, at most its first kRememberedGamesFileBytes bytes, without a line
// cut there; empty when it is missing or cannot be read.
std::string RememberedText(FileSystem& files, const std::string& settings_folder) {
  BoundedRead read;
  try {
    read = ReadFileUpTo(files, RememberedFile(settings_folder), kRememberedGamesFileBytes);
  } catch (const OperationError&) {
    return {};
  }
  // A read cut at the limit loses everything after its last LF, so a half line is never taken as a
  // folder: "A\r\nB" becomes "A\r\n", and text with no LF at all becomes empty.
  if (read.cut) {
    const size_t line_end = read.bytes.find_last_of('\n');
    read.bytes.resize(line_end == std::string::npos ? 0 : line_end + 1);
  }
  return read.bytes;
}

// The first kRememberedGamesKept folders the text lists.
std::vector<std::string> RememberedFolders(const std::string& text) {
  std::vector<std::string> folders;
  size_t start = 0;
  // Stops at the end of the text or after the eighth distinct folder; duplicates skipped by
  // AddOnce do not count. For the last line find gives npos, end is clamped to the size, and start
  // moves past it.
  while (start < text.size() && folders.size() < kRememberedGamesKept) {
    size_t end = std::min(text.find('\n', start), text.size());
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) AddOnce(folders, line);
    start = end + 1;
  }
  return folders;
}

}  // namespace

std::vector<std::string> ReadRememberedGames(FileSystem& files,
                                             const std::string& settings_folder) {
  if (settings_folder.empty()) return {};
  return RememberedFolders(RememberedText(files, settings_folder));
}

void RememberGame(FileSystem& files, const std::string& settings_folder,
                  const std::string& game_folder) {
  if (settings_folder.empty()) return;
  const std::string before = RememberedText(files, settings_folder);
  // The new folder goes first even if it no longer holds the game; older entries follow only while
  // they still hold it, and AddOnce drops any other letter-case spelling of the new folder.
  std::vector<std::string> folders{game_folder};
  for (const std::string& folder : RememberedFolders(before)) {
    if (folders.size() >= kRememberedGamesKept) break;
    if (HoldsGame(files, folder)) AddOnce(folders, folder);
  }
  std::string text;
  for (const std::string& folder : folders) text += folder + "\r\n";
  // The same game again, as every command run in it from the command line is: nothing to write.
  if (text == before) return;
  // The folder is made first, so a first run without a settings folder can still write the list.
  files.CreateFolder(settings_folder);
  files.WriteFile(RememberedFile(settings_folder), text);
}

std::vector<std::string> GameFoldersToOffer(FileSystem& files,
                                            const std::vector<std::string>& remembered,
                                            const std::vector<std::string>& found) {
  std::vector<std::string> offered;
  for (const auto* list : {&remembered, &found}) {
    for (const std::string& folder : *list) {
      if (HoldsGame(files, folder)) AddOnce(offered, folder);
    }
  }
  return offered;
}

std::string GameFolderToOpen(FileSystem& files, const std::vector<std::string>& remembered,
                             const std::vector<std::string>& found) {
  for (const std::string& folder : remembered) {
    if (HoldsGame(files, folder)) return folder;
  }
  // With nothing usable remembered, a found folder opens by itself only when exactly one distinct
  // folder holds the game; two spellings of one folder count as one.
  const std::vector<std::string> offered = GameFoldersToOffer(files, {}, found);
  return offered.size() == 1 ? offered.front() : std::string();
}

GamesAround LookForGames(FileSystem& files, const std::string& settings_folder,
                         const std::vector<std::string>& found) {
  const std::vector<std::string> remembered = ReadRememberedGames(files, settings_folder);
  return {GameFolderToOpen(files, remembered, found), GameFoldersToOffer(files, remembered, found)};
}

}  // namespace orvanta
