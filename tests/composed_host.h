#pragma once

// Host services put together from one object per concern, and the forwarding each concern's
// stand-in builds on: a stand-in implements only the concern it replaces, and only the members
// it changes; everything else goes on to the object it wraps, usually the platform's real host.
//
// Each ForwardingX<Base> forwards every member of concern X to an X given at construction, and
// derives from Base: X itself for a stand-in of that one concern, or a class that already holds
// X, so that ComposedHost stacks the five forwardings over HostServices and each is written once.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/host_services.h"

namespace orvanta::testing {

template <typename Base = FileSystem>
class ForwardingFileSystem : public Base {
 public:
  template <typename... Others>
  explicit ForwardingFileSystem(FileSystem& files, Others&... others)
      : Base(others...), files_(files) {}

  bool FileExists(const std::string& path) override { return files_.FileExists(path); }
  PathStatus Inspect(const std::string& path) override { return files_.Inspect(path); }
  void CopyFile(const std::string& source, const std::string& destination) override {
    files_.CopyFile(source, destination);
  }
  void DeleteFile(const std::string& path) override { files_.DeleteFile(path); }
  void MoveAside(const std::string& from, const std::string& to) override {
    files_.MoveAside(from, to);
  }
  std::vector<FolderEntry> ListFolder(const std::string& path) override {
    return files_.ListFolder(path);
  }
  std::string ReadFile(const std::string& path) override { return files_.ReadFile(path); }
  void WriteFile(const std::string& path, const std::string& bytes) override {
    files_.WriteFile(path, bytes);
  }
  void CreateFolder(const std::string& path) override { files_.CreateFolder(path); }
  bool CopyFileIfAbsent(const std::string& source, const std::string& destination) override {
    return files_.CopyFileIfAbsent(source, destination);
  }
  void ReadFileInPieces(const std::string& path,
                        const std::function<bool(std::string_view piece)>& take) override {
    files_.ReadFileInPieces(path, take);
  }
  std::unique_ptr<StagedFiles> StageCopies(const std::vector<FileCopy>& copies) override {
    return files_.StageCopies(copies);
  }

 private:
  FileSystem& files_;
};

template <typename Base = StringTable>
class ForwardingStringTable : public Base {
 public:
  template <typename... Others>
  explicit ForwardingStringTable(StringTable& table, Others&... others)
      : Base(others...), table_(table) {}

  std::optional<TextEntry> ReadTextEntry(const std::string& path, std::size_t index) override {
    return table_.ReadTextEntry(path, index);
  }
  void RewriteTextEntry(const std::string& path, std::size_t index,
                        const TextEntry& entry) override {
    table_.RewriteTextEntry(path, index, entry);
  }
  bool SameTextEntriesExcept(const std::string& path, const std::string& other_path,
                             std::size_t index) override {
    return table_.SameTextEntriesExcept(path, other_path, index);
  }

 private:
  StringTable& table_;
};

template <typename Base = GameProcesses>
class ForwardingGameProcesses : public Base {
 public:
  template <typename... Others>
  explicit ForwardingGameProcesses(GameProcesses& processes, Others&... others)
      : Base(others...), processes_(processes) {}

  void StartGame() override { processes_.StartGame(); }
  void OpenRolesFile(const std::string& path) override { processes_.OpenRolesFile(path); }
  bool StopGame() override { return processes_.StopGame(); }
  bool GameRunning() override { return processes_.GameRunning(); }

 private:
  GameProcesses& processes_;
};

template <typename Base = Installation>
class ForwardingInstallation : public Base {
 public:
  template <typename... Others>
  explicit ForwardingInstallation(Installation& installation, Others&... others)
      : Base(others...), installation_(installation) {}

