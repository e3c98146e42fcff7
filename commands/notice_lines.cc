#include "commands/notice_lines.h"

namespace orvanta {

std::string NoticeLines(std::string_view notice) {
  std::string lines;
  lines.reserve(notice.size());
  for (std::size_t i = 0; i < notice.size(); ++i) {
    if (notice[i] == '\r' && i + 1 < notice.size() && notice[i + 1] == '\n') continue;
    lines += notice[i];
  }
  return lines;
}

std::string WrapNoticeLines(std::string_view lines, std::size_t columns) {
  std::string wrapped;
  std::string line;
  std::size_t width = 0;
  // Where the line may be broken: after its last separator, with the width up to there.
  std::size_t break_at = 0;
  std::size_t width_at_break = 0;
  for (std::size_t i = 0; i < lines.size();) {
    if (lines[i] == '\n') {
      wrapped += line + '\n';
      line.clear();
      width = break_at = width_at_break = 0;
      ++i;
      continue;
    }
    // One character: its bytes, and two columns for the wide scripts (three bytes or more).
    const auto lead = static_cast<unsigned char>(lines[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    const std::string_view character = lines.substr(i, length);
    const std::size_t character_width = length >= 3 ? 2 : 1;
    if (width + character_width > columns && !line.empty()) {
      const bool at_separator = break_at > 0 && width_at_break * 2 >= columns;
      const std::size_t cut = at_separator ? break_at : line.size();
      wrapped += line.substr(0, cut) + '\n';
      line.erase(0, cut);
      width = at_separator ? width - width_at_break : 0;
      break_at = width_at_break = 0;
    }
    line += character;
    width += character_width;
    if (character == "\\" || character == "/") {
      break_at = line.size();
      width_at_break = width;
    }
    i += length;
  }
  return wrapped + line;
}

}  // namespace orvanta
