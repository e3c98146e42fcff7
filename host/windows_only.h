#pragma once

// What only Windows has: the copies its file virtualization makes, and a restart as
// administrator. On Linux there is none of either.

#include <string>
#include <vector>

#include "host/operation_error.h"

namespace orvanta {

class WindowsOnly {
 public:
  virtual ~WindowsOnly() = default;

  /// Copies of the game folder's pmodel, image and mgstringtable.ini that Windows' file
  /// virtualization made for this user (in %LOCALAPPDATA%\VirtualStore), which a 32-bit game
  /// reads instead of the game folder's own: their game paths ("pmodel\p0.POS"), sorted.
  virtual std::vector<std::string> FindVirtualStoreCopies() = 0;
  /// Moves each of FindVirtualStoreCopies() to QuillterraBackup\VirtualStore\ + its game path,
  /// where it can be put back from; one moved earlier to the same place is not overwritten (the
  /// new one gets a number). Throws OperationError at the first that cannot be moved.
  virtual void MoveVirtualStoreCopiesAside() = 0;
  /// Whether RestartElevated can do anything here.
  virtual bool CanRestartElevated() = 0;
  /// Starts this program again as administrator (Windows asks the user), with "--game" and the
  /// folder, and returns; the caller then ends. Throws OperationError when it was not started
  /// (refused by the user), or OperationError(kFailNotSupported, "") where it cannot
  /// be done.
  virtual void RestartElevated(const std::string& game_folder) = 0;
};

}  // namespace orvanta
