#pragma once

#include <string>

#include "host/host_services.h"

namespace orvanta {

/// What the backup folder holds of a game file's original.
enum class KeptOriginal {
  /// Nothing: the tool never replaced or deleted the file, so the game's file is its original.
  kNone,
  /// A copy of the original, at KeptOriginalPath.
  kFile,
  /// The file did not exist before the tool first wrote it.
  kAbsent,
};

/// Where the backup folder keeps the original of a game file (a path relative to the game
/// folder, in the tool's form).
std::string KeptOriginalPath(const std::string& game_path);

/// What is kept of the game file's original. Paths in the absent list match whatever their
/// letter case. Throws OperationError when the backup folder cannot be read.
KeptOriginal FindKeptOriginal(HostServices& host, const std::string& game_path);

/// Keeps the game file's original before the tool first replaces or deletes it: a copy of its
/// bytes at KeptOriginalPath, or, when it does not exist, its path in the absent list. Does
/// nothing when something is kept already, so the first original survives any number of swaps.
/// Throws OperationError when the original cannot be kept; the game file is then untouched.
void KeepOriginal(HostServices& host, const std::string& game_path);

/// Puts the game file back as it was before the tool first wrote it: the kept copy over it, or,
/// when it did not exist, deletes it. Does nothing when nothing is kept. Kept originals stay.
/// Throws OperationError.
void RestoreOriginal(HostServices& host, const std::string& game_path);

}  // namespace orvanta
