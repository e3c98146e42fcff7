#include "host/win32/win32_host.h"

#include <windows.h>

#include "data/game_layout.h"
#include "data/tool_path.h"
#undef CopyFile
#undef DeleteFile
#undef ReplaceFile

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <thread>
#include <utility>

#include "host/command_line.h"
#include "host/failure_texts.h"
#include "host/text_lines.h"
#include "host/win32/game_folder.h"
#include "host/win32/internal.h"

namespace orvanta {
namespace {

using win32::FileWriter;
using win32::InputFile;
using win32::Narrow;
using win32::ReplaceFileContent;
using win32::WidePath;

constexpr std::size_t kBufferSize = 1 << 16;

DWORD AttributesOf(const std::string& path) { return GetFileAttributesW(WidePath(path).c_str()); }

bool IsFolder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

text_lines::ReadSome ReaderOf(InputFile& input) {
  return [&input](char* buffer, std::size_t size) { return input.Read(buffer, size); };
}

// The lock of the game folder: a byte-range lock through the lock file's handle, which Windows
// releases when the handle is closed or the process ends.
class Win32GameFolderLock final : public GameFolderLock {
 public:
  Win32GameFolderLock(HANDLE handle, bool& locked) : handle_(handle), locked_(locked) {
    locked_ = true;
  }
  ~Win32GameFolderLock() override {
    locked_ = false;
    CloseHandle(handle_);
  }
  // Each change is durable once made: files are flushed and moved through to the disk.
  void SyncChanges() override {}

 private:
  HANDLE handle_;
  bool& locked_;
};

// The lock asked for again while this host holds it already: the outer lock releases it.
class NestedGameFolderLock final : public GameFolderLock {
 public:
  void SyncChanges() override {}
};

// Runs `operation`. A failure it reports for a path the file functions were given is reported
// for the tool path that path was made from, as the player knows it ("pmodel\p0.POS").
template <typename Operation>
auto ForToolPaths(std::initializer_list<std::pair<const std::string&, const std::string&>> paths,
                  Operation operation) -> decltype(operation()) {
  try {
    return operation();
  } catch (const OperationError& failure) {
    for (const auto& [file_path, tool_path] : paths) {
      if (failure.path() == file_path && file_path != tool_path) {
        throw OperationError(failure.what_failed(), tool_path);
      }
    }
    throw;
  }
}

// The game's program, which the game folder holds and StopGame ends.
// A killed game is gone within milliseconds; one that is not after this will not be soon.
constexpr unsigned long kLongestWaitForTheGameMs = 5000;
// The data root in the program folder.
constexpr const char* kDataRootName = kDataRoot + 1;  // Without its leading separator.
constexpr char kMovedVirtualStoreFolder[] = "QuillterraBackup\\VirtualStore";

}  // namespace

std::unique_ptr<HostServices> CreatePlatformHost(std::optional<std::string> program_folder) {
  if (program_folder) return std::make_unique<Win32HostServices>(std::move(*program_folder));
  return std::make_unique<Win32HostServices>(win32::ExecutableFolder(), true);
}

DataRootChoice ChooseDataRoot(const std::string& executable_folder,
                              const std::string& game_folder) {
  DataRootChoice choice{executable_folder, {}};
  std::vector<std::string> parents;  // The folder of each place looked at.
  auto look_in = [&](const std::string& folder) {
    if (folder.empty()) return;
    const bool at_root = folder.back() == '\\' || folder.back() == '/';
    const std::string place = folder + (at_root ? "" : "\\") + kDataRootName;
    const bool listed = std::any_of(
        choice.looked_at.begin(), choice.looked_at.end(),
        [&](const std::string& other) { return FoldedToolPath(other) == FoldedToolPath(place); });
    if (listed) return;
    choice.looked_at.push_back(place);
    parents.push_back(folder);
  };
  look_in(executable_folder);
  // An archive unpacked into a folder of its own inside the game folder, with the library
  // beside that folder; then the game folder itself. Nothing further up is looked at.
  const std::size_t separator = executable_folder.find_last_of("\\/");
  const std::size_t root_length = win32::RootLength(executable_folder);
  if (separator != std::string::npos && separator >= root_length &&
      separator + 1 < executable_folder.size()) {
    look_in(executable_folder.substr(0, std::max(separator, root_length + 1)));
  }
  look_in(game_folder);
  for (std::size_t i = 0; i < choice.looked_at.size(); ++i) {
    // A folder, or a junction or link to one, as the library was always read through.
    if (IsFolder(AttributesOf(win32::FilePath(choice.looked_at[i], std::nullopt)))) {
      choice.program_folder = parents[i];
      break;
    }
  }
  return choice;
}

Win32HostServices::Win32HostServices(std::string program_folder, bool search_library)
    : program_folder_(std::move(program_folder)), search_library_(search_library) {}

std::string Win32HostServices::ProgramFolder() {
  if (!search_library_) return program_folder_;
  return ChooseDataRoot(program_folder_, GameFolder()).program_folder;
}

std::string Win32HostServices::FilePath(const std::string& tool_path) const {
  // Every file service comes this way: a game path out of the game folder goes no further.
  win32::RequireInsideGameFolder(tool_path);
  return win32::FilePath(tool_path, game_folder_);
}

bool Win32HostServices::FileExists(const std::string& path) {
  // As a folder listing shows files: folders, hidden and system files do not count.
  const DWORD attributes = AttributesOf(FilePath(path));
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                         FILE_ATTRIBUTE_DEVICE));
}

