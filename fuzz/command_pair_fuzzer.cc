// Fuzzes the menu's command pair (command, argument) through the dispatcher, on a real game
// folder and data root, with a host that stops the run at any path outside the slot files, the
// kept originals (QuillterraBackup) and the role library, and at any program other than the
// known command lines. Programs are recorded, never started. The input is the command, a NUL,
// then the argument.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "commands/dispatcher.h"
#include "data/game_layout.h"
#include "fuzz/fuzz_support.h"
#include "host/host_services.h"
#include "host/posix/posix_host.h"
#include "tests/composed_host.h"

namespace {

namespace fs = std::filesystem;
using orvanta::fuzz::Violation;

// Compares part by part: every part of folder must lead path, and path must have at least one more
// part, so /g/b/x is under /g/b while /g/b itself and /g/bx are not.
bool Under(const fs::path& path, const fs::path& folder) {
  auto [folder_end, path_at] =
      std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return folder_end == folder.end() && path_at != path.end();
}

// Stops the run at any path outside the slot files, the kept originals and the role library.
class PathGuard {
 public:
  PathGuard(fs::path program, fs::path game)
      : program_(std::move(program)), game_(std::move(game)) {}

  // Violation never returns: it aborts the process, so the forwarded call after a failed check
  // never runs.
  void RequireWritable(const std::string& tool_path) const {
    if (!InGameArea(Real(tool_path))) Violation("written: " + tool_path);
  }

  // Reading is allowed wherever writing is, plus exactly the game executable, the model folder and
  // the image folder, and anything inside the program's QuillterraData library.
  void RequireReadable(const std::string& tool_path) const {
    const fs::path real = Real(tool_path);
    if (InGameArea(real) || real == game_ / orvanta::kGameExecutable ||
        real == game_ / orvanta::kGameModelFolder || real == game_ / "image" ||
        Under(real, program_ / "QuillterraData")) {
      return;
    }
    Violation("read: " + tool_path);
  }

  const fs::path& program() const { return program_; }

 private:
  // The real path the host would use, made absolute and without "." or ".." parts.
  fs::path Real(const std::string& tool_path) const {
    // Each tool path is joined to game_ and normalized lexically, so '.' and '..' parts are
    // collapsed before the area checks instead of passing on a matching prefix.
    return (game_ / orvanta::ResolveToolPath(tool_path)).lexically_normal();
  }

  // The slot files, the string table, the portrait and the kept originals.
  bool InGameArea(const fs::path& real) const {
    // Slot files are matched by their parent folder alone, so any file directly in pmodel passes
    // but none in a subfolder of it; the backup folder passes itself and everything below it.
    return real.parent_path() == game_ / "pmodel" || real == game_ / "mgstringtable.ini" ||
           real == game_ / "image" / "P001.JPG" || real == game_ / orvanta::kBackupFolder ||
           Under(real, game_ / orvanta::kBackupFolder);
  }

  fs::path program_;
  fs::path game_;
};

class GuardedFiles : public orvanta::testing::ForwardingFileSystem<> {
 public:
  GuardedFiles(orvanta::FileSystem& files, const PathGuard& guard)
      : ForwardingFileSystem(files), guard_(guard) {}

