#include "swap/slot_role.h"

#include <optional>
#include <vector>

#include "data/game_layout.h"
#include "data/role_names.h"

namespace orvanta {
namespace {

// Whether the game file is a file (never read through a link) with the library file's bytes, as
// their sizes and digests tell, read in pieces whatever their size. Anything that cannot be read
// counts as different.
bool SameBytes(FileSystem& files, const std::string& game_path, const std::string& library_path) {
  try {
    return files.Inspect(game_path).kind == PathKind::kFile &&
           DigestFile(files, game_path) == DigestFile(files, library_path);
  } catch (const OperationError&) {
    return false;
  }
}

}  // namespace

bool SlotHoldsRole(FileSystem& files, StringTable& table, const std::string& program_folder,
                   const std::string& role_key, const std::string& slot_number) {
  const std::vector<std::string> slot_files = SlotModelFiles(slot_number);
  const std::vector<std::string> role_files = RoleModelFiles(program_folder, role_key);
  for (size_t i = 0; i < slot_files.size(); ++i) {
    if (!SameBytes(files, slot_files[i], role_files[i])) return false;
  }
  return !IsNamedSlot(slot_number) || NamedSlotCarriesRole(files, table, program_folder, role_key);
}

bool NamedSlotCarriesRole(FileSystem& files, StringTable& table, const std::string& program_folder,
                          const std::string& role_key) {
  std::string name;
  LookupRoleName(role_key, name);
  std::optional<TextEntry> entry;
  try {
    entry = table.ReadTextEntry(kStringTable, kNameEntryIndex);
  } catch (const OperationError&) {
    return false;
  }
  if (!entry || entry->text != NameEntryText(name)) return false;
  if (!RoleHasPortrait(role_key)) return !files.FileExists(kSlotPortrait);
  return SameBytes(files, kSlotPortrait, RolePortraitPath(program_folder, role_key));
}

}  // namespace orvanta
