/*
 * Tests how a lineup relates to what the slots hold now: LineupFromSlots saves slot states as a
 * Lineup, PreviewLineup lists the slots a lineup would change, and ReadLineupFile reads a file
 * within a size bound, as UTF-8 or code page 936. The central test sets a game up in several ways
 * and checks that the preview names a slot exactly when ApplyLineup changes files and stops the
 * game, and that a preview after the apply is empty. The preview there is given states from
 * FindSlotStates, so both sides judge slots from the same folder.
 */
#include "lineups/lineups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/role_names.h"
#include "lineups/lineup_apply.h"
#include "swap/name_entry.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::FakeInstall;
using testing::WriteFile;

// A state with its content kind and no role key; Role builds one holding a single key.
const SlotState kOriginal{SlotContent::kOriginal, {}};
const SlotState kUnknown{SlotContent::kUnknown, {}};
SlotState Role(std::string key) { return {SlotContent::kRole, {std::move(key)}}; }

// The display name LookupRoleName gives for a key; its result is ignored, so the name is whatever
// it leaves behind.
std::string NameOf(const std::string& key) {
  std::string name;
  LookupRoleName(key, name);
  return name;
}

TEST(LineupsTest, SlotsAreSavedByRoleKeyOrOriginalAndAnUnknownSlotRefusesTheSave) {
  // Slot "20" is outside 0 to 19, so its unknown state is dropped instead of refusing the save.
  const std::vector<std::string> slots{"0", "1", "2", "20"};
  std::string refusal;
  // An original slot that equals a role is saved as the original; slot 20 is no lineup's.
  const std::optional<Lineup> saved = LineupFromSlots(
      "mine", slots, {Role("p25"), SlotState{SlotContent::kOriginal, {"p3"}}, kOriginal, kUnknown},
      refusal);
  ASSERT_TRUE(saved) << refusal;
  // The kOriginal state that records p3 is still saved as 原版, not as p3.
  EXPECT_EQ(*saved, (Lineup{"mine", {{"0", "p25"}, {"1", "原版"}, {"2", "原版"}}}));

  EXPECT_FALSE(
      LineupFromSlots("mine", slots, {Role("p25"), kUnknown, kOriginal, kOriginal}, refusal));
  // An unknown slot inside the range refuses the whole save, and the reason names it.
  EXPECT_EQ(refusal, "1 号位的内容无法识别（未知），不能存入阵容");
  // An empty state list means the states were never found, which is a refusal of its own.
  EXPECT_FALSE(LineupFromSlots("mine", slots, {}, refusal));
  EXPECT_EQ(refusal, "还不知道各号位的内容");
}

TEST(LineupsTest, ThePreviewNamesEachSlotThatChangesFromWhatToWhat) {
  const std::vector<std::string> slots{"0", "1", "2", "3", "4"};
  const std::vector<SlotState> states{Role("p25"), kOriginal, kUnknown,
                                      SlotState{SlotContent::kOriginal, {"p7"}}, Role("p1")};
  // Slot 0 already holds p25 and slot 3 is an original equal to p7, so neither is listed; slot 9
  // is not in the slot list, so it changes from unknown.
  const Lineup lineup{
      "x", {{"0", "p25"}, {"1", "p3"}, {"2", "原版"}, {"3", "p7"}, {"4", "原版"}, {"9", "p2"}}};
  // Changes follow lineup order, from and to as display names: 未知 for an unknown slot, 原版 for an
  // original one.
  const std::vector<LineupChange> expected{
      {"1", "原版", NameOf("p3")},
      {"2", "未知", "原版"},
      {"4", NameOf("p1"), "原版"},
      {"9", "未知", NameOf("p2")},
  };
  EXPECT_EQ(PreviewLineup(lineup, slots, states), expected);
  EXPECT_EQ(expected[1].Text(), "2 号位：未知 → 原版");
  // A lineup whose every slot already matches gives no changes.
  EXPECT_TRUE(PreviewLineup({"x", {{"0", "p25"}}}, slots, states).empty());
}

