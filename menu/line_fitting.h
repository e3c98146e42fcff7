#pragma once

// How a window's one-line text keeps to its width: the words of the line and the path it names
// are what the player reads, so the path gives way last.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace orvanta {

/// Part of a text, in UTF-16 code units: [begin, end).
struct TextSpan {
  std::size_t begin = 0;
  std::size_t end = 0;

  bool operator==(const TextSpan&) const = default;
};

/// Where the first full path in the line lies: from a drive ("C:\", "C:/"), a UNC or Linux root
/// ("\\", "/") to the end of the line or the first full-width mark that ends a phrase
/// ("（）：；，。、"), blanks before that mark left out. None when the line names no full path.
std::optional<TextSpan> FindPathInLine(const std::u16string& line);

/// How wide a text is drawn, in the window's units.
using TextMeasure = std::function<int(const std::u16string&)>;

/// The line as it shows in `width`: whole when it fits. Otherwise, with a full path in it
/// (FindPathInLine), the words before the path and the path whole and the words after cut at
/// their end with "…"; where the path itself has no room, the words before it whole and the path
/// with its middle left out for "…", so that it keeps its start and where it ends. A line without
/// a path, or whose words before the path do not fit, is elided in the middle. Never half a
/// surrogate pair.
std::u16string FitLine(const std::u16string& line, int width, const TextMeasure& measure);

}  // namespace orvanta
