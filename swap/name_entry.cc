#include "swap/name_entry.h"

#include "data/game_layout.h"
#include "data/role_names.h"
#include "host/failure_texts.h"
#include "swap/model_copy.h"
#include "swap/originals.h"

namespace orvanta {

void CheckSlotName(FileSystem& files, StringTable& table, Originals& originals,
                   const std::string& slot_number) {
  if (!IsNamedSlot(slot_number)) return;
  originals.Find(kStringTable);
  const PathStatus status = files.Inspect(kStringTable);
  // A missing table is reported as the rewrite would report it.
  if (status.kind == PathKind::kNothing) throw OperationError(kFailCannotRead, kStringTable);
  RequireReplaceable(files, kStringTable);
  if (!table.ReadTextEntry(kStringTable, kNameEntryIndex)) {
    throw OperationError(kFailTooFewLines, kStringTable);
  }
}

void UpdateSlotName(StringTable& table, std::string& last_role_name, const std::string& role_key,
                    const std::string& slot_number) {
  if (!IsNamedSlot(slot_number)) return;
  LookupRoleName(role_key, last_role_name);
  RewriteNameEntry(table, last_role_name);
}

void RewriteNameEntry(StringTable& table, const std::string& name) {
  // One pass over the file: a table without entry 17 is refused before anything is written.
  table.RewriteTextEntry(kStringTable, kNameEntryIndex, TextEntry::FromText(NameEntryText(name)));
}

}  // namespace orvanta
