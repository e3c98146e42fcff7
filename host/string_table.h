#pragma once

// The game's string table: a text file in code page 936 (GBK), one entry per line.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/operation_error.h"

namespace orvanta {

/// One line of a text file in the game's code page.
struct TextEntry {
  /// The line's text, UTF-8.
  std::string text;
  /// The line's bytes as they were read, without the line end. While set, the line is written
  /// back as these bytes, so a line we do not change comes back exactly as it was, even where
  /// the code page cannot express it. Unset for a line made in memory.
  std::optional<std::string> original_bytes;

  static TextEntry FromText(std::string text) { return TextEntry{std::move(text), std::nullopt}; }
};

/// Entries of text files in code page 936: CR LF, LF or CR end a line. Paths as FileSystem takes
/// them; failures throw OperationError.
class StringTable {
 public:
  virtual ~StringTable() = default;

  /// Entry `index` (from 0), read in one pass that ends after that entry; nothing when the file
  /// has fewer entries. Throws when the path is not a file or cannot be read.
  virtual std::optional<TextEntry> ReadTextEntry(const std::string& path, std::size_t index) = 0;
  /// Replaces entry `index` (from 0), in one step: every other line keeps its bytes, and every
  /// line, the last included, ends with CR LF. Throws, leaving the file as it was, when it is
  /// missing, has no such entry, or the entry's text cannot be held by the code page.
  virtual void RewriteTextEntry(const std::string& path, std::size_t index,
                                const TextEntry& entry) = 0;
  /// True when two text files hold as many entries, each with the same bytes, except perhaps
  /// entry `index`; line ends do not count. Reads both side by side through buffers of fixed
  /// size and stops at the first difference. Throws when either cannot be read.
  virtual bool SameTextEntriesExcept(const std::string& path, const std::string& other_path,
                                     std::size_t index) = 0;
};

}  // namespace orvanta
