// The string-table rewrite of text_lines, both ways the hosts use it, against the plain result of
// splitting the whole file into lines; files in memory.

#include "host/text_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::RandomTable;
using testing::RewrittenPlainly;

const std::string kEntry = "16 \xb0\xa2\xbf\xa8\xc0\xf6";

// A file in memory, read at any offset; what is written and what is left to the copy of the rest.
struct MemoryFile {
  std::string content;
  std::string written;
  std::optional<std::uint64_t> copied_from;  // Where the copy of the rest started.

  text_lines::ReadAt ReadAt() {
    return [this](std::uint64_t offset, char* buffer, std::size_t size) {
      if (offset >= content.size()) return std::size_t{0};
      const std::size_t got = std::min<std::size_t>(size, content.size() - offset);
      std::memcpy(buffer, content.data() + offset, got);
      return got;
    };
  }
  text_lines::WriteSome Write() {
    return [this](const char* data, std::size_t size) { written.append(data, size); };
  }
  // The copy of the rest; a line end the last line lacks is written after it.
  text_lines::CopyRest CopyRest() {
    return [this](std::uint64_t offset) {
      copied_from = offset;
      written += content.substr(offset);
    };
  }
};

// Random tables rewritten in order (as the Win32 host does) and with the rest copied (as the
// Linux host does): byte for byte what splitting the whole file gives, or refused alike.
TEST(TextLinesTest, RewriteGivesWhatSplittingTheWholeFileGives) {
  std::mt19937 random(17);  // Fixed: the same tables on every run and platform.
  for (int round = 0; round < 200; ++round) {
    const std::string table = RandomTable(random, round % 4 == 0 ? 3000 : 40);
    const std::size_t index = round % 3 == 0 ? random() % 20 : 16;
    SCOPED_TRACE(::testing::Message()
                 << "round " << round << ", " << table.size() << " bytes, entry " << index);
    const std::optional<std::string> expected = RewrittenPlainly(table, index, kEntry);

    MemoryFile in_order{table};
    std::size_t read_so_far = 0;
    const text_lines::ReadSome read = [&](char* buffer, std::size_t size) {
      const std::size_t got = std::min(size, table.size() - read_so_far);
      std::memcpy(buffer, table.data() + read_so_far, got);
      read_so_far += got;
      return got;
    };
    const bool found = text_lines::RewriteLine(read, in_order.Write(), index, kEntry);
    ASSERT_EQ(found, expected.has_value());
    if (found) EXPECT_EQ(in_order.written, *expected);

    MemoryFile copied{table};
    ASSERT_EQ(text_lines::RewriteLine(copied.ReadAt(), copied.Write(), copied.CopyRest(), index,
                                      kEntry, "table.ini"),
              found);
    if (found) EXPECT_EQ(copied.written, *expected);
  }
}

TEST(TextLinesTest, LinesAfterTheEntryThatEndWithCrLfAreCopiedAsTheyAre) {
  std::string table;
  for (int i = 0; i < 100000; ++i) table += std::to_string(i) + " \xc1\xf7\xd0\xc7\r\n";
  const std::size_t rest_start = table.find("17 ");
  const struct {
    const char* label;
    std::string table;
    std::size_t copied_from;
  } kCases[] = {
      // Nothing after the entry is written: it is copied from the line after the entry on.
      {"every line ends with CR LF", table, rest_start},
      // Bytes that need no change before a change deep into the file are read again, and the
      // copy starts after the last change.
      {"a line ending with LF near the end", table.substr(0, table.size() - 2) + "\nlast\r\n",
       table.size() - 2},
      // The line end the last line lacks follows the copy.
      {"no line end at the end", table + "last", rest_start},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    MemoryFile file{c.table};
    ASSERT_TRUE(text_lines::RewriteLine(file.ReadAt(), file.Write(), file.CopyRest(), 16, kEntry,
                                        "table.ini"));
    EXPECT_EQ(file.written, *RewrittenPlainly(c.table, 16, kEntry));
    EXPECT_EQ(file.copied_from, c.copied_from);
  }
}

}  // namespace
}  // namespace orvanta
