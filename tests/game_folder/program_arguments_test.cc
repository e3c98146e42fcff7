// The options every program of the tool takes before anything else.

#include "game_folder/program_arguments.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace orvanta {
namespace {

TEST(TakeGameFolderOptionTest, TakesTheOptionFromTheFrontOnly) {
  using Rest = std::vector<std::string>;
  const struct {
    Rest arguments;
    std::optional<std::string> game_folder;
    Rest rest;
    bool error;
  } kCases[] = {
      {{"p25", "0"}, std::nullopt, {"p25", "0"}, false},
      {{"--game", "C:\\Games\\Meteor", "p25", "0"}, "C:\\Games\\Meteor", {"p25", "0"}, false},
      {{"--game=../meteor", "--slots"}, "../meteor", {"--slots"}, false},
      {{"--game", "folder"}, "folder", {}, false},
      // Further on it is a command like any other text.
      {{"p25", "0", "--game", "x"}, std::nullopt, {"p25", "0", "--game", "x"}, false},
      {{"--game"}, std::nullopt, {}, true},
      {{"--game="}, std::nullopt, {}, true},
      {{"--game", "a", "--game", "b", "p1", "0"}, "a", {}, true},
  };
  for (const auto& c : kCases) {
    const ProgramArguments parsed = TakeGameFolderOption(c.arguments);
    // An error must fill both texts, and success must leave both empty.
    EXPECT_EQ(!parsed.error.empty(), c.error) << c.arguments.front();
    EXPECT_EQ(!parsed.chinese_error.empty(), c.error) << c.arguments.front();
    // For error cases the folder and rest are not compared, so the "a" of the last case goes
    // unchecked.
    if (c.error) continue;
    EXPECT_EQ(parsed.game_folder, c.game_folder) << c.arguments.front();
    EXPECT_EQ(parsed.rest, c.rest) << c.arguments.front();
  }
}

// Only the first argument is checked, and "-h" is not recognized. %1 is replaced by the program
// name: "usage: %1 [x]\n" with "orvanta" prints "usage: orvanta [x]\n".
TEST(HelpOrVersionTest, PrintedOnlyForTheFirstArgument) {
  const std::string version = std::string("orvanta ") + kToolVersion + "\n";
  const struct {
    std::vector<std::string> arguments;
    std::optional<std::string> printed;
  } kCases[] = {
      {{}, std::nullopt},
      {{"--help"}, "usage: orvanta [x]\n"},
      {{"--version"}, version},
      {{"--version", "--help"}, version},
      {{"--game", "--help"}, std::nullopt},
      {{"p25", "--version"}, std::nullopt},
      {{"-h"}, std::nullopt},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(HelpOrVersion(c.arguments, "usage: %1 [x]\n", "orvanta"), c.printed)
        << (c.arguments.empty() ? "none" : c.arguments.front());
  }
  EXPECT_NE(std::string(kToolVersion), "");
}

TEST(HelpOrVersionTest, TheWindowsHelpIsChineseFirstAndFitsAConsole) {
  const std::string help = *HelpOrVersion({"--help"}, kWindowUsage, "orvanta.exe");
  // rfind at position 0 is a starts-with check: the Chinese usage line must come first.
  EXPECT_EQ(help.rfind("用法：orvanta.exe [--game 文件夹]\n", 0), 0u) << help;
  EXPECT_NE(help.find("\nusage: orvanta.exe [--game DIR]\n"), std::string::npos) << help;
  // No line of the help may be too wide for a console.
  EXPECT_EQ(testing::LinesTooWideForConsole(help), std::vector<std::string>{});
}

}  // namespace
}  // namespace orvanta