PathStatus Win32HostServices::Inspect(const std::string& tool_path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // A link or junction answers for itself: its attributes are not those it leads to.
  if (!GetFileAttributesExW(WidePath(FilePath(tool_path)).c_str(), GetFileExInfoStandard, &data)) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
        error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH || error == ERROR_DIRECTORY) {
      return {};
    }
    throw OperationError(kFailCannotRead, tool_path);
  }
  const DWORD attributes = data.dwFileAttributes;
  PathStatus status;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    status.kind = PathKind::kLink;
  } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    status.kind = PathKind::kFolder;
  } else if (attributes & FILE_ATTRIBUTE_DEVICE) {
    status.kind = PathKind::kOther;
  } else {
    status.kind = PathKind::kFile;
    status.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    status.read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  }
  return status;
}

void Win32HostServices::ReadFileInPieces(const std::string& tool_path,
                                         const std::function<bool(std::string_view piece)>& take) {
  const std::string path = FilePath(tool_path);
  ForToolPaths({{path, tool_path}}, [&] {
    InputFile input(path, kFailCannotRead);
    char buffer[kBufferSize];
    while (const std::size_t got = input.Read(buffer, sizeof buffer)) {
      if (!take(std::string_view(buffer, got))) return;
    }
  });
}

namespace {

// The new versions of StageCopies, each moved over its destination by Publish().
class Win32StagedFiles final : public StagedFiles {
 public:
  void Add(std::unique_ptr<win32::StagedFile> file, std::string path, std::string tool_path) {
    files_.push_back({std::move(file), std::move(path), std::move(tool_path)});
  }
  void Publish() override {
    for (Staged& staged : files_) {
      ForToolPaths({{staged.path, staged.tool_path}}, [&] { staged.file->Move(); });
      staged.file.reset();
    }
  }

 private:
  struct Staged {
    std::unique_ptr<win32::StagedFile> file;
    std::string path;
    std::string tool_path;
  };
  std::vector<Staged> files_;
};

// The hidden and system marks of a file, which a copy of it where no file was takes.
DWORD MarksOf(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  return attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
}

// Writes a copy of the source into `writer`, closing the source before the copy is moved.
void CopyInto(FileWriter& writer, std::optional<InputFile>& input, const std::string& source) {
  input.emplace(source, kFailCannotReadSource);
  char buffer[kBufferSize];
  while (const std::size_t got = input->Read(buffer, sizeof buffer)) writer.Write(buffer, got);
  input.reset();
}

}  // namespace

