#pragma once

// Lines of a text file read through buffers of fixed size, for both hosts: CR LF, LF and CR each
// end a line, and bytes after the last line end make one more line.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

/// Reads up to `size` bytes of a file, from byte `offset` on, into `buffer`; 0 at its end.
/// Throws OperationError.
using ReadAt = std::function<std::size_t(std::uint64_t offset, char* buffer, std::size_t size)>;
/// Appends bytes to the new version of a file. Throws OperationError.
using WriteSome = std::function<void(const char* data, std::size_t size)>;
/// Appends the file's bytes from `offset` to its end to its new version, as they are, without
/// reading them into memory where the system can (copy_file_range). Throws OperationError.
using CopyRest = std::function<void(std::uint64_t offset)>;

/// Writes the new version of a file in which line `index` (from 0) is `new_line`: every line,
/// the last one too, ends with CR LF (a line that ended with LF, CR or nothing gets one), and
/// every other byte is as it was. Reads the file once, in order, through a buffer of fixed size;
/// lines that already end with CR LF are never split but looked at a block of bytes at a time
/// and written as they are. Returns false when the file has no line `index`: what was written
/// then is no new version.
bool RewriteLine(const ReadSome& read, const WriteSome& write, std::size_t index,
                 std::string_view new_line);

/// The same for a file that can be read at any offset and whose rest can be copied as it is:
/// the bytes that need no change from the last change on are left to `copy_rest`, and others
/// that need none are read again before the next change. Throws OperationError(kFailCannotRead,
/// `path`) when the file is shorter on the second reading.
bool RewriteLine(const ReadAt& read_at, const WriteSome& write, const CopyRest& copy_rest,
                 std::size_t index, std::string_view new_line, const std::string& path);

}  // namespace orvanta::text_lines
