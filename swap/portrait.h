#pragma once

#include <string>

#include "host/host_services.h"
#include "swap/originals.h"

namespace orvanta {

/// For slot number "0" only: replaces the game's portrait of slot p0 with the role's portrait
/// (roles p0 to p19) in one step, or deletes it for a role without one; keeps the original
/// first. Throws OperationError; a missing portrait source leaves the old portrait in place.
void ReplacePortrait(HostServices& host, Originals& originals, std::string role_key,
                     std::string slot_number);

}  // namespace orvanta