std::unique_ptr<StagedFiles> Win32HostServices::StageCopies(const std::vector<FileCopy>& copies) {
  auto staged = std::make_unique<Win32StagedFiles>();
  for (const FileCopy& copy : copies) {
    const std::string source = FilePath(copy.source);
    const std::string destination = FilePath(copy.destination);
    ForToolPaths({{source, copy.source}, {destination, copy.destination}}, [&] {
      std::optional<InputFile> input;
      staged->Add(std::make_unique<win32::StagedFile>(
                      destination, [&](FileWriter& writer) { CopyInto(writer, input, source); },
                      locked_, win32::Publish::kReplace, MarksOf(source)),
                  destination, copy.destination);
    });
  }
  return staged;
}

void Win32HostServices::CopyFile(const std::string& source_path,
                                 const std::string& destination_path) {
  const std::string source = FilePath(source_path);
  const std::string destination = FilePath(destination_path);
  ForToolPaths({{source, source_path}, {destination, destination_path}}, [&] {
    std::optional<InputFile> input(std::in_place, source, kFailCannotReadSource);
    ReplaceFileContent(
        destination,
        [&](FileWriter& writer) {
          char buffer[kBufferSize];
          while (const std::size_t got = input->Read(buffer, sizeof buffer)) {
            writer.Write(buffer, got);
          }
          input.reset();  // Closed before the new file is moved over the destination.
        },
        locked_);
  });
}

bool Win32HostServices::CopyFileIfAbsent(const std::string& source_path,
                                         const std::string& destination_path) {
  const std::string source = FilePath(source_path);
  const std::string destination = FilePath(destination_path);
  return ForToolPaths({{source, source_path}, {destination, destination_path}}, [&] {
    std::optional<InputFile> input;
    win32::StagedFile staged(
        destination, [&](FileWriter& writer) { CopyInto(writer, input, source); }, locked_,
        win32::Publish::kOnlyWhereAbsent, MarksOf(source));
    return staged.Move();
  });
}

void Win32HostServices::DeleteFile(const std::string& path) {
  const std::wstring file = WidePath(FilePath(path));
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    throw OperationError(kFailDeleteMissing, path);
  }
  // Refused as Windows would refuse it, also where the file system lets the owner delete anyway.
  if (attributes & FILE_ATTRIBUTE_READONLY) throw OperationError(kFailDeleteReadOnly, path);
  if (locked_) win32::RemoveStaleTemporaryFiles(FilePath(path));
  // A program that holds the file without sharing its deletion is waited for, and so is one
  // that is deleting it already (Windows then refuses access to it).
  const DWORD error = win32::RetryWhileHeld(
      [&]() -> DWORD { return DeleteFileW(file.c_str()) ? ERROR_SUCCESS : GetLastError(); },
      [&](DWORD error) {
        return error == ERROR_ACCESS_DENIED &&
               GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES &&
               GetLastError() == ERROR_ACCESS_DENIED;
      });
  // Gone meanwhile, deleted by that other program: gone as asked.
  if (error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND) return;
  throw OperationError(error == ERROR_ACCESS_DENIED       ? kFailNoWritePermission
                       : win32::IsSharingViolation(error) ? kFailHeldOpen
                                                          : kFailCannotDelete,
                       path);
}

void Win32HostServices::MoveAside(const std::string& from, const std::string& to) {
  const std::wstring source = WidePath(FilePath(from));
  const std::wstring target = WidePath(FilePath(to));
  if (GetFileAttributesW(source.c_str()) == INVALID_FILE_ATTRIBUTES) {
    throw OperationError(kFailCannotMove, from);
  }
  // Without MOVEFILE_REPLACE_EXISTING: never over something, which may be the only copy of its
  // bytes. A link or junction is moved itself.
  const DWORD error = win32::RetryWhileHeld([&]() -> DWORD {
    return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) ? ERROR_SUCCESS
                                                                               : GetLastError();
  });
  if (error == ERROR_SUCCESS) return;
  throw OperationError(error == ERROR_ACCESS_DENIED       ? kFailNoWritePermission
                       : win32::IsSharingViolation(error) ? kFailHeldOpen
                                                          : kFailCannotMove,
                       error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? to : from);
}

void Win32HostServices::StartGame() {
  // The game starts in the game folder; a game folder too deep to be a working directory cannot
  // be one for the game either.
  if (game_folder_) throw OperationError(kFailPathTooLong, *game_folder_);
  win32::RunCommandLine(kGameCommandLine, SW_SHOWMINIMIZED);
}

