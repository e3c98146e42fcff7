#include "swap/portrait.h"

#include "data/game_layout.h"
#include "swap/model_copy.h"
#include "swap/originals.h"

namespace orvanta {

void ReplacePortrait(HostServices& host, Originals& originals, std::string role_key,
                     std::string slot_number) {
  if (slot_number != kNamedSlot) return;
  const bool has_portrait = RoleHasPortrait(role_key);
  if (!has_portrait && !host.FileExists(kSlotPortrait)) return;
  // The new portrait replaces the old one in one step, so the slot is never left without one
  // because of us; only a role without a portrait removes it.
  originals.ReplaceKeeping(kSlotPortrait, [&] {
    if (has_portrait) {
      CopyFromLibrary(host, RolePortraitPath(host.ProgramFolder(), role_key), kSlotPortrait);
    } else {
      host.DeleteFile(kSlotPortrait);
    }
  });
}

}  // namespace orvanta
