/*
 * Checks the tool-path helpers against tables of cases: case folding of ASCII letters with slashes
 * turned into backslashes, comparison by folded form, the folder before the last separator,
 * joining with one separator, and the characters a file name refuses.
 */
#include "data/tool_path.h"

#include <gtest/gtest.h>

#include <string>

namespace orvanta {
namespace {

TEST(ToolPathTest, FoldsAsciiLettersAndSlashesOnly) {
  const struct {
    const char* path;
    const char* folded;
  } kCases[] = {
      {"PModel\\P0.POS", "pmodel\\p0.pos"},
      {"QuillterraBackup/image/P001.JPG", "quillterrabackup\\image\\p001.jpg"},
      // Bytes of a GBK or UTF-8 name are no ASCII letters and stay as they are.
      {"\xb0\xa2\xbf\xa8\xc0\xf6.INI", "\xb0\xa2\xbf\xa8\xc0\xf6.ini"},
      {"\xc3\x89t\xc3\xa9", "\xc3\x89t\xc3\xa9"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FoldedToolPath(c.path), c.folded) << c.path;
    // Each path matches its own folded form, so SameToolPath agrees with FoldedToolPath.
    EXPECT_TRUE(SameToolPath(c.path, c.folded)) << c.path;
  }
  EXPECT_FALSE(SameToolPath("pmodel\\p0.POS", "pmodel\\p0.PO"));
  EXPECT_FALSE(SameToolPath("\xc3\x89", "\xc3\xa9"));  // Only ASCII letters match in any case.
}

TEST(ToolPathTest, FolderOfIsWhatComesBeforeTheLastSeparator) {
  const struct {
    const char* path;
    const char* folder;
  } kCases[] = {
      {"image\\P001.JPG", "image"},
      {"QuillterraBackup\\pmodel\\p0.POS", "QuillterraBackup\\pmodel"},
      {"a/b\\c", "a/b"},
      {"mgstringtable.ini", ""},
      {"\\root", ""},
  };
  // In "a/b\\c" only the last separator counts, whichever kind it is; a leading one leaves an
  // empty folder.
  for (const auto& c : kCases) EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
}

TEST(ToolPathTest, JoinPutsOneSeparatorBetween) {
  EXPECT_EQ(JoinToolPath("C:\\Games", "Meteor.exe"), "C:\\Games\\Meteor.exe");
  // A folder already ending in a separator gets no second one.
  EXPECT_EQ(JoinToolPath("C:\\", "Meteor.exe"), "C:\\Meteor.exe");
  EXPECT_EQ(JoinToolPath("/home/a/", "x"), "/home/a/x");
  EXPECT_EQ(JoinToolPath("", "x"), "x");
}

TEST(ToolPathTest, FileNamesRefuseControlCharactersAndSeparators) {
  for (const char c : std::string("\\/:*?\"<>|\x01\x1f\t"))
    EXPECT_TRUE(IsRefusedInFileName(c)) << c;
  // DEL and a byte above 0x7f pass, unlike the control bytes 0x01, 0x1f and tab.
  for (const char c : std::string("aZ0 ._-()\x7f\xe4")) EXPECT_FALSE(IsRefusedInFileName(c)) << c;
}

}  // namespace
}  // namespace orvanta
