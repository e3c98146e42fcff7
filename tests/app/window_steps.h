#pragma once

// Steps that both windows must take alike, run by a scenario of tests/app/window_scenarios.h:
// what the user does and where the keyboard then is, what the search box holds and which slot
// is chosen.

#include <cstddef>
#include <optional>

#include "menu/menu_state.h"

namespace orvanta::testing {

struct WindowStep {
  const char* what;
  /// Typed into the search box, when set; else `key` is pressed, afresh, where the keyboard is.
  const char* typed;
  MenuKey key;
  MenuPlace focus_after;
  const char* filter_after;
  /// The slot chosen afterwards, when the step decides it.
  std::optional<std::size_t> slot_after;
};

/// The keyboard flow from the search box to the swap button and back, in a game folder whose
/// second slot is chosen first.
inline const WindowStep kKeyboardFlow[] = {
    {"typing a role's key", "p25", MenuKey::kEnter, MenuPlace::kFilter, "p25", 1},
    {"Enter in the search box", nullptr, MenuKey::kEnter, MenuPlace::kTiles, "p25", 1},
    {"Enter on the tiles", nullptr, MenuKey::kEnter, MenuPlace::kSlots, "p25", 1},
    {"Home in the slots", nullptr, MenuKey::kHome, MenuPlace::kSlots, "p25", 0},
    {"Enter in the slots", nullptr, MenuKey::kEnter, MenuPlace::kSwap, "p25", 0},
    {"Escape on the swap button", nullptr, MenuKey::kEscape, MenuPlace::kFilter, "", 0},
    {"Down in the search box", nullptr, MenuKey::kDown, MenuPlace::kTiles, "", 0},
    {"Escape on the tiles", nullptr, MenuKey::kEscape, MenuPlace::kFilter, "", 0},
    {"Tab in the search box", nullptr, MenuKey::kTab, MenuPlace::kTiles, "", 0},
    {"Shift+Tab on the tiles", nullptr, MenuKey::kShiftTab, MenuPlace::kFilter, "", 0},
};

}  // namespace orvanta::testing
