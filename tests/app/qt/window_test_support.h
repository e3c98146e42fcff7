#pragma once

#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/host_services.h"

namespace orvanta {

/// Host services that only record, with no files behind them: the game is always installed,
/// started programs and copies are written down, and copies (and, when asked, program starts)
/// fail. (tests/test_support.h's RecordingHost records in front of the real host.)
class RecordOnlyHost : public HostServices {
 public:
  struct Copy {
    std::string source;
    std::string destination;
  };

  explicit RecordOnlyHost(std::string program_folder = "/opt/orvanta")
      : program_folder_(std::move(program_folder)) {}

  std::string ProgramFolder() override { return program_folder_; }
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
  void StartGame() override { Started(kGameCommandLine); }
  void OpenRolesFile(const std::string& path) override { Started(RolesFileCommandLine(path)); }
  void ShowMessageBox(const std::string& text, const std::string& title) override {
    notices.push_back(text);
    notice_titles.push_back(title);
  }
  std::optional<TextEntry> ReadTextEntry(const std::string& path, std::size_t) override {
    throw OperationError("read", path);
  }
  bool SameTextEntriesExcept(const std::string& path, const std::string&, std::size_t) override {
    throw OperationError("read", path);
  }
  void Log(const std::string& line) override { log.push_back(line); }
  void RewriteTextEntry(const std::string& path, std::size_t, const TextEntry&) override {
    throw OperationError("write", path);
  }
  std::vector<FolderEntry> ListFolder(const std::string& path) override {
    throw OperationError("list", path);
  }
  std::string ReadFile(const std::string& path) override { throw OperationError("read", path); }
  void WriteFile(const std::string& path, const std::string&) override {
    throw OperationError("write", path);
  }
  void CreateFolder(const std::string& path) override { throw OperationError("mkdir", path); }
  void StopGame() override { ++games_stopped; }
  std::string GameFolder() override { return "/games/meteor"; }
  void ChangeGameFolder(const std::string& path) override { throw OperationError("cd", path); }
  bool CanWriteFolder(const std::string&) override { return true; }
  std::vector<std::string> DataRootsLookedAt() override {
    return {program_folder_ + "/QuillterraData"};
  }
  void RestartElevated(const std::string& folder) override {
    throw OperationError("runas", folder);
  }

  bool fail_to_start = false;
  int games_stopped = 0;
  std::vector<Copy> copies;
  /// What was started, as the command line the Windows host starts it with.
  std::vector<std::string> command_lines;
  std::vector<std::string> notices;
  std::vector<std::string> notice_titles;
  std::vector<std::string> log;

 private:
  void Started(const std::string& command_line) {
    command_lines.push_back(command_line);
    if (fail_to_start) throw OperationError("无法启动程序", command_line);
  }

  std::string program_folder_;
};

}  // namespace orvanta
