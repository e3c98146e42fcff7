#pragma once

#include <array>
#include <string>
#include <string_view>

namespace orvanta {

struct RoleRow {
  std::string_view key;
  /// The name the game shows for the role, UTF-8. A trailing blank belongs to the name.
  std::string_view display_name;
};

inline constexpr int kRoleCount = 91;

/// Every role of the library, "p0" to "p90" in order.
extern const std::array<RoleRow, kRoleCount> kRoleNames;

/// Sets `name` to the display name of the role whose key equals `role_key` exactly; leaves it
/// untouched when no role matches.
void LookupRoleName(std::string role_key, std::string& name);

}  // namespace orvanta
