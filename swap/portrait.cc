#include "swap/portrait.h"

#include "swap/model_copy.h"

namespace orvanta {
namespace {

constexpr char kSlotPortrait[] = "image\\P001.JPG";
constexpr int kRolesWithPortrait = 20;

}  // namespace

void ReplacePortrait(HostServices& host, std::string role_key, std::string slot_number) {
  if (slot_number != "0") return;
  if (host.FileExists(kSlotPortrait)) host.DeleteFile(kSlotPortrait);
  for (int i = 0; i < kRolesWithPortrait; ++i) {
    if (role_key == "p" + std::to_string(i)) {
      host.CopyFile(host.ProgramFolder() + kDataRoot + "\\ROLES\\bitmaps\\" + role_key + ".bitmap",
                    kSlotPortrait);
    }
  }
}

}  // namespace orvanta
