#pragma once

// The game folder on Windows: paths too long for the file functions' usual form, a game folder
// deeper than the process's working directory may be, what this user may write there, and the
// copies that file virtualization keeps of it. Not for use outside host/; free of windows.h.

#include <optional>
#include <string>
#include <vector>

namespace orvanta::win32 {

/// From this length on, a full path is given to the file functions in its long form. The usual
/// form ends at MAX_PATH (260) characters, at 248 for a folder that is made, and the tool adds
/// up to 13 characters for the temporary file beside a target; below this length every path,
/// the temporary one included, stays in the usual form.
inline constexpr std::size_t kLongFormFrom = 200;

/// The working directory, as a full path.
std::string CurrentFolder();

/// The full path of a tool path: a relative one joined to `game_folder` (the working directory
/// when there is none), separators made backslashes, "." and ".." parts resolved. No "\\?\".
std::string FullPath(const std::string& tool_path, const std::optional<std::string>& game_folder);

/// Throws OperationError(kFailPathOutsideGame, tool_path) for a relative tool path (one in the
/// game folder: no separator first, no drive path "X:\") that could lead out of the game folder:
/// a ".." part (or one of dots and spaces that Windows would take for it) or any ':' (a
/// drive-relative "C:x", a file's alternate stream "p0.POS:s"). Absolute paths pass.
void RequireInsideGameFolder(const std::string& tool_path);

/// The path the file functions are given for a tool path: the path as it is while it is short
/// (so that short paths behave as they always did), else the long form of its full path: "\\?\"
/// and the full path ("\\?\UNC\server\share\..." for a share). A relative path in a game folder
/// of the host's own (`game_folder`, one too deep for the working directory) is always joined
/// to it.
std::string FilePath(const std::string& tool_path, const std::optional<std::string>& game_folder);

/// The length of the part of a path that names a drive or share ("C:", "\\server\share",
/// "\\?\C:", "\\?\UNC\server\share"); 0 for a relative path.
std::size_t RootLength(const std::string& path);

/// Whether this user may create files in the folder (a file path the file functions take):
/// answered by creating a temporary file there, which is removed as it is closed.
bool CanCreateFilesIn(const std::string& folder_file_path);

/// The folder where file virtualization keeps this user's copies of a full path's files:
/// %LOCALAPPDATA%\VirtualStore and the path without its drive. Empty for a share, or when there
/// is no LOCALAPPDATA.
std::string VirtualStoreFolderFor(const std::string& full_path);

/// The parameters that start the tool again in the game folder: "--game" and the folder, quoted
/// by the command-line rules.
std::string ElevatedParameters(const std::string& game_folder);

/// Starts this program with the parameters through ShellExecuteExW with the verb "runas".
/// Throws OperationError(kFailCannotStart, the program) when it is not started.
void StartElevated(const std::string& parameters);

}  // namespace orvanta::win32
