#pragma once

#include <string>

#include "host/host_services.h"

namespace orvanta {

/// For slot number "0" only: deletes the game's portrait of slot p0 and, for the roles p0 to
/// p19, copies the role's portrait in its place. Throws OperationError; a missing portrait
/// source is found only after the old portrait is gone.
void ReplacePortrait(HostServices& host, std::string role_key, std::string slot_number);

}  // namespace orvanta
