#pragma once

#include <string>
#include <vector>

#include "menu/slot_states.h"

namespace orvanta {

/// The slots that "全部恢复原版" restores: those known to hold anything but the game's own files
/// (a role, or something unknown), in the order of `slot_numbers`. None while the states are
/// not known (a list of another length).
std::vector<std::string> SlotsToRestore(const std::vector<std::string>& slot_numbers,
                                        const std::vector<SlotState>& states);

}  // namespace orvanta
