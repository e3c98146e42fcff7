#include <windows.h>
#undef CopyFile
#undef DeleteFile
#undef ReplaceFile

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/failure_texts.h"
#include "host/host_services.h"
#include "host/temporary_names.h"
#include "host/win32/internal.h"

namespace orvanta::win32 {
namespace {

// Reads and writes go through a buffer of this size, whatever the size of the file.
constexpr std::size_t kBufferSize = 1 << 16;

// How long a file that another program holds is waited for, in all, and the pause between two
// tries: a scanner, an indexer or a window reading the slots lets go within moments, a running
// game does not.
constexpr std::chrono::milliseconds kHeldFileWait{2000};
constexpr DWORD kHeldFilePauseMs = 10;

// What failed when a file could not be opened for writing: held open by another program, not
// this user's to write (a folder only an administrator may change), or anything else.
const char* WriteFailureFor(DWORD error) {
  if (IsSharingViolation(error)) return kFailHeldOpen;
  return error == ERROR_ACCESS_DENIED ? kFailNoWritePermission : kFailCannotWrite;
}

// Whether a move over the path, refused with ERROR_ACCESS_DENIED, met a file that another
// program has open or is deleting (Windows refuses to replace either) rather than a folder this
// user may not write in.
bool IsThereOrPendingDeletion(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES ||
         GetLastError() == ERROR_ACCESS_DENIED;
}

// A temporary file of its own for a new version of the target, in the target's folder.
std::wstring TemporaryPathFor(const SplitPath& target) {
  return Widen(target.folder +
               temporary_names::TemporaryNameFor(target.name, GetCurrentProcessId()));
}

// Removes a temporary file, read-only or not; false only when one is there and stays.
bool RemoveTemporary(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
  return DeleteFileW(path.c_str()) != 0;
}

// Checks that the target can be replaced; returns its attributes, or INVALID_FILE_ATTRIBUTES when
// there is no such file yet. With `only_where_absent` an existing file is not checked further.
// A target that another program holds is no refusal yet: the move waits for it
// (MoveToPlace), so that the new version is written meanwhile.
DWORD CheckReplaceableTarget(const std::string& tool_path, const SplitPath& parts,
                             bool only_where_absent) {
  if (parts.name.empty()) throw OperationError(kFailNotAFile, tool_path);
  const DWORD folder = GetFileAttributesW(WidePath(parts.folder).c_str());
  if (folder == INVALID_FILE_ATTRIBUTES || !(folder & FILE_ATTRIBUTE_DIRECTORY)) {
    throw OperationError(kFailTargetFolderMissing, tool_path);
  }
  const std::wstring path = WidePath(tool_path);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return attributes;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw OperationError(kFailNotAFile, tool_path);
  if (only_where_absent) return attributes;
  // Refused as Windows would refuse it, also where the file system lets the owner write anyway.
  if (attributes & FILE_ATTRIBUTE_READONLY) throw OperationError(kFailTargetReadOnly, tool_path);
  // Opened as the move over it will open it: this fails while another process holds the file
  // without sharing its deletion, such as a running game its own files.
  HANDLE handle = CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const bool held =
        IsSharingViolation(error) || (error == ERROR_ACCESS_DENIED &&
                                      GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES);
    if (held) return attributes;
    throw OperationError(WriteFailureFor(error), tool_path);
  }
  const DWORD type = GetFileType(handle);
  CloseHandle(handle);
  if (type != FILE_TYPE_DISK) throw OperationError(kFailNotAFile, tool_path);
  return attributes;
}

// Moves the closed temporary file to the target's place, waiting while another program holds the
// target; ERROR_SUCCESS or the last error.
DWORD MoveToPlace(const std::wstring& temporary, const std::wstring& target, DWORD flags) {
  return RetryWhileHeld(
      [&]() -> DWORD {
        return MoveFileExW(temporary.c_str(), target.c_str(), flags) ? ERROR_SUCCESS
                                                                     : GetLastError();
      },
      [&](DWORD error) {
        return error == ERROR_ACCESS_DENIED && IsThereOrPendingDeletion(target);
      });
}

// Removes what the pattern finds in the folder (a path the file functions take, ending with a
// separator, or empty for the working directory) that `is_ours` takes by its name: files only,
// never a folder or a link.
void RemoveTemporaryFiles(const std::string& folder, const std::string& pattern,
                          const std::function<bool(const std::string&)>& is_ours) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(Widen(folder + pattern).c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::wstring> stale;
  do {
    // The pattern may also match short names: each found name is checked as the tool names them.
    const bool file =
        !(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    if (file && is_ours(Narrow(found.cFileName))) stale.push_back(Widen(folder) + found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  for (const std::wstring& path : stale) RemoveTemporary(path);
}

}  // namespace

bool IsSharingViolation(unsigned long error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

unsigned long RetryWhileHeld(const std::function<unsigned long()>& attempt,
                             const std::function<bool(unsigned long)>& also_held) {
  const auto deadline = std::chrono::steady_clock::now() + kHeldFileWait;
  while (true) {
    const DWORD error = attempt();
    if (error == ERROR_SUCCESS) return error;
    const bool held = IsSharingViolation(error) || (also_held && also_held(error));
    if (!held || std::chrono::steady_clock::now() >= deadline) return error;
    Sleep(kHeldFilePauseMs);
  }
}

std::wstring WidePath(const std::string& tool_path) {
  return tool_path.empty() ? L"." : Widen(tool_path, kFailNotUtf8);
}

SplitPath SplitToolPath(const std::string& tool_path) {
  const std::size_t separator = tool_path.find_last_of("\\/");
  if (separator == std::string::npos) {
    // "C:name" lies in the working directory of drive C.
    const bool drive = tool_path.size() >= 2 && tool_path[1] == ':';
    return drive ? SplitPath{tool_path.substr(0, 2), tool_path.substr(2)}
                 : SplitPath{"", tool_path};
  }
  return {tool_path.substr(0, separator + 1), tool_path.substr(separator + 1)};
}

InputFile::InputFile(const std::string& tool_path, const char* what_failed)
    : handle_(INVALID_HANDLE_VALUE), path_(tool_path), what_failed_(what_failed) {
  const std::wstring path = WidePath(tool_path);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    throw OperationError(what_failed, tool_path);
  }
  // Every sharing, so that a read never stands in the way of another program, nor of a move
  // over the file; one that holds the file without sharing its reading is waited for.
  const DWORD error = RetryWhileHeld([&]() -> DWORD {
    handle_ = CreateFileW(path.c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    return handle_ == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  });
  // Still held after the wait: the reason is the other program, whichever file this was.
  if (handle_ == INVALID_HANDLE_VALUE) {
    throw OperationError(IsSharingViolation(error) ? kFailHeldOpen : what_failed, tool_path);
  }
  // A device or pipe where a file belongs could block or never end: only files on disk are read.
  if (GetFileType(handle_) != FILE_TYPE_DISK) {
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    throw OperationError(what_failed, tool_path);
  }
}

InputFile::~InputFile() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
  DWORD got = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!::ReadFile(handle_, buffer, wanted, &got, nullptr)) {
    // A range another program has locked (LockFileEx) is held as a whole file can be.
    throw OperationError(IsSharingViolation(GetLastError()) ? kFailHeldOpen : what_failed_, path_);
  }
  return got;
}

std::uint64_t InputFile::Size() {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle_, &size)) throw OperationError(what_failed_, path_);
  return static_cast<std::uint64_t>(size.QuadPart);
}

