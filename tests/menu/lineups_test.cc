/*
 * Tests the menu's lineup helpers: LineupFromSlots turns slot states into a Lineup or a refusal,
 * PreviewLineup lists each slot a lineup would change with its from and to names, and
 * ReadLineupFile reads a file only up to kLargestLineupFile bytes. Slot states are written out by
 * hand here, so only the file test touches the disk, in a temporary folder.
 */
#include "menu/lineups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/role_names.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

const SlotState kOriginal{SlotContent::kOriginal, {}};
const SlotState kUnknown{SlotContent::kUnknown, {}};
// Builds a state that holds the single role key given.
SlotState Role(std::string key) { return {SlotContent::kRole, {std::move(key)}}; }

std::string NameOf(const std::string& key) {
  std::string name;
  LookupRoleName(key, name);
  return name;
}

TEST(LineupsTest, SlotsAreSavedByRoleKeyOrOriginalAndAnUnknownSlotRefusesTheSave) {
  // The last slot number lies outside 0 to 19, so its state plays no part in the save.
  const std::vector<std::string> slots{"0", "1", "2", "20"};
  std::string refusal;
  // An original slot that equals a role is saved as the original; slot 20 is no lineup's.
  const std::optional<Lineup> saved = LineupFromSlots(
      "mine", slots, {Role("p25"), SlotState{SlotContent::kOriginal, {"p3"}}, kOriginal, kUnknown},
      refusal);
  ASSERT_TRUE(saved) << refusal;
  // Slot 0 keeps its role key, slot 1 is saved as the original although it recorded p3, and slot
  // "20" is left out.
  EXPECT_EQ(*saved, (Lineup{"mine", {{"0", "p25"}, {"1", "原版"}, {"2", "原版"}}}));

  EXPECT_FALSE(
      LineupFromSlots("mine", slots, {Role("p25"), kUnknown, kOriginal, kOriginal}, refusal));
  // The refusal stops at the first unknown slot inside the range and names it.
  EXPECT_EQ(refusal, "1 号位的内容无法识别（未知），不能存入阵容");
  EXPECT_FALSE(LineupFromSlots("mine", slots, {}, refusal));
  EXPECT_EQ(refusal, "还不知道各号位的内容");
}

TEST(LineupsTest, ThePreviewNamesEachSlotThatChangesFromWhatToWhat) {
  const std::vector<std::string> slots{"0", "1", "2", "3", "4"};
  const std::vector<SlotState> states{Role("p25"), kOriginal, kUnknown,
                                      SlotState{SlotContent::kOriginal, {"p7"}}, Role("p1")};
  // Slot 9 has no state in the list, so the preview shows it as unknown before.
  const Lineup lineup{
      "x", {{"0", "p25"}, {"1", "p3"}, {"2", "原版"}, {"3", "p7"}, {"4", "原版"}, {"9", "p2"}}};
  const std::vector<LineupChange> expected{
      {"1", "原版", NameOf("p3")},
      {"2", "未知", "原版"},
      {"4", NameOf("p1"), "原版"},
      {"9", "未知", NameOf("p2")},
  };
  EXPECT_EQ(PreviewLineup(lineup, slots, states), expected);
  EXPECT_EQ(expected[1].Text(), "2 号位：未知 → 原版");
  // Only changing slots are listed, so a lineup that matches gives an empty list.
  EXPECT_TRUE(PreviewLineup({"x", {{"0", "p25"}}}, slots, states).empty());
}

TEST(ReadLineupFileTest, AFileLargerThanALineupCanBeIsRefusedWithoutReadingIt) {
  testing::TempFolder folder;
  testing::RecordingHost host((folder / "program").string());
  const std::filesystem::path largest = folder / "largest.txt";
  const std::filesystem::path larger = folder / "larger.txt";
  const std::filesystem::path huge = folder / "huge.txt";
  testing::WriteFile(largest, std::string(kLargestLineupFile, '#'));
  testing::WriteFile(larger, std::string(kLargestLineupFile + 1, '#'));
  // Three gigabytes that take no room: reading them would take long and all the memory.
  std::ofstream(huge).close();
  // The file is made this large by setting its size, with nothing written.
  std::filesystem::resize_file(huge, 3ull << 30);

  std::string refusal;
  const std::optional<std::string> text = ReadLineupFile(host, largest.string(), refusal);
  ASSERT_TRUE(text) << refusal;
  EXPECT_EQ(text->size(), kLargestLineupFile);
  for (const std::filesystem::path& file : {larger, huge}) {
    EXPECT_FALSE(ReadLineupFile(host, file.string(), refusal)) << file;
    EXPECT_EQ(refusal, "阵容文件太大：" + file.string());
  }
  // Through a link, whose own size says nothing, the read itself stops at the bound.
  std::error_code no_links;
  // Where links cannot be made the error is kept in no_links and the check below is skipped.
  std::filesystem::create_symlink(huge, folder / "link.txt", no_links);
  if (!no_links) {
    EXPECT_FALSE(ReadLineupFile(host, (folder / "link.txt").string(), refusal));
    EXPECT_EQ(refusal, "阵容文件太大：" + (folder / "link.txt").string());
  }
  EXPECT_FALSE(ReadLineupFile(host, (folder / "none.txt").string(), refusal));
  // A missing file is refused for the read, with the read failure's own prefix.
  EXPECT_EQ(refusal.rfind("无法读取文件：", 0), 0u) << refusal;
}

}  // namespace
}  // namespace orvanta
