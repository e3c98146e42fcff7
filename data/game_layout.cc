/*
 * Decides which relative game paths belong to the game or the tool, which paths from the tool's
 * own lists may be kept, and which slot such a path belongs to, and builds the model, portrait and
 * name-entry paths of slots and roles. Paths are compared part by part after folding each part by
 * FoldedToolPath, so letter case never tells two paths apart. The slot file builders and
 * SlotNumberOf use the same kSlotPrefix and kModelFileEndings, so a path SlotModelFiles builds
 * maps back to its number.
 */
#include "data/game_layout.h"

#include <algorithm>
#include <vector>

#include "data/tool_path.h"

namespace orvanta {
namespace {

// One part of a path as Windows opens it and matches it: letters folded to lower case, the
// trailing dots and blanks Windows drops cut off, and a ":" stream after the name left out.
std::string PartAsOpened(std::string_view part) {
  // The stream is cut first, then the trailing dots and blanks, so "image. :s" becomes "image".
  part = part.substr(0, part.find(':'));
  while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.remove_suffix(1);
  return FoldedToolPath(std::string(part));
}

bool SameLetters(std::string_view a, std::string_view b) { return SameToolPath(a, b); }

bool EndsWithLetters(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() &&
         SameLetters(text.substr(text.size() - ending.size()), ending);
}

// The names Windows gives to devices in every folder, with or without an ending.
bool IsDeviceName(std::string_view name) {
  // Only the part before the first dot is the device, so "lpt1.txt" and "con .x" count.
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  for (const char* device : {"con", "prn", "aux", "nul", "conin$", "conout$"}) {
    if (SameLetters(stem, device)) return true;
  }
  // Only "com1" to "com9" and "lpt1" to "lpt9": "com0" and "com10" are plain names.
  if (stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9' &&
      (SameLetters(stem.substr(0, 3), "com") || SameLetters(stem.substr(0, 3), "lpt"))) {
    return true;
  }
  return false;
}

}  // namespace

bool IsGameOrToolFile(std::string_view game_path) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The "<=" visits the part after a final separator too; when no separator is left, the end is
  // the path's size, start passes it and the loop stops.
  while (start <= game_path.size()) {
    const size_t end = std::min(game_path.find_first_of("\\/", start), game_path.size());
    const std::string_view part = game_path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    // A ".." anywhere decides at once, before any part after it is looked at.
    if (part == "..") return true;
    parts.push_back(PartAsOpened(part));
  }
  if (parts.empty()) return false;
  // The folders themselves too: a file in the place of one would keep the game from its files.
  const std::string& first = parts.front();
  // Only the first part is matched against the folders, so both "pmodel" itself and
  // "PMODEL.\p3.POS" count, while the program and the string table count only at the top level:
  // "x\Meteor.exe" does not.
  for (const std::string_view folder : {kGameModelFolder, "image", kBackupFolder}) {
    if (first == PartAsOpened(folder)) return true;
  }
  return parts.size() == 1 &&
         (first == PartAsOpened(kGameExecutable) || first == PartAsOpened(kStringTable));
}

bool RoleHasPortrait(std::string_view role_key) {
  // A counted loop over the numbers that have one, so "p05" or "P5" never count.
  if (role_key.empty() || role_key[0] != 'p') return false;
  for (int i = 0; i < kRolesWithPortrait; ++i) {
    // The rest of the key must equal a decimal number 0 to 19 exactly as to_string writes it.
    if (role_key.substr(1) == std::to_string(i)) return true;
  }
  return false;
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || IsDeviceName(name)) return false;
  return std::none_of(name.begin(), name.end(), IsRefusedInFileName);
}

bool IsKeepableGamePath(std::string_view path) {
  if (SameLetters(path, kSlotPortrait) || SameLetters(path, kStringTable)) return true;
  const std::string_view folder = kGameModelFolder;
  // Unlike IsGameOrToolFile, only a backslash after "pmodel" is accepted, and at least one
  // character must follow it.
  if (path.size() <= folder.size() + 1 || !SameLetters(path.substr(0, folder.size()), folder) ||
      path[folder.size()] != '\\') {
    return false;
  }
  const std::string_view name = path.substr(folder.size() + 1);
  // The ending must be shorter than the name, so a name that is nothing but an ending is refused.
  if (!IsPlainFileName(name) || (name[0] != 'p' && name[0] != 'P')) return false;
  return std::any_of(kModelFileEndings.begin(), kModelFileEndings.end(), [&](const char* ending) {
    return name.size() > std::string_view(ending).size() && EndsWithLetters(name, ending);
  });
}

std::string SlotNumberOf(std::string_view keepable_path) {
  const std::string_view folder = kGameModelFolder;
  // A path too short to be under the model folder, or not under it, is the portrait or the string
  // table, both of the named slot.
  if (keepable_path.size() <= folder.size() + 1) return kNamedSlot;
  std::string_view name = keepable_path.substr(folder.size() + 1);
  if (!SameLetters(keepable_path.substr(0, folder.size()), folder)) return kNamedSlot;
  // The longest ending that fits: "_300.skc" before ".skc".
  size_t longest = 0;
  for (const char* ending : kModelFileEndings) {
    const size_t length = std::string_view(ending).size();
    if (length > longest && name.size() > length && EndsWithLetters(name, ending)) longest = length;
  }
  name.remove_suffix(longest);
  return std::string(name.substr(1));
}

std::string RoleModelPath(const std::string& program_folder, std::string_view role_key,
                          std::string_view ending) {
  return program_folder + kRoleModelFolder + "\\" + std::string(role_key) + std::string(ending);
}

std::string SlotModelPath(std::string_view slot, std::string_view ending) {
  return std::string(kGameModelFolder) + "\\" + std::string(slot) + std::string(ending);
}

bool IsNamedSlot(std::string_view slot_number) { return slot_number == kNamedSlot; }

std::vector<std::string> SlotModelFiles(std::string_view slot_number) {
  // Slot "3" becomes "p3", so its files run "pmodel\p3.POS" to "pmodel\p3_800.skc".
  std::string slot = kSlotPrefix;
  slot += slot_number;
  std::vector<std::string> files;
  for (const char* ending : kModelFileEndings) files.push_back(SlotModelPath(slot, ending));
  return files;
}

std::vector<std::string> RoleModelFiles(const std::string& program_folder,
                                        std::string_view role_key) {
  std::vector<std::string> files;
  for (const char* ending : kModelFileEndings) {
    files.push_back(RoleModelPath(program_folder, role_key, ending));
  }
  return files;
}

std::string NameEntryText(std::string_view name) {
  std::string text = kNameEntryPrefix;
  text += name;
  return text;
}

std::string RolePortraitPath(const std::string& program_folder, std::string_view role_key) {
  return program_folder + kRolePortraitFolder + "\\" + std::string(role_key) + ".bitmap";
}

}  // namespace orvanta
