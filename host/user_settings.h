#pragma once

#include <string>

namespace orvanta {

/// The folder of this user's settings of the tool (remembered game folders, saved lineups), as a
/// full path in the platform's form: %APPDATA%\Orvanta on Windows, $XDG_CONFIG_HOME/orvanta (or
/// ~/.config/orvanta) on Linux. Not made here; empty when the platform names no such place.
std::string UserSettingsFolder();

}  // namespace orvanta
