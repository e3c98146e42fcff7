#pragma once

// The command lines by which the game is started and the roles file opened on Windows. A
// failure to start names the line on every platform, so that the same failure reads the same.

#include <string>

#include "data/game_layout.h"

namespace orvanta {

/// The window state a program started on Windows is asked for (its SW_ value).
enum class WindowState { kNormal = 1, kMinimized = 2 };

/// The game, started from the game folder by an explicit relative path, so that no other
/// copy of the game's program on a search path (such as one beside the tool) is ever started
/// instead.
inline const std::string kGameCommandLine = std::string(".\\") + kGameExecutable;

/// Wraps one argument in double quotes so that the Windows command-line rules give it back
/// whole, whatever blanks, quotes or backslashes it holds.
std::string QuoteCommandLineArgument(const std::string& argument);

/// Notepad with the roles file (a path in the tool's form) as its one argument; it starts in
/// a normal window, the game minimized.
std::string RolesFileCommandLine(const std::string& roles_file);

}  // namespace orvanta
