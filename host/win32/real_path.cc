/*
 * Resolves a full path to the name Windows reports for what it leads to, by opening it and asking
 * the handle for its final path, so links and junctions are followed. The long-form prefix is then
 * taken off, along with separators at the end. The result is empty when the path cannot be formed,
 * opened or named.
 */
#include "host/real_path.h"

#include <windows.h>

#include <optional>
#include <string>

#include "host/operation_error.h"
#include "host/win32/game_folder.h"
#include "host/win32/internal.h"

namespace orvanta {
namespace {

constexpr wchar_t kLongPathPrefix[] = L"\\\\?\\";

std::wstring WithoutLongPrefix(std::wstring path) {
  if (path.rfind(kLongPathPrefix, 0) == 0) {
    // For example, "\\?\UNC\server\share\x" loses its four-character prefix to become
    // "UNC\server\share\x", and then "UNC" is replaced by "\", giving "\\server\share\x".
    path.erase(0, 4);
    // "\\?\UNC\server\share" is "\\server\share".
    if (path.rfind(L"UNC\\", 0) == 0) path.replace(0, 3, L"\\");
  }
  return path;
}

}  // namespace

std::string RealPath(const std::string& full_path) {
  std::wstring wide;
  try {
    wide = win32::WidePath(win32::FilePath(full_path, std::nullopt));
  } catch (const OperationError&) {
    return {};
  }
  // No access asked: a file another program holds without sharing is still opened for its name.
  HANDLE handle =
      CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                           VOLUME_NAME_DOS);
  // When the path does not fit in MAX_PATH, the first call returns the length it needs, which is
  // at least the buffer size, so a second call is made with a buffer that fits.
  if (length >= path.size()) {
    path.resize(length + 1);
    length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                       VOLUME_NAME_DOS);
  }
  CloseHandle(handle);
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  // Trailing separators are trimmed only while the path is longer than 3 characters, so a drive
  // root such as "C:\" keeps its separator.
  path = WithoutLongPrefix(path);
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  return win32::Narrow(path);
}

}  // namespace orvanta
