#include "menu/menu_presenter.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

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
  std::optional<std::string> PickGameFolder() override {
    if (folders.empty()) return std::nullopt;
    std::string folder = folders.front();
    folders.pop_front();
    return folder;
  }
  void CloseWindow() override { ++closed; }

  const MenuPresenter* presenter = nullptr;
  int drawn = 0;
  std::vector<MenuStage> focused;
  std::vector<MenuCommand> sent;
  std::vector<bool> slots_known_while_sent;
  std::vector<SlotLook::Job> looks;
  int states_known = 0;
  /// What the folder picker gives, in turn; cancelled once they are used up.
  std::deque<std::string> folders;
  int closed = 0;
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
  // The library has the roles the tests swap, before the menu looks at where it stands.
  bool roles_added_ = (install_.AddRole("p25"), install_.AddRole("p7"), true);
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
  testing::WriteFile(install_.program() / "QuillterraData/DATAS/roles.ini", "p0=x\n");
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

TEST_F(MenuPresenterTest, WithoutTheRolesFileNothingIsStartedAndTheReasonLineSaysWhy) {
  const std::string missing =
      "找不到角色列表：" + (install_.program() / "QuillterraData" / "DATAS" / "roles.ini").string();
  presenter_.ButtonPressed(MenuStage::kRolesFile);
  EXPECT_TRUE(presenter_.KeyPressed(MenuKey::kRolesFile, false));
  EXPECT_TRUE(view_.sent.empty());
  EXPECT_TRUE(host_.started.empty());
  EXPECT_EQ(presenter_.state().StopReasonText(), "中断原因：" + missing);
  // Once it is there, the button opens it and the reason goes.
  testing::WriteFile(install_.program() / "QuillterraData/DATAS/roles.ini", "p0=x\n");
  presenter_.ButtonPressed(MenuStage::kRolesFile);
  EXPECT_EQ(view_.sent, (std::vector<MenuCommand>{{"bzwj", ""}}));
}

TEST(MenuPresenterStandingTest, ARefusedGameOptionIsSaidUntilAGameFolderIsChosen) {
  FakeInstall install;
  RecordingHost host(install.program().string());
  const std::filesystem::path elsewhere = install.game().parent_path();
  ScopedWorkingDirectory cwd(elsewhere);
  const std::string reason = StartInGameFolder(host, {"--game", elsewhere.string()});
  EXPECT_EQ(reason, "这个文件夹里没有 Meteor.exe：" + elsewhere.string());
  EXPECT_EQ(StartInGameFolder(host, {}), "");
  RecordingView view;
  MenuPresenter presenter(host, view);
  view.presenter = &presenter;
  presenter.GameFolderRefused(reason);
  std::vector<StandingLine> lines = presenter.state().StatusLines(3);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            (StandingLine{StandingLevel::kProblem, "没有使用 --game 指定的文件夹：" + reason}));
  EXPECT_EQ(lines[1].action, StandingAction::kChooseGameFolder);
  // Still said after a command has ended; gone once the game's folder is chosen.
  presenter.CommandEnded({});
  EXPECT_EQ(presenter.state().StatusLines(3)[0].text, lines[0].text);
  view.folders = {install.game().string()};
  presenter.StandingActionPressed(StandingAction::kChooseGameFolder);
  EXPECT_EQ(presenter.state().StatusLines(3)[0].text, "游戏文件夹：" + host.GameFolder());
}

TEST(MenuPresenterStandingTest, OutsideAGameFolderTheSlotsWaitUntilOneIsChosen) {
  FakeInstall install;
  install.AddRole("p25");
  RecordingHost host(install.program().string());
  const std::filesystem::path elsewhere = install.game().parent_path();
  ScopedWorkingDirectory cwd(elsewhere);
  RecordingView view;
  MenuPresenter presenter(host, view);
  view.presenter = &presenter;
  presenter.Drawn();
  EXPECT_TRUE(view.looks.empty());  // No slots to look at.
  EXPECT_EQ(presenter.state().SlotContentText(0), "—");
  presenter.FilterEdited("p25");
  EXPECT_FALSE(presenter.state().CanSwap());
  std::vector<StandingLine> lines = presenter.state().StatusLines(3);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].action, StandingAction::kChooseGameFolder);
  EXPECT_EQ(lines[0].action_text, "选择游戏文件夹…");

  // Cancelled; then a folder without the game, refused with its reason; then the game's.
  presenter.StandingActionPressed(StandingAction::kChooseGameFolder);
  EXPECT_EQ(presenter.state().StopReasonText(), "");
  view.folders = {elsewhere.string(), install.game().string()};
  presenter.StandingActionPressed(StandingAction::kChooseGameFolder);
  EXPECT_NE(presenter.state().StopReasonText().find("Meteor.exe"), std::string::npos)
      << presenter.state().StopReasonText();
  EXPECT_TRUE(view.looks.empty());
  presenter.StandingActionPressed(StandingAction::kChooseGameFolder);
  EXPECT_EQ(presenter.state().StopReasonText(), "");
  ASSERT_EQ(view.looks.size(), 1u);
  presenter.LookDone(Originals(view.looks[0]));
  EXPECT_EQ(presenter.state().SlotContentText(0), "原版");
  EXPECT_TRUE(presenter.state().CanSwap());
  lines = presenter.state().StatusLines(3);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].text, "游戏文件夹：" + host.GameFolder());
  presenter.Drawn();  // Drawn again: no second first look.
  EXPECT_EQ(view.looks.size(), 1u);
}

TEST_F(MenuPresenterTest, RestoreAllAndTheStandingsButtons) {
  presenter_.RestoreAllPressed();  // Nothing known yet: nothing to restore.
  EXPECT_TRUE(host_.notices.empty());
  presenter_.Drawn();
  SlotLook::Result result = Originals(view_.looks[0]);
  result.states[2] = {SlotContent::kUnknown, {}};
  presenter_.LookDone(result);
  ASSERT_TRUE(presenter_.state().CanRestoreAll());
  presenter_.RestoreAllPressed();
  EXPECT_EQ(host_.notices.size(), 1u);               // One notice for the whole restore.
  EXPECT_EQ(view_.looks.size(), 2u);                 // And the slots are looked at again.
  EXPECT_FALSE(presenter_.state().CanRestoreAll());  // Unknown until then.

  presenter_.StandingActionPressed(StandingAction::kRestartElevated);
  EXPECT_EQ(host_.elevated_restarts, std::vector<std::string>{host_.GameFolder()});
  EXPECT_EQ(view_.closed, 1);
}

}  // namespace
}  // namespace orvanta