void Win32HostServices::OpenRolesFile(const std::string& path) {
  win32::RunCommandLine(RolesFileCommandLine(path), SW_SHOWNORMAL);
}

void Win32HostServices::RewriteTextEntry(const std::string& tool_path, std::size_t index,
                                         const TextEntry& entry) {
  const std::string replacement =
      entry.original_bytes ? *entry.original_bytes : win32::EncodeCodePage936(entry.text);
  const std::string path = FilePath(tool_path);
  ForToolPaths({{path, tool_path}}, [&] {
    std::optional<InputFile> input(std::in_place, path, kFailCannotRead);
    const auto rewrite = [&](FileWriter& writer) {
      const text_lines::WriteSome write = [&writer](const char* data, std::size_t size) {
        writer.Write(data, size);
      };
      if (!text_lines::RewriteLine(ReaderOf(*input), write, index, replacement)) {
        throw OperationError(kFailTooFewLines, path);
      }
      input.reset();  // Closed before the new file is moved over it.
    };
    ReplaceFileContent(path, rewrite, locked_);
  });
}

std::optional<TextEntry> Win32HostServices::ReadTextEntry(const std::string& tool_path,
                                                          std::size_t index) {
  const std::string path = FilePath(tool_path);
  return ForToolPaths({{path, tool_path}}, [&]() -> std::optional<TextEntry> {
    InputFile input(path, kFailCannotRead);
    std::optional<std::string> line = text_lines::FindLine(ReaderOf(input), index);
    if (!line) return std::nullopt;
    std::string text = win32::DecodeCodePage936(*line);
    return TextEntry{std::move(text), std::move(*line)};
  });
}

bool Win32HostServices::SameTextEntriesExcept(const std::string& tool_path,
                                              const std::string& other_tool_path,
                                              std::size_t index) {
  const std::string path = FilePath(tool_path);
  const std::string other_path = FilePath(other_tool_path);
  return ForToolPaths({{path, tool_path}, {other_path, other_tool_path}}, [&] {
    InputFile input(path, kFailCannotRead);
    InputFile other_input(other_path, kFailCannotRead);
    return text_lines::SameLinesExcept(ReaderOf(input), ReaderOf(other_input), index);
  });
}

std::vector<FolderEntry> Win32HostServices::ListFolder(const std::string& tool_path) {
  const std::string path = FilePath(tool_path);
  if (!IsFolder(AttributesOf(path))) throw OperationError(kFailCannotList, tool_path);
  std::wstring pattern = WidePath(path);
  if (pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) throw OperationError(kFailCannotList, tool_path);
  std::vector<FolderEntry> entries;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    FolderEntry listed{Narrow(name)};
    listed.is_folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    listed.size = listed.is_folder ? 0
                                   : (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) |
                                         found.nFileSizeLow;
    // FILETIME counts 100-nanosecond ticks since 1601-01-01 UTC.
    const std::int64_t ticks = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(found.ftLastWriteTime.dwHighDateTime) << 32) |
        found.ftLastWriteTime.dwLowDateTime);
    listed.modified = ticks == 0 ? 0 : (ticks - 116'444'736'000'000'000LL) * 100;
    // A file put in place by a rename (as safe writers do) has a creation time of its own.
    listed.identity = (static_cast<std::uint64_t>(found.ftCreationTime.dwHighDateTime) << 32) |
                      found.ftCreationTime.dwLowDateTime;
    entries.push_back(std::move(listed));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}

std::string Win32HostServices::ReadFile(const std::string& tool_path) {
  const std::string path = FilePath(tool_path);
  return ForToolPaths({{path, tool_path}},
                      [&] { return win32::ReadWholeFile(path, kFailCannotRead); });
}

void Win32HostServices::WriteFile(const std::string& tool_path, const std::string& bytes) {
  const std::string path = FilePath(tool_path);
  ForToolPaths({{path, tool_path}}, [&] {
    ReplaceFileContent(
        path, [&](FileWriter& writer) { writer.Write(bytes); }, locked_);
  });
}

