#include "data/game_layout.h"

#include <algorithm>
#include <vector>

#include "data/tool_path.h"

namespace orvanta {
namespace {

// One part of a path as Windows opens it and matches it: letters folded to lower case, the
// trailing dots and blanks Windows drops cut off, and a ":" stream after the name left out.
std::string PartAsOpened(std::string_view part) {
  part = part.substr(0, part.find(':'));
  while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.remove_suffix(1);
  return FoldedToolPath(std::string(part));
}

}  // namespace

bool IsGameOrToolFile(std::string_view game_path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= game_path.size()) {
    const size_t end = std::min(game_path.find_first_of("\\/", start), game_path.size());
    const std::string_view part = game_path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return true;
    parts.push_back(PartAsOpened(part));
  }
  if (parts.empty()) return false;
  // The folders themselves too: a file in the place of one would keep the game from its files.
  const std::string& first = parts.front();
  for (const std::string_view folder : {kGameModelFolder, "image", kBackupFolder}) {
    if (first == PartAsOpened(folder)) return true;
  }
  return parts.size() == 1 &&
         (first == PartAsOpened(kGameExecutable) || first == PartAsOpened(kStringTable));
}

bool RoleHasPortrait(std::string_view role_key) {
  // A counted loop over the numbers that have one, so "p05" or "P5" never count.
  if (role_key.empty() || role_key[0] != 'p') return false;
  for (int i = 0; i < kRolesWithPortrait; ++i) {
    if (role_key.substr(1) == std::to_string(i)) return true;
  }
  return false;
}

std::string RoleModelPath(const std::string& program_folder, std::string_view role_key,
                          std::string_view ending) {
  return program_folder + kRoleModelFolder + "\\" + std::string(role_key) + std::string(ending);
}

std::string SlotModelPath(std::string_view slot, std::string_view ending) {
  return std::string(kGameModelFolder) + "\\" + std::string(slot) + std::string(ending);
}

std::string RolePortraitPath(const std::string& program_folder, std::string_view role_key) {
  return program_folder + kRolePortraitFolder + "\\" + std::string(role_key) + ".bitmap";
}

}  // namespace orvanta