  bool FileExists(const std::string& path) override {
    guard_.RequireReadable(path);
    return ForwardingFileSystem::FileExists(path);
  }
  orvanta::PathStatus Inspect(const std::string& path) override {
    guard_.RequireReadable(path);
    return ForwardingFileSystem::Inspect(path);
  }
  void ReadFileInPieces(const std::string& path,
                        const std::function<bool(std::string_view piece)>& take) override {
    guard_.RequireReadable(path);
    ForwardingFileSystem::ReadFileInPieces(path, take);
  }
  std::unique_ptr<orvanta::StagedFiles> StageCopies(
      const std::vector<orvanta::FileCopy>& copies) override {
    // The whole batch is checked before any of it is staged, so one bad destination stops the run
    // before a single file is copied.
    for (const orvanta::FileCopy& copy : copies) {
      guard_.RequireReadable(copy.source);
      guard_.RequireWritable(copy.destination);
    }
    return ForwardingFileSystem::StageCopies(copies);
  }
  void CopyFile(const std::string& source, const std::string& destination) override {
    guard_.RequireReadable(source);
    guard_.RequireWritable(destination);
    ForwardingFileSystem::CopyFile(source, destination);
  }
  bool CopyFileIfAbsent(const std::string& source, const std::string& destination) override {
    guard_.RequireReadable(source);
    guard_.RequireWritable(destination);
    return ForwardingFileSystem::CopyFileIfAbsent(source, destination);
  }
  void DeleteFile(const std::string& path) override {
    guard_.RequireWritable(path);
    ForwardingFileSystem::DeleteFile(path);
  }
  // Both ends of a move must be writable, because the source disappears.
  void MoveAside(const std::string& from, const std::string& to) override {
    guard_.RequireWritable(from);
    guard_.RequireWritable(to);
    ForwardingFileSystem::MoveAside(from, to);
  }
  std::vector<orvanta::FolderEntry> ListFolder(const std::string& path) override {
    guard_.RequireReadable(path);
    return ForwardingFileSystem::ListFolder(path);
  }
  std::string ReadFile(const std::string& path) override {
    guard_.RequireReadable(path);
    return ForwardingFileSystem::ReadFile(path);
  }
  void WriteFile(const std::string& path, const std::string& bytes) override {
    guard_.RequireWritable(path);
    ForwardingFileSystem::WriteFile(path, bytes);
  }
  void CreateFolder(const std::string& path) override {
    guard_.RequireWritable(path);
    ForwardingFileSystem::CreateFolder(path);
  }

 private:
  const PathGuard& guard_;
};

class GuardedTable : public orvanta::testing::ForwardingStringTable<> {
 public:
  GuardedTable(orvanta::StringTable& table, const PathGuard& guard)
      : ForwardingStringTable(table), guard_(guard) {}

  std::optional<orvanta::TextEntry> ReadTextEntry(const std::string& path,
                                                  std::size_t index) override {
    guard_.RequireReadable(path);
    return ForwardingStringTable::ReadTextEntry(path, index);
  }
  bool SameTextEntriesExcept(const std::string& path, const std::string& other_path,
                             std::size_t index) override {
    guard_.RequireReadable(path);
    guard_.RequireReadable(other_path);
    return ForwardingStringTable::SameTextEntriesExcept(path, other_path, index);
  }
  void RewriteTextEntry(const std::string& path, std::size_t index,
                        const orvanta::TextEntry& entry) override {
    guard_.RequireWritable(path);
    ForwardingStringTable::RewriteTextEntry(path, index, entry);
  }

 private:
  const PathGuard& guard_;
};

// Programs recorded, never started; the game is never stopped for real: the fuzzer runs beside
// whatever else runs.
class GuardedProcesses : public orvanta::GameProcesses {
 public:
  explicit GuardedProcesses(const PathGuard& guard) : guard_(guard) {}

  // Starting the game does nothing, so commands that launch it run through without a process.
  void StartGame() override {}
  void OpenRolesFile(const std::string& path) override {
    // The path must equal the program folder joined with kRolesFile as one string, so any other
    // spelling of the same file also stops the run.
    if (path != guard_.program().string() + orvanta::kRolesFile) Violation("opened: " + path);
  }
  // Both answer false without touching any process, so a run never depends on the state of a real
  // game.
  bool StopGame() override { return false; }
  bool GameRunning() override { return false; }

 private:
  const PathGuard& guard_;
};

// The game folder stays; write rights are looked at, never changed.
class GuardedInstallation : public orvanta::testing::ForwardingInstallation<> {
 public:
  using ForwardingInstallation::ForwardingInstallation;

  // Any switch of the game folder ends the run, which keeps the guard's game_ equal to the folder
  // the host works in.
  void ChangeGameFolder(const std::string& path) override { Violation("changed to: " + path); }
};

class GuardedWindowsOnly : public orvanta::testing::ForwardingWindowsOnly<> {
 public:
  using ForwardingWindowsOnly::ForwardingWindowsOnly;

