#pragma once

#include <string>

#include "slots/slot_states.h"

namespace orvanta {

/// One line of the slots' listing: number, state word, role key and name, separated by tabs
/// ("3\t角色\tp25\t阿卡丽", "1\t原版\t-\t-", "2\t原版\tp2\t铁胡子", "4\t未知\t-\t-").
std::string SlotListingLine(const std::string& slot_number, const SlotState& state);

}  // namespace orvanta
