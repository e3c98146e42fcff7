#include "swap/portrait.h"

#include "data/game_layout.h"
#include "swap/model_copy.h"
#include "swap/originals.h"

namespace orvanta {

PreparedPortrait PreparePortrait(HostServices& host, Originals& originals,
                                 const std::string& role_key, const std::string& slot_number) {
  PreparedPortrait portrait;
  if (slot_number != kNamedSlot) return portrait;
  const bool has_portrait = RoleHasPortrait(role_key);
  // The old portrait goes where the player would see one, as a folder listing shows files.
  if (!has_portrait && !host.FileExists(kSlotPortrait)) return portrait;
  portrait.acts = true;
  originals.Find(kSlotPortrait);
  RequireReplaceable(host, kSlotPortrait, /*deleting=*/!has_portrait);
  if (has_portrait) {
    portrait.staged =
        StageFromLibrary(host, {{RolePortraitPath(host.ProgramFolder(), role_key), kSlotPortrait}});
  }
  return portrait;
}

void ReplacePortrait(HostServices& host, Originals& originals, PreparedPortrait& portrait) {
  if (!portrait.acts) return;
  // The new portrait replaces the old one in one step, so the slot is never left without one
  // because of us; only a role without a portrait removes it.
  try {
    originals.Keep(kSlotPortrait);
    if (portrait.staged) {
      portrait.staged->Publish();
    } else {
      host.DeleteFile(kSlotPortrait);
    }
  } catch (...) {
    originals.ForgetUnwrittenAbsentRecords();
    throw;
  }
}

}  // namespace orvanta
