#pragma once

// The game's processes and the programs the tool starts.

#include <string>

#include "host/operation_error.h"

namespace orvanta {

/// Window state requested for a started program.
enum class WindowState { kNormal = 1, kMinimized = 2 };

class GameProcesses {
 public:
  virtual ~GameProcesses() = default;

  /// Starts the command line without waiting for it. Throws OperationError when it cannot be
  /// started.
  virtual void RunCommandLine(const std::string& command_line, WindowState window_state) = 0;
  /// Ends every running process of this user named Meteor.exe (whatever its letter case) but
  /// this one and the processes it was started by (a launcher of that name), then waits until
  /// they are gone, for a few seconds at most; one that has ended but is not reaped yet counts
  /// as gone. Throws OperationError(kFailGameStillRunning, "") when one is still there.
  virtual void StopGame() = 0;
};

}  // namespace orvanta
