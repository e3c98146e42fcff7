/*
 * Finds the game's slot numbers from the names of its model files. Each non-folder entry named
 * "p", then digits, then ".pos" (letter case ignored) gives its digits as written. The list is
 * sorted by numeric value, exact repeats are dropped, and a default run numbered from 0 is used
 * when nothing is found.
 */
#include "slots/game_slots.h"

#include <algorithm>
#include <string_view>

#include "data/game_layout.h"
#include "slots/role_list.h"

namespace orvanta {
namespace {

bool IsSlotModelName(const std::string& name) {
  constexpr std::string_view kEnding = ".pos";
  // At least six characters, so at least one digit sits between the "p" and the four-character
  // ending; "p.pos" is refused.
  if (name.size() < 2 + kEnding.size() || FoldAscii(name[0]) != 'p') return false;
  for (size_t i = 0; i < kEnding.size(); ++i) {
    if (FoldAscii(name[name.size() - kEnding.size() + i]) != kEnding[i]) return false;
  }
  return std::all_of(name.begin() + 1, name.end() - kEnding.size(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// The number without its leading zeros.
std::string_view NumberValue(std::string_view digits) {
  const size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

}  // namespace

std::vector<std::string> ListGameSlots(FileSystem& files) {
  std::vector<std::string> slot_numbers;
  std::vector<FolderEntry> entries;
  try {
    entries = files.ListFolder(kGameModelFolder);
  } catch (const OperationError&) {
    // No slot files to go by: the default slots below.
  }
  for (const FolderEntry& entry : entries) {
    if (!entry.is_folder && IsSlotModelName(entry.name)) {
      // Drops the "p" and the ending: "P07.POS" (7 characters) gives substr(1, 2), which is "07".
      slot_numbers.push_back(entry.name.substr(1, entry.name.size() - 5));
    }
  }
  // Numeric order; among numbers written with leading zeros, the shorter text first.
  std::sort(slot_numbers.begin(), slot_numbers.end(),
            [](const std::string& a, const std::string& b) {
              const std::string_view va = NumberValue(a);
              const std::string_view vb = NumberValue(b);
              if (va.size() != vb.size()) return va.size() < vb.size();
              if (va != vb) return va < vb;
              // Example: "10", "07" and "7" sort as "7", "07", "10". The values "7" and "7" are
              // shorter than "10", and on equal value the shorter text comes first.
              return a.size() != b.size() ? a.size() < b.size() : a < b;
            });
  // Only identical texts are repeats, such as "3" from both "p3.pos" and "P3.POS"; "07" and "7"
  // both stay.
  slot_numbers.erase(std::unique(slot_numbers.begin(), slot_numbers.end()), slot_numbers.end());
  if (slot_numbers.empty()) {
    for (int i = 0; i < kDefaultSlotCount; ++i) slot_numbers.push_back(std::to_string(i));
  }
  return slot_numbers;
}

}  // namespace orvanta
