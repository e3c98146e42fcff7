#pragma once

#include <string>
#include <vector>

#include "host/host_services.h"

namespace orvanta {

/// The slot numbers of the game's character slots: the numbers of the files named
/// "p<number>.POS" (any letter case) in the game's model folder, as written in the names, in
/// numeric order; "0" to "19" when the folder holds none or cannot be read.
std::vector<std::string> ListGameSlots(HostServices& host);

}  // namespace orvanta
