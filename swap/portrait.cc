#include "swap/portrait.h"

#include "data/game_layout.h"

namespace orvanta {

void ReplacePortrait(HostServices& host, std::string role_key, std::string slot_number) {
  if (slot_number != kNamedSlot) return;
  if (host.FileExists(kSlotPortrait)) host.DeleteFile(kSlotPortrait);
  if (RoleHasPortrait(role_key)) {
    host.CopyFile(RolePortraitPath(host.ProgramFolder(), role_key), kSlotPortrait);
  }
}

}  // namespace orvanta
