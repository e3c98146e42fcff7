#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/tool_path.h"
#include "host/host_services.h"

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

/// The bytes of the portrait a role's picture shows, from the data root: empty for a role that
/// shows none (only a role whose portrait a swap copies shows one) or whose portrait cannot be
/// read.
std::string ReadRolePortrait(HostServices& host, const MenuRole& role);

/// The ASCII letters A to Z as a to z (FoldedLetter); every other byte as it is.
inline char FoldAscii(char c) { return FoldedLetter(c); }
std::string FoldAscii(std::string_view text);

/// The text without the blanks around it: ASCII white space and the ideographic space U+3000.
std::string TrimBlanks(std::string_view text);

/// True when the filter finds the role: a part of its name, or the start of its key with or
/// without the "p" ("p2" and "2" find p2 and p20 to p29); ASCII letter case ignored. Blanks
/// around the filter do not count; an empty filter finds every role. All texts UTF-8.
bool RoleMatchesFilter(std::string_view key, std::string_view name, std::string_view filter);

/// The name of the role with this key in the role table, trimmed for showing; the key itself
/// when the table has no such role.
std::string ShownRoleName(const std::string& key);

}  // namespace orvanta
