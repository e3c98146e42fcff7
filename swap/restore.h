#pragma once

#include <string>

#include "host/host_services.h"
#include "swap/originals.h"

namespace orvanta {

/// Puts a slot back as the game had it before the tool first wrote it, from the kept originals:
/// its six model files and, for slot number "0", entry 17 of the string table and the portrait.
/// What was never kept is left alone, and the kept originals stay. Throws OperationError at the
/// first file that cannot be restored, or before any when the slot is not a plain file name.
void RestoreSlotOriginals(HostServices& host, Originals& originals, std::string slot_number);
/// The same, reading the backup folder afresh.
void RestoreSlotOriginals(HostServices& host, std::string slot_number);

}  // namespace orvanta
