#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/host_services.h"

namespace orvanta {

/// Host services on Windows: paths go to the wide (UTF-16) file APIs as they are while they are
/// short, in their long form ("\\?\C:\...") once they are not; the string table is read and
/// written in code page 936 whatever the system's ANSI code page, and programs start by
/// CreateProcessW. The game folder's lock is a LockFileEx lock on the lock file, which Windows
/// releases when the process ends.
class Win32HostServices final : public HostServices {
 public:
  /// With `search_library`, `program_folder` is the executable's folder and the role library is
  /// looked for each time it is asked (ChooseDataRoot); without, the library is the program
  /// folder's.
  explicit Win32HostServices(std::string program_folder, bool search_library = false);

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
  std::vector<std::string> FindVirtualStoreCopies() override;
  void MoveVirtualStoreCopiesAside() override;
  bool CanRestartElevated() override;
  void RestartElevated(const std::string& game_folder) override;

 private:
  /// The path the file functions are given for a tool path (win32::FilePath); a game path that
  /// leaves the game folder is refused (win32::RequireInsideGameFolder).
  std::string FilePath(const std::string& tool_path) const;

  std::string program_folder_;
  bool search_library_ = false;
  // The game folder is locked by this host: no other run writes, and the temporary files that
  // interrupted runs left are removed.
  bool locked_ = false;
  /// A game folder too deep to be the process's working directory: relative paths are joined
  /// to it instead. Unset while the working directory is the game folder.
  std::optional<std::string> game_folder_;
};

/// Where the program in `executable_folder` finds its data root when the game folder is
/// `game_folder` (both full paths): the QuillterraData folder beside it; else the one in the
/// folder above (an archive unpacked into a folder of its own inside the game folder, as
/// Explorer's Extract All does); else the game folder's. Each place is listed once, whatever its
/// letter case; a place counts when it is a folder (a junction or link to one too).
DataRootChoice ChooseDataRoot(const std::string& executable_folder, const std::string& game_folder);

}  // namespace orvanta