void Win32HostServices::CreateFolder(const std::string& tool_path) {
  // Each leading part in turn, after the drive or share ("C:", "\\server\share", "\\?\C:").
  const std::string path = FilePath(tool_path);
  std::size_t end = win32::RootLength(path);
  while (end < path.size()) {
    const std::size_t start = path.find_first_not_of("\\/", end);
    if (start == std::string::npos) break;
    end = std::min(path.find_first_of("\\/", start), path.size());
    const std::string folder = path.substr(0, end);
    const DWORD attributes = AttributesOf(folder);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        throw OperationError(kFailCannotCreateFolder, tool_path);
      }
    } else if (!CreateDirectoryW(WidePath(folder).c_str(), nullptr)) {
      const DWORD error = GetLastError();
      if (error == ERROR_ALREADY_EXISTS) continue;
      throw OperationError(
          error == ERROR_ACCESS_DENIED ? kFailNoWritePermission : kFailCannotCreateFolder,
          tool_path);
    }
  }
}

std::unique_ptr<GameFolderLock> Win32HostServices::LockGameFolder(const std::string& lock_file,
                                                                  std::chrono::milliseconds wait) {
  if (locked_) return std::make_unique<NestedGameFolderLock>();
  const win32::SplitPath parts = win32::SplitToolPath(lock_file);
  if (!parts.folder.empty()) CreateFolder(parts.folder);
  // Every sharing allowed, so that the file never stands in the way of anything but the lock.
  // Opened for writing where it may be: Wine then takes a write lock of the file system for it,
  // which the Linux build of the tool sees whatever lock it holds itself. Read access is enough
  // to lock, so a read-only lock file still locks.
  const std::wstring path = WidePath(FilePath(lock_file));
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (const DWORD access : {GENERIC_READ | GENERIC_WRITE, DWORD{GENERIC_READ}}) {
    handle =
        CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_ACCESS_DENIED) break;
  }
  if (handle == INVALID_HANDLE_VALUE) throw OperationError(kFailCannotLock, lock_file);
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    throw OperationError(kFailCannotLock, lock_file);
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (true) {
    OVERLAPPED at = {};
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      break;
    }
    const DWORD error = GetLastError();
    const bool held = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING;
    if (!held || std::chrono::steady_clock::now() >= deadline) {
      CloseHandle(handle);
      throw OperationError(held ? kFailGameFolderBusy : kFailCannotLock, lock_file);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::make_unique<Win32GameFolderLock>(handle, locked_);
}

