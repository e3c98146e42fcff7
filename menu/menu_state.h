#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "menu/role_list.h"
#include "menu/slot_states.h"

namespace orvanta {

/// One command of the menu, as the dispatcher takes it.
struct MenuCommand {
  std::string command;
  std::string argument;

  /// A swap or a restore: what the slots hold may differ afterwards.
  bool ChangesSlots() const;

  bool operator==(const MenuCommand&) const = default;
};

/// Where the keyboard is in the menu.
enum class MenuStage {
  /// The search box.
  kFilter,
  /// The role tiles.
  kTiles,
  /// The slot chips.
  kSlots,
  /// The swap button.
  kSwap,
  /// Any other button.
  kElsewhere,
};

/// The keys the menu's flow answers to; the others (letters, arrows inside the tiles and slots)
/// are the toolkit's own.
enum class MenuKey {
  kEnter,
  /// Ctrl+Enter: swap, from anywhere.
  kCtrlEnter,
  kEscape,
  kDown,
  kPageDown,
  kHome,
  /// Alt+R: restore the chosen slot, from anywhere.
  kRestore,
};

/// What a key did: whether the menu used it (the toolkit must then not), and the command it
/// sends, if any.
struct KeyOutcome {
  bool used = false;
  std::optional<MenuCommand> command;
};

/// The role menu without its drawing: the roles and slots it offers, the filter, what is chosen,
/// where the keyboard is, what each slot holds, the commands it sends and every text it shows.
class MenuState {
 public:
  MenuState(std::vector<MenuRole> roles, std::vector<std::string> slot_numbers);

  const std::vector<MenuRole>& roles() const { return roles_; }
  const std::vector<std::string>& slot_numbers() const { return slot_numbers_; }
  const std::string& filter() const { return filter_; }
  MenuStage stage() const { return stage_; }
  bool IsShown(std::size_t role) const { return shown_[role]; }
  std::size_t shown_count() const;
  /// The chosen role: always one the filter shows, none when it shows none.
  std::optional<std::size_t> chosen_role() const;
  std::optional<std::size_t> chosen_slot() const { return chosen_slot_; }

  /// The filter's new text: a non-empty filter chooses its first match; an empty one keeps the
  /// chosen role.
  void SetFilter(std::string filter);
  /// Ignored for a role the filter hides.
  void ChooseRole(std::size_t role);
  void ChooseSlot(std::size_t slot);
  /// The keyboard went elsewhere by other means (a click, Tab).
  void SetStage(MenuStage stage) { stage_ = stage; }
  /// The keyboard flow: filter → tiles → slots → swap button, each on Enter (Down and PageDown
  /// also leave the filter); Enter on the swap button and Ctrl+Enter anywhere swap; Escape
  /// empties the filter and goes back to it; Home in the slots chooses the named slot 0 (the
  /// first slot when the game has no 0); Alt+R restores the chosen slot.
  KeyOutcome PressKey(MenuKey key);

  /// What each slot holds, in the order of slot_numbers(); a list of another length is taken
  /// as not known.
  void SetSlotStates(std::vector<SlotState> states);
  /// The slots' content is being looked at again (after a swap or restore).
  void ForgetSlotStates() { slot_states_.clear(); }
  /// Null while not known.
  const SlotState* slot_state(std::size_t slot) const;

  bool CanSwap() const;
  /// When the chosen slot is known to hold something other than its original.
  bool CanRestore() const;
  std::optional<MenuCommand> SwapCommand() const;
  std::optional<MenuCommand> RestoreCommand() const;
  static MenuCommand OpenRolesFileCommand();
  static MenuCommand StartGameCommand();

  // The texts shown, UTF-8.
  /// The chosen role's name, or that none was found.
  std::string PreviewName() const;
  /// The chosen role's key (marked when it has no portrait), or a hint.
  std::string PreviewKey() const;
  std::string SwapButtonText() const;
  /// "阿卡丽  →  p0"; empty when nothing can be swapped.
  std::string ChoiceSummary() const;
  std::string ShownCountText() const;
  /// "3 · 萧安"; the named slot carries a star ("0★ · 原版").
  std::string SlotChipText(std::size_t slot) const;
  /// The number part of a chip ("0★", "3").
  std::string SlotNumberText(std::size_t slot) const;
  /// The content part of a chip: a role's name, "原版", "未知", or "…" while not known.
  std::string SlotContentText(std::size_t slot) const;
  std::string SlotToolTip(std::size_t slot) const;
  /// What the chosen slot holds now: "3 号位现在是：萧安".
  std::string ChosenSlotText() const;
  std::string RoleToolTip(std::size_t role) const;

 private:
  std::optional<std::size_t> FirstShown() const;
  std::string RoleName(const std::string& key) const;

  std::vector<MenuRole> roles_;
  std::vector<std::string> slot_numbers_;
  std::vector<SlotState> slot_states_;
  std::vector<bool> shown_;
  std::string filter_;
  std::optional<std::size_t> chosen_role_;
  std::optional<std::size_t> chosen_slot_;
  MenuStage stage_ = MenuStage::kFilter;
};

/// The name of the role with this key in the role table, trimmed for showing; the key itself
/// when the table has no such role.
std::string ShownRoleName(const std::string& key);

/// One line of the slots' listing: number, state word, role key and name, separated by tabs
/// ("3\t角色\tp25\t阿卡丽", "1\t原版\t-\t-", "2\t原版\tp2\t铁胡子", "4\t未知\t-\t-").
std::string SlotListingLine(const std::string& slot_number, const SlotState& state);

}  // namespace orvanta
