#include "data/tool_path.h"

#include <gtest/gtest.h>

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
  for (const auto& c : kCases) EXPECT_EQ(FoldedToolPath(c.path), c.folded) << c.path;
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
  for (const auto& c : kCases) EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
}

}  // namespace
}  // namespace orvanta
