#include "swap/name_entry.h"

#include <gtest/gtest.h>

#include <utility>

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

// GBK bytes of the texts these tests write, taken from iconv's GBK table: independent of the
// code under test and of the platform's converters.
std::string Gbk(const std::string& utf8) {
  const std::pair<std::string, std::string> kTable[] = {
      {"16 阿卡丽", "16 \xb0\xa2\xbf\xa8\xc0\xf6"},
      {"流星蝴蝶剑", "\xc1\xf7\xd0\xc7\xba\xfb\xb5\xfb\xbd\xa3"},
      {"16 冷燕 ", "16 \xc0\xe4\xd1\xe0 "},
      {"16 卡卡西", "16 \xbf\xa8\xbf\xa8\xce\xf7"},
      {"16 夜猫子 ", "16 \xd2\xb9\xc3\xa8\xd7\xd3 "},
  };
  for (const auto& [text, bytes] : kTable) {
    if (text == utf8) return bytes;
  }
  ADD_FAILURE() << "no GBK bytes for " << utf8;
  return {};
}

// Lines "line 1" to "line N", each ended by `line_end`.
std::string Lines(int count, const std::string& line_end = "\r\n") {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + line_end;
  return text;
}

class NameEntryTest : public ::testing::Test {
 protected:
  NameEntryTest() : host_(install_.program().string()), cwd_(install_.game()) {}

  std::filesystem::path table() const { return install_.game() / "mgstringtable.ini"; }

  FakeInstall install_;
  RecordingHost host_;
  RecordingNotices notices_;
  ScopedWorkingDirectory cwd_;
};

TEST_F(NameEntryTest, RewritesEntry17AndKeepsEveryOtherLineByteForByte) {
  const std::string kNotGbk = "\x81\x20 broken \xff";  // Not valid GBK.
  const std::string kOddLine = " starts blank, has \"quotes\", and a comma";
  const std::string kChinese = Gbk("流星蝴蝶剑");
  const struct {
    std::string file;
    std::string expected;
  } kCases[] = {
      // CR LF, LF and lone CR ends; no final end; a file of exactly 17 entries.
      {Lines(20), Lines(16) + Gbk("16 阿卡丽") + "\r\n" + "line 18\r\nline 19\r\nline 20\r\n"},
      {Lines(20, "\n"), Lines(16) + Gbk("16 阿卡丽") + "\r\nline 18\r\nline 19\r\nline 20\r\n"},
      {Lines(18, "\r"), Lines(16) + Gbk("16 阿卡丽") + "\r\nline 18\r\n"},
      {Lines(17).substr(0, Lines(17).size() - 2), Lines(16) + Gbk("16 阿卡丽") + "\r\n"},
      {Lines(17), Lines(16) + Gbk("16 阿卡丽") + "\r\n"},
      // Empty lines are entries; lines the code page cannot read, or that hold commas, quotes
      // and leading blanks, come back as they were.
      {"\r\n\n" + kNotGbk + "\r\n" + kOddLine + "\n" + kChinese + "\r\n" + Lines(12) +
           "old\r\nlast",
       "\r\n\r\n" + kNotGbk + "\r\n" + kOddLine + "\r\n" + kChinese + "\r\n" + Lines(11) +
           Gbk("16 阿卡丽") + "\r\nold\r\nlast\r\n"},
  };
  for (const auto& c : kCases) {
    WriteFile(table(), c.file);
    RewriteNameEntry(host_, "阿卡丽");
    EXPECT_EQ(ReadFile(table()), c.expected);
  }
}

TEST_F(NameEntryTest, RefusesATableItCannotRewriteAndLeavesItAlone) {
  const struct {
    const char* label;
    std::string file;
    bool read_only;
  } kCases[] = {
      {"16 entries", Lines(16), false},
      {"16 entries, the last without a line end", Lines(15) + "x", false},
      {"empty", "", false},
      {"read-only", Lines(20), true},
  };
  for (const auto& c : kCases) {
    std::filesystem::remove(table());
    WriteFile(table(), c.file);
    if (c.read_only) MakeReadOnly(table());
    EXPECT_THROW(RewriteNameEntry(host_, "阿卡丽"), OperationError) << c.label;
    EXPECT_EQ(ReadFile(table()), c.file) << c.label;
  }
  testing::MakeWritable(table());  // Windows refuses to delete a read-only file.
  std::filesystem::remove(table());
  EXPECT_THROW(RewriteNameEntry(host_, "阿卡丽"), OperationError);
  EXPECT_FALSE(std::filesystem::exists(table()));
}

TEST_F(NameEntryTest, OnlySlotNumberZeroTouchesTheTable) {
  std::string last_role_name;
  for (const char* slot : {"5", "00", " 0", "0 ", ""}) {
    // No table at all: nothing is read.
    UpdateSlotName(host_, last_role_name, "p25", slot);
  }
  EXPECT_TRUE(last_role_name.empty());
  WriteFile(table(), Lines(17));
  UpdateSlotName(host_, last_role_name, "p1", "0");
  EXPECT_EQ(last_role_name, "冷燕 ");
  EXPECT_EQ(ReadFile(table()), Lines(16) + Gbk("16 冷燕 ") + "\r\n");
}

TEST_F(NameEntryTest, TheLastNameFoundCarriesFromSwapToSwap) {
  install_.AddRole("p77");
  install_.AddRole("p3", /*with_portrait=*/true);
  install_.AddRole("x9");
  std::string state;
  const struct {
    const char* role;
    std::string entry;
  } kSwaps[] = {
      {"p77", "16 卡卡西"}, {"x9", "16 卡卡西"}, {"p3", "16 夜猫子 "}, {"x9", "16 夜猫子 "}};
  std::string fresh;
  WriteFile(table(), Lines(17));
  DispatchPlayerCommand(host_, notices_, fresh, "x9",
                        "0");  // Before any role is found: the bare prefix.
  EXPECT_EQ(ReadFile(table()), Lines(16) + "16 \r\n");
  for (const auto& swap : kSwaps) {
    DispatchPlayerCommand(host_, notices_, state, swap.role, "0");
    EXPECT_EQ(ReadFile(table()), Lines(16) + Gbk(swap.entry) + "\r\n") << swap.role;
  }
  EXPECT_EQ(notices_.texts, std::vector<std::string>(5, "更新成功"));
}

}  // namespace
}  // namespace orvanta
