/*
 * Checks the role table and LookupRoleName. Keys must run in step with their row index, and
 * exactly six display names must keep a trailing blank. A lookup must change the caller's name
 * only when the key matches a table key exactly.
 */
#include "data/role_names.h"

#include <gtest/gtest.h>

#include <set>

namespace orvanta {
namespace {

// Keys carry no leading zero, so row 7 must be "p7" and never "p07"; a row out of order fails at
// its own index.
TEST(RoleNamesTest, KeysRunFromP0ToP90InOrder) {
  for (int i = 0; i < kRoleCount; ++i) EXPECT_EQ(kRoleNames[i].key, "p" + std::to_string(i));
}

TEST(RoleNamesTest, OnlyTheSixNamesWithABlankEndInOne) {
  std::set<std::string_view> with_blank;
  for (const RoleRow& row : kRoleNames) {
    if (row.display_name.ends_with(' ')) with_blank.insert(row.key);
  }
  // The whole set is compared, so one blank gained or lost anywhere in the table fails the test.
  EXPECT_EQ(with_blank, (std::set<std::string_view>{"p1", "p3", "p7", "p10", "p15", "p16"}));
}

// A matching key must overwrite the name with the table's text, trailing blank included ("冷燕 ").
// Any other key must leave it as "unchanged": another letter case, a leading zero, surrounding
// blanks, "p91" past the end, an empty key or a bare "p".
TEST(LookupRoleNameTest, FindsExactKeysAndLeavesTheNameOtherwise) {
  const struct {
    const char* key;
    const char* expected;
  } kCases[] = {
      {"p0", "孟星魂"},     {"p25", "阿卡丽"},    {"p1", "冷燕 "},      {"p16", "范璇 "},
      {"p21", "zero"},      {"p89", "蝎"},        {"p90", "云天河"},    {"p43", "立花誾千代"},
      {"p35", "劲舞团GG"},  {"P5", "unchanged"},  {"p05", "unchanged"}, {" p5", "unchanged"},
      {"p5 ", "unchanged"}, {"p91", "unchanged"}, {"", "unchanged"},    {"p", "unchanged"},
  };
  for (const auto& c : kCases) {
    std::string name = "unchanged";
    LookupRoleName(c.key, name);
    EXPECT_EQ(name, c.expected) << c.key;
  }
}

}  // namespace
}  // namespace orvanta
