/*
 * Converts between slot states and lineups. It builds a lineup from the slots' looked-at states,
 * reads a lineup file as text, and lists what applying a lineup would change in each slot, in the
 * words of the slot's chip. slot_numbers and states are parallel vectors: entry i of one belongs
 * to entry i of the other.
 */
#include "lineups/lineups.h"

#include <algorithm>

#include "commands/dispatcher.h"
#include "data/fill_text.h"
#include "data/role_names.h"
#include "host/code_page_936.h"
#include "slots/slot_states.h"

namespace orvanta {
namespace {

std::string RoleName(const std::string& key) {
  // The name starts as the key, so it stays the key unless LookupRoleName writes a name into it.
  std::string name = key;
  LookupRoleName(key, name);
  return name;
}

// What the slot holds, as its chip says it.
std::string ContentText(const SlotState& state) {
  switch (state.content) {
    case SlotContent::kOriginal:
      return kOriginalContent;
    case SlotContent::kRole:
      // Expects a role state to name at least one role in same_roles; the first one is shown.
      return RoleName(state.same_roles.front());
    case SlotContent::kUnknown:
      // An unknown slot that is partly a role names that role; any other unknown slot falls
      // through to kUnknownContent.
      if (!state.incomplete_role.empty()) {
        return FillText(kIncompleteRoleContent, {state.incomplete_role});
      }
      break;
  }
  return kUnknownContent;
}

}  // namespace

std::optional<Lineup> LineupFromSlots(const std::string& name,
                                      const std::vector<std::string>& slot_numbers,
                                      const std::vector<SlotState>& states, std::string& refusal) {
  // A size mismatch means the states were not looked at for these numbers.
  if (states.size() != slot_numbers.size()) {
    refusal = kSlotsNotLookedAt;
    return std::nullopt;
  }
  Lineup lineup{name, {}};
  for (size_t i = 0; i < slot_numbers.size(); ++i) {
    LineupError ignored;
    // Only the numbers a lineup can hold, written as it writes them.
    if (!ParseLineup(slot_numbers[i] + " " + kOriginalRoleWord, ignored)) continue;
    const SlotState& state = states[i];
    // One unknown slot refuses the whole lineup and names that slot.
    if (state.content == SlotContent::kUnknown) {
      refusal = FillText(kUnknownSlotNotSaved, {slot_numbers[i], kUnknownContent});
      return std::nullopt;
    }
    lineup.slots.push_back({slot_numbers[i], state.content == SlotContent::kOriginal
                                                 ? std::string(kOriginalRoleWord)
                                                 : state.same_roles.front()});
  }
  // If no slot was usable, the refusal is the same as for a size mismatch.
  if (lineup.slots.empty()) {
    refusal = kSlotsNotLookedAt;
    return std::nullopt;
  }
  return lineup;
}

std::optional<std::string> ReadLineupFile(FileSystem& files, const std::string& path,
                                          std::string& refusal) {
  try {
    // However large the file, no more than a piece beyond the bound is read.
    BoundedRead read = ReadFileUpTo(files, path, kLargestLineupFile);
    // An oversized file is refused rather than cut short.
    if (read.cut) {
      refusal = FillText(kLineupFileTooLarge, {path});
      return std::nullopt;
    }
    // UTF-8 is kept as it is. Otherwise the bytes are decoded strictly as code page 936, and if
    // that fails too the raw bytes are returned unchanged.
    if (IsUtf8(read.bytes)) return std::move(read.bytes);
    std::optional<std::string> decoded = DecodeCodePage936Strictly(read.bytes);
    return decoded ? std::move(*decoded) : std::move(read.bytes);
  } catch (const OperationError& failure) {
    refusal = FailureNotice(failure);
    return std::nullopt;
  }
}

std::string LineupChange::Text() const { return FillText(kLineupChange, {slot_number, from, to}); }

std::vector<LineupChange> PreviewLineup(const Lineup& lineup,
                                        const std::vector<std::string>& slot_numbers,
                                        const std::vector<SlotState>& states) {
  std::vector<LineupChange> changes;
  for (const LineupSlot& slot : lineup.slots) {
    const bool original = slot.role == kOriginalRoleWord;
    const std::string to = original ? std::string(kOriginalContent) : RoleName(slot.role);
    const auto found = std::find(slot_numbers.begin(), slot_numbers.end(), slot.slot_number);
    // When the number is absent, index equals slot_numbers.size(), and the next check treats it as
    // not found.
    const size_t index = static_cast<size_t>(found - slot_numbers.begin());
    if (found == slot_numbers.end() || index >= states.size()) {
      // A slot that was not looked at is listed as changing from unknown.
      changes.push_back({slot.slot_number, kUnknownContent, to});
      continue;
    }
    const SlotState& state = states[index];
    const bool same =
        original ? state.content == SlotContent::kOriginal : HoldsRole(state, slot.role);
    // Only slots that differ are listed, in the lineup's own order.
    if (!same) changes.push_back({slot.slot_number, ContentText(state), to});
  }
  return changes;
}

}  // namespace orvanta
