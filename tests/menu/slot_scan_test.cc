/*
 * Tests how a SlotScan decides when to look at what the menu's slots hold, and whether a finished
 * look may be shown. The first MenuDrawn starts a look once, and Start and CommandEnded can hand
 * out further jobs. Finish applies a result only while its job's generation still counts, and
 * CommandStarting with a swap marks the slot unknown and makes earlier jobs stale. Run does the
 * real look against a fake game folder; when a host service throws, it logs a notice and reports
 * every slot in its default state.
 */
#include "menu/slot_scan.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "menu/menu_texts.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::ComposedHost;
using testing::FakeInstall;
using testing::ForwardingInstallation;
using testing::RecordingHost;
using testing::RecordingNotices;
using testing::ScopedWorkingDirectory;

// Fakes a look's outcome: `count` states, each the slot's original content with no role key.
std::vector<SlotState> Originals(std::size_t count) {
  return std::vector<SlotState>(count, SlotState{SlotContent::kOriginal, {}});
}

// A look over a menu of slots 0 to 19, without a game behind it: each result is made up.
class SlotScanTest : public ::testing::Test {
 protected:
  // install_ is declared first, so it exists when host_ is pointed at its program folder.
  SlotScanTest() : host_(install_.program().string()), look_(host_, notices_) {}

  SlotScan::Result ResultOf(const SlotScan::Job& job) {
    // Carries the job's generation so Finish can tell a stale result from a current one; an empty
    // failure means the look succeeded.
    return {job.generation, Originals(job.slot_numbers.size()), {}};
  }

  FakeInstall install_;
  RecordingHost host_;
  RecordingNotices notices_;
  MenuState menu_{MenuRoles(), {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",
                                "10", "11", "12", "13", "14", "15", "16", "17", "18", "19"}};
  // Declared after host_ and notices_, which its constructor takes, so both are built first.
  SlotScan look_;
};

TEST_F(SlotScanTest, TheFirstLookStartsOnceTheMenuHasBeenDrawn) {
  const std::optional<SlotScan::Job> first = look_.MenuDrawn(menu_);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->slot_numbers, menu_.slot_numbers());
  EXPECT_FALSE(look_.MenuDrawn(menu_));  // Later paints start nothing.
  EXPECT_TRUE(look_.Finish(menu_, ResultOf(*first)));
  EXPECT_EQ(MenuTexts(menu_).SlotContentText(3), "原版");
}

TEST_F(SlotScanTest, ACommandThatChangesTheSlotsMakesThemUnknownAndLooksAgain) {
  const SlotScan::Job before = *look_.MenuDrawn(menu_);
  ASSERT_TRUE(look_.Finish(menu_, ResultOf(before)));
  // Started before the swap; its result must be refused once the swap begins.
  const SlotScan::Job under_way = look_.Start(menu_);

  const MenuCommand swap{"p7", "3"};
  look_.CommandStarting(menu_, swap);
  EXPECT_EQ(MenuTexts(menu_).SlotContentText(3), "…");  // Unknown while the swap runs.
  // What was looked at before the swap no longer counts, and is not shown.
  EXPECT_FALSE(look_.Finish(menu_, ResultOf(under_way)));
  EXPECT_EQ(MenuTexts(menu_).SlotContentText(3), "…");
  const std::optional<SlotScan::Job> after = look_.CommandEnded(menu_, swap);
  ASSERT_TRUE(after);
  EXPECT_TRUE(look_.Finish(menu_, ResultOf(*after)));
  EXPECT_EQ(MenuTexts(menu_).SlotContentText(3), "原版");
}

TEST_F(SlotScanTest, AUtilityCommandLeavesWhatTheSlotsHold) {
  const SlotScan::Job under_way = *look_.MenuDrawn(menu_);
  // Utility commands change no slot, so they return no new job and the earlier look still
  // finishes.
  for (const MenuCommand& command :
       {MenuState::OpenRolesFileCommand(), MenuState::StartGameCommand()}) {
    look_.CommandStarting(menu_, command);
    EXPECT_FALSE(look_.CommandEnded(menu_, command));
  }
  EXPECT_TRUE(look_.Finish(menu_, ResultOf(under_way)));
}

TEST_F(SlotScanTest, RunLooksAtTheGameFolder) {
  install_.AddRole("p25");
  install_.AddSlot("p0");
  ScopedWorkingDirectory cwd(install_.game());
  // Slot 3 holds p25, in place of the originals kept before.
  for (const std::string ending : FakeInstall::kModelEndings) {
    testing::WriteFile(install_.game() / "QuillterraBackup" / "pmodel" / ("p3" + ending),
                       "old p3" + ending);
    std::filesystem::copy_file(install_.pmodels() / ("p25" + ending),
                               install_.game() / "pmodel" / ("p3" + ending));
  }
  const SlotScan::Job job = *look_.MenuDrawn(menu_);
  SlotScan::Result result = look_.Run(job);
  EXPECT_EQ(result.failure, "");
  ASSERT_EQ(result.states.size(), 20u);
  EXPECT_EQ(result.states[3], (SlotState{SlotContent::kRole, {"p25"}}));
  EXPECT_TRUE(look_.Finish(menu_, std::move(result)));
  // The chip pairs the slot number with the role's display name.
  EXPECT_EQ(MenuTexts(menu_).SlotChipText(3), "3 · 阿卡丽");
  EXPECT_TRUE(notices_.log.empty());
}

// Host services that fail in a way a look does not expect.
class NoProgramFolder : public ForwardingInstallation<> {
 public:
  using ForwardingInstallation::ForwardingInstallation;
  std::string ProgramFolder() override { throw std::runtime_error("no program folder"); }
};

TEST_F(SlotScanTest, ALookThatFailsSaysWhyAndShowsEverySlotUnknown) {
  NoProgramFolder installation(host_);
  // Only the installation service is replaced by one that throws; every other service forwards to
  // host_.
  ComposedHost host(host_, host_, host_, installation, host_);
  SlotScan look(host, notices_);
  const SlotScan::Job job = *look.MenuDrawn(menu_);
  SlotScan::Result result = look.Run(job);
  // A failed look gives every slot a default state, which shows as unknown.
  EXPECT_EQ(result.states, std::vector<SlotState>(20));
  EXPECT_TRUE(look.Finish(menu_, std::move(result)));
  EXPECT_EQ(MenuTexts(menu_).SlotChipText(0), "0★ · 未知");
  EXPECT_EQ(notices_.log, std::vector<std::string>{"操作失败：no program folder"});
}

}  // namespace
}  // namespace orvanta
