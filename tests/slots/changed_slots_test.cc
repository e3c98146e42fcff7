// Which slots hold anything but the game's own files.

#include "slots/changed_slots.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

TEST(ChangedSlotsTest, EverySlotKnownNotToBeTheGamesOwn) {
  const std::vector<std::string> slots = {"0", "1", "2", "3"};
  const SlotState original{SlotContent::kOriginal, {}};
  const SlotState role{SlotContent::kRole, {"p3"}};
  const SlotState unknown{SlotContent::kUnknown, {}};
  const struct {
    std::vector<SlotState> states;
    std::vector<std::string> restored;
  } kCases[] = {
      {{original, original, original, original}, {}},
      {{role, original, unknown, original}, {"0", "2"}},
      {{original, original, original, role}, {"3"}},
      {{}, {}},            // Not known yet: nothing, the button stays disabled.
      {{role, role}, {}},  // A list of another length is not known either.
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ChangedSlots(slots, c.states), c.restored);
  }
}

}  // namespace
}  // namespace orvanta
