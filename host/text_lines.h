#pragma once

// Lines of a text file read through buffers of fixed size, for both hosts: CR LF, LF and CR each
// end a line, and bytes after the last line end make one more line.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace orvanta::text_lines {

/// Reads up to `size` bytes of a file into `buffer`; 0 at its end. Throws OperationError.
using ReadSome = std::function<std::size_t(char* buffer, std::size_t size)>;

/// Calls `on_line` with the bytes of each line in turn, without its end, holding only the line
/// being read; stops early when `on_line` returns false.
void ForEachLine(const ReadSome& read, const std::function<bool(const std::string&)>& on_line);

/// The bytes of line `index` (from 0), without its end; nothing when the file has fewer lines.
/// Reading stops in the buffer that holds the line's end.
std::optional<std::string> FindLine(const ReadSome& read, std::size_t index);

/// True when both files have as many lines, each with the same bytes, except perhaps line
/// `index`. Reads both side by side and stops at the first difference.
bool SameLinesExcept(const ReadSome& read, const ReadSome& other_read, std::size_t index);

}  // namespace orvanta::text_lines
