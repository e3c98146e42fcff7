#include "swap/name_entry.h"

#include "data/game_layout.h"
#include "data/role_names.h"
#include "swap/originals.h"

namespace orvanta {
namespace {

constexpr char kNameEntryPrefix[] = "16 ";

}  // namespace

void UpdateSlotName(HostServices& host, Originals& originals, std::string& last_role_name,
                    std::string role_key, std::string slot_number) {
  if (slot_number != kNamedSlot) return;
  LookupRoleName(role_key, last_role_name);
  // The tool never makes a string table: a missing one is not recorded as absent, and the
  // rewrite below reports it.
  if (host.FileExists(kStringTable)) originals.Keep(kStringTable);
  RewriteNameEntry(host, last_role_name);
}

void RewriteNameEntry(HostServices& host, std::string name) {
  // One pass over the file: a table without entry 17 is refused before anything is written.
  host.RewriteTextEntry(kStringTable, kNameEntryIndex,
                        TextEntry::FromText(kNameEntryPrefix + name));
}

}  // namespace orvanta
