#pragma once

// Paths in the tool's own form (parts separated by backslashes, relative to the game folder),
// matched as the game's platform matches names: whatever their letter case.

#include <string>
#include <string_view>

namespace orvanta {

/// The ASCII letters A to Z as a to z; every other byte as it is, so UTF-8 stays UTF-8.
inline char FoldedLetter(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// The path with ASCII letters folded to lower case and '/' to '\': two paths name the same file
/// when their folded forms are equal.
std::string FoldedToolPath(std::string path);

/// Whether the two paths name the same file: equal once folded (FoldedToolPath).
bool SameToolPath(std::string_view a, std::string_view b);

/// The folder part of a path in the tool's form; empty for a name alone.
std::string FolderOf(const std::string& path);

/// The name, or a relative path, inside the folder: joined by one backslash, none added when the
/// folder is empty or ends in a separator.
std::string JoinToolPath(const std::string& folder, const std::string& name);

/// Whether a file name on the game's platform cannot hold the character: a control character,
/// a separator, or one of : * ? " < > |.
bool IsRefusedInFileName(char c);

}  // namespace orvanta
