#include "host/posix/posix_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "data/game_layout.h"
#include "host/command_line.h"
#include "host/failure_texts.h"
#include "host/posix/internal.h"
#include "host/text_lines.h"

namespace orvanta {
namespace {

constexpr const char* kDataRootName = kDataRoot + 1;  // Without its leading separator.

using posix::EntryType;
using posix::FileDescriptor;
using posix::IsReadOnly;
using posix::OpenFileForReading;
using posix::ReadWholeFile;
using posix::ReplaceFile;
using posix::ReplacementFile;

constexpr std::size_t kReadBufferSize = 1 << 16;
// A killed game is gone within milliseconds; one that is not after this will not be soon.
constexpr std::chrono::milliseconds kLongestWaitForTheGame{5000};

// Reads an open file for the line readers; a failure is OperationError(kFailCannotRead, path).
text_lines::ReadSome ReaderOf(int fd, const std::string& path) {
  return [fd, &path](char* buffer, std::size_t size) -> std::size_t {
    while (true) {
      const ssize_t n = read(fd, buffer, size);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) throw OperationError(kFailCannotRead, path);
    }
  };
}

// The lock of the game folder: two locks on the lock file's open description, which the kernel
// releases when it is closed or the process ends (TryToLockGameFolder). While it is held the
// host's folder cache is on. What was changed under it is durable before it is released, so
// before the command that held it reports anything.
class PosixGameFolderLock final : public GameFolderLock {
 public:
  PosixGameFolderLock(int fd, posix::FolderCache& cache, posix::PendingFolderSyncs& syncs)
      : fd_(fd), cache_(cache), syncs_(syncs) {
    cache_.TurnOn();
  }
  ~PosixGameFolderLock() override {
    try {
      syncs_.SyncAll();
    } catch (const OperationError&) {
      // Unsaid: a command that reports its changes has called SyncChanges, which throws.
    }
    cache_.TurnOff();
  }
  void SyncChanges() override { syncs_.SyncAll(); }

 private:
  FileDescriptor fd_;
  posix::FolderCache& cache_;
  posix::PendingFolderSyncs& syncs_;
};

// The lock asked for again while this host holds it already: the outer lock syncs and releases.
class NestedGameFolderLock final : public GameFolderLock {
 public:
  void SyncChanges() override {}
};

enum class LockAttempt { kTaken, kHeldByAnother, kFailed };

// Tries to take both locks of the game folder on the open lock file, without waiting: flock(),
// which earlier Linux builds of the tool take and see, and a record lock over the whole file
// that belongs to the open file description (F_OFD_SETLK: closing another descriptor of the file
// in this process never drops it). Record locks are what Wine's LockFileEx takes for the Windows
// build of the tool run under Wine, so each sees the other's. A write lock needs a descriptor
// open for writing; a read-only lock file gets a read lock, which still keeps out any writer.
// When only one of them is free, neither is kept, so two runs that each got one never wait for
// each other.
LockAttempt TryToLockGameFolder(int fd, bool writable) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    return errno == EWOULDBLOCK || errno == EINTR ? LockAttempt::kHeldByAnother
                                                  : LockAttempt::kFailed;
  }
  struct flock whole = {};
  whole.l_type = writable ? F_WRLCK : F_RDLCK;
  whole.l_whence = SEEK_SET;
  whole.l_start = 0;
  whole.l_len = 0;  // To the end of the file, however long it grows.
  if (fcntl(fd, F_OFD_SETLK, &whole) == 0) return LockAttempt::kTaken;
  const int error = errno;
  // A kernel or file system without such locks: flock() alone is all there is to take.
  if (error == EINVAL || error == ENOLCK || error == EOPNOTSUPP) return LockAttempt::kTaken;
  flock(fd, LOCK_UN);
  return error == EAGAIN || error == EACCES || error == EINTR ? LockAttempt::kHeldByAnother
                                                              : LockAttempt::kFailed;
}

// The folder part of a path in the tool's form; empty for a name alone.
std::string ToolFolderOf(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

}  // namespace

std::unique_ptr<HostServices> CreatePlatformHost(std::optional<std::string> program_folder) {
  if (program_folder) return std::make_unique<PosixHostServices>(std::move(*program_folder));
  return std::make_unique<PosixHostServices>(LibrarySearch{ExecutableFolder()});
}

