#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "game_folder/whereabouts.h"
#include "slots/role_list.h"
#include "slots/slot_states.h"

namespace orvanta {

/// One command of the menu, as the dispatcher takes it.
struct MenuCommand {
  std::string command;
  std::string argument;

  /// A swap or a restore: what the slots hold may differ afterwards.
  bool ChangesSlots() const;

  bool operator==(const MenuCommand&) const = default;
};

/// Where the keyboard is in the menu: its search box, its lists and its buttons.
enum class MenuPlace {
  /// The search box.
  kFilter,
  /// The role tiles.
  kTiles,
  /// The slot chips.
  kSlots,
  /// The restore button (恢复原版).
  kRestore,
  /// The swap button.
  kSwap,
  /// The button that opens the roles file (查看角色列表).
  kRolesFile,
  /// The button that starts the game (启动游戏).
  kStartGame,
  /// None of the menu's places.
  kElsewhere,
};

/// How many lines about where the tool stands a window has room for.
inline constexpr int kWhereaboutsLineRoom = 3;

/// The places Tab visits, in order; Shift+Tab goes the other way.
inline constexpr std::array<MenuPlace, 7> kTabOrder = {
    MenuPlace::kFilter, MenuPlace::kTiles,     MenuPlace::kSlots,    MenuPlace::kRestore,
    MenuPlace::kSwap,   MenuPlace::kRolesFile, MenuPlace::kStartGame};

/// The keys the menu answers to; the others (letters, arrows inside the tiles and slots) are the
/// toolkit's own.
enum class MenuKey {
  kEnter,
  /// Ctrl+Enter: swap, from anywhere.
  kCtrlEnter,
  kEscape,
  kDown,
  kPageDown,
  kHome,
  kTab,
  kShiftTab,
  /// Alt+R: restore the chosen slot, from anywhere.
  kRestore,
  /// Alt+L: open the roles file.
  kRolesFile,
  /// Alt+G: start the game.
  kStartGame,
};

/// A key as a window saw it go down, with the modifiers held: the keys the menu may answer to,
/// the others as kOther. Shift+Tab is kTab with Shift.
enum class KeyCap { kEnter, kEscape, kDown, kPageDown, kHome, kTab, kR, kL, kG, kOther };
struct KeyChord {
  KeyCap key = KeyCap::kOther;
  bool control = false;
  bool shift = false;
  bool alt = false;
  /// The logo key (Windows, Super, Meta), whose chords belong to the desktop.
  bool logo = false;
};

/// The menu's key that a chord is, the same on every window: Alt with R, L or G and nothing
/// else (Alt+Shift+R is none), Ctrl+Enter, Shift+Tab, and the other keys without a modifier;
/// nothing with the logo key held.
std::optional<MenuKey> MenuKeyOf(const KeyChord& chord);

/// Whether a notice takes a key press: only a fresh one. A key held down (`repeated`) that swapped
/// or restored never closes the notice, which would let it go on to the menu and act again.
inline bool NoticeTakesKey(bool repeated) { return !repeated; }

/// What a key did: whether the menu used it (the toolkit must then not), and the command it
/// sends, if any.
struct KeyOutcome {
  bool used = false;
  std::optional<MenuCommand> command;
};

/// The role menu without its drawing: the roles and slots it offers, the filter, what is chosen,
/// where the keyboard is, what each slot holds, what may be pressed and the commands it sends.
/// Its texts are MenuTexts'.
class MenuState {
 public:
  MenuState(std::vector<MenuRole> roles, std::vector<std::string> slot_numbers);

  const std::vector<MenuRole>& roles() const { return roles_; }
  const std::vector<std::string>& slot_numbers() const { return slot_numbers_; }
  const std::string& filter() const { return filter_; }
  MenuPlace place() const { return place_; }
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
  /// The keyboard went elsewhere by other means (a click).
  void SetPlace(MenuPlace place) { place_ = place; }
  /// The keyboard flow: filter → tiles → slots → swap button, each on Enter (Down and PageDown
  /// also leave the filter); Enter on a button presses it, so Enter on the swap button swaps;
  /// Ctrl+Enter swaps from anywhere; Escape empties the filter and goes back to it; Home in the
  /// slots chooses the named slot (the first slot when the game has none); Tab and Shift+Tab go
  /// round kTabOrder, past a button that cannot act now; Alt+R, Alt+L and Alt+G press the
  /// restore, roles file and start game buttons. A key held down (`repeated`) never does
  /// anything: what its first press would use is used up, so that the toolkit does not act on
  /// it either; the others go on to the toolkit.
  KeyOutcome PressKey(MenuKey key, bool repeated);
  /// Whether a place can have the keyboard: a button only while it can act.
  bool CanFocus(MenuPlace place) const;

