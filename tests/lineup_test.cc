/*
 * Tests the lineup text format: ParseLineup turns a file's text into a Lineup or fills a
 * LineupError with the refusing line and reason, FormatLineup writes a Lineup back as text, and
 * LineupError::Text renders the message. The first test shows a parse is all or nothing across a
 * table of good and bad files; the second shows that formatting and parsing give back the same
 * value.
 */
#include "data/lineup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace orvanta {
namespace {

// One file to parse and what the parse must give; for a good file error_line is -1 and the reason
// is not compared.
struct FileCase {
  const char* what;
  std::string text;
  /// The line and reason of the refusal; line -1 when the file is good.
  int error_line;
  const char* reason;
};

TEST(LineupTest, FilesAreReadWholeOrRefusedWithTheLineThatIsWrong) {
  const FileCase kCases[] = {
      {"good, with comment, name, blank line and CR LF",
       "# mine\r\nname 朋友的阵容\r\n\r\n0 p25\r\n1\t原版\r\n19 p90\r\n", -1, ""},
      {"good, out of order and without a name", "3 p1\n2 p2", -1, ""},
      {"byte order mark",
       "\xEF\xBB\xBF"
       "0 p0\n",
       -1, ""},
      {"unknown role", "0 p25\n1 p91\n", 2, "未知角色：p91"},
      {"role in another letter case", "0 P25\n", 1, "未知角色：P25"},
      {"slot out of range", "0 p1\n20 p2\n", 2, "号位超出范围（0 到 19）：20"},
      {"slot with a leading zero", "01 p1\n", 1, "号位超出范围（0 到 19）：01"},
      {"negative slot", "-1 p1\n", 1, "应为“号位 角色”"},
      {"duplicate slot", "4 p1\n4 原版\n", 2, "号位重复：4"},
      {"bad encoding (GBK)", "0 p1\n1 \xd4\xad\xb0\xe6\n", 2, kLineupNotText},
      {"cut-off UTF-8", "0 \xe5\x8e\n", 1, kLineupNotText},
      {"slot without a role", "0\n", 1, "应为“号位 角色”"},
      {"a third word", "0 p1 p2\n", 1, "应为“号位 角色”"},
      {"two names", "name a\nname b\n0 p1\n", 2, "名称重复"},
      {"empty", "", 0, "阵容文件里没有号位"},
      {"only comments and a name", "# x\nname y\n", 0, "阵容文件里没有号位"},
  };
  for (const FileCase& test : kCases) {
    SCOPED_TRACE(test.what);
    LineupError error;
    const std::optional<Lineup> lineup = ParseLineup(test.text, error);
    if (test.error_line < 0) {
      // ASSERT leaves the whole test at the first good file that is refused, printing the parser's
      // own message.
      ASSERT_TRUE(lineup) << error.Text();
    } else {
      // Both the line and the exact reason text are compared, so rewording any message breaks
      // these cases.
      EXPECT_FALSE(lineup);
      EXPECT_EQ(error.line, test.error_line);
      EXPECT_EQ(error.reason, test.reason);
    }
  }
}

TEST(LineupTest, ReadsSlotsInNumericOrderAndWritesWhatItReads) {
  LineupError error;
  const std::optional<Lineup> lineup =
      ParseLineup("name 朋友的阵容\n10 p3\n2 原版\n0 p25\n", error);
  ASSERT_TRUE(lineup) << error.Text();
  // Slots come back in numeric order: "10" after "2", the reverse of a plain string sort.
  const Lineup expected{"朋友的阵容", {{"0", "p25"}, {"2", "原版"}, {"10", "p3"}}};
  EXPECT_EQ(*lineup, expected);

  // UTF-8 with a byte order mark and CR LF line ends, as Notepad on any Windows reads it.
  const std::string file = FormatLineup(expected);
  // rfind at position 0 tests a prefix: the text must begin with the byte order mark and then the
  // header comment.
  EXPECT_EQ(file.rfind("\xEF\xBB\xBF# Orvanta 阵容", 0), 0u) << file;
  EXPECT_NE(file.find("\r\n0 p25\r\n2 原版\r\n10 p3\r\n"), std::string::npos) << file;
  // Equal counts of LF and CR hold when each line ends in CR LF and no other CR appears.
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), std::count(file.begin(), file.end(), '\r'));
  EXPECT_EQ(ParseLineup(file, error), expected) << error.Text();
  // A name never runs into the next line.
  const Lineup two_lines{"a\nb", {{"1", "p1"}}};
  // The newline inside the name is read back as a space, so the name stays on one line.
  EXPECT_EQ(ParseLineup(FormatLineup(two_lines), error)->name, "a b");
  EXPECT_EQ((LineupError{3, "未知角色：p99"}.Text()), "阵容文件第 3 行：未知角色：p99");
  EXPECT_EQ((LineupError{0, "阵容文件里没有号位"}.Text()), "阵容文件里没有号位");
}

}  // namespace
}  // namespace orvanta
