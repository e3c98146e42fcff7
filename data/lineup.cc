/*
 * Reads and writes lineup files. ParseLineup walks the text line by line, checks each line's
 * encoding, then its words, slot number and role, and stops at the first fault with its line
 * number; FormatLineup writes a lineup in the form ParseLineup reads back. Slot numbers are
 * checked as text by SlotValue, and roles against the keys of kRoleNames or kOriginalRoleWord.
 */
#include "data/lineup.h"

#include <algorithm>

#include "data/role_names.h"

namespace orvanta {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kNameWord = "name";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The slot number as written ("0" to "19", no leading zero, no sign), or nothing.
std::optional<int> SlotValue(std::string_view word) {
  // "7" and "19" pass; "07", "123" and "-1" give nothing; "25" passes here and is refused later
  // against kLineupSlotCount.
  if (word.empty() || word.size() > 2 || (word.size() > 1 && word[0] == '0')) return std::nullopt;
  int value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool IsAllDigits(std::string_view word) {
  return !word.empty() &&
         std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsRoleKey(std::string_view word) {
  return std::any_of(kRoleNames.begin(), kRoleNames.end(),
                     [&](const RoleRow& row) { return row.key == word; });
}

}  // namespace

bool IsUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    int length = 0;
    // The second byte's range is narrowed for the lead bytes that would start an overlong form
    // (E0, F0), a surrogate (ED) or a value above U+10FFFF (F4); C0, C1, F5 to FF and a stray
    // continuation byte fall to the refusal below.
    unsigned lowest_second = 0x80;
    unsigned highest_second = 0xBF;
    if (byte < 0x80) {
      ++i;
      continue;
    } else if (byte >= 0xC2 && byte <= 0xDF) {
      length = 2;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      length = 3;
      if (byte == 0xE0) lowest_second = 0xA0;
      if (byte == 0xED) highest_second = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      length = 4;
      if (byte == 0xF0) lowest_second = 0x90;
      if (byte == 0xF4) highest_second = 0x8F;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused.
    if (i + static_cast<size_t>(length) > text.size()) return false;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      const unsigned low = k == 1 ? lowest_second : 0x80;
      const unsigned high = k == 1 ? highest_second : 0xBF;
      if (next < low || next > high) return false;
    }
    i += static_cast<size_t>(length);
  }
  return true;
}

std::string LineupError::Text() const {
  if (line == 0) return reason;
  return "阵容文件第 " + std::to_string(line) + " 行：" + reason;
}

std::optional<Lineup> ParseLineup(std::string_view text, LineupError& error) {
  auto fail = [&](int line, std::string reason) -> std::optional<Lineup> {
    error = {line, std::move(reason)};
    return std::nullopt;
  };
  // The mark is skipped only at the very start of the file.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  Lineup lineup;
  bool named = false;
  std::vector<bool> seen(kLineupSlotCount, false);
  int line_number = 0;
  size_t start = 0;
  // A final line end gives no extra empty line, since the loop stops at the text's end.
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view raw = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    // Each raw line is checked before trimming, so the error names the line that holds the bad
    // bytes.
    if (!IsUtf8(raw)) return fail(line_number, kLineupNotText);
    const std::string_view line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    const size_t gap = std::min(line.find_first_of(" \t"), line.size());
    const std::string_view first = line.substr(0, gap);
    const std::string_view rest = Trim(line.substr(gap));
    // A "name" line with nothing after it gives an empty name; blanks inside the name are kept.
    if (first == kNameWord) {
      if (named) return fail(line_number, "名称重复");
      named = true;
      lineup.name = std::string(rest);
      continue;
    }
    // A slot line must be exactly two words.
    if (rest.empty() || rest.find_first_of(" \t") != std::string_view::npos) {
      return fail(line_number, "应为“号位 角色”");
    }
    const std::optional<int> slot = SlotValue(first);
    if (!slot) {
      // Digits that are no valid slot value ("07", "123") get the range message; any other first
      // word gets the form message.
      if (IsAllDigits(first)) {
        return fail(line_number, "号位超出范围（0 到 19）：" + std::string(first));
      }
      return fail(line_number, "应为“号位 角色”");
    }
    if (*slot >= kLineupSlotCount) {
      return fail(line_number, "号位超出范围（0 到 19）：" + std::string(first));
    }
    if (rest != kOriginalRoleWord && !IsRoleKey(rest)) {
      return fail(line_number, "未知角色：" + std::string(rest));
    }
    if (seen[static_cast<size_t>(*slot)]) {
      return fail(line_number, "号位重复：" + std::string(first));
    }
    seen[static_cast<size_t>(*slot)] = true;
    lineup.slots.push_back({std::string(first), std::string(rest)});
  }
  if (lineup.slots.empty()) return fail(0, "阵容文件里没有号位");
  // Every slot kept here passed SlotValue, so the dereference holds; numeric order puts "9" before
  // "10".
  std::sort(lineup.slots.begin(), lineup.slots.end(), [](const LineupSlot& a, const LineupSlot& b) {
    return *SlotValue(a.slot_number) < *SlotValue(b.slot_number);
  });
  return lineup;
}

std::string FormatLineup(const Lineup& lineup) {
  std::string text =
      std::string(kByteOrderMark) + "# Orvanta 阵容：每行“号位 角色”，原版 为游戏自带的文件\r\n";
  // A name is one line: a line end in it would start another line.
  std::string name = lineup.name;
  // Each CR or LF becomes a blank, so the name stays on its own line.
  std::replace_if(
      name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  text += std::string(kNameWord) + " " + name + "\r\n";
  for (const LineupSlot& slot : lineup.slots) {
    text += slot.slot_number + " " + slot.role + "\r\n";
  }
  return text;
}

}  // namespace orvanta