void Win32HostServices::RemoveLeftoverTemporaryFiles(const std::string& folder) {
  if (!locked_) return;  // Another run may be writing them.
  // Each folder on the way down from the game folder is a folder of its own, never a link or
  // junction to somewhere else.
  std::size_t end = 0;
  while (end < folder.size()) {
    const std::size_t start = folder.find_first_not_of("\\/", end);
    if (start == std::string::npos) break;
    end = std::min(folder.find_first_of("\\/", start), folder.size());
    const DWORD attributes = AttributesOf(FilePath(folder.substr(0, end)));
    if (!IsFolder(attributes) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return;
  }
  win32::RemoveTemporaryFilesIn(FilePath(folder));
}

bool Win32HostServices::StopGame() {
  return win32::StopProcessesNamed(win32::Widen(kGameExecutable), kLongestWaitForTheGameMs);
}

bool Win32HostServices::GameRunning() {
  return !win32::ProcessesNamed(win32::Widen(kGameExecutable)).empty();
}

std::string Win32HostServices::GameFolder() {
  return game_folder_ ? *game_folder_ : win32::CurrentFolder();
}

void Win32HostServices::ChangeGameFolder(const std::string& path) {
  // The player's folder, not a game path: "--game ..\other" is taken as it is.
  const std::string full = win32::FullPath(path, game_folder_);
  if (!IsFolder(AttributesOf(win32::FilePath(full, std::nullopt)))) {
    throw OperationError(kFailCannotEnterFolder, path);
  }
  // The working directory takes fewer than MAX_PATH - 1 characters; a deeper game folder is
  // kept by the host, which joins relative paths to it.
  if (full.size() < MAX_PATH - 2) {
    if (!SetCurrentDirectoryW(WidePath(full).c_str())) {
      throw OperationError(kFailCannotEnterFolder, path);
    }
    game_folder_.reset();
    return;
  }
  game_folder_ = full;
}

bool Win32HostServices::CanWriteFolder(const std::string& tool_path) {
  win32::RequireInsideGameFolder(tool_path);
  // Up to the nearest folder that exists: a missing one would be made in it. A file where the
  // folder belongs is no matter of rights: the folder that holds it answers.
  std::string folder = win32::FullPath(tool_path, game_folder_);
  while (!IsFolder(AttributesOf(win32::FilePath(folder, std::nullopt)))) {
    const std::size_t separator = folder.find_last_of('\\');
    if (separator == std::string::npos || separator < win32::RootLength(folder)) return false;
    folder.resize(std::max(separator, win32::RootLength(folder) + 1));
  }
  return win32::CanCreateFilesIn(win32::FilePath(folder, std::nullopt));
}

std::vector<std::string> Win32HostServices::DataRootsLookedAt() {
  if (search_library_) return ChooseDataRoot(program_folder_, GameFolder()).looked_at;
  const bool at_root = !program_folder_.empty() && program_folder_.back() == '\\';
  return {program_folder_ + (at_root ? "" : "\\") + kDataRootName};
}

std::vector<std::string> Win32HostServices::FindVirtualStoreCopies() {
  const std::string store = win32::VirtualStoreFolderFor(GameFolder());
  std::vector<std::string> copies;
  if (store.empty() || !IsFolder(AttributesOf(FilePath(store)))) return copies;
  // The names match whatever their letter case, as the game opens them.
  // Those of the game's files it writes: the string table and the folders of models and of the
  // portrait.
  auto named = [](const FolderEntry& entry, const std::string& name) {
    return lstrcmpiW(win32::Widen(entry.name).c_str(), win32::Widen(name).c_str()) == 0;
  };
  for (const FolderEntry& entry : ListFolder(store)) {
    if (!entry.is_folder && named(entry, kStringTable)) copies.push_back(entry.name);
    if (!entry.is_folder ||
        !(named(entry, kGameModelFolder) || named(entry, FolderOf(kSlotPortrait)))) {
      continue;
    }
    for (const FolderEntry& file : ListFolder(store + "\\" + entry.name)) {
      if (!file.is_folder) copies.push_back(entry.name + "\\" + file.name);
    }
  }
  std::sort(copies.begin(), copies.end());
  return copies;
}

void Win32HostServices::MoveVirtualStoreCopiesAside() {
  const std::string store = win32::VirtualStoreFolderFor(GameFolder());
  for (const std::string& game_path : FindVirtualStoreCopies()) {
    const std::string from = store + "\\" + game_path;
    const std::string kept = std::string(kMovedVirtualStoreFolder) + "\\" + game_path;
    CreateFolder(kept.substr(0, kept.find_last_of('\\')));
    // One moved aside earlier stays: this one gets a number after its name.
    std::string to = kept;
    for (int number = 2; AttributesOf(FilePath(to)) != INVALID_FILE_ATTRIBUTES; ++number) {
      to = kept + "." + std::to_string(number);
    }
    const std::wstring source = WidePath(FilePath(from));
    const std::wstring destination = WidePath(FilePath(to));
    const DWORD error = win32::RetryWhileHeld([&]() -> DWORD {
      return MoveFileExW(source.c_str(), destination.c_str(),
                         MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)
                 ? ERROR_SUCCESS
                 : GetLastError();
    });
    if (error != ERROR_SUCCESS) {
      throw OperationError(error == ERROR_ACCESS_DENIED       ? kFailNoWritePermission
                           : win32::IsSharingViolation(error) ? kFailHeldOpen
                                                              : kFailCannotWrite,
                           to);
    }
  }
}

bool Win32HostServices::CanRestartElevated() { return true; }

void Win32HostServices::RestartElevated(const std::string& game_folder) {
  win32::StartElevated(win32::ElevatedParameters(game_folder));
}

}  // namespace orvanta
