#pragma once

#include <string>
#include <string_view>

#include "commands/host_services.h"

namespace orvanta {

/// Only the roles p0 to p(kRolesWithPortrait - 1) have a portrait.
inline constexpr int kRolesWithPortrait = 20;

/// Where the data root keeps a role's portrait (JPEG content), in the tool's path form.
std::string RolePortraitPath(const std::string& program_folder, std::string_view role_key);

/// For slot number "0" only: deletes the game's portrait of slot p0 and, for the roles p0 to
/// p19, copies the role's portrait in its place. Throws OperationError; a missing portrait
/// source is found only after the old portrait is gone.
void ReplacePortrait(HostServices& host, std::string role_key, std::string slot_number);

}  // namespace orvanta