DataRootChoice ChooseDataRoot(const std::string& executable_folder,
                              const std::string& game_folder) {
  DataRootChoice choice{executable_folder, {}};
  auto look_in = [&](const std::string& folder) {
    const std::string place = posix::JoinPath(folder, kDataRootName);
    if (std::find(choice.looked_at.begin(), choice.looked_at.end(), place) ==
        choice.looked_at.end()) {
      choice.looked_at.push_back(place);
    }
  };
  look_in(executable_folder);
  // A package installs into a folder its users cannot write: their own data folder comes next.
  std::string data_home;
  const char* xdg_data_home = getenv("XDG_DATA_HOME");
  if (xdg_data_home != nullptr && xdg_data_home[0] == '/') {
    data_home = xdg_data_home;  // A relative one is to be ignored, as the XDG rules say.
  } else {
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
      const passwd* user = getpwuid(getuid());
      home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home != nullptr && home[0] != '\0') data_home = posix::JoinPath(home, ".local/share");
  }
  if (!data_home.empty()) look_in(posix::JoinPath(data_home, "orvanta"));
  // An archive unpacked into a folder of its own inside the game folder, with the library
  // beside that folder; then the game folder itself. Nothing further up is looked at.
  look_in(posix::ParentOf(executable_folder));
  if (!game_folder.empty() && game_folder[0] == '/') look_in(game_folder);
  for (const std::string& data_root : choice.looked_at) {
    // Under a relative HOME with a ".." part no game path leads there: not looked at.
    std::string real_root;
    try {
      real_root = ResolveToolPath(data_root);
    } catch (const OperationError&) {
      continue;
    }
    struct stat info;
    if (stat(real_root.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      choice.program_folder = posix::ParentOf(data_root);
      break;
    }
  }
  return choice;
}

PosixHostServices::PosixHostServices(std::string program_folder,
                                     std::vector<std::string> data_roots_looked_at)
    : program_folder_(std::move(program_folder)),
      data_roots_looked_at_(std::move(data_roots_looked_at)) {
  if (data_roots_looked_at_.empty()) {
    data_roots_looked_at_.push_back(posix::JoinPath(program_folder_, kDataRootName));
  }
  posix::InstallTemporaryFileCleanup();
}

PosixHostServices::PosixHostServices(LibrarySearch search)
    : program_folder_(search.executable_folder), executable_folder_(search.executable_folder) {
  posix::InstallTemporaryFileCleanup();
}

std::string PosixHostServices::ProgramFolder() {
  if (!executable_folder_) return program_folder_;
  return ChooseDataRoot(*executable_folder_, GameFolder()).program_folder;
}

