#include "host/command_line.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

// Backslashes are escapes only before a double quote (and before the closing one), so only
// those runs are doubled.
TEST(QuoteCommandLineArgumentTest, FollowsTheWindowsRules) {
  const struct {
    std::string argument;
    std::string quoted;
  } kCases[] = {
      {"", "\"\""},
      {"with blank", "\"with blank\""},
      {"C:\\\\QuillterraData\\DATAS\\roles.ini", "\"C:\\\\QuillterraData\\DATAS\\roles.ini\""},
      {"ends in \\", "\"ends in \\\\\""},
      {"quote \" inside", "\"quote \\\" inside\""},
      {"\\\"", "\"\\\\\\\"\""},
      {"it's", "\"it's\""},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(QuoteCommandLineArgument(c.argument), c.quoted) << c.argument;
}

}  // namespace
}  // namespace orvanta
