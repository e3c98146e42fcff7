#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "data/game_layout.h"
#include "host/game_finder.h"
#include "host/real_path.h"
#include "host/win32/utf16.h"

namespace orvanta {
namespace {

// The game's program, whose presence marks a game folder.
const std::wstring& GameProgram() {
  static const std::wstring name = utf16::Widen(kGameExecutable);
  return name;
}
constexpr wchar_t kLongPathPrefix[] = L"\\\\?\\";
// How deep below a Start menu's programs folder a shortcut may lie.
constexpr int kStartMenuDepth = 2;

std::wstring WithoutLongPrefix(std::wstring path) {
  if (path.rfind(kLongPathPrefix, 0) == 0) {
    path.erase(0, 4);
    // "\\?\UNC\server\share" is "\\server\share".
    if (path.rfind(L"UNC\\", 0) == 0) path.replace(0, 3, L"\\");
  }
  return path;
}

std::wstring WithoutTrailingSeparator(std::wstring path) {
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

// The folder part of a path to a file, and whether the file is the game's program.
bool GameFolderOf(const std::wstring& program, std::wstring& folder) {
  const size_t separator = program.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return false;
  if (lstrcmpiW(program.c_str() + separator + 1, GameProgram().c_str()) != 0) return false;
  folder = program.substr(0, separator);
  return true;
}

class Found {
 public:
  Found() : deadline_(std::chrono::steady_clock::now() + kLongestGameSearch) {}

  // Whether the search may look into one more folder, counting it.
  bool MayLookInto() { return ++folders_looked_into_ <= kMostFoldersSearched && InTime(); }
  bool InTime() const { return std::chrono::steady_clock::now() < deadline_; }

  // Adds the folder when it holds the game's program, once whatever it was called.
  void Add(std::wstring folder) {
    folder = WithoutTrailingSeparator(WithoutLongPrefix(folder));
    if (folder.empty()) return;
    const DWORD attributes = GetFileAttributesW((folder + L"\\" + GameProgram()).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    // The one name of the folder: where its links and junctions lead, in full and long form.
    const std::wstring final_path = utf16::Widen(RealPath(utf16::Narrow(folder)));
    if (final_path.empty()) return;
    for (const std::wstring& seen : seen_) {
      if (lstrcmpiW(seen.c_str(), final_path.c_str()) == 0) return;
    }
    seen_.push_back(final_path);
    folders_.push_back(utf16::Narrow(final_path));
  }
  void AddProgram(const std::wstring& program) {
    std::wstring folder;
    if (GameFolderOf(program, folder)) Add(folder);
  }

  std::vector<std::string> folders_;

 private:
  std::vector<std::wstring> seen_;
  const std::chrono::steady_clock::time_point deadline_;
  std::size_t folders_looked_into_ = 0;
};

// The folders of the running processes named as the game's program.
void AddRunningGames(Found& found) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (lstrcmpiW(entry.szExeFile, GameProgram().c_str()) != 0) continue;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    if (!process) continue;
    std::wstring image(32768, L'\0');
    DWORD length = static_cast<DWORD>(image.size());
    if (QueryFullProcessImageNameW(process, 0, image.data(), &length)) {
      image.resize(length);
      found.AddProgram(image);
    }
    CloseHandle(process);
  }
  CloseHandle(snapshot);
}

// The targets of the shortcuts (.lnk) in a folder and, to `depth` levels, below it.
void AddShortcutTargets(Found& found, IShellLinkW* link, IPersistFile* file,
                        const std::wstring& folder, int depth) {
  if (!found.MayLookInto()) return;
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data,
                                   FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + L"\\" + name;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (depth > 0 && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        AddShortcutTargets(found, link, file, path, depth - 1);
      }
      continue;
    }
    if (name.size() < 4 || lstrcmpiW(name.c_str() + name.size() - 4, L".lnk") != 0) continue;
    if (FAILED(file->Load(path.c_str(), STGM_READ))) continue;
    wchar_t target[MAX_PATH] = {};
    if (SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH))) {
      wchar_t expanded[MAX_PATH] = {};
      const DWORD length = ExpandEnvironmentStringsW(target, expanded, MAX_PATH);
      found.AddProgram(length > 0 && length <= MAX_PATH ? expanded : target);
    }
  } while (found.InTime() && FindNextFileW(search, &data));
  FindClose(search);
}

