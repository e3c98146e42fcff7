#include "data/game_layout.h"

namespace orvanta {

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
