/*
 * Turns paths given to the tool into Windows paths and prepares elevated restarts. Relative paths
 * are joined to the game folder, or to the current folder when there is none, then normalized by
 * FullPath, which splits them with RootLength and PartEnd. FilePath gives the "\\?\" long form
 * when the full path would reach kLongFormFrom. RequireInsideGameFolder rejects relative paths
 * that climb out, CanCreateFilesIn probes write access, VirtualStoreFolderFor maps a local path to
 * its per-user copy, and StartElevated reruns this program through the "runas" verb.
 */
#include "host/win32/game_folder.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "host/command_line.h"
#include "host/failure_texts.h"
#include "host/host_services.h"
#include "host/win32/internal.h"

namespace orvanta::win32 {
namespace {

constexpr char kLongPrefix[] = "\\\\?\\";
constexpr char kLongSharePrefix[] = "\\\\?\\UNC\\";

bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The end of the part after `from` up to the next separator.
std::size_t PartEnd(const std::string& path, std::size_t from) {
  const std::size_t end = path.find_first_of("\\/", from);
  return end == std::string::npos ? path.size() : end;
}

bool IsAbsolute(const std::string& path) {
  return (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2])) ||
         (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]));
}

}  // namespace

// When the buffer is too small, GetCurrentDirectoryW returns the size it needs, terminator
// included, so the loop grows the buffer and asks again. A result below the buffer size is the
// copied length. Failure gives ".".
std::string CurrentFolder() {
  std::wstring folder(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0) return ".";
    if (length < folder.size()) {
      folder.resize(length);
      return Narrow(folder);
    }
    folder.resize(length);
  }
}

// The length of the part kept as it is: "\\?\C:\x" gives 6 ("\\?\C:"), "C:\x" gives 2, and
// "\\srv\share\x" or "\\?\UNC\srv\share\x" end after "share". A relative path gives 0.
std::size_t RootLength(const std::string& path) {
  if (StartsWith(path, kLongSharePrefix)) {
    const std::size_t server_end = PartEnd(path, sizeof kLongSharePrefix - 1);
    return server_end == path.size() ? server_end : PartEnd(path, server_end + 1);
  }
  if (StartsWith(path, kLongPrefix)) return PartEnd(path, sizeof kLongPrefix - 1);
  if (path.size() >= 2 && path[1] == ':') return 2;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    const std::size_t server_end = PartEnd(path, 2);
    return server_end == path.size() ? server_end : PartEnd(path, server_end + 1);
  }
  return 0;
}

