#pragma once

// The platform operations the tool's logic uses, one interface per concern:
//   FileSystem     files and folders (host/file_system.h)
//   StringTable    entries of the game's GBK text files (host/string_table.h)
//   GameProcesses  stopping and starting programs (host/game_processes.h)
//   Installation   where the tool and the game are, the game folder's lock, write rights
//                  (host/installation.h)
//   WindowsOnly    VirtualStore copies and a restart as administrator (host/windows_only.h)
// Code that needs one concern takes that interface; HostServices is all of them, as each
// platform's host gives them.

#include <memory>
#include <optional>
#include <string>

#include "host/file_system.h"
#include "host/game_processes.h"
#include "host/installation.h"
#include "host/operation_error.h"
#include "host/string_table.h"
#include "host/windows_only.h"

namespace orvanta {

/// Every concern of the platform. What the tool tells the player is no concern of the host:
/// the front end shows it (commands/notice_sink.h).
class HostServices : public FileSystem,
                     public StringTable,
                     public GameProcesses,
                     public Installation,
                     public WindowsOnly {};

/// The host services of the platform the tool was built for. Without a program folder, the
/// folder of the running executable is taken; tools and tests that lay out their own data root
/// pass one.
std::unique_ptr<HostServices> CreatePlatformHost(
    std::optional<std::string> program_folder = std::nullopt);

}  // namespace orvanta
