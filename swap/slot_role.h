#pragma once

#include <string>

#include "host/file_system.h"
#include "host/string_table.h"

namespace orvanta {

/// Whether the slot holds the role as a swap of that role leaves it, so that swapping the role in
/// again would change nothing: its six model files are files with the bytes of the role's (never
/// read through a link), and for the named slot its name and portrait are the role's too
/// (NamedSlotCarriesRole). Anything that cannot be read counts as different.
bool SlotHoldsRole(FileSystem& files, StringTable& table, const std::string& program_folder,
                   const std::string& role_key, const std::string& slot_number);

/// Whether the named slot carries the role's name and portrait as a swap of the role leaves
/// them: entry 17 of the string table names the role (as the role name table names it; nothing
/// for a role it lacks), and the slot's portrait has the bytes of the role's, or is missing for a
/// role without a portrait. Anything that cannot be read counts as different.
bool NamedSlotCarriesRole(FileSystem& files, StringTable& table, const std::string& program_folder,
                          const std::string& role_key);

}  // namespace orvanta
