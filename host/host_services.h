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

/// Where a front end shows what the tool says: its notices (a modal box, standard output, a
/// recording in tests) and its log lines (standard error).
class NoticeSink {
 public:
  virtual ~NoticeSink() = default;
  /// Modal box with an OK button only and no icon; returns when it is closed.
  virtual void ShowMessageBox(const std::string& text, const std::string& title) = 0;
  /// One line of the front end's log, for what the notices leave out (why a swap stopped).
  virtual void Log(const std::string& line) = 0;
};

/// Every concern of the platform, with the front end's notices passed through.
class HostServices : public FileSystem,
                     public StringTable,
                     public GameProcesses,
                     public Installation,
                     public WindowsOnly {
 public:
  /// Modal box with an OK button only and no icon; returns when it is closed.
  virtual void ShowMessageBox(const std::string& text, const std::string& title) = 0;
  /// One line of the front end's log.
  virtual void Log(const std::string& line) = 0;
};

/// The host services of the platform the tool was built for. Notices and log lines go to the
/// sink, which must outlive the host. Without a program folder, the folder of the running
/// executable is taken; tools and tests that lay out their own data root pass one.
std::unique_ptr<HostServices> CreatePlatformHost(
    NoticeSink& sink, std::optional<std::string> program_folder = std::nullopt);

}  // namespace orvanta