// Slot 0 is its models, its name in entry 17 and its portrait: the preview says a slot changes
// exactly when applying the lineup changes it, and once applied there is nothing left to change.
TEST(LineupsTest, ThePreviewAndTheApplyAgreeOnEverySlot) {
  using Setup = std::function<void(HostServices&, const FakeInstall&)>;
  // A setup step that does a real SwapRole and asserts that it succeeds.
  auto swap = [](std::string role, std::string slot) {
    return [=](HostServices& host, const FakeInstall&) {
      testing::RecordingNotices notices;
      std::string state;
      ASSERT_TRUE(SwapRole(host, notices, state, role, slot).ok());
    };
  };
  // The role's model files copied into the slot by hand: the game's own, as far as the tool knows.
  auto copy_models = [](std::string role, std::string slot) {
    // Copies each model ending of the role over the slot's files, touching neither name entry nor
    // portrait.
    return [=](HostServices&, const FakeInstall& install) {
      for (const char* ending : FakeInstall::kModelEndings) {
        WriteFile(install.game() / "pmodel" / (slot + ending),
                  testing::ReadFile(install.pmodels() / (role + ending)));
      }
    };
  };
  // Overwrites slot 0's portrait, the only slot here that has one.
  auto portrait = [](std::string bytes) {
    return [=](HostServices&, const FakeInstall& install) {
      WriteFile(install.game() / "image/P001.JPG", bytes);
    };
  };
  // Slot 0 differs when its models, name entry or portrait differ: copying p1's models alone
  // leaves name and portrait the game's own, so it still changes. Swapping to p25, which has no
  // portrait, matches, but writing another portrait afterwards makes it differ. Other slots match
  // by models alone, so after copying p2 into p4 only slot 5 is listed.
  const struct {
    const char* label;
    std::vector<Setup> setup;
    Lineup lineup;
    std::vector<std::string> changed;  // The slots the preview names.
  } kCases[] = {
      {"slot 0 swapped to the role", {swap("p1", "0")}, {"x", {{"0", "p1"}}}, {}},
      {"slot 0 holds the role's models under the game's name",
       {copy_models("p1", "p0")},
       {"x", {{"0", "p1"}}},
       {"0"}},
      {"slot 0 swapped to the role, then its name changed",
       {swap("p1", "0"),
        [](HostServices& host, const FakeInstall&) { RewriteNameEntry(host, "别人"); }},
       {"x", {{"0", "p1"}}},
       {"0"}},
      {"slot 0 swapped to the role, then another portrait",
       {swap("p1", "0"), portrait("another")},
       {"x", {{"0", "p1"}}},
       {"0"}},
      {"slot 0 swapped to a role without a portrait",
       {swap("p25", "0")},
       {"x", {{"0", "p25"}}},
       {}},
      {"slot 0 swapped to a role without a portrait, then given one",
       {swap("p25", "0"), portrait("another")},
       {"x", {{"0", "p25"}}},
       {"0"}},
      {"other slots: by their models alone",
       {swap("p1", "3"), copy_models("p2", "p4")},
       {"x", {{"3", "p1"}, {"4", "p2"}, {"5", "p1"}}},
       {"5"}},
  };
  for (const auto& c : kCases) {
    FakeInstall install;
    testing::RecordingHost host(install.program().string());
    testing::ScopedWorkingDirectory cwd(install.game());
    // p1 and p2 have portraits, p25 none; the slot files p0, p3, p4 and p5 stand for slot numbers
    // 0, 3, 4 and 5.
    for (const char* role : {"p1", "p2"}) install.AddRole(role, /*with_portrait=*/true);
    install.AddRole("p25");
    for (const char* slot : {"p0", "p3", "p4", "p5"}) install.AddSlot(slot);
    std::string table;
    for (int i = 1; i <= 20; ++i) table += "entry " + std::to_string(i) + "\r\n";
    WriteFile(install.game() / "mgstringtable.ini", table);
    WriteFile(install.game() / "image/P001.JPG", "the game's portrait");
    // Setup steps run in case order, after the install is built and before anything is measured.
    for (const Setup& step : c.setup) step(host, install);
    const std::vector<std::string> slots{"0", "3", "4", "5"};
    auto preview = [&] {
      std::vector<std::string> changed;
      for (const LineupChange& change :
           PreviewLineup(c.lineup, slots, FindSlotStates(host, slots))) {
        changed.push_back(change.slot_number);
      }
      return changed;
    };
    EXPECT_EQ(preview(), c.changed) << c.label;
    // Counted from here so that stops made by setup swaps are not charged to the apply.
    const int stopped_before = host.processes.games_stopped;
    const auto before = testing::SnapshotFolder(install.game(), "QuillterraBackup");

    testing::RecordingNotices notices;
    std::string state;
    EXPECT_TRUE(ApplyLineup(host, notices, state, c.lineup).ok()) << c.label;

    // Any file difference outside the backup folder counts as a change.
    const bool changed =
        !testing::Differences(before, testing::SnapshotFolder(install.game(), "QuillterraBackup"))
             .empty();
    EXPECT_EQ(changed, !c.changed.empty()) << c.label;
    // A lineup with changes stops the game once; one without stops it not at all.
    EXPECT_EQ(host.processes.games_stopped - stopped_before, c.changed.empty() ? 0 : 1) << c.label;
    // After the apply every slot matches the lineup, so the preview is empty.
    EXPECT_EQ(preview(), std::vector<std::string>{}) << c.label;
  }
}

