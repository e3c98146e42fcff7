/*
 * Builds every text the role menu shows by reading a MenuState at the moment of the call, so each
 * text follows the latest filter, choices, slot states and last result. The slot texts are built
 * up in layers: SlotNumberText and SlotContentText make SlotChipText, and SlotsLine joins the
 * chips of all slots in order. Slot contents name a role by the menu's own shown name first and by
 * the role table only after that (RoleName). The methods that use both the chosen role and the
 * chosen slot read them only after CanSwap returns true.
 */
#include "menu/menu_texts.h"

#include "data/game_layout.h"
#include "data/role_names.h"
#include "game_folder/whereabouts.h"
#include "game_folder/whereabouts_texts.h"
#include "menu/menu_state.h"
#include "slots/role_list.h"

namespace orvanta {

std::string MenuTexts::PreviewName() const {
  const std::optional<std::size_t> role = state_.chosen_role();
  // When no role is chosen (the filter shows none), the text falls back to kNoRoleFound instead of
  // indexing roles().
  return role ? state_.roles()[*role].shown_name : kNoRoleFound;
}

std::string MenuTexts::PreviewKey() const {
  const std::optional<std::size_t> chosen = state_.chosen_role();
  if (!chosen) return kNoRoleFoundHint;
  const MenuRole& role = state_.roles()[*chosen];
  // A role without a portrait keeps its key with kNoPortraitMark after it, e.g. "p3" becomes "p3 ·
  // 无头像".
  return role.has_portrait ? role.key : role.key + kNoPortraitMark;
}

std::string MenuTexts::SwapButtonText() const {
  const std::optional<std::size_t> slot = state_.chosen_slot();
  // With slot "4" chosen, kSwapButton fills to "替换到 4 号位"; with no slot chosen, the plain
  // kSwapButtonNoSlot is used.
  return slot ? FillText(kSwapButton, {state_.slot_numbers()[*slot]}) : kSwapButtonNoSlot;
}

std::string MenuTexts::ChoiceSummary() const {
  // Both chosen indices are dereferenced only past this check.
  if (!state_.CanSwap()) return std::string();
  return FillText(kChoiceSummary, {state_.roles()[*state_.chosen_role()].shown_name,
                                   state_.slot_numbers()[*state_.chosen_slot()]});
}

std::string MenuTexts::SwapWarning() const {
  // There is no warning until the whereabouts are known, because SwapPreviewWarning is given them.
  if (!state_.whereabouts() || !state_.CanSwap()) return std::string();
  return SwapPreviewWarning(*state_.whereabouts(), state_.roles()[*state_.chosen_role()],
                            state_.slot_numbers()[*state_.chosen_slot()]);
}

std::string MenuTexts::ShownCountText() const {
  return FillText(kShownCount,
                  {std::to_string(state_.shown_count()), std::to_string(state_.roles().size())});
}

std::string MenuTexts::SlotNumberText(std::size_t slot) const {
  const std::string& number = state_.slot_numbers()[slot];
  // Only the named slot gets the star, e.g. "0" becomes "0★".
  return state_.IsNamedSlot(slot) ? number + kNamedSlotMark : number;
}

std::string MenuTexts::SlotContentText(std::size_t slot) const {
  // Outside a game folder every chip says kNoGameSlotContent, before any slot state is consulted.
  if (!state_.ShowsSlotContents()) return kNoGameSlotContent;
  const SlotState* held = state_.slot_state(slot);
  // Null means the look has not finished yet, or the states were forgotten when a command started,
  // so the chip shows the pending mark.
  if (held == nullptr) return kPendingContent;
  switch (held->content) {
    case SlotContent::kOriginal:
      return kOriginalContent;
    case SlotContent::kRole:
      // A slot holding a role is named by the first key in same_roles.
      return RoleName(held->same_roles.front());
    case SlotContent::kUnknown:
      // An unknown slot that names an incomplete role shows that role; any other unknown slot
      // falls through to the generic text below.
      if (!held->incomplete_role.empty()) {
        return FillText(kIncompleteRoleContent, {held->incomplete_role});
      }
      break;
  }
  // Without a library no role can be told from another tool's files.
  const std::optional<Whereabouts>& whereabouts = state_.whereabouts();
  // Whereabouts that are not yet known count as having a library, so the slot shows
  // kUnknownContent until they say otherwise.
  return whereabouts && !whereabouts->library_present ? kNoLibrarySlotContent : kUnknownContent;
}

std::string MenuTexts::SlotChipText(std::size_t slot) const {
  return FillText(kSlotChip, {SlotNumberText(slot), SlotContentText(slot)});
}

std::string MenuTexts::SlotToolTip(std::size_t slot) const {
  return state_.IsNamedSlot(slot) ? kNamedSlotToolTip
                                  : FillText(kSlotToolTip, {state_.slot_numbers()[slot]});
}

std::string MenuTexts::ChosenSlotText() const {
  const std::optional<std::size_t> slot = state_.chosen_slot();
  if (!slot) return std::string();
  const std::string& number = state_.slot_numbers()[*slot];
  const SlotState* held = state_.slot_state(*slot);
  // This is checked before held, so outside a game folder the line never shows as pending.
  if (!state_.ShowsSlotContents()) return FillText(kSlotHolds, {number, kNoGameSlotContent});
  if (held == nullptr) return FillText(kSlotHoldsPending, {number});
  std::string content = SlotContentText(*slot);
  // In this longer line the chip's no-library text is replaced by kNoLibrarySlotDetail.
  if (content == kNoLibrarySlotContent) content = kNoLibrarySlotDetail;
  // An original slot that also matches a library role names that role, e.g. "原版（同 p3 萧安）", instead
  // of the plain original text.
  if (held->content == SlotContent::kOriginal && !held->same_roles.empty()) {
    const std::string& key = held->same_roles.front();
    content = FillText(kOriginalSameAsRole, {key, RoleName(key)});
  }
  return FillText(kSlotHolds, {number, content});
}

std::string MenuTexts::RoleToolTip(std::size_t role) const {
  const MenuRole& shown = state_.roles()[role];
  // Roles that the library cannot swap get kRoleUnavailable, filled with the same name and key.
  return FillText(state_.IsAvailable(role) ? kRoleToolTip : kRoleUnavailable,
                  {shown.shown_name, shown.key});
}

std::string MenuTexts::StopReasonText() const {
  // While a command runs, the busy line hides whatever the last result said.
  if (state_.busy()) return kBusyLine;
  const CommandResult& last = state_.last_result();
  std::string said;
  // A finished command shows its reason as it is and a stopped one shows it inside kStopReason;
  // any other outcome says nothing.
  if (last.outcome == CommandOutcome::kDone) {
    said = last.reason;
  } else if (last.outcome == CommandOutcome::kStopped) {
    said = FillText(kStopReason, {last.reason});
  }
  // The closed game first: the player looks for it, and whatever follows still reads whole.
  if (!last.closed_running_game) return said;
  // With no reason of its own, the closed-game sentence stands alone, without a separator after
  // it.
  return said.empty() ? kClosedRunningGame
                      : kClosedRunningGame + std::string(kReasonSeparator) + said;
}

std::string MenuTexts::SlotsLine() const {
  std::string line = kSlotsLinePrefix;
  for (std::size_t slot = 0; slot < state_.slot_numbers().size(); ++slot) {
    // The separator goes before every chip except the first, so two slots give "slots: A | B".
    if (slot > 0) line += kSlotsLineSeparator;
    line += SlotChipText(slot);
  }
  return line;
}

std::string MenuTexts::RoleName(const std::string& key) const {
  // A linear scan: the menu's shown name wins, and only a key the menu does not offer falls back
  // to ShownRoleName.
  for (const MenuRole& role : state_.roles()) {
    if (role.key == key) return role.shown_name;
  }
  return ShownRoleName(key);
}

}  // namespace orvanta
