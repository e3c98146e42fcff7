/*
 * Compares, folds, splits and joins paths in the tool's backslash-separated form, treating '/' as
 * '\' and ASCII letters without case; each function stands alone and shares no state.
 */
#include "data/tool_path.h"

#include <algorithm>

namespace orvanta {

std::string FoldedToolPath(std::string path) {
  for (char& c : path) c = c == '/' ? '\\' : FoldedLetter(c);
  return path;
}

bool SameToolPath(std::string_view a, std::string_view b) {
  // Folds both sides byte by byte instead of building folded copies; the size check comes first,
  // so std::equal never reads past the end of b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x == '/' ? '\\' : FoldedLetter(x)) == (y == '/' ? '\\' : FoldedLetter(y));
         });
}

std::string FolderOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

std::string JoinToolPath(const std::string& folder, const std::string& name) {
  // No separator is added after an empty folder or one that already ends in either separator:
  // "pmodel" and "x" give "pmodel\x", and "pmodel/" gives "pmodel/x".
  if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder + name;
  return folder + "\\" + name;
}

bool IsRefusedInFileName(char c) {
  return static_cast<unsigned char>(c) < 0x20 ||
         std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
}

}  // namespace orvanta
