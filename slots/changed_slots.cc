/*
 * Pairs states with slot numbers by position and keeps every slot not kOriginal; a length mismatch
 * yields an empty list.
 */
#include "slots/changed_slots.h"

namespace orvanta {

std::vector<std::string> ChangedSlots(const std::vector<std::string>& slot_numbers,
                                      const std::vector<SlotState>& states) {
  std::vector<std::string> slots;
  if (states.size() != slot_numbers.size()) return slots;
  for (std::size_t i = 0; i < slot_numbers.size(); ++i) {
    if (states[i].content != SlotContent::kOriginal) slots.push_back(slot_numbers[i]);
  }
  return slots;
}

}  // namespace orvanta
