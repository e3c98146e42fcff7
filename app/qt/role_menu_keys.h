#pragma once

#include <QKeyEvent>
#include <optional>

#include "menu/menu_state.h"

namespace orvanta {

/// The menu's key that a key press is, if any: the key and its modifiers as the menu's rule takes
/// them. The keypad's modifier does not count; Shift+Tab comes as Backtab.
std::optional<MenuKey> MenuKeyOf(const QKeyEvent& event);

}  // namespace orvanta
