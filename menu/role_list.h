#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

/// A role as the menu offers it.
struct MenuRole {
  std::string key;
  /// The display name as the game writes it (a trailing blank belongs to it).
  std::string name;
  /// The name for showing: without the blanks around it.
  std::string shown_name;
  /// Whether the role has a portrait: the same rule that decides whether a swap copies one.
  bool has_portrait = false;
};

/// Every role of the role name table, in its order.
std::vector<MenuRole> MenuRoles();

/// The text without the blanks around it: ASCII white space and the ideographic space U+3000.
std::string TrimBlanks(std::string_view text);

/// True when the filter finds the role: a part of its name, or the start of its key with or
/// without the "p" ("p2" and "2" find p2 and p20 to p29); ASCII letter case ignored. Blanks
/// around the filter do not count; an empty filter finds every role. All texts UTF-8.
bool RoleMatchesFilter(std::string_view key, std::string_view name, std::string_view filter);

}  // namespace orvanta