void AddShortcuts(Found& found) {
  // COM may be set up already on this thread, in either model: it is then used as it is.
  const HRESULT initialized = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IShellLinkW* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      const struct {
        int folder;
        int depth;
      } kPlaces[] = {
          {CSIDL_DESKTOPDIRECTORY, 0},
          {CSIDL_COMMON_DESKTOPDIRECTORY, 0},
          {CSIDL_PROGRAMS, kStartMenuDepth},
          {CSIDL_COMMON_PROGRAMS, kStartMenuDepth},
      };
      for (const auto& place : kPlaces) {
        wchar_t folder[MAX_PATH] = {};
        if (SUCCEEDED(
                SHGetFolderPathW(nullptr, place.folder, nullptr, SHGFP_TYPE_CURRENT, folder))) {
          AddShortcutTargets(found, link, file, folder, place.depth);
        }
      }
      file->Release();
    }
    link->Release();
  }
  if (SUCCEEDED(initialized)) CoUninitialize();
}

// The names of a key's values: programs Windows remembers having run name their values by their
// path, some followed by ".FriendlyAppName" or ".ApplicationCompany".
void AddProgramsNamedByValues(Found& found, HKEY root, const wchar_t* key_path) {
  HKEY key;
  if (RegOpenKeyExW(root, key_path, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  for (DWORD index = 0; found.InTime(); ++index) {
    wchar_t name[32768];
    DWORD length = 32768;
    const LONG status =
        RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) continue;
    std::wstring program(name, length);
    // The path ends with the program's name; anything after ".exe" is the value's own.
    for (size_t at = program.find(L'.'); at != std::wstring::npos;
         at = program.find(L'.', at + 1)) {
      if (lstrcmpiW(program.substr(at, 4).c_str(), L".exe") == 0) {
        found.AddProgram(program.substr(0, at + 4));
        break;
      }
    }
  }
  RegCloseKey(key);
}

std::wstring StringValue(HKEY key, const wchar_t* name) {
  wchar_t value[2048] = {};
  DWORD type = 0;
  DWORD size = sizeof value - sizeof(wchar_t);
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
          ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return {};
  }
  std::wstring text(value);
  if (type == REG_EXPAND_SZ) {
    wchar_t expanded[2048] = {};
    const DWORD length = ExpandEnvironmentStringsW(text.c_str(), expanded, 2048);
    if (length > 0 && length <= 2048) text = expanded;
  }
  return text;
}

// Uninstall entries whose install location holds the game or whose icon is its program.
void AddUninstallEntries(Found& found, HKEY root, REGSAM view) {
  HKEY uninstall;
  if (RegOpenKeyExW(root, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 0,
                    KEY_READ | view, &uninstall) != ERROR_SUCCESS) {
    return;
  }
  for (DWORD index = 0; found.InTime(); ++index) {
    wchar_t name[256];
    DWORD length = 256;
    const LONG status =
        RegEnumKeyExW(uninstall, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) continue;
    HKEY entry;
    if (RegOpenKeyExW(uninstall, name, 0, KEY_READ | view, &entry) != ERROR_SUCCESS) continue;
    std::wstring location = StringValue(entry, L"InstallLocation");
    if (location.size() > 1 && location.front() == L'"') location = location.substr(1);
    if (!location.empty() && location.back() == L'"') location.pop_back();
    if (!location.empty()) found.Add(location);
    // "C:\Games\Meteor\Meteor.exe,0", quoted or not.
    std::wstring icon = StringValue(entry, L"DisplayIcon");
    if (!icon.empty() && icon.front() == L'"') {
      icon = icon.substr(1, icon.find(L'"', 1) == std::wstring::npos ? std::wstring::npos
                                                                     : icon.find(L'"', 1) - 1);
    } else if (const size_t comma = icon.rfind(L','); comma != std::wstring::npos) {
      icon = icon.substr(0, comma);
    }
    if (!icon.empty()) found.AddProgram(icon);
    RegCloseKey(entry);
  }
  RegCloseKey(uninstall);
}

}  // namespace

std::vector<std::string> FindInstalledGames(const GameSearch& search) {
  Found found;
  AddRunningGames(found);
  AddShortcuts(found);
  AddProgramsNamedByValues(
      found, HKEY_CURRENT_USER,
      L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Compatibility "
      L"Assistant\\Store");
  AddProgramsNamedByValues(
      found, HKEY_CURRENT_USER,
      L"Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell\\MuiCache");
  AddProgramsNamedByValues(found, HKEY_CURRENT_USER,
                           L"Software\\Microsoft\\Windows\\ShellNoRoam\\MUICache");
  // A 32-bit tool on 64-bit Windows sees a redirected HKLM\Software: both views are read.
  for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    AddUninstallEntries(found, HKEY_LOCAL_MACHINE, view);
  }
  AddUninstallEntries(found, HKEY_CURRENT_USER, 0);
  if (!search.program_folder.empty()) {
    const std::wstring program = utf16::Widen(search.program_folder);
    found.Add(program);
    const size_t separator = program.find_last_of(L"\\/");
    if (separator != std::wstring::npos) found.Add(program.substr(0, separator));
  }
  return found.folders_;
}

}  // namespace orvanta
