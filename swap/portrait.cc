#include "swap/portrait.h"

#include "swap/model_copy.h"

namespace orvanta {
namespace {

constexpr char kSlotPortrait[] = "image\\P001.JPG";

}  // namespace

std::string RolePortraitPath(const std::string& program_folder, std::string_view role_key) {
  return program_folder + kDataRoot + "\\ROLES\\bitmaps\\" + std::string(role_key) + ".bitmap";
}

void ReplacePortrait(HostServices& host, std::string role_key, std::string slot_number) {
  if (slot_number != "0") return;
  if (host.FileExists(kSlotPortrait)) host.DeleteFile(kSlotPortrait);
  for (int i = 0; i < kRolesWithPortrait; ++i) {
    if (role_key == "p" + std::to_string(i)) {
      host.CopyFile(RolePortraitPath(host.ProgramFolder(), role_key), kSlotPortrait);
    }
  }
}

}  // namespace orvanta
