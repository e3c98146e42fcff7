#pragma once

// The game's processes and the programs the tool starts.

#include <string>

#include "host/operation_error.h"

namespace orvanta {

class GameProcesses {
 public:
  virtual ~GameProcesses() = default;

  /// Starts the game of the game folder (the working directory) in it, minimized, without
  /// waiting for it. Throws OperationError when it cannot be started.
  virtual void StartGame() = 0;
  /// Opens the roles file (a path in the tool's form) in a text viewer, without waiting for it.
  /// Throws OperationError when the viewer cannot be started.
  virtual void OpenRolesFile(const std::string& path) = 0;
  /// Ends every running process of this user named as the game's program, kGameExecutable (whatever
  /// its letter case), but this one and the processes it was started by (a launcher of that name),
  /// then waits until they are gone, for a few seconds at most; one that has ended but is not
  /// reaped yet counts as gone. Returns whether there was any to end. Throws
  /// OperationError(kFailGameStillRunning, "") when one is still there.
  virtual bool StopGame() = 0;
  /// Whether any of the processes StopGame would end is running. Throws OperationError when the
  /// processes cannot be listed.
  virtual bool GameRunning() = 0;
};

}  // namespace orvanta
