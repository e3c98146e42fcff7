#pragma once

#include <string>
#include <vector>

#include "host/file_system.h"

namespace orvanta {

/// One thing in the backup folder that the tool cannot trust, and why, in the player's words.
struct BackupDamage {
  /// What is damaged: a kept copy, a folder, a list or the slot journal (the tool's path form).
  std::string path;
  /// For a line of a list, its number (from 1); 0 for a whole file or folder.
  size_t line = 0;
  std::string reason;
};

/// Everything in the backup folder that a command would refuse as damaged, in one pass, each
/// once: the folders and the lock file, the two lists line by line (as Originals reads them),
/// each recorded kept copy (there, a file, of the recorded size and digest), each kept copy
/// without a record that is not the game file's bytes, and the slot journal. Empty when the
/// backup can be trusted. Throws OperationError only when something cannot be looked at.
std::vector<BackupDamage> CheckBackup(FileSystem& files);

/// What RepairBackup did: the damage it found, and the folder it moved it into.
struct BackupRepair {
  std::vector<BackupDamage> damage;
  std::string moved_to;
};

/// Moves what CheckBackup finds aside into QuillterraBackup\damaged\<stamp> (a list as it was,
/// a kept copy, a link itself; the whole backup folder, to QuillterraBackup-damaged-<stamp> beside
/// it, when it is not a folder), deleting nothing, and writes each list anew without its damaged
/// lines and the records of the copies moved aside, so that the intact ones work again. The
/// game files whose records went are kept afresh the next time they are replaced. To be called
/// under the game folder's lock. Throws OperationError.
BackupRepair RepairBackup(FileSystem& files, const std::string& stamp);

}  // namespace orvanta
