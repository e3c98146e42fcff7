#include "swap/restore.h"

#include <vector>

#include "data/game_layout.h"
#include "swap/model_copy.h"
#include "swap/originals.h"

namespace orvanta {
namespace {

// True when the tables differ at most in entry 17.
bool OnlyNameEntryDiffers(const std::vector<TextEntry>& a, const std::vector<TextEntry>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (i != kNameEntryIndex && a[i].original_bytes != b[i].original_bytes) return false;
  }
  return true;
}

// Entry 17 gets its original bytes back; the other lines stay as they are now, since other tools
// may have changed them since. When none did, the kept table comes back whole, so that its own
// line ends return too.
void RestoreNameEntry(HostServices& host) {
  if (FindKeptOriginal(host, kStringTable) != KeptOriginal::kFile) return;
  const std::string kept_path = KeptOriginalPath(kStringTable);
  const std::vector<TextEntry> kept = host.ReadTextEntries(kept_path);
  // A table kept without entry 17 (the rewrite refused it) has no entry to give back.
  if (kept.size() <= kNameEntryIndex) return;
  if (OnlyNameEntryDiffers(kept, host.ReadTextEntries(kStringTable))) {
    host.CopyFile(kept_path, kStringTable);
  } else {
    host.RewriteTextEntry(kStringTable, kNameEntryIndex, kept[kNameEntryIndex]);
  }
}

}  // namespace

void RestoreSlotOriginals(HostServices& host, std::string slot_number) {
  const std::string slot = kSlotPrefix + slot_number;
  RequirePlainFileName(slot);
  for (const char* ending : kModelFileEndings) RestoreOriginal(host, SlotModelPath(slot, ending));
  if (slot_number != kNamedSlot) return;
  RestoreNameEntry(host);
  RestoreOriginal(host, kSlotPortrait);
}

}  // namespace orvanta
