#pragma once

#include <string>
#include <vector>

#include "host/host_services.h"
#include "slots/seen_files.h"

namespace orvanta {

/// What a slot holds, in the words the menu, the preview and the CLI use.
inline constexpr char kOriginalContent[] = "原版";
inline constexpr char kUnknownContent[] = "未知";
/// A slot that holds what the library has of a role whose library lacks some of its model files
/// (SlotState::incomplete_role): %1 is the role's key.
inline constexpr char kIncompleteRoleContent[] = "%1（角色库缺文件）";

/// What a slot's six model files hold now.
enum class SlotContent {
  /// The game's own: each file is the same as its kept original (or absent when it was absent
  /// before the tool first wrote it), or nothing was ever kept of it; for slot "0", its name in
  /// the string table and its portrait too.
  kOriginal,
  /// A library role's six files, byte for byte.
  kRole,
  /// Neither.
  kUnknown,
};

struct SlotState {
  SlotContent content = SlotContent::kUnknown;
  /// The library roles whose six model files the slot's six equal byte for byte, in the role
  /// table's order. Also filled for an original slot whose files equal a role's: the original
  /// is what the slot is said to hold, since restoring it would change nothing, and the roles
  /// only add which library role that is.
  std::vector<std::string> same_roles;
  /// Of same_roles, those the slot holds in its model files only: for the named slot, the roles
  /// whose name (entry 17) or portrait it does not carry, so that applying the role would still
  /// change it. Empty for every other slot.
  std::vector<std::string> models_only;
  /// For a slot that is neither the original nor any library role's: the one role whose library
  /// lacks some of its six model files while every file the library has of it equals the slot's.
  /// Empty when no role, or more than one, fits so: what the library lacks cannot be compared,
  /// and a slot that fits several roles is not said to hold any of them.
  std::string incomplete_role;

  bool operator==(const SlotState&) const = default;
};

/// Whether the slot, as the look found it, holds the role as a swap of that role leaves it
/// (SlotHoldsRole): one of same_roles and, for the named slot, with its name and portrait.
bool HoldsRole(const SlotState& state, const std::string& role_key);

/// What each slot holds, in the order of `slot_numbers`. Looks at sizes first (one listing of
/// the library's model folder, one of the game's, one of the kept originals' model folder) and
/// reads bytes only for the files whose sizes match, in pieces: a slot file at most once, a
/// library file whole at most once (and, where it differs from a slot file, only as far as the
/// first piece that differs). Files are the same when their sizes and the hashes of their bytes
/// are, or their bytes where this look read both. What `seen` knows of a file listed with the
/// same stamp is not read again, and what is read is added to it. The kept-originals lists are
/// read once. Uses only reads and listings of the host services, so it may run on a thread of
/// its own. A folder or file that cannot be read counts as absent; a backup folder that cannot
/// be read or trusted makes the slot's originality unknown.
std::vector<SlotState> FindSlotStates(HostServices& host,
                                      const std::vector<std::string>& slot_numbers,
                                      SeenFiles& seen);
/// FindSlotStates with nothing known beforehand (a look of its own, as `--slots` makes).
std::vector<SlotState> FindSlotStates(HostServices& host,
                                      const std::vector<std::string>& slot_numbers);

}  // namespace orvanta
