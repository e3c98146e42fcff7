#include "swap/name_entry.h"

#include <vector>

#include "data/game_layout.h"
#include "data/role_names.h"

namespace orvanta {
namespace {

// Entry 17 (numbered from 1) holds the name of the character in slot p0.
constexpr size_t kNameEntryIndex = 16;
constexpr char kNameEntryPrefix[] = "16 ";

}  // namespace

void UpdateSlotName(HostServices& host, std::string& last_role_name, std::string role_key,
                    std::string slot_number) {
  if (slot_number != kNamedSlot) return;
  LookupRoleName(role_key, last_role_name);
  RewriteNameEntry(host, last_role_name);
}

void RewriteNameEntry(HostServices& host, std::string name) {
  std::vector<TextEntry> entries = host.ReadTextEntries(kStringTable);
  if (entries.size() <= kNameEntryIndex) {
    throw OperationError("the string table has no entry 17", kStringTable);
  }
  entries[kNameEntryIndex] = TextEntry::FromText(kNameEntryPrefix + name);
  host.WriteTextLines(kStringTable, entries);
}

}  // namespace orvanta
