#include "swap/name_entry.h"

#include "data/game_layout.h"
#include "data/role_names.h"
#include "host/failure_texts.h"
#include "swap/model_copy.h"
#include "swap/originals.h"

namespace orvanta {
namespace {

constexpr char kNameEntryPrefix[] = "16 ";

}  // namespace

void CheckSlotName(HostServices& host, Originals& originals, const std::string& slot_number) {
  if (slot_number != kNamedSlot) return;
  originals.Find(kStringTable);
  const PathStatus table = host.Inspect(kStringTable);
  // A missing table is reported as the rewrite would report it.
  if (table.kind == PathKind::kNothing) throw OperationError(kFailCannotRead, kStringTable);
  RequireReplaceable(host, kStringTable);
  if (!host.ReadTextEntry(kStringTable, kNameEntryIndex)) {
    throw OperationError(kFailTooFewLines, kStringTable);
  }
}

void UpdateSlotName(HostServices& host, Originals& originals, std::string& last_role_name,
                    std::string role_key, std::string slot_number) {
  if (slot_number != kNamedSlot) return;
  LookupRoleName(role_key, last_role_name);
  // The tool never makes a string table: a missing one is not recorded as absent, and the
  // rewrite below reports it.
  if (host.Inspect(kStringTable).kind != PathKind::kNothing) originals.Keep(kStringTable);
  RewriteNameEntry(host, last_role_name);
}

void RewriteNameEntry(HostServices& host, std::string name) {
  // One pass over the file: a table without entry 17 is refused before anything is written.
  host.RewriteTextEntry(kStringTable, kNameEntryIndex,
                        TextEntry::FromText(kNameEntryPrefix + name));
}

}  // namespace orvanta
