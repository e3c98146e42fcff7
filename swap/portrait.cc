#include "swap/portrait.h"

#include "data/game_layout.h"
#include "swap/model_copy.h"
#include "swap/originals.h"

namespace orvanta {

PreparedPortrait PreparePortrait(FileSystem& files, const std::string& program_folder,
                                 Originals& originals, const std::string& role_key,
                                 const std::string& slot_number) {
  PreparedPortrait portrait;
  if (!IsNamedSlot(slot_number)) return portrait;
  const bool has_portrait = RoleHasPortrait(role_key);
  // The old portrait goes where the player would see one, as a folder listing shows files.
  if (!has_portrait && !files.FileExists(kSlotPortrait)) return portrait;
  portrait.acts = true;
  originals.Find(kSlotPortrait);
  RequireReplaceable(files, kSlotPortrait, /*deleting=*/!has_portrait);
  if (has_portrait) {
    portrait.staged =
        StageFromLibrary(files, {{RolePortraitPath(program_folder, role_key), kSlotPortrait}});
  }
  return portrait;
}

void ReplacePortrait(FileSystem& files, PreparedPortrait& portrait) {
  if (!portrait.acts) return;
  // The new portrait replaces the old one in one step, so the slot is never left without one
  // because of us; only a role without a portrait removes it.
  if (portrait.staged) {
    portrait.staged->Publish();
  } else {
    files.DeleteFile(kSlotPortrait);
  }
}

}  // namespace orvanta