TEST(ReadLineupFileTest, AFileLargerThanALineupCanBeIsRefusedWithoutReadingIt) {
  testing::TempFolder folder;
  testing::RecordingHost host((folder / "program").string());
  const std::filesystem::path largest = folder / "largest.txt";
  const std::filesystem::path larger = folder / "larger.txt";
  const std::filesystem::path huge = folder / "huge.txt";
  // One file exactly at the bound and one a byte over it.
  testing::WriteFile(largest, std::string(kLargestLineupFile, '#'));
  testing::WriteFile(larger, std::string(kLargestLineupFile + 1, '#'));
  // Three gigabytes that take no room: reading them would take long and all the memory.
  std::ofstream(huge).close();
  // 3 << 30 bytes is three gibibytes.
  std::filesystem::resize_file(huge, 3ull << 30);

  std::string refusal;
  const std::optional<std::string> text = ReadLineupFile(host, largest.string(), refusal);
  ASSERT_TRUE(text) << refusal;
  EXPECT_EQ(text->size(), kLargestLineupFile);
  for (const std::filesystem::path& file : {larger, huge}) {
    EXPECT_FALSE(ReadLineupFile(host, file.string(), refusal)) << file;
    // The refusal names the file's path after its fixed prefix.
    EXPECT_EQ(refusal, "阵容文件太大：" + file.string());
  }
  // Through a link, whose own size says nothing, the read itself stops at the bound.
  std::error_code no_links;
  // Making a link can fail on a platform that forbids it; the error code is taken instead of an
  // exception, and the link check is then skipped.
  std::filesystem::create_symlink(huge, folder / "link.txt", no_links);
  if (!no_links) {
    EXPECT_FALSE(ReadLineupFile(host, (folder / "link.txt").string(), refusal));
    EXPECT_EQ(refusal, "阵容文件太大：" + (folder / "link.txt").string());
  }
  // A missing file gives a read failure, not the size refusal.
  EXPECT_FALSE(ReadLineupFile(host, (folder / "none.txt").string(), refusal));
  EXPECT_EQ(refusal.rfind("无法读取文件：", 0), 0u) << refusal;
}

TEST(ReadLineupFileTest, AFileInCodePage936IsReadAsItsUtf8TwinAndOneInNeitherIsRefused) {
  testing::TempFolder folder;
  testing::RecordingHost host((folder / "program").string());
  // The expected text for every readable case, with a name, an original slot and a role slot.
  const std::string twin = "name 朋友的阵容\r\n0 原版\r\n3 p25\r\n";
  const struct {
    const char* what;
    std::string bytes;
    std::string text;  // What ParseLineup is given.
  } kFiles[] = {
      {"UTF-8", twin, twin},
      {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + twin, "\xEF\xBB\xBF" + twin},
      // The twin as iconv's CP936 writes it, as Notepad saves "ANSI" on a Chinese Windows.
      {"code page 936",
       "name \xC5\xF3\xD3\xD1\xB5\xC4\xD5\xF3\xC8\xDD\r\n0 \xD4\xAD\xB0\xE6\r\n3 p25\r\n", twin},
      // 0x81 starts a pair in code page 936 that CR cannot end; in UTF-8 it starts nothing.
      {"neither", "0 p25\r\n1 \x81\r\n", "0 p25\r\n1 \x81\r\n"},
  };
  for (const auto& file : kFiles) {
    SCOPED_TRACE(file.what);
    const std::filesystem::path path = folder / "lineup.txt";
    WriteFile(path, file.bytes);
    std::string refusal;
    const std::optional<std::string> text = ReadLineupFile(host, path.string(), refusal);
    ASSERT_TRUE(text) << refusal;
    // UTF-8 input passes through byte for byte, the byte order mark included; only code page 936
    // input is converted.
    EXPECT_EQ(*text, file.text);
  }
  LineupError error;
  EXPECT_FALSE(ParseLineup(kFiles[3].text, error));
  EXPECT_EQ(error.Text(),
            "阵容文件第 2 行：不是 UTF-8 或 GBK 文本（可用记事本另存为，编码选 UTF-8）");
}

}  // namespace
}  // namespace orvanta