  std::string ProgramFolder() override { return installation_.ProgramFolder(); }
  std::vector<std::string> DataRootsLookedAt() override {
    return installation_.DataRootsLookedAt();
  }
  std::string GameFolder() override { return installation_.GameFolder(); }
  void ChangeGameFolder(const std::string& path) override { installation_.ChangeGameFolder(path); }
  std::unique_ptr<GameFolderLock> LockGameFolder(const std::string& lock_file,
                                                 std::chrono::milliseconds wait) override {
    return installation_.LockGameFolder(lock_file, wait);
  }
  void RemoveLeftoverTemporaryFiles(const std::string& folder) override {
    installation_.RemoveLeftoverTemporaryFiles(folder);
  }
  bool CanWriteFolder(const std::string& path) override {
    return installation_.CanWriteFolder(path);
  }

 private:
  Installation& installation_;
};

template <typename Base = WindowsOnly>
class ForwardingWindowsOnly : public Base {
 public:
  template <typename... Others>
  explicit ForwardingWindowsOnly(WindowsOnly& windows_only, Others&... others)
      : Base(others...), windows_only_(windows_only) {}

  std::vector<std::string> FindVirtualStoreCopies() override {
    return windows_only_.FindVirtualStoreCopies();
  }
  void MoveVirtualStoreCopiesAside() override { windows_only_.MoveVirtualStoreCopiesAside(); }
  bool CanRestartElevated() override { return windows_only_.CanRestartElevated(); }
  void RestartElevated(const std::string& game_folder) override {
    windows_only_.RestartElevated(game_folder);
  }

 private:
  WindowsOnly& windows_only_;
};

/// A lock that locks nothing, for a stand-in that takes none (as a tool that knows of no lock).
class NoLock final : public GameFolderLock {
 public:
  void SyncChanges() override {}
};

/// The members of FileSystem that have plain forms built on the others, in those forms, for a
/// stand-in with no files of its own behind it: a copy only where FileExists says none is, the
/// whole file as one piece, copies made at Publish().
class PlainFileSystem : public FileSystem {
 public:
  bool CopyFileIfAbsent(const std::string& source, const std::string& destination) override {
    if (FileExists(destination)) return false;
    CopyFile(source, destination);
    return true;
  }
  void ReadFileInPieces(const std::string& path,
                        const std::function<bool(std::string_view piece)>& take) override {
    take(ReadFile(path));
  }
  std::unique_ptr<StagedFiles> StageCopies(const std::vector<FileCopy>& copies) override {
    return std::make_unique<CopiesAtPublish>(*this, copies);
  }

 private:
  class CopiesAtPublish final : public StagedFiles {
   public:
    CopiesAtPublish(FileSystem& files, std::vector<FileCopy> copies)
        : files_(files), copies_(std::move(copies)) {}
    void Publish() override {
      for (const FileCopy& copy : copies_) files_.CopyFile(copy.source, copy.destination);
    }

   private:
    FileSystem& files_;
    std::vector<FileCopy> copies_;
  };
};

/// What Linux has of WindowsOnly: nothing found, nothing to move, no restart as administrator.
class NoWindowsOnly final : public WindowsOnly {
 public:
  std::vector<std::string> FindVirtualStoreCopies() override { return {}; }
  void MoveVirtualStoreCopiesAside() override {}
  bool CanRestartElevated() override { return false; }
  void RestartElevated(const std::string&) override {
    throw OperationError("restart as administrator", "");
  }
};

/// Host services whose every concern is another object's, each of which must outlive it: the
/// real platform host for most, a stand-in for the one a test replaces.
class ComposedHost
    : public ForwardingFileSystem<ForwardingStringTable<
          ForwardingGameProcesses<ForwardingInstallation<ForwardingWindowsOnly<HostServices>>>>> {
 public:
  ComposedHost(FileSystem& files, StringTable& table, GameProcesses& processes,
               Installation& installation, WindowsOnly& windows_only)
      : ForwardingFileSystem(files, table, processes, installation, windows_only) {}
};

}  // namespace orvanta::testing
