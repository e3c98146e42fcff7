/*
 * Gives the folder for this user's settings, "Orvanta" in the user's roaming application data
 * folder, or an empty string when the shell cannot supply that folder.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <string>

#include "host/user_settings.h"
#include "host/win32/utf16.h"

namespace orvanta {

std::string UserSettingsFolder() {
  wchar_t folder[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) {
    return {};
  }
  return utf16::Narrow(folder) + "\\Orvanta";
}

}  // namespace orvanta