// Example: "..\saves\.\a.sav" in "C:\Games\Meteor" joins to "C:\Games\Meteor\..\saves\.\a.sav"
// with root "C:". The parts Games, Meteor, saves and a.sav remain after ".." removes Meteor,
// giving "C:\Games\saves\a.sav". A ".." at the root is dropped.
std::string FullPath(const std::string& tool_path, const std::optional<std::string>& game_folder) {
  std::string joined = tool_path;
  if (!IsAbsolute(tool_path)) {
    const std::string base = game_folder ? *game_folder : CurrentFolder();
    joined = tool_path.empty() ? base : base + "\\" + tool_path;
  }
  // The root as it is (backslashes only), then each part; "." goes, ".." takes the one before.
  const std::size_t root_length = RootLength(joined);
  std::string full = joined.substr(0, root_length);
  for (char& c : full) c = c == '/' ? '\\' : c;
  std::vector<std::string> parts;
  std::size_t at = root_length;
  while (at < joined.size()) {
    const std::size_t end = PartEnd(joined, at);
    const std::string part = joined.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  for (const std::string& part : parts) full += "\\" + part;
  // Without the separator, "C:" would name the drive's current folder rather than its root.
  if (parts.empty()) full += "\\";  // A drive's root.
  return full;
}

void RequireInsideGameFolder(const std::string& tool_path) {
  // A part counts as outside when it is only dots and spaces with two or more dots, so ". ."
  // fails. Any colon also fails, whether for a drive or a stream. Because the loop runs while
  // start equals the size, a trailing empty part is checked too.
  if (IsAbsolute(tool_path) || (!tool_path.empty() && IsSeparator(tool_path[0]))) return;
  bool outside = tool_path.find(':') != std::string::npos;
  for (std::size_t start = 0; !outside && start <= tool_path.size();) {
    const std::size_t end = PartEnd(tool_path, start);
    // Windows drops the dots and spaces that end a part: ". ." and ".. " are ".." to it.
    const std::string part = tool_path.substr(start, end - start);
    outside = std::count(part.begin(), part.end(), '.') >= 2 &&
              part.find_first_not_of(". ") == std::string::npos;
    start = end + 1;
  }
  if (outside) throw OperationError(kFailPathOutsideGame, tool_path);
}

std::string FilePath(const std::string& tool_path, const std::optional<std::string>& game_folder) {
  if (StartsWith(tool_path, kLongPrefix)) return tool_path;
  const bool relative = !IsAbsolute(tool_path);
  // A relative path with a game folder is always made full, since it must be joined to that
  // folder.
  if (!(relative && game_folder)) {
    // Short enough as it is: given as it is. The length of the full path decides.
    const std::size_t length =
        relative ? CurrentFolder().size() + 1 + tool_path.size() : tool_path.size();
    if (length < kLongFormFrom) return tool_path;
  }
  const std::string full = FullPath(tool_path, game_folder);
  // "\\srv\share\f" becomes "\\?\UNC\srv\share\f".
  if (StartsWith(full, "\\\\")) return kLongSharePrefix + full.substr(2);
  return kLongPrefix + full;
}

bool CanCreateFilesIn(const std::string& folder_file_path) {
  std::string probe = folder_file_path;
  if (!probe.empty() && !IsSeparator(probe.back())) probe += "\\";
  // The process id keeps concurrent runs from using the same probe file. Delete-on-close removes
  // the file at CloseHandle.
  probe += ".orvanta-write-check-" + std::to_string(GetCurrentProcessId()) + ".tmp";
  const std::wstring wide = Widen(probe, kFailNotUtf8);
  HANDLE file = CreateFileW(
      wide.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_ALWAYS,
      FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

std::string VirtualStoreFolderFor(const std::string& full_path) {
  // Virtualization keeps copies only of local folders: "C:\Program Files (x86)\Meteor" becomes
  // "%LOCALAPPDATA%\VirtualStore\Program Files (x86)\Meteor".
  if (full_path.size() < 3 || full_path[1] != ':' || !IsSeparator(full_path[2])) return {};
  wchar_t local[MAX_PATH * 4];
  const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH * 4);
  // A result at or above the buffer size is the size needed, not a copied value.
  if (length == 0 || length >= MAX_PATH * 4) return {};
  std::string store = Narrow(std::wstring(local, length));
  if (!IsSeparator(store.back())) store += "\\";
  store += "VirtualStore";
  // Drops "C:\", so "C:\Games" maps to "...\VirtualStore\Games", and "C:\" maps to VirtualStore
  // itself.
  if (full_path.size() > 3) store.append("\\").append(full_path, 3);
  return store;
}

std::string ElevatedParameters(const std::string& game_folder) {
  return "--game " + QuoteCommandLineArgument(game_folder);
}

void StartElevated(const std::string& parameters) {
  std::wstring program(MAX_PATH, L'\0');
  while (true) {
    const DWORD length =
        GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    if (length == 0) throw OperationError(kFailNoProgramFolder, "GetModuleFileNameW");
    if (length < program.size()) {
      program.resize(length);
      break;
    }
    // GetModuleFileNameW truncates to the buffer and returns its size, so the buffer is doubled
    // until the name fits.
    program.resize(program.size() * 2);
  }
  const std::wstring wide_parameters = Widen(parameters, kFailCannotStart);
  SHELLEXECUTEINFOW execute{};
  execute.cbSize = sizeof execute;
  // Makes ShellExecuteExW finish starting the program before it returns.
  execute.fMask = SEE_MASK_NOASYNC;
  execute.lpVerb = L"runas";
  execute.lpFile = program.c_str();
  execute.lpParameters = wide_parameters.c_str();
  execute.nShow = SW_SHOWNORMAL;
  // Refused by the user (ERROR_CANCELLED) or by the system: the tool goes on as it is.
  if (!ShellExecuteExW(&execute)) throw OperationError(kFailCannotStart, Narrow(program));
}

}  // namespace orvanta::win32
