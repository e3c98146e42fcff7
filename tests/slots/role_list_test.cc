/*
 * Checks the role menu helpers. MenuRoles builds one entry per table row, with a trimmed shown
 * name and a portrait flag. ReadRolePortrait reads a portrait only for roles carrying that flag.
 * FoldAscii, TrimBlanks and RoleMatchesFilter must normalise the filter text the user types and
 * match it against a role's key or name.
 */
#include "slots/role_list.h"

#include <gtest/gtest.h>

#include "data/role_names.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

TEST(MenuRolesTest, EveryRoleOfTheTableWithItsShownNameAndPortraitRule) {
  const std::vector<MenuRole> roles = MenuRoles();
  ASSERT_EQ(roles.size(), 91u);
  for (size_t i = 0; i < roles.size(); ++i) {
    EXPECT_EQ(roles[i].key, kRoleNames[i].key);
    EXPECT_EQ(roles[i].name, kRoleNames[i].display_name);
    // The swap copies a portrait for p0 to p19 only; the menu shows exactly those.
    EXPECT_EQ(roles[i].has_portrait, i < 20) << roles[i].key;
  }
  EXPECT_EQ(roles[7].name, "萧安 ");
  EXPECT_EQ(roles[7].shown_name, "萧安");
}

TEST(ReadRolePortraitTest, OnlyARoleWhoseSwapCopiesAPortraitShowsOne) {
  testing::FakeInstall install;
  install.AddRole("p3", /*with_portrait=*/true);
  // p20 gets a bitmap file of its own, but index 20 lies outside the portrait range.
  testing::WriteFile(install.bitmaps() / "p20.bitmap", "portrait of p20");
  testing::RecordingHost host(install.program().string());
  const std::vector<MenuRole> roles = MenuRoles();
  EXPECT_EQ(ReadRolePortrait(host, roles[3]), "portrait of p3");
  EXPECT_EQ(ReadRolePortrait(host, roles[20]), "");  // A file of its own is not enough.
  EXPECT_EQ(ReadRolePortrait(host, roles[4]), "");   // None to read.
}

// Only A to Z lower; fullwidth letters and ideographs pass through unchanged. '@' and '[' sit just
// outside A to Z, so they test both bounds.
TEST(FoldAsciiTest, OnlyAsciiLettersFold) {
  EXPECT_EQ(FoldAscii("PModel\\P3.Pos"), "pmodel\\p3.pos");
  EXPECT_EQ(FoldAscii("ＺＥＲＯ 阿卡丽 Zero"), "ＺＥＲＯ 阿卡丽 zero");
  EXPECT_EQ(FoldAscii('@'), '@');
  EXPECT_EQ(FoldAscii('['), '[');
}

// Only the ends are trimmed, and the ideographic space U+3000 counts as a blank. Inner blanks
// stay, and all blanks give an empty string.
TEST(TrimBlanksTest, AsciiAndIdeographicBlanksAroundOnly) {
  EXPECT_EQ(TrimBlanks(" \t冷燕 \r\n"), "冷燕");
  EXPECT_EQ(TrimBlanks("\u3000阿卡丽\u3000"), "阿卡丽");
  EXPECT_EQ(TrimBlanks("劲舞团 GG"), "劲舞团 GG");
  EXPECT_EQ(TrimBlanks("   "), "");
}

// The filter is trimmed and ASCII-folded first. A name matches anywhere in it ("卡丽"), but a key
// only from its start, with or without the p: "25" and "p2" find p25, while "5" does not. An empty
// or blank filter finds every role.
TEST(RoleMatchesFilterTest, FindsByNameOrKey) {
  const struct {
    const char* key;
    const char* name;
    const char* filter;
    bool found;
  } kCases[] = {
      {"p25", "阿卡丽", "阿卡", true},    {"p25", "阿卡丽", "卡丽", true},
      {"p25", "阿卡丽", "P25", true},     {"p25", "阿卡丽", "25", true},
      {"p25", "阿卡丽", " p2 ", true},    {"p25", "阿卡丽", "\u3000阿卡\t", true},
      {"p25", "阿卡丽", "p3", false},     {"p25", "阿卡丽", "5", false},
      {"p25", "阿卡丽", "p251", false},   {"p25", "阿卡丽", "丽阿", false},
      {"p21", "zero", "ZER", true},       {"p35", "劲舞团GG", "gg", true},
      {"p1", "冷燕 ", "", true},          {"p1", "冷燕 ", "  ", true},
      {"p1", "冷燕 ", "燕子", false},     {"p43", "立花誾千代", "誾", true},
      {"p21", "zero", "ＺＥＲＯ", false},  // Only ASCII letters fold.
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(RoleMatchesFilter(c.key, c.name, c.filter), c.found) << c.key << " / " << c.filter;
  }
}

}  // namespace
}  // namespace orvanta
