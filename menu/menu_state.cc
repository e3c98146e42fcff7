/*
 * Keeps the role menu's rules apart from any window: which roles the filter shows, which role and
 * slot are chosen, which place has the keyboard, and which command a key or button asks for.
 * MenuKeyOf turns a key chord into a menu key, and PressKey then moves the place, the choice or
 * the filter and may return a MenuCommand for the caller to run. Slot states given through
 * SetSlotStates, together with the whereabouts_, decide which buttons can take the keyboard and be
 * used. A chosen role that the filter hides counts as no choice, so every command check goes
 * through chosen_role().
 */
#include "menu/menu_state.h"

#include <algorithm>
#include <span>
#include <utility>

#include "commands/dispatcher.h"
#include "data/fill_text.h"
#include "data/game_layout.h"
#include "game_folder/whereabouts_texts.h"
#include "slots/changed_slots.h"

namespace orvanta {

// Every command except opening the roles file and starting the game is taken to change the slots.
bool MenuCommand::ChangesSlots() const {
  return command != kOpenRolesFileCommand && command != kStartGameCommand;
}

// A chord with two or more modifiers, or with the logo key, maps to no menu key; otherwise its
// single modifier picks the table. For example, Alt+R gives kRestore, while Control+R finds
// nothing in its table and gives none.
std::optional<MenuKey> MenuKeyOf(const KeyChord& chord) {
  // The key alone; with Alt alone; with Control alone; with Shift alone.
  constexpr std::pair<KeyCap, MenuKey> kPlain[] = {
      {KeyCap::kEnter, MenuKey::kEnter}, {KeyCap::kEscape, MenuKey::kEscape},
      {KeyCap::kDown, MenuKey::kDown},   {KeyCap::kPageDown, MenuKey::kPageDown},
      {KeyCap::kHome, MenuKey::kHome},   {KeyCap::kTab, MenuKey::kTab}};
  constexpr std::pair<KeyCap, MenuKey> kWithAlt[] = {{KeyCap::kR, MenuKey::kRestore},
                                                     {KeyCap::kL, MenuKey::kRolesFile},
                                                     {KeyCap::kG, MenuKey::kStartGame}};
  constexpr std::pair<KeyCap, MenuKey> kWithControl[] = {{KeyCap::kEnter, MenuKey::kCtrlEnter}};
  constexpr std::pair<KeyCap, MenuKey> kWithShift[] = {{KeyCap::kTab, MenuKey::kShiftTab}};
  const int modifiers = int{chord.alt} + int{chord.control} + int{chord.shift};
  if (modifiers > 1 || chord.logo) return std::nullopt;
  using Table = std::span<const std::pair<KeyCap, MenuKey>>;
  const Table table = chord.alt       ? Table(kWithAlt)
                      : chord.control ? Table(kWithControl)
                      : chord.shift   ? Table(kWithShift)
                                      : Table(kPlain);
  for (const auto& [cap, key] : table) {
    if (cap == chord.key) return key;
  }
  return std::nullopt;
}

// Every role starts out shown, so the first role, if there is one, is chosen; an empty slot list
// leaves no slot chosen.
MenuState::MenuState(std::vector<MenuRole> roles, std::vector<std::string> slot_numbers)
    : roles_(std::move(roles)),
      slot_numbers_(std::move(slot_numbers)),
      shown_(roles_.size(), true) {
  chosen_role_ = FirstShown();
  if (!slot_numbers_.empty()) chosen_slot_ = 0;
}

std::size_t MenuState::shown_count() const {
  return static_cast<std::size_t>(std::count(shown_.begin(), shown_.end(), true));
}

// The stored choice survives while the filter hides it, so emptying the filter can bring it back;
// while it is hidden it reads as none.
std::optional<std::size_t> MenuState::chosen_role() const {
  if (chosen_role_ && shown_[*chosen_role_]) return chosen_role_;
  return std::nullopt;
}

std::optional<std::size_t> MenuState::FirstShown() const {
  auto first = std::find(shown_.begin(), shown_.end(), true);
  if (first == shown_.end()) return std::nullopt;
  return static_cast<std::size_t>(first - shown_.begin());
}

void MenuState::SetFilter(std::string filter) {
  filter_ = std::move(filter);
  for (std::size_t i = 0; i < roles_.size(); ++i) {
    shown_[i] = RoleMatchesFilter(roles_[i].key, roles_[i].name, filter_);
  }
  // Typing chooses the first match; emptying the filter keeps the role chosen before.
  if (!TrimBlanks(filter_).empty() || !chosen_role()) chosen_role_ = FirstShown();
}

void MenuState::ChooseRole(std::size_t role) {
  // A role that is out of range or hidden is ignored, and the earlier choice stays.
  if (role < roles_.size() && shown_[role]) chosen_role_ = role;
}

void MenuState::ChooseSlot(std::size_t slot) {
  if (slot < slot_numbers_.size()) chosen_slot_ = slot;
}

// A held-down key never moves anything or sends a command; it only reports whether a fresh press
// would be used, so the toolkit still leaves it alone. For example, a repeated Ctrl+Enter returns
// used with no command, so holding it cannot swap twice.
KeyOutcome MenuState::PressKey(MenuKey key, bool repeated) {
  if (!repeated) return Press(key);
  // What a fresh press would use, tried on a copy and left there.
  MenuState fresh = *this;
  return {fresh.Press(key).used, std::nullopt};
}

// An empty outcome means unused with no command, which leaves the key to the toolkit.
KeyOutcome MenuState::Press(MenuKey key) {
  switch (key) {
    // The command keys count as used even when their command is empty because the swap or restore
    // cannot be done now.
    case MenuKey::kCtrlEnter:
      return {true, SwapCommand()};
    case MenuKey::kRestore:
      return {true, RestoreCommand()};
    case MenuKey::kRolesFile:
      return {true, OpenRolesFileCommand()};
    case MenuKey::kStartGame:
      return {true, StartGameCommand()};
    case MenuKey::kEscape:
      // Escape in an empty filter that already has the keyboard is left to the toolkit; from
      // anywhere else it clears the filter and returns to it.
      if (place_ == MenuPlace::kFilter && filter_.empty()) return {};
      SetFilter(std::string());
      place_ = MenuPlace::kFilter;
      return {true, std::nullopt};
    case MenuKey::kDown:
    case MenuKey::kPageDown:
      if (place_ != MenuPlace::kFilter) return {};
      place_ = MenuPlace::kTiles;
      return {true, std::nullopt};
    case MenuKey::kHome: {
      if (place_ != MenuPlace::kSlots || slot_numbers_.empty()) return {};
      // Home in the slot list jumps to the slot numbered kNamedSlot, or to the first slot when no
      // slot has that number.
      auto named = std::find(slot_numbers_.begin(), slot_numbers_.end(), kNamedSlot);
      chosen_slot_ = named == slot_numbers_.end()
                         ? 0
                         : static_cast<std::size_t>(named - slot_numbers_.begin());
      return {true, std::nullopt};
    }
    case MenuKey::kTab:
    case MenuKey::kShiftTab:
      place_ = TabTarget(key == MenuKey::kShiftTab);
      return {true, std::nullopt};
    case MenuKey::kEnter:
      // Enter walks from the filter to the tiles, then the slots, then the swap button; a step
      // that lacks a chosen role or slot is left unused.
      switch (place_) {
        case MenuPlace::kFilter:
          place_ = MenuPlace::kTiles;
          return {true, std::nullopt};
        case MenuPlace::kTiles:
          if (!chosen_role()) return {};
          place_ = MenuPlace::kSlots;
          return {true, std::nullopt};
        case MenuPlace::kSlots:
          if (!chosen_slot_) return {};
          place_ = MenuPlace::kSwap;
          return {true, std::nullopt};
        case MenuPlace::kRestore:
        case MenuPlace::kSwap:
        case MenuPlace::kRolesFile:
        case MenuPlace::kStartGame:
          // On a button, Enter sends that button's command, which may be none.
          return {true, ButtonCommand(place_)};
        case MenuPlace::kElsewhere:
          return {};
      }
  }
  return {};
}

// Restore and Swap can take the keyboard only while they are usable, kElsewhere never can, and
// every other place always can.
bool MenuState::CanFocus(MenuPlace place) const {
  switch (place) {
    case MenuPlace::kRestore:
      return CanRestore();
    case MenuPlace::kSwap:
      return CanSwap();
    case MenuPlace::kElsewhere:
      return false;
    default:
      return true;
  }
}

MenuPlace MenuState::TabTarget(bool backwards) const {
  const auto count = static_cast<std::ptrdiff_t>(kTabOrder.size());
  const auto at = std::find(kTabOrder.begin(), kTabOrder.end(), place_);
  // From a place outside the order, Tab goes to its first place and Shift+Tab to its last.
  std::ptrdiff_t index = at != kTabOrder.end() ? at - kTabOrder.begin() : backwards ? count : -1;
  for (std::ptrdiff_t step = 0; step < count; ++step) {
    // Adding count - 1 steps back by one without a negative remainder; for example, from 0 with
    // count 5 it gives 4. If no place in the order can take the keyboard, the place stays as it
    // is.
    index = (index + (backwards ? count - 1 : 1)) % count;
    if (CanFocus(kTabOrder[static_cast<std::size_t>(index)])) {
      return kTabOrder[static_cast<std::size_t>(index)];
    }
  }
  return place_;
}

void MenuState::SetSlotStates(std::vector<SlotState> states) {
  slot_states_ = std::move(states);
  // A state list whose length differs from the slot numbers is dropped whole, so slot_state then
  // reports nothing known for any slot.
  if (slot_states_.size() != slot_numbers_.size()) slot_states_.clear();
}

const SlotState* MenuState::slot_state(std::size_t slot) const {
  return slot < slot_states_.size() ? &slot_states_[slot] : nullptr;
}

bool MenuState::CanSwap() const {
  if (!chosen_role() || !chosen_slot_) return false;
  // Without whereabouts, any chosen role and slot can be swapped; with them, CanSwapRole decides.
  return !whereabouts_ ||
         CanSwapRole(*whereabouts_, roles_[*chosen_role()].key, slot_numbers_[*chosen_slot_]);
}

void MenuState::SetSlotNumbers(std::vector<std::string> slot_numbers) {
  slot_numbers_ = std::move(slot_numbers);
  // The old states were indexed by the old slot list, so they are dropped and the first slot is
  // chosen.
  slot_states_.clear();
  chosen_slot_.reset();
  if (!slot_numbers_.empty()) chosen_slot_ = 0;
}

bool MenuState::ShowsSlotContents() const {
  return !whereabouts_ || orvanta::ShowsSlotContents(*whereabouts_);
}

// Expects a valid role index; a role is unavailable only while its key is listed in
// unavailable_roles.
bool MenuState::IsAvailable(std::size_t role) const {
  if (!whereabouts_) return true;
  const std::vector<std::string>& missing = whereabouts_->unavailable_roles;
  return std::find(missing.begin(), missing.end(), roles_[role].key) == missing.end();
}

bool MenuState::CanRestoreAll() const {
  // Restore-all needs slot contents to be shown and at least one slot that ChangedSlots reports.
  return ShowsSlotContents() && !ChangedSlots(slot_numbers_, slot_states_).empty();
}

std::vector<std::string> MenuState::UnknownSlots() const {
  std::vector<std::string> unknown;
  for (std::size_t slot = 0; slot < slot_states_.size(); ++slot) {
    if (slot_states_[slot].content == SlotContent::kUnknown) unknown.push_back(slot_numbers_[slot]);
  }
  return unknown;
}

// Passing room 2 with lines ranked info (3), problem (0) and a found game outside a game folder
// (1) keeps the problem and the found game, shown in their original order.
std::vector<WhereaboutsLine> MenuState::WhereaboutsLines(std::size_t room) const {
  if (!whereabouts_) return {};
  std::vector<WhereaboutsLine> lines = orvanta::WhereaboutsLines(*whereabouts_);
  // Slots another program wrote: their current files can become their originals.
  if (const std::vector<std::string> unknown = UnknownSlots();
      ShowsSlotContents() && !unknown.empty()) {
    WhereaboutsLine line;
    line.level = WhereaboutsLevel::kWarning;
    line.text = FillText(kWhereaboutsUnknownSlots, {FillIn("{}", unknown)});
    // After an update of the game, the kept originals may be the old version's.
    if (whereabouts_->game_updated) {
      line.text = FillText(kWhereaboutsGameUpdated, {std::to_string(unknown.size())});
    }
    line.action = WhereaboutsAction::kAdoptUnknownSlots;
    line.action_text = kAdoptUnknownAction;
    lines.push_back(std::move(line));
  }
  if (lines.size() <= room) return lines;
  // Keeps the most important, in their order: problems (a missing library among them), the
  // found games outside a game folder (the way to open one), warnings, where things are, then the
  // other found games beside an open one, as the game folder's picker still reaches them.
  const bool in_game_folder = whereabouts_->is_game_folder;
  const auto rank = [in_game_folder](const WhereaboutsLine& line) {
    if (line.action == WhereaboutsAction::kOpenFoundGame) return in_game_folder ? 4 : 1;
    switch (line.level) {
      case WhereaboutsLevel::kProblem:
        return 0;
      case WhereaboutsLevel::kWarning:
        return 2;
      case WhereaboutsLevel::kInfo:
        return 3;
    }
    return 3;
  };
  std::vector<WhereaboutsLine> kept;
  // Fills the room rank by rank, and within a rank the earlier lines win.
  for (int wanted = 0; wanted <= 4; ++wanted) {
    for (const WhereaboutsLine& line : lines) {
      if (rank(line) == wanted && kept.size() < room) kept.push_back(line);
    }
  }
  std::vector<WhereaboutsLine> shown;
  // Puts the kept lines back in the order the whereabouts listed them.
  for (const WhereaboutsLine& line : lines) {
    if (std::find(kept.begin(), kept.end(), line) != kept.end()) shown.push_back(line);
  }
  return shown;
}

bool MenuState::CanRestore() const {
  if (!chosen_slot_) return false;
  const SlotState* state = slot_state(*chosen_slot_);
  // A slot whose state is unknown cannot be restored, and neither can one that already holds its
  // original.
  return state != nullptr && state->content != SlotContent::kOriginal;
}

std::optional<MenuCommand> MenuState::SwapCommand() const {
  if (!CanSwap()) return std::nullopt;
  // Valid whenever CanSwap held, because CanSwap checked that both choices exist.
  return MenuCommand{roles_[*chosen_role()].key, slot_numbers_[*chosen_slot_]};
}

std::optional<MenuCommand> MenuState::RestoreCommand() const {
  if (!CanRestore()) return std::nullopt;
  return MenuCommand{kRestoreSlotCommand, slot_numbers_[*chosen_slot_]};
}

// Opening the roles file and starting the game need no choice, so these commands always exist.
MenuCommand MenuState::OpenRolesFileCommand() { return {kOpenRolesFileCommand, ""}; }

MenuCommand MenuState::StartGameCommand() { return {kStartGameCommand, ""}; }

std::optional<MenuCommand> MenuState::ButtonCommand(MenuPlace button) const {
  switch (button) {
    case MenuPlace::kSwap:
      return SwapCommand();
    case MenuPlace::kRestore:
      return RestoreCommand();
    case MenuPlace::kRolesFile:
      return OpenRolesFileCommand();
    case MenuPlace::kStartGame:
      return StartGameCommand();
    default:
      return std::nullopt;
  }
}

// Expects a slot index within slot_numbers_; the index is not checked.
bool MenuState::IsNamedSlot(std::size_t slot) const { return slot_numbers_[slot] == kNamedSlot; }

}  // namespace orvanta