std::string ReadWholeFile(const std::string& tool_path, const char* what_failed) {
  InputFile input(tool_path, what_failed);
  std::string content;
  // A file larger than this process can hold (a 32-bit one) is refused whole, never cut short:
  // its size is compared before it is read, and a file that grows meanwhile, or memory that runs
  // out, refuses it too.
  const std::uint64_t size = input.Size();
  if (size > content.max_size()) throw OperationError(kFailTooLargeForMemory, tool_path);
  try {
    content.reserve(static_cast<std::size_t>(size));
    char buffer[kBufferSize];
    while (const std::size_t got = input.Read(buffer, sizeof buffer)) {
      if (got > content.max_size() - content.size()) {
        throw OperationError(kFailTooLargeForMemory, tool_path);
      }
      content.append(buffer, got);
    }
  } catch (const std::bad_alloc&) {
    throw OperationError(kFailTooLargeForMemory, tool_path);
  } catch (const std::length_error&) {
    throw OperationError(kFailTooLargeForMemory, tool_path);
  }
  return content;
}

FileWriter::FileWriter(void* handle, std::string tool_path)
    : handle_(handle), path_(std::move(tool_path)) {
  buffer_.reserve(kBufferSize);
}

void FileWriter::Write(const char* data, std::size_t size) {
  if (buffer_.size() + size > kBufferSize) Flush();
  if (size >= kBufferSize) {
    buffer_.assign(data, size);  // Written at once rather than copied in pieces.
    Flush();
    buffer_.reserve(kBufferSize);
    return;
  }
  buffer_.append(data, size);
}

