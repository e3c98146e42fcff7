#pragma once

#include <string>
#include <vector>

#include "host/host_services.h"
#include "tests/test_support.h"

namespace orvanta {

/// Files that only record, with none behind them: the game is always installed, copies are
/// written down and refused, and everything else that reads or writes fails.
class RecordOnlyFiles : public testing::PlainFileSystem {
 public:
  struct Copy {
    std::string source;
    std::string destination;
  };

  bool FileExists(const std::string&) override { return true; }
  PathStatus Inspect(const std::string&) override { return {}; }
  std::unique_ptr<StagedFiles> StageCopies(const std::vector<FileCopy>& staged) override {
    for (const FileCopy& copy : staged) CopyFile(copy.source, copy.destination);
    return nullptr;
  }
  void CopyFile(const std::string& source, const std::string& destination) override {
    copies.push_back({source, destination});
    throw OperationError("copy refused", source);
  }
  void DeleteFile(const std::string& path) override { throw OperationError("delete", path); }
  void MoveAside(const std::string&, const std::string& to) override {
    throw OperationError("move", to);
  }
  std::vector<FolderEntry> ListFolder(const std::string& path) override {
    throw OperationError("list", path);
  }
  std::string ReadFile(const std::string& path) override { throw OperationError("read", path); }
  void WriteFile(const std::string& path, const std::string&) override {
    throw OperationError("write", path);
  }
  void CreateFolder(const std::string& path) override { throw OperationError("mkdir", path); }

  std::vector<Copy> copies;
};

/// A string table that can be neither read nor written.
class RefusedStringTable : public StringTable {
 public:
  std::optional<TextEntry> ReadTextEntry(const std::string& path, std::size_t) override {
    throw OperationError("read", path);
  }
  bool SameTextEntriesExcept(const std::string& path, const std::string&, std::size_t) override {
    throw OperationError("read", path);
  }
  void RewriteTextEntry(const std::string& path, std::size_t, const TextEntry&) override {
    throw OperationError("write", path);
  }
};

/// A made-up installation: the tool in `program_folder`, a game folder that cannot be changed,
/// every folder writable.
class MadeUpInstallation : public Installation {
 public:
  explicit MadeUpInstallation(std::string program_folder)
      : program_folder_(std::move(program_folder)) {}

  std::string ProgramFolder() override { return program_folder_; }
  std::string GameFolder() override { return "/games/meteor"; }
  void ChangeGameFolder(const std::string& path) override { throw OperationError("cd", path); }
  bool CanWriteFolder(const std::string&) override { return true; }
  std::unique_ptr<GameFolderLock> LockGameFolder(const std::string&,
                                                 std::chrono::milliseconds) override {
    return std::make_unique<testing::NoLock>();
  }
  void RemoveLeftoverTemporaryFiles(const std::string&) override {}
  std::vector<std::string> DataRootsLookedAt() override {
    return {program_folder_ + "/QuillterraData"};
  }

 private:
  std::string program_folder_;
};

/// The stand-ins of RecordOnlyHost, made before it.
struct RecordOnlyParts {
  explicit RecordOnlyParts(std::string program_folder)
      : processes(nullptr), installation(std::move(program_folder)) {}

  RecordOnlyFiles files;
  RefusedStringTable table;
  testing::RecordingProcesses processes;
  MadeUpInstallation installation;
  testing::NoWindowsOnly windows_only;
};

/// Host services that only record, with no files behind them (RecordOnlyFiles): started programs
/// are written down (never started), and copies fail. (tests/test_support.h's RecordingHost
/// records in front of the real host.)
class RecordOnlyHost : public RecordOnlyParts, public testing::ComposedHost {
 public:
  explicit RecordOnlyHost(std::string program_folder = "/opt/orvanta")
      : RecordOnlyParts(std::move(program_folder)),
        ComposedHost(files, table, processes, installation, windows_only) {}
};

}  // namespace orvanta
