#pragma once

#include <string>
#include <vector>

#include "host/file_system.h"

namespace orvanta {

// The slots a command is moving files into, on the disk from before its first move until after
// its last. A run killed between them leaves the journal behind, and the next command puts those
// slots back from their kept originals before anything else, so that no slot stays with files
// of two roles.

/// Writes the journal: the slots ("p" and the number), one a line. Throws OperationError.
void WriteSlotJournal(FileSystem& files, const std::vector<std::string>& slot_numbers);
/// Removes the journal, if there is one. Throws OperationError.
void RemoveSlotJournal(FileSystem& files);
/// The slots an interrupted command left in the journal; none without one. Throws
/// OperationError(kFailBackupDamaged, its path) when it is not as the tool writes it: not a file,
/// longer than the tool writes, or a line that is no plain slot number.
std::vector<std::string> ReadSlotJournal(FileSystem& files);

}  // namespace orvanta
