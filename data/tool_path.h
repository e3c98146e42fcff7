#pragma once

// Paths in the tool's own form (parts separated by backslashes, relative to the game folder),
// matched as the game's platform matches names: whatever their letter case.

#include <string>

namespace orvanta {

/// The path with ASCII letters folded to lower case and '/' to '\': two paths name the same file
/// when their folded forms are equal.
std::string FoldedToolPath(std::string path);

/// The folder part of a path in the tool's form; empty for a name alone.
std::string FolderOf(const std::string& path);

}  // namespace orvanta
