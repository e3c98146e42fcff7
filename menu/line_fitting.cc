#include "menu/line_fitting.h"

#include <string_view>

namespace orvanta {
namespace {

constexpr char16_t kEllipsis = u'\u2026';

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool EndsPhrase(char16_t unit) {
  return std::u16string_view(u"（）：；，。、").find(unit) != std::u16string_view::npos;
}

// The most of `text` kept (split by `shown`, which gives the text shown for a count of code units
// kept) that still fits: a count found by halving, since a longer part never gets narrower.
template <typename Shown>
std::u16string MostThatFits(std::size_t longest, int width, const TextMeasure& measure,
                            Shown shown) {
  std::size_t low = 0;
  std::size_t high = longest;
  while (low < high) {
    const std::size_t middle = (low + high + 1) / 2;
    if (measure(shown(middle)) <= width) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return shown(low);
}

// The text with all but `kept` code units of its middle left out for "…".
std::u16string ElidedInTheMiddle(const std::u16string& text, std::size_t kept) {
  std::size_t head = (kept + 1) / 2;
  std::size_t tail = kept / 2;
  if (head > 0 && IsHighSurrogate(text[head - 1])) --head;
  if (tail > 0 && IsLowSurrogate(text[text.size() - tail])) --tail;
  return text.substr(0, head) + kEllipsis + text.substr(text.size() - tail);
}

}  // namespace

std::optional<TextSpan> FindPathInLine(const std::u16string& line) {
  std::size_t begin = std::u16string::npos;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const bool drive =
        i + 2 < line.size() &&
        ((line[i] >= u'A' && line[i] <= u'Z') || (line[i] >= u'a' && line[i] <= u'z')) &&
        line[i + 1] == u':' && (line[i + 2] == u'\\' || line[i + 2] == u'/');
    const bool root =
        line[i] == u'/' || (line[i] == u'\\' && i + 1 < line.size() && line[i + 1] == u'\\');
    // A path starts a word: "a/b" in a sentence is no root.
    const bool word_start = i == 0 || line[i - 1] == u' ' || EndsPhrase(line[i - 1]);
    if ((drive || root) && word_start) {
      begin = i;
      break;
    }
  }
  if (begin == std::u16string::npos) return std::nullopt;
  std::size_t end = begin;
  while (end < line.size() && !EndsPhrase(line[end])) ++end;
  while (end > begin && line[end - 1] == u' ') --end;
  return TextSpan{begin, end};
}

std::u16string FitLine(const std::u16string& line, int width, const TextMeasure& measure) {
  if (measure(line) <= width) return line;
  const std::optional<TextSpan> path = FindPathInLine(line);
  if (path) {
    const std::u16string before = line.substr(0, path->begin);
    const std::u16string named = line.substr(path->begin, path->end - path->begin);
    const std::u16string after = line.substr(path->end);
    if (measure(before + named + kEllipsis) <= width) {
      // The path whole; the words after it as far as they go.
      return MostThatFits(after.size(), width, measure, [&](std::size_t kept) {
        if (kept > 0 && IsHighSurrogate(after[kept - 1])) --kept;
        return before + named + after.substr(0, kept) + kEllipsis;
      });
    }
    if (measure(before + kEllipsis) <= width) {
      return MostThatFits(named.size(), width, measure, [&](std::size_t kept) {
        return before + ElidedInTheMiddle(named, kept);
      });
    }
  }
  return MostThatFits(line.size(), width, measure,
                      [&](std::size_t kept) { return ElidedInTheMiddle(line, kept); });
}

}  // namespace orvanta
