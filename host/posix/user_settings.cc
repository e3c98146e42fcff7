#include "host/user_settings.h"

#include <cstdlib>
#include <string>

namespace orvanta {

std::string UserSettingsFolder() {
  // A relative XDG_CONFIG_HOME is to be ignored, as the XDG rules say.
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  if (config_home && config_home[0] == '/') return std::string(config_home) + "/orvanta";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config/orvanta";
  return {};
}

}  // namespace orvanta
