// Which slots "全部恢复原版" restores.

#include "menu/restore_all.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

TEST(SlotsToRestoreTest, EverySlotKnownNotToBeTheGamesOwn) {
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
    EXPECT_EQ(SlotsToRestore(slots, c.states), c.restored);
  }
}

}  // namespace
}  // namespace orvanta
