#include "swap/restore.h"

#include <optional>

#include "data/game_layout.h"
#include "swap/model_copy.h"

namespace orvanta {
namespace {

// Entry 17 gets its original bytes back; the other lines stay as they are now, since other tools
// may have changed them since. When none did, the kept table comes back whole, so that its own
// line ends return too. Each table is read through buffers of fixed size, whatever its size.
void RestoreNameEntry(HostServices& host, Originals& originals) {
  if (originals.Find(kStringTable) != KeptOriginal::kFile) return;
  const std::string kept_path = KeptOriginalPath(kStringTable);
  const std::optional<TextEntry> kept_entry = host.ReadTextEntry(kept_path, kNameEntryIndex);
  // A table kept without entry 17 (the rewrite refused it) has no entry to give back.
  if (!kept_entry) return;
  if (host.SameTextEntriesExcept(kept_path, kStringTable, kNameEntryIndex)) {
    host.CopyFile(kept_path, kStringTable);
  } else {
    host.RewriteTextEntry(kStringTable, kNameEntryIndex, *kept_entry);
  }
}

}  // namespace

void RestoreSlotOriginals(HostServices& host, Originals& originals, std::string slot_number) {
  const std::string slot = kSlotPrefix + slot_number;
  RequirePlainFileName(slot);
  for (const char* ending : kModelFileEndings) originals.Restore(SlotModelPath(slot, ending));
  if (slot_number != kNamedSlot) return;
  RestoreNameEntry(host, originals);
  originals.Restore(kSlotPortrait);
}

void RestoreSlotOriginals(HostServices& host, std::string slot_number) {
  Originals originals(host);
  RestoreSlotOriginals(host, originals, std::move(slot_number));
}

}  // namespace orvanta
