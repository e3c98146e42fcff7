#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "host/host_services.h"
#include "host/posix/internal.h"

namespace orvanta {

/// A host that looks for the role library each time it is asked, as ChooseDataRoot does for the
/// program in `executable_folder` and the game folder of the moment.
struct LibrarySearch {
  std::string executable_folder;
};

/// Host services on Linux, behaving like the tool's own platform: backslashes and slashes both
/// separate path parts, and each part matches an existing file or folder whatever its letter
/// case. Replaced and deleted files are durable before the game folder's lock is released, a
/// program is started or the host is destroyed. While the game
/// folder is locked, each folder is listed at most once for the letter-case matching, and what
/// the host learns of a path is asked of the file system only once.
class PosixHostServices final : public HostServices {
 public:
  /// `data_roots_looked_at` as DataRootsLookedAt() reports them; by default the program
  /// folder's QuillterraData alone.
  explicit PosixHostServices(std::string program_folder,
                             std::vector<std::string> data_roots_looked_at = {});
  explicit PosixHostServices(LibrarySearch search);

  std::string ProgramFolder() override;
  bool FileExists(const std::string& path) override;
  PathStatus Inspect(const std::string& path) override;
  void ReadFileInPieces(const std::string& path,
                        const std::function<bool(std::string_view piece)>& take) override;
  std::unique_ptr<StagedFiles> StageCopies(const std::vector<FileCopy>& copies) override;
  void CopyFile(const std::string& source, const std::string& destination) override;
  void DeleteFile(const std::string& path) override;
  void MoveAside(const std::string& from, const std::string& to) override;
  void StartGame() override;
  void OpenRolesFile(const std::string& path) override;
  void RewriteTextEntry(const std::string& path, std::size_t index,
                        const TextEntry& entry) override;
  std::vector<FolderEntry> ListFolder(const std::string& path) override;
  std::string ReadFile(const std::string& path) override;
  void WriteFile(const std::string& path, const std::string& bytes) override;
  void CreateFolder(const std::string& path) override;
  std::unique_ptr<GameFolderLock> LockGameFolder(const std::string& lock_file,
                                                 std::chrono::milliseconds wait) override;
  void RemoveLeftoverTemporaryFiles(const std::string& folder) override;
  bool CopyFileIfAbsent(const std::string& source, const std::string& destination) override;
  std::optional<TextEntry> ReadTextEntry(const std::string& path, std::size_t index) override;
  bool SameTextEntriesExcept(const std::string& path, const std::string& other_path,
                             std::size_t index) override;
  bool StopGame() override;
  bool GameRunning() override;
  std::string GameFolder() override;
  void ChangeGameFolder(const std::string& path) override;
  bool CanWriteFolder(const std::string& path) override;
  std::vector<std::string> DataRootsLookedAt() override;
  // Linux has no file virtualization and no restart as administrator.
  std::vector<std::string> FindVirtualStoreCopies() override { return {}; }
  void MoveVirtualStoreCopiesAside() override {}
  bool CanRestartElevated() override { return false; }
  void RestartElevated(const std::string& game_folder) override;

 private:
  std::string Resolve(const std::string& path) { return posix::ResolveToolPath(path, cache_); }

  std::string program_folder_;
  std::vector<std::string> data_roots_looked_at_;
  // Set when the library is looked for at each question (LibrarySearch).
  std::optional<std::string> executable_folder_;
  posix::PendingFolderSyncs pending_syncs_;
  posix::FolderCache cache_;
};

/// The real path for a path in the tool's form: parts split at '\' or '/', empty parts dropped,
/// each existing part matched whatever its letter case (an exact match wins). Parts that do not
/// exist yet are taken as written. Relative paths stay relative to the working directory; one
/// with a ".." part, which would leave the game folder, is refused with
/// OperationError(kFailPathOutsideGame, path).
std::string ResolveToolPath(const std::string& path);

/// The folder of the running executable.
std::string ExecutableFolder();

/// Where a program installed in `executable_folder` finds its data root, started in
/// `game_folder` (an absolute path; any other is not looked at): the QuillterraData folder beside
/// it; else (a package installs into a folder its users cannot write)
/// `$XDG_DATA_HOME/orvanta/QuillterraData`, by default `~/.local/share/orvanta/QuillterraData`;
/// else the one in the folder above the program's (an archive unpacked into a folder of its own
/// inside the game folder); else the game folder's. Each place is listed once; a place counts
/// when it is a folder or a link to one.
DataRootChoice ChooseDataRoot(const std::string& executable_folder, const std::string& game_folder);

/// The text of one line of code page 936 as UTF-8; bytes that are not valid become U+FFFD.
std::string DecodeCodePage936(const std::string& bytes);

/// DecodeCodePage936 for many lines, with one converter for all of them.
class CodePage936Decoder {
 public:
  CodePage936Decoder();
  ~CodePage936Decoder();
  CodePage936Decoder(const CodePage936Decoder&) = delete;
  CodePage936Decoder& operator=(const CodePage936Decoder&) = delete;

  std::string Decode(const std::string& bytes);

 private:
  void* converter_;  // An iconv_t.
};
/// The UTF-8 text in code page 936. Throws OperationError for text the code page cannot hold.
std::string EncodeCodePage936(const std::string& text);

/// A process that was sent a signal: its number and its start time, which tells it from a later
/// process that gets the same number.
struct SignalledProcess {
  pid_t pid;
  unsigned long long start_time;
};

/// Every running process of this user, except this one and the processes it was started by (its
/// parent, their parent and so on), whose name equals `name` whatever its letter case: the
/// kernel's short name of the process, its program file's name or the name it gave itself (Wine
/// names a Windows program's process after its .exe), of at most 15 bytes. Reads one file of
/// each process. Throws OperationError(kFailCannotListProcesses, "/proc") when /proc cannot be
/// read.
std::vector<SignalledProcess> ProcessesNamed(const std::string& name);

/// Sends the signal to each of ProcessesNamed(name). Does not wait for them to end; returns those
/// it signalled.
std::vector<SignalledProcess> SignalProcessesNamed(const std::string& name, int signal_number);

/// Kills those processes (SIGKILL) and waits until each is gone or a zombie, for at most
/// `longest_wait`. Returns whether there was any. Throws OperationError(kFailGameStillRunning, "")
/// when one is still there.
bool StopProcessesNamed(const std::string& name, std::chrono::milliseconds longest_wait);

/// Starts the program (a path in the tool's form, relative to the working directory) without
/// waiting: directly when it is native to this system (a script or an ELF executable), through
/// Wine otherwise, in the Wine prefix that holds it. Failures name the game's command line.
void StartGameIn(const std::string& program);

/// Opens the file (a path in the tool's form) with xdg-open, without waiting. A failure names
/// the roles file's command line.
void OpenInViewer(const std::string& path);

}  // namespace orvanta
