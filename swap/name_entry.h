#pragma once

#include <string>

#include "host/file_system.h"
#include "host/string_table.h"
#include "swap/originals.h"

namespace orvanta {

/// For slot number "0" only, before the game is stopped: throws OperationError unless the name
/// step can be done: the game's string table is a file, not read-only, holds entry 17, and what
/// is kept of its original can be trusted.
void CheckSlotName(FileSystem& files, StringTable& table, Originals& originals,
                   const std::string& slot_number);

/// For slot number "0" only: looks the role's name up (keeping `last_role_name` when the role is
/// not in the table) and writes `last_role_name` into the game's string table. The table's
/// original must be kept already.
void UpdateSlotName(StringTable& table, std::string& last_role_name, const std::string& role_key,
                    const std::string& slot_number);

/// Sets entry 17 of the game's string table to "16 " + name and rewrites the file; every other
/// entry keeps its bytes. Throws OperationError, leaving the file as it was, when the file is
/// missing, holds fewer than 17 entries or cannot be written.
void RewriteNameEntry(StringTable& table, const std::string& name);

}  // namespace orvanta
