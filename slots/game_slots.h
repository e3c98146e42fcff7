#pragma once

#include <string>
#include <vector>

#include "host/file_system.h"

namespace orvanta {

/// The slot numbers of the game's character slots: the numbers of the files named
/// "p<number>.POS" (any letter case) in the game's model folder, as written in the names, in
/// numeric order; "0" to "19" when the folder holds none or cannot be read.
std::vector<std::string> ListGameSlots(FileSystem& files);

}  // namespace orvanta