  /// What each slot holds, in the order of slot_numbers(); a list of another length is taken
  /// as not known.
  void SetSlotStates(std::vector<SlotState> states);
  /// The slots' content is being looked at again (after a swap or restore).
  void ForgetSlotStates() { slot_states_.clear(); }
  /// Null while not known.
  const SlotState* slot_state(std::size_t slot) const;
  /// Whether 应用阵容… may be pressed: in a game folder, no command under way.
  bool CanApplyLineup() const { return ShowsSlotContents() && !busy(); }
  /// Whether 保存阵容… may be pressed: that, with what the slots hold known.
  bool CanSaveLineup() const { return CanApplyLineup() && !slot_states_.empty(); }
  /// What each slot holds as last looked at; empty while not known.
  const std::vector<SlotState>& slot_states() const { return slot_states_; }

  bool CanSwap() const;
  /// When the chosen slot is known to hold something other than its original.
  bool CanRestore() const;
  static MenuCommand OpenRolesFileCommand();
  static MenuCommand StartGameCommand();
  /// What a button sends when it is pressed (a click, Space, Enter): none for a place that is not
  /// a button, or for a button that cannot act now.
  std::optional<MenuCommand> ButtonCommand(MenuPlace button) const;

  /// How the last command ended: the window shows why it stopped until the next one ends.
  void SetLastResult(CommandResult result) { last_result_ = std::move(result); }
  const CommandResult& last_result() const { return last_result_; }
  /// Whether a command runs now: the reason line says so until it ends.
  void SetBusy(bool busy) { busy_ = busy; }
  bool busy() const { return busy_; }

  /// Where the tool stands (the game folder, the library, the rights to write). Until it is
  /// known nothing is held back: the slots are looked at and every role can be swapped.
  void SetWhereabouts(Whereabouts whereabouts) { whereabouts_ = std::move(whereabouts); }
  const std::optional<Whereabouts>& whereabouts() const { return whereabouts_; }
  /// The slots of another game folder: what they hold is not known, the first is chosen.
  void SetSlotNumbers(std::vector<std::string> slot_numbers);
  /// Whether the slots are looked at and shown with what they hold: not outside a game folder.
  bool ShowsSlotContents() const;
  /// Whether the library has the role's model files, so that it can be swapped.
  bool IsAvailable(std::size_t role) const;
  /// Whether "全部恢复原版" is offered: some slot is known to hold anything but the game's own.
  bool CanRestoreAll() const;
  /// The lines about where the tool stands, each with its button, at most `room` of them: when
  /// there are more, problems go before warnings and warnings before the rest, each kind in
  /// its order.
  std::vector<WhereaboutsLine> WhereaboutsLines(std::size_t room) const;
  /// The slots the last look found to hold files of another program (未知), in their order.
  std::vector<std::string> UnknownSlots() const;

  /// Whether the slot is the named one, whose name and portrait change too.
  bool IsNamedSlot(std::size_t slot) const;
  /// The role whose picture the preview shows: the chosen one; none while the filter finds no
  /// role, and the preview then shows no picture at all.
  std::optional<std::size_t> PreviewRole() const { return chosen_role(); }

 private:
  std::optional<MenuCommand> SwapCommand() const;
  std::optional<MenuCommand> RestoreCommand() const;
  /// PressKey for a fresh press.
  KeyOutcome Press(MenuKey key);
  /// The next place Tab (or Shift+Tab, `backwards`) goes to from the current one.
  MenuPlace TabTarget(bool backwards) const;
  std::optional<std::size_t> FirstShown() const;

  std::vector<MenuRole> roles_;
  std::vector<std::string> slot_numbers_;
  std::vector<SlotState> slot_states_;
  std::vector<bool> shown_;
  std::string filter_;
  std::optional<std::size_t> chosen_role_;
  std::optional<std::size_t> chosen_slot_;
  MenuPlace place_ = MenuPlace::kFilter;
  CommandResult last_result_;
  bool busy_ = false;
  std::optional<Whereabouts> whereabouts_;
};

}  // namespace orvanta
