/*
 * Tests the step that replaces or removes the game's portrait image/P001.JPG when a role goes into
 * slot 0, first called directly and then through the full player command. Each direct call builds
 * fresh Originals, prepares the portrait, then replaces it. The fixture gives every role p0 to p20
 * a portrait bitmap. The cases show that only p0 to p19 get a portrait written; any other role
 * name deletes the old one. The last two tests check the whole swap: its notices, models and
 * state, and that a missing bitmap stops it before any file or game is touched.
 */
#include "swap/portrait.h"

#include <gtest/gtest.h>

#include "commands/dispatcher.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::FakeInstall;
using testing::MakeReadOnly;
using testing::ReadFile;
using testing::RecordingHost;
using testing::RecordingNotices;
using testing::ScopedWorkingDirectory;
using testing::WriteFile;

class PortraitTest : public ::testing::Test {
 protected:
  // The host is rooted at the program folder and the working directory is the game folder, so the
  // game's relative paths resolve inside the fake install.
  PortraitTest() : host_(install_.program().string()), cwd_(install_.game()) {
    // Twenty-one roles, so p20 has a bitmap and shows that a source file alone does not make a
    // portrait.
    for (int i = 0; i < 21; ++i) install_.AddRole("p" + std::to_string(i), /*with_portrait=*/true);
  }

  std::filesystem::path portrait() const { return install_.game() / "image/P001.JPG"; }
  // The step as one command runs it, with the kept originals read afresh.
  void Replace(const std::string& role, const std::string& slot) {
    // Preparing comes before replacing, so a missing source throws before the old portrait is
    // touched, as AMissingSourceLeavesTheOldPortrait checks.
    Originals originals(host_);
    PreparedPortrait prepared =
        PreparePortrait(host_, host_.ProgramFolder(), originals, role, slot);
    ReplacePortrait(host_, prepared);
  }

  FakeInstall install_;
  RecordingHost host_;
  RecordingNotices notices_;
  ScopedWorkingDirectory cwd_;
};

// Only the slot spelled exactly "0" is affected: "1" and "00" leave "old". Role names must match
// exactly, so "P5", "p05" and the out-of-range "p25" delete the portrait instead.
TEST_F(PortraitTest, ReplacesOrRemovesThePortraitOfSlotZero) {
  const struct {
    const char* role;
    const char* slot;
    bool old_portrait;
    std::optional<std::string> expected;  // nullopt: no portrait afterwards.
  } kCases[] = {
      {"p7", "0", true, "portrait of p7"},
      {"p0", "0", true, "portrait of p0"},
      {"p19", "0", true, "portrait of p19"},
      {"p5", "0", false, "portrait of p5"},
      {"p20", "0", true, std::nullopt},  // Has a bitmap file, but only p0 to p19 have portraits.
      {"P5", "0", true, std::nullopt},
      {"p05", "0", true, std::nullopt},
      {"p25", "0", false, std::nullopt},
      {"p7", "1", true, "old"},
      {"p7", "00", true, "old"},
  };
  for (const auto& c : kCases) {
    // Every case starts with no portrait, then writes "old" only where the case says it existed.
    std::filesystem::remove(portrait());
    if (c.old_portrait) WriteFile(portrait(), "old");
    Replace(c.role, c.slot);
    if (c.expected) {
      EXPECT_EQ(ReadFile(portrait()), *c.expected) << c.role << " " << c.slot;
    } else {
      // A nullopt case must delete an existing portrait, not just leave one missing.
      EXPECT_FALSE(std::filesystem::exists(portrait())) << c.role << " " << c.slot;
    }
  }
}

TEST_F(PortraitTest, ReplacesTheOldPortraitWhateverItsLetterCase) {
  // The folder goes first: where names ignore letter case, "image" is "IMAGE".
  std::filesystem::remove_all(install_.game() / "image");
  WriteFile(install_.game() / "IMAGE/p001.jpg", "old");
  Replace("p3", "0");
  // Replaced in place: the game's own spelling of the name stays.
  EXPECT_EQ(testing::ListFolder(install_.game() / "IMAGE"), std::vector<std::string>{"p001.jpg"});
  EXPECT_EQ(ReadFile(install_.game() / "IMAGE/p001.jpg"), "portrait of p3");
}

TEST_F(PortraitTest, AMissingSourceLeavesTheOldPortrait) {
  WriteFile(portrait(), "old");
  std::filesystem::remove(install_.bitmaps() / "p4.bitmap");
  EXPECT_THROW(Replace("p4", "0"), OperationError);
  EXPECT_EQ(ReadFile(portrait()), "old");
}

TEST_F(PortraitTest, AReadOnlyPortraitIsNeitherReplacedNorDeleted) {
  WriteFile(portrait(), "old");
  MakeReadOnly(portrait());
  // p4 would replace the portrait and p25 would delete it; read-only refuses both, and the step
  // throws instead of leaving a half-done state.
  for (const char* role : {"p4", "p25"}) {
    EXPECT_THROW(Replace(role, "0"), OperationError) << role;
    EXPECT_EQ(ReadFile(portrait()), "old") << role;
  }
}

TEST_F(PortraitTest, SwapIntoSlotZeroRunsEveryStep) {
  // A table of 17 empty lines, so the command has 17 entries to work on.
  WriteFile(install_.game() / "mgstringtable.ini", std::string(17, '\n'));
  install_.AddSlot("p0");
  WriteFile(portrait(), "old");
  std::string state;

  DispatchPlayerCommand(host_, notices_, state, "p7", "0");

  EXPECT_EQ(notices_.texts, std::vector<std::string>{"更新成功"});
  EXPECT_EQ(ReadFile(install_.game() / "pmodel/p0.POS"), "p7.POS");
  EXPECT_EQ(state, "萧安 ");
  EXPECT_EQ(ReadFile(portrait()), "portrait of p7");
}

TEST_F(PortraitTest, AMissingPortraitSourceStopsTheSwapBeforeAnythingChanges) {
  WriteFile(install_.game() / "mgstringtable.ini", std::string(17, '\n'));
  install_.AddSlot("p0");
  std::filesystem::remove(install_.bitmaps() / "p9.bitmap");
  // Taken before the command; an empty Differences below means the failed command changed nothing
  // the snapshot covers.
  const auto before = testing::SnapshotFolder(install_.game(), "QuillterraBackup");
  std::string state;

  const CommandResult result = DispatchPlayerCommand(host_, notices_, state, "p9", "0");

  EXPECT_EQ(notices_.texts, std::vector<std::string>{"程序已中断"});
  // The reason gives the missing bitmap's full path under the program folder, with Windows
  // separators.
  EXPECT_EQ(result.reason, "角色库缺少文件：" + install_.program().string() +
                               "\\QuillterraData\\ROLES\\bitmaps\\p9.bitmap");
  // The missing source is found before the running game would be stopped.
  EXPECT_EQ(host_.processes.games_stopped, 0);
  EXPECT_EQ(
      testing::Differences(before, testing::SnapshotFolder(install_.game(), "QuillterraBackup")),
      std::vector<std::string>{});
}

}  // namespace
}  // namespace orvanta