void FileWriter::Flush() {
  const char* data = buffer_.data();
  std::size_t left = buffer_.size();
  while (left > 0) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
    if (!::WriteFile(handle_, data, chunk, &written, nullptr) || written == 0) {
      throw OperationError(kFailCannotWrite, path_);
    }
    data += written;
    left -= written;
  }
  buffer_.clear();
}

void RemoveStaleTemporaryFiles(const std::string& tool_path) {
  const SplitPath parts = SplitToolPath(tool_path);
  if (parts.name.empty()) return;
  RemoveTemporaryFiles(parts.folder, "." + parts.name + "*.orvanta-tmp",
                       [&](const std::string& name) {
                         return temporary_names::IsTemporaryFileOf(name, parts.name);
                       });
}

void RemoveTemporaryFilesIn(const std::string& folder) {
  const bool separated = folder.empty() || folder.back() == '\\' || folder.back() == '/';
  RemoveTemporaryFiles(folder + (separated ? "" : "\\"), "*.orvanta-tmp",
                       temporary_names::IsTemporaryName);
}

StagedFile::StagedFile(const std::string& tool_path,
                       const std::function<void(FileWriter&)>& produce, bool remove_stale,
                       Publish publish, unsigned long marks_if_new)
    : tool_path_(tool_path),
      target_(WidePath(tool_path)),
      only_where_absent_(publish == Publish::kOnlyWhereAbsent) {
  const SplitPath parts = SplitToolPath(tool_path);
  const DWORD old_attributes = CheckReplaceableTarget(tool_path, parts, only_where_absent_);
  if (only_where_absent_ && old_attributes != INVALID_FILE_ATTRIBUTES) {
    present_ = true;
    return;
  }
  if (remove_stale) RemoveStaleTemporaryFiles(tool_path);

  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 8 && handle == INVALID_HANDLE_VALUE; ++attempt) {
    temporary_ = TemporaryPathFor(parts);
    handle = CreateFileW(temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    temporary_.clear();
    throw OperationError(WriteFailureFor(GetLastError()), tool_path);
  }
  try {
    FileWriter writer(handle, tool_path);
    produce(writer);
    writer.Flush();
    if (!FlushFileBuffers(handle)) throw OperationError(kFailCannotWrite, tool_path);
  } catch (...) {
    CloseHandle(handle);
    RemoveTemporary(temporary_);
    temporary_.clear();
    throw;
  }
  if (!CloseHandle(handle)) {
    RemoveTemporary(temporary_);
    temporary_.clear();
    throw OperationError(kFailCannotWrite, tool_path);
  }
  // The new file keeps the old one's hidden and system marks; a file that was not there takes
  // those of what it was made from.
  constexpr DWORD kKept =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD marks =
      (old_attributes != INVALID_FILE_ATTRIBUTES ? old_attributes : marks_if_new) & kKept;
  if (marks != 0) SetFileAttributesW(temporary_.c_str(), marks | FILE_ATTRIBUTE_ARCHIVE);
}

StagedFile::~StagedFile() {
  if (!temporary_.empty()) RemoveTemporary(temporary_);
}

bool StagedFile::Move() {
  if (present_) return false;
  // Without MOVEFILE_REPLACE_EXISTING the move fails where a file is: the kept one stands.
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (only_where_absent_ ? 0 : MOVEFILE_REPLACE_EXISTING);
  const DWORD error = MoveToPlace(temporary_, target_, flags);
  if (error != ERROR_SUCCESS) {
    RemoveTemporary(temporary_);
    temporary_.clear();
    if (only_where_absent_ && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) {
      return false;
    }
    // Refused still after the wait: a program holds the target (open, or deleting it).
    const bool held = IsSharingViolation(error) ||
                      (error == ERROR_ACCESS_DENIED && IsThereOrPendingDeletion(target_));
    throw OperationError(held ? kFailHeldOpen : kFailCannotWrite, tool_path_);
  }
  temporary_.clear();
  return true;
}

bool ReplaceFileContent(const std::string& tool_path,
                        const std::function<void(FileWriter&)>& produce, bool remove_stale,
                        Publish publish) {
  StagedFile staged(tool_path, produce, remove_stale, publish);
  return staged.Move();
}

std::string ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) throw OperationError(kFailNoProgramFolder, "GetModuleFileNameW");
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  std::wstring folder = path.substr(0, path.find_last_of(L"\\/"));
  // At a drive root the folder keeps its backslash: "C:\".
  if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
  return Narrow(folder);
}

}  // namespace orvanta::win32
