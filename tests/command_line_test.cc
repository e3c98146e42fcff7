#include "host/command_line.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

using Parts = std::vector<std::string>;

TEST(SplitCommandLineTest, FollowsTheWindowsRules) {
  const struct {
    std::string line;
    Parts parts;
  } kCases[] = {
      {"taskkill /f /im Meteor.exe", {"taskkill", "/f", "/im", "Meteor.exe"}},
      {"notepad.exe \"C:\\Program Files\\roles.ini\"",
       {"notepad.exe", "C:\\Program Files\\roles.ini"}},
      {"  a   b\tc ", {"", "a", "b", "c"}},
      {"\"C:\\My Games\\Meteor.exe\" -x", {"C:\\My Games\\Meteor.exe", "-x"}},
      {"p a\\\\b \"c\\\\\" d\\\"e", {"p", "a\\\\b", "c\\", "d\"e"}},
      {"p \"a \"\"b\"\" c\"", {"p", "a \"b\" c"}},
      {"p \"\"", {"p", ""}},
      {"p 'single quoted'", {"p", "'single", "quoted'"}},
      {".\\Meteor.exe", {".\\Meteor.exe"}},
  };
  for (const auto& c : kCases) EXPECT_EQ(SplitCommandLine(c.line), c.parts) << c.line;
}

TEST(QuoteCommandLineArgumentTest, ComesBackWholeThroughTheSplit) {
  for (const std::string argument :
       {"", "plain", "with blank", "C:\\\\QuillterraData\\DATAS\\roles.ini", "ends in \\",
        "quote \" inside", "\\\"", "tab\there", "it's"}) {
    const Parts parts = SplitCommandLine("program " + QuoteCommandLineArgument(argument));
    EXPECT_EQ(parts, (Parts{"program", argument})) << argument;
  }
}

}  // namespace
}  // namespace orvanta