  // Moving VirtualStore copies and restarting elevated both end the run; answering false here
  // keeps the whereabouts lines from offering the restart action.
  void MoveVirtualStoreCopiesAside() override { Violation("moved VirtualStore copies"); }
  bool CanRestartElevated() override { return false; }
  void RestartElevated(const std::string& folder) override { Violation("restarted: " + folder); }
};

// The real host, each concern behind its guard.
struct GuardedHost {
  // Members are built in declaration order, so guard and platform exist before the wrappers that
  // keep references to them. program is copied into guard, not moved, because the platform host is
  // built from it next.
  GuardedHost(fs::path program, fs::path game)
      : guard(program, std::move(game)),
        platform(orvanta::CreatePlatformHost(program.string())),
        files(*platform, guard),
        table(*platform, guard),
        processes(guard),
        installation(*platform),
        windows_only(*platform),
        host(files, table, processes, installation, windows_only) {}

  PathGuard guard;
  std::unique_ptr<orvanta::HostServices> platform;
  GuardedFiles files;
  GuardedTable table;
  GuardedProcesses processes;
  GuardedInstallation installation;
  GuardedWindowsOnly windows_only;
  orvanta::testing::ComposedHost host;
};

// Notices and log lines go nowhere.
class SilentNotices : public orvanta::NoticeSink {
 public:
  void ShowMessageBox(const std::string&, const std::string&) override {}
  void Log(const std::string&) override {}
};

struct Install {
  // Builds a small world once: three roles with every model file in the library, one library
  // portrait, a roles file, a game executable, a 20-line string table, an old slot portrait and an
  // old p0 model set in pmodel.
  Install() : root(orvanta::fuzz::ScratchFolder()) {
    for (const char* role : {"p1", "p2", "p25"}) {
      for (const char* ending : orvanta::kModelFileEndings) {
        orvanta::fuzz::WriteBytes(
            program() / "QuillterraData/ROLES/pmodels" / (std::string(role) + ending),
            std::string(role) + ending);
      }
    }
    orvanta::fuzz::WriteBytes(program() / "QuillterraData/ROLES/bitmaps/p1.bitmap", "portrait");
    orvanta::fuzz::WriteBytes(program() / "QuillterraData/DATAS/roles.ini", "p1 ...\r\n");
    orvanta::fuzz::WriteBytes(game() / "Meteor.exe", "#!/bin/sh\n");
    std::string table;
    for (int i = 1; i <= 20; ++i) table += "entry " + std::to_string(i) + "\r\n";
    orvanta::fuzz::WriteBytes(game() / "mgstringtable.ini", table);
    orvanta::fuzz::WriteBytes(game() / "image/P001.JPG", "old portrait");
    for (const char* ending : orvanta::kModelFileEndings) {
      orvanta::fuzz::WriteBytes(game() / "pmodel" / (std::string("p0") + ending), "old");
    }
    // The game folder becomes the working directory, which the host takes as its game folder when
    // no --game is given, so relative tool paths land under game().
    fs::current_path(game());
  }
  fs::path program() const { return root / "program"; }
  fs::path game() const { return root / "game"; }
  fs::path root;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Function-local statics are built on the first input and shared by all later ones, so files
  // changed by one command are still there for the next.
  static Install install;
  static GuardedHost guarded(install.program(), install.game());
  static SilentNotices notices;
  // last_role_name is passed by reference and outlives each input, so a command sees what an
  // earlier one left in it.
  static std::string last_role_name;
  const std::string input(reinterpret_cast<const char*>(data), size);
  // Splits at the first NUL: "a\0b\0c" gives command "a" and argument "b\0c"; input with no NUL is
  // all command, with an empty argument.
  const size_t split = input.find('\0');
  const std::string command = input.substr(0, split);
  const std::string argument = split == std::string::npos ? "" : input.substr(split + 1);
  orvanta::RunPlayerCommand(guarded.host, notices, last_role_name, command, argument);
  return 0;
}
