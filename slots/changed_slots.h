#pragma once

#include <string>
#include <vector>

#include "slots/slot_states.h"

namespace orvanta {

/// The slots known to hold anything but the game's own files (a role, or something unknown), in
/// the order of `slot_numbers`; none while the states are not known (a list of another length).
/// The menu offers "全部恢复原版" while there are any; what it restores is decided anew from the
/// game folder when it runs.
std::vector<std::string> ChangedSlots(const std::vector<std::string>& slot_numbers,
                                      const std::vector<SlotState>& states);

}  // namespace orvanta