bool PosixHostServices::FileExists(const std::string& path) {
  // Outside a command, a cache for this one call: what the matching of the name found answers.
  posix::FolderCache this_call;
  this_call.TurnOn();
  posix::FolderCache& cache = cache_.on() ? cache_ : this_call;
  const std::string real_path = posix::ResolveToolPath(path, cache);
  const EntryType type = cache.TypeOf(real_path);
  if (type != EntryType::kUnknown) return type == EntryType::kFile;
  struct stat info;
  return stat(real_path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

PathStatus PosixHostServices::Inspect(const std::string& path) {
  struct stat info;
  if (lstat(Resolve(path).c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};
    throw OperationError(errno == ENAMETOOLONG ? kFailPathTooLong : kFailCannotRead, path);
  }
  PathStatus status;
  if (S_ISLNK(info.st_mode)) {
    status.kind = PathKind::kLink;
  } else if (S_ISDIR(info.st_mode)) {
    status.kind = PathKind::kFolder;
  } else if (S_ISREG(info.st_mode)) {
    status.kind = PathKind::kFile;
    status.size = static_cast<std::uint64_t>(info.st_size);
    status.read_only = IsReadOnly(info);
  } else {
    status.kind = PathKind::kOther;
  }
  return status;
}

void PosixHostServices::ReadFileInPieces(const std::string& path,
                                         const std::function<bool(std::string_view piece)>& take) {
  FileDescriptor fd(OpenFileForReading(Resolve(path), path, kFailCannotRead));
  const text_lines::ReadSome read = ReaderOf(fd.get(), path);
  char buffer[kReadBufferSize];
  while (const std::size_t got = read(buffer, sizeof buffer)) {
    if (!take(std::string_view(buffer, got))) return;
  }
}

namespace {

// The new versions of StageCopies, each moved over its destination by Publish().
class PosixStagedFiles final : public StagedFiles {
 public:
  void Add(std::unique_ptr<ReplacementFile> file) { files_.push_back(std::move(file)); }
  void Publish() override {
    for (std::unique_ptr<ReplacementFile>& file : files_) {
      file->Commit();
      file.reset();
    }
  }

 private:
  std::vector<std::unique_ptr<ReplacementFile>> files_;
};

}  // namespace

std::unique_ptr<StagedFiles> PosixHostServices::StageCopies(const std::vector<FileCopy>& copies) {
  auto staged = std::make_unique<PosixStagedFiles>();
  for (const FileCopy& copy : copies) {
    FileDescriptor source_fd(
        OpenFileForReading(Resolve(copy.source), copy.source, kFailCannotReadSource));
    auto file = std::make_unique<ReplacementFile>(Resolve(copy.destination), copy.destination,
                                                  pending_syncs_, &cache_);
    file->CopyFrom(source_fd.get(), copy.source);
    file->Seal();
    staged->Add(std::move(file));
  }
  return staged;
}

void PosixHostServices::CopyFile(const std::string& source, const std::string& destination) {
  FileDescriptor source_fd(OpenFileForReading(Resolve(source), source, kFailCannotReadSource));
  ReplacementFile replacement(Resolve(destination), destination, pending_syncs_, &cache_);
  replacement.CopyFrom(source_fd.get(), source);
  replacement.Commit();
}

bool PosixHostServices::CopyFileIfAbsent(const std::string& source,
                                         const std::string& destination) {
  ReplacementFile replacement(Resolve(destination), destination, pending_syncs_, &cache_,
                              posix::Publish::kOnlyWhereAbsent);
  if (replacement.present()) return false;
  FileDescriptor source_fd(OpenFileForReading(Resolve(source), source, kFailCannotReadSource));
  replacement.CopyFrom(source_fd.get(), source);
  return replacement.Commit();
}

void PosixHostServices::DeleteFile(const std::string& path) {
  const std::string real_path = Resolve(path);
  struct stat info;
  if (lstat(real_path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
    throw OperationError(kFailDeleteMissing, path);
  }
  if (IsReadOnly(info)) throw OperationError(kFailDeleteReadOnly, path);
  const std::string folder = posix::ParentOf(real_path);
  posix::RemoveStaleTemporaryFiles(real_path, cache_);
  pending_syncs_.BeforeChangeIn(folder, path);
  if (unlink(real_path.c_str()) != 0) {
    throw OperationError(posix::WriteFailureFor(errno, kFailCannotDelete), path);
  }
  pending_syncs_.ChangedIn(folder);
  cache_.Removed(real_path);
}

void PosixHostServices::MoveAside(const std::string& from, const std::string& to) {
  const std::string real_from = Resolve(from);
  const std::string real_to = Resolve(to);
  struct stat info;
  if (lstat(real_from.c_str(), &info) != 0) throw OperationError(kFailCannotMove, from);
  const EntryType type = S_ISREG(info.st_mode)   ? EntryType::kFile
                         : S_ISDIR(info.st_mode) ? EntryType::kFolder
                                                 : EntryType::kOther;
  // Never over something: what is there may be the only copy of its bytes.
  if (lstat(real_to.c_str(), &info) == 0 || errno != ENOENT) {
    throw OperationError(kFailCannotMove, to);
  }
  const std::string from_folder = posix::ParentOf(real_from);
  const std::string to_folder = posix::ParentOf(real_to);
  pending_syncs_.BeforeChangeIn(from_folder, from);
  if (rename(real_from.c_str(), real_to.c_str()) != 0) {
    throw OperationError(posix::WriteFailureFor(errno, kFailCannotMove), from);
  }
  pending_syncs_.ChangedIn(from_folder);
  pending_syncs_.ChangedIn(to_folder);
  cache_.Removed(real_from);
  cache_.Added(real_to, type);
}

// A started program sees, and may report, only durable files.
void PosixHostServices::StartGame() {
  pending_syncs_.SyncAll();
  StartGameIn(kGameCommandLine);
}

void PosixHostServices::OpenRolesFile(const std::string& path) {
  pending_syncs_.SyncAll();
  OpenInViewer(path);
}

void PosixHostServices::RewriteTextEntry(const std::string& path, std::size_t index,
                                         const TextEntry& entry) {
  // The one text encoded, before the file is opened: text the code page cannot hold is refused
  // before anything is written.
  const std::string new_line =
      entry.original_bytes ? *entry.original_bytes : EncodeCodePage936(entry.text);
  const std::string real_path = Resolve(path);
  FileDescriptor source(OpenFileForReading(real_path, path, kFailCannotRead));
  ReplacementFile replacement(real_path, path, pending_syncs_, &cache_);
  const int fd = source.get();
  const text_lines::ReadAt read_at = [fd, &path](std::uint64_t offset, char* buffer,
                                                 std::size_t size) -> std::size_t {
    while (true) {
      const ssize_t n = pread(fd, buffer, size, static_cast<off_t>(offset));
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) throw OperationError(kFailCannotRead, path);
    }
  };
  const text_lines::WriteSome write = [&replacement](const char* data, std::size_t size) {
    replacement.Write(data, size);
  };
  // The bytes from the last change on, in the kernel where it can (copy_file_range).
  const text_lines::CopyRest copy_rest = [&](std::uint64_t offset) {
    if (lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
      throw OperationError(kFailCannotRead, path);
    }
    try {
      replacement.CopyFrom(fd, path);
    } catch (const OperationError& failure) {
      if (failure.what_failed() != kFailCannotReadSource) throw;
      throw OperationError(kFailCannotRead, path);  // The table is the one file read here.
    }
  };
  if (!text_lines::RewriteLine(read_at, write, copy_rest, index, new_line, path)) {
    throw OperationError(kFailTooFewLines, path);
  }
  replacement.Commit();
}

std::optional<TextEntry> PosixHostServices::ReadTextEntry(const std::string& path,
                                                          std::size_t index) {
  FileDescriptor fd(OpenFileForReading(Resolve(path), path, kFailCannotRead));
  std::optional<std::string> line = text_lines::FindLine(ReaderOf(fd.get(), path), index);
  if (!line) return std::nullopt;
  std::string text = DecodeCodePage936(*line);
  return TextEntry{std::move(text), std::move(*line)};
}

bool PosixHostServices::SameTextEntriesExcept(const std::string& path,
                                              const std::string& other_path, std::size_t index) {
  FileDescriptor fd(OpenFileForReading(Resolve(path), path, kFailCannotRead));
  FileDescriptor other_fd(OpenFileForReading(Resolve(other_path), other_path, kFailCannotRead));
  return text_lines::SameLinesExcept(ReaderOf(fd.get(), path), ReaderOf(other_fd.get(), other_path),
                                     index);
}

std::vector<FolderEntry> PosixHostServices::ListFolder(const std::string& path) {
  const std::string real_path = Resolve(path);
  DIR* dir = opendir(real_path.c_str());
  if (dir == nullptr) throw OperationError(kFailCannotList, path);
  std::vector<FolderEntry> entries;
  while (dirent* entry = readdir(dir)) {
    FolderEntry listed{entry->d_name};
    if (listed.name == "." || listed.name == "..") continue;
    struct stat info;
    if (fstatat(dirfd(dir), entry->d_name, &info, 0) != 0) continue;  // Gone meanwhile.
    listed.is_folder = S_ISDIR(info.st_mode);
    listed.size = listed.is_folder ? 0 : static_cast<std::uint64_t>(info.st_size);
    listed.modified =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    // The inode's change time, folded with its number: equal only for the same file, unchanged.
    listed.identity = (static_cast<std::uint64_t>(info.st_ino) * 0x9e3779b97f4a7c15ULL) ^
                      (static_cast<std::uint64_t>(info.st_ctim.tv_sec) * 1'000'000'000 +
                       static_cast<std::uint64_t>(info.st_ctim.tv_nsec));
    entries.push_back(std::move(listed));
  }
  closedir(dir);
  return entries;
}

std::string PosixHostServices::ReadFile(const std::string& path) {
  return ReadWholeFile(Resolve(path), path, kFailCannotRead);
}

void PosixHostServices::WriteFile(const std::string& path, const std::string& bytes) {
  ReplaceFile(Resolve(path), path, bytes, pending_syncs_, &cache_);
}

void PosixHostServices::CreateFolder(const std::string& path) {
  posix::RequireInsideGameFolder(path);  // Named whole, before any part is looked at.
  // Each leading part of the path in turn, so every existing folder matches whatever its case.
  size_t end = 0;
  while (end < path.size()) {
    const size_t start = path.find_first_not_of("\\/", end);
    if (start == std::string::npos) break;
    end = std::min(path.find_first_of("\\/", start), path.size());
    const std::string real_path = Resolve(path.substr(0, end));
    EntryType type = cache_.TypeOf(real_path);
    struct stat info;
    if (type == EntryType::kUnknown) {
      type = stat(real_path.c_str(), &info) != 0 ? EntryType::kMissing
             : S_ISDIR(info.st_mode)             ? EntryType::kFolder
                                                 : EntryType::kOther;
    }
    if (type == EntryType::kFolder) continue;
    if (type != EntryType::kMissing) throw OperationError(kFailCannotCreateFolder, path);
    if (mkdir(real_path.c_str(), 0777) == 0) {
      pending_syncs_.ChangedIn(posix::ParentOf(real_path));  // The new folder's name, durable.
      cache_.Added(real_path, EntryType::kFolder);
    } else if (errno != EEXIST) {
      throw OperationError(posix::WriteFailureFor(errno, kFailCannotCreateFolder), path);
    }
  }
}

std::unique_ptr<GameFolderLock> PosixHostServices::LockGameFolder(const std::string& lock_file,
                                                                  std::chrono::milliseconds wait) {
  if (cache_.on()) return std::make_unique<NestedGameFolderLock>();
  // The lock file's folder and name looked up once; forgotten again below, once the lock is
  // held, as another run may have changed folders until then.
  cache_.TurnOn();
  std::string real_path;
  try {
    const std::string folder = ToolFolderOf(lock_file);
    if (!folder.empty()) CreateFolder(folder);
    real_path = Resolve(lock_file);
  } catch (...) {
    cache_.TurnOff();
    throw;
  }
  cache_.TurnOff();
  // Never through a link, and non-blocking: a FIFO there is refused rather than waited on.
  // Opened for writing, which a write lock needs, else for reading only: a lock file without
  // write bits still locks.
  constexpr int kFlags = O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  FileDescriptor fd(open(real_path.c_str(), O_RDWR | kFlags, 0666));
  const bool writable = fd.get() >= 0;
  if (!writable && (errno == EACCES || errno == EROFS)) {
    fd.Reset(open(real_path.c_str(), O_RDONLY | kFlags, 0666));
  }
  struct stat info;
  if (fd.get() < 0 || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    throw OperationError(kFailCannotLock, lock_file);
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (true) {
    const LockAttempt attempt = TryToLockGameFolder(fd.get(), writable);
    if (attempt == LockAttempt::kTaken) break;
    if (attempt == LockAttempt::kFailed) throw OperationError(kFailCannotLock, lock_file);
    if (std::chrono::steady_clock::now() >= deadline) {
      throw OperationError(kFailGameFolderBusy, lock_file);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::make_unique<PosixGameFolderLock>(fd.Release(), cache_, pending_syncs_);
}

void PosixHostServices::RemoveLeftoverTemporaryFiles(const std::string& folder) {
  if (!cache_.on()) return;  // Without the lock another run may be writing them.
  posix::RemoveTemporaryFilesIn(Resolve(folder), cache_);
}

void PosixHostServices::RestartElevated(const std::string&) {
  throw OperationError(kFailNotSupported, "以管理员身份运行");
}

bool PosixHostServices::StopGame() {
  return StopProcessesNamed(kGameExecutable, kLongestWaitForTheGame);
}

bool PosixHostServices::GameRunning() { return !ProcessesNamed(kGameExecutable).empty(); }

std::string PosixHostServices::GameFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string(".") : folder.string();
}

void PosixHostServices::ChangeGameFolder(const std::string& path) {
  pending_syncs_.SyncAll();  // Pending folders were opened by their relative paths.
  // The player's folder, not a game path: "--game ../other" is taken from the working
  // directory, made absolute so that its ".." is no path out of a game folder.
  const bool relative = !path.empty() && !posix::IsSeparator(path[0]);
  const std::string folder = relative ? posix::JoinPath(GameFolder(), path) : path;
  if (chdir(ResolveToolPath(folder).c_str()) != 0) {
    throw OperationError(errno == ENAMETOOLONG ? kFailPathTooLong : kFailCannotEnterFolder, path);
  }
}

bool PosixHostServices::CanWriteFolder(const std::string& path) {
  // Up to the nearest folder that exists: a missing one would be made in it. A file where the
  // folder belongs is no matter of rights (making the folder fails for its own reason): the
  // folder that holds it answers.
  std::string folder = ResolveToolPath(path);
  struct stat info;
  while (true) {
    if (stat(folder.c_str(), &info) == 0) {
      if (S_ISDIR(info.st_mode)) break;
    } else if (errno == EACCES) {
      return false;  // A folder on the way cannot even be searched.
    }
    const std::string parent = posix::ParentOf(folder);
    if (parent == folder) return false;
    folder = parent;
  }
  // Creating, renaming and deleting names in a folder take writing and searching it; the
  // effective user decides, root included (it is refused only on a read-only file system).
  return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::vector<std::string> PosixHostServices::DataRootsLookedAt() {
  if (!executable_folder_) return data_roots_looked_at_;
  return ChooseDataRoot(*executable_folder_, GameFolder()).looked_at;
}

// Linux keeps no virtualized copies of a program's files.
}  // namespace orvanta
