#include "menu/line_fitting.h"

#include <gtest/gtest.h>

#include <string>

namespace orvanta {
namespace {

// A console's measure: a character of the CJK blocks, a full-width mark or "…" takes two
// columns, any other one.
int Columns(const std::u16string& text) {
  int columns = 0;
  for (const char16_t unit : text) {
    if (unit >= 0xDC00 && unit <= 0xDFFF) continue;  // Counted with its high half.
    columns += unit >= 0x2000 ? 2 : 1;
  }
  return columns;
}

TEST(LineFittingTest, FindsTheFullPathTheLineNames) {
  const struct {
    std::u16string line;
    std::u16string path;
  } cases[] = {
      {u"没有写入权限：C:\\Program Files\\Meteor（替换和恢复都无法进行）",
       u"C:\\Program Files\\Meteor"},
      {u"找到的游戏：C:\\Games\\流星蝴蝶剑", u"C:\\Games\\流星蝴蝶剑"},
      {u"游戏文件夹：/home/玩家/.wine/drive_c/Games/Meteor ",
       u"/home/玩家/.wine/drive_c/Games/Meteor"},
      {u"找不到角色库 QuillterraData，找过：\\\\server\\a\\QuillterraData、D:/b",
       u"\\\\server\\a\\QuillterraData"},
      {u"中断原因：目标文件为只读：pmodel\\p4.skc", u""},
      {u"替换和恢复 a/b 都无法进行", u""},
  };
  for (const auto& [line, path] : cases) {
    const std::optional<TextSpan> span = FindPathInLine(line);
    EXPECT_EQ(span ? line.substr(span->begin, span->end - span->begin) : u"", path)
        << Columns(line);
  }
}

TEST(LineFittingTest, ThePathGivesWayLastAndOnlyWhereThereIsNoRoom) {
  const std::u16string line = u"没有写入权限：C:\\Program Files\\Meteor（替换和恢复都无法进行）";
  // 14 columns of words, the path's 23, then 24 of words.
  ASSERT_EQ(Columns(line), 61);
  const struct {
    int width;
    std::u16string shown;
  } cases[] = {
      {61, line},
      {80, line},
      // The path whole, the words after it cut at their end.
      {60, u"没有写入权限：C:\\Program Files\\Meteor（替换和恢复都无法进…"},
      {39, u"没有写入权限：C:\\Program Files\\Meteor…"},
      // No room for the whole path: its middle gives way, the words before it stay.
      {38, u"没有写入权限：C:\\Program …iles\\Meteor"},
      {24, u"没有写入权限：C:\\P…teor"},
      // Not even the words before the path: the whole line elided in the middle.
      {14, u"没有写…进行）"},
  };
  for (const auto& [width, shown] : cases) {
    const std::u16string fitted = FitLine(line, width, Columns);
    EXPECT_EQ(fitted, shown) << width;
    EXPECT_LE(Columns(fitted), width) << width;
  }
}

TEST(LineFittingTest, NeverSplitsASurrogatePair) {
  // "𠀀" (U+20000) is a pair of code units; the line has no path.
  const std::u16string line = u"角色𠀀𠀀𠀀𠀀𠀀𠀀缺少文件";
  for (int width = 2; width < Columns(line); ++width) {
    const std::u16string fitted = FitLine(line, width, Columns);
    for (std::size_t i = 0; i < fitted.size(); ++i) {
      const bool high = fitted[i] >= 0xD800 && fitted[i] <= 0xDBFF;
      const bool low = fitted[i] >= 0xDC00 && fitted[i] <= 0xDFFF;
      if (high) EXPECT_TRUE(i + 1 < fitted.size() && fitted[i + 1] >= 0xDC00) << width;
      if (low) EXPECT_TRUE(i > 0 && fitted[i - 1] >= 0xD800 && fitted[i - 1] <= 0xDBFF) << width;
    }
  }
}

}  // namespace
}  // namespace orvanta
