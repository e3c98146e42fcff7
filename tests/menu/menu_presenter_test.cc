#include "menu/menu_presenter.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::FakeInstall;
using testing::RecordingHost;
using testing::ScopedWorkingDirectory;

// A window that only records what the menu tells it.
class RecordingView : public MenuView {
 public:
  void ShowState() override { ++drawn; }
  void Focus(MenuStage place) override { focused.push_back(place); }
  void SendCommand(const MenuCommand& command) override {
    sent.push_back(command);
    slots_known_while_sent.push_back(presenter->state().slot_state(0) != nullptr);
  }
  void StartLook(const SlotLook::Job& job) override { looks.push_back(job); }
  void SlotStatesKnown() override { ++states_known; }

  const MenuPresenter* presenter = nullptr;
  int drawn = 0;
  std::vector<MenuStage> focused;
  std::vector<MenuCommand> sent;
  std::vector<bool> slots_known_while_sent;
  std::vector<SlotLook::Job> looks;
  int states_known = 0;
};

SlotLook::Result Originals(const SlotLook::Job& job) {
  return {job.generation,
          std::vector<SlotState>(job.slot_numbers.size(), {SlotContent::kOriginal, {}}),
          {}};
}

// A game folder without slot files: slots 0 to 19.
class MenuPresenterTest : public ::testing::Test {
 protected:
  MenuPresenterTest() : host_(install_.program().string()), cwd_(install_.game()) {
    view_.presenter = &presenter_;
  }

  FakeInstall install_;
  RecordingHost host_;
  ScopedWorkingDirectory cwd_;
  RecordingView view_;
  MenuPresenter presenter_{host_, view_};
};

TEST_F(MenuPresenterTest, ASwapFromTheKeyboardRunsOnceAndTheSlotsAreLookedAtAgain) {
  presenter_.Drawn();
  presenter_.Drawn();
  ASSERT_EQ(view_.looks.size(), 1u);  // The first look, once.
  const SlotLook::Job first = view_.looks[0];
  presenter_.LookDone(Originals(first));
  EXPECT_EQ(view_.states_known, 1);

  presenter_.FilterEdited("p25");
  for (MenuKey key : {MenuKey::kEnter, MenuKey::kEnter, MenuKey::kHome, MenuKey::kEnter}) {
    EXPECT_TRUE(presenter_.KeyPressed(key, false));
    EXPECT_TRUE(presenter_.KeyPressed(key, true));  // Held down: used up, nothing more.
  }
  EXPECT_EQ(view_.focused, (std::vector<MenuStage>{MenuStage::kTiles, MenuStage::kSlots,
                                                   MenuStage::kSlots, MenuStage::kSwap}));
  EXPECT_TRUE(view_.sent.empty());
  EXPECT_TRUE(presenter_.KeyPressed(MenuKey::kEnter, false));
  EXPECT_EQ(view_.sent, (std::vector<MenuCommand>{{"p25", "0"}}));
  EXPECT_EQ(view_.slots_known_while_sent, std::vector<bool>{false});  // Unknown while it runs.
  ASSERT_EQ(view_.looks.size(), 2u);

  presenter_.CommandEnded({CommandOutcome::kStopped, "目标文件为只读：pmodel\\p0.skc"});
  EXPECT_EQ(presenter_.state().StopReasonText(), "中断原因：目标文件为只读：pmodel\\p0.skc");
  presenter_.LookDone(Originals(first));  // From before the swap: not shown.
  EXPECT_EQ(view_.states_known, 1);
  presenter_.LookDone(Originals(view_.looks[1]));
  EXPECT_EQ(view_.states_known, 2);
  EXPECT_EQ(presenter_.state().SlotContentText(0), "原版");
}

TEST_F(MenuPresenterTest, ButtonsListsAndTheToolkitsKeys) {
  presenter_.ButtonPressed(MenuStage::kRolesFile);
  presenter_.ButtonPressed(MenuStage::kTiles);  // Not a button: nothing.
  EXPECT_EQ(view_.sent, (std::vector<MenuCommand>{{"bzwj", ""}}));
  EXPECT_TRUE(view_.looks.empty());  // Opening the roles file changes no slot.

  presenter_.RoleChosen(7);
  presenter_.ItemActivated(MenuStage::kTiles);  // A double click on a tile: on to the slots.
  EXPECT_EQ(view_.focused, std::vector<MenuStage>{MenuStage::kSlots});
  presenter_.SlotChosen(4);
  presenter_.Focused(MenuStage::kSwap);
  EXPECT_FALSE(presenter_.KeyPressed(MenuKey::kDown, false));  // The toolkit's own.
  presenter_.ButtonPressed(MenuStage::kSwap);
  EXPECT_EQ(view_.sent.back(), (MenuCommand{"p7", "4"}));
}

}  // namespace
}  // namespace orvanta
