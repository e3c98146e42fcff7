#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "commands/notice_sink.h"
#include "host/command_line.h"
#include "host/failure_texts.h"
#include "host/host_services.h"
#include "tests/composed_host.h"

namespace orvanta::testing {

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    // A name no other folder has: create_directory is false when the folder exists already.
    std::random_device random;
    do {
      path_ = std::filesystem::temp_directory_path() /
              ("orvanta-test-" + std::to_string(random()) + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
  }
  ~TempFolder() {
    // Read-only files first become writable, where the file system would refuse their removal.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
      if (entry.is_symlink(ignored)) continue;
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& relative) const { return path_ / relative; }

 private:
  std::filesystem::path path_;
};

/// Makes `folder` the working directory until the end of the scope.
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::filesystem::path& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~ScopedWorkingDirectory() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

/// Takes the write bits away: the owner's write bit on Linux, FILE_ATTRIBUTE_READONLY on Windows.
inline void MakeReadOnly(const std::filesystem::path& path) {
  using std::filesystem::perms;
  std::filesystem::permissions(path, perms::owner_write | perms::group_write | perms::others_write,
                               std::filesystem::perm_options::remove);
}

inline void MakeWritable(const std::filesystem::path& path) {
  std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

/// The lines of `text` that do not fit a console 80 columns wide: 80 columns or more, since a
/// Windows console moves to the next line after the 80th and the line end then adds a blank
/// one. An ASCII character takes one column, any other two (a Chinese character, and the
/// punctuation a Chinese console draws wide).
inline std::vector<std::string> LinesTooWideForConsole(const std::string& text) {
  std::vector<std::string> wide;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::size_t columns = 0;
    for (const char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x80) {
        columns += 1;
      } else if (byte >= 0xC0) {
        columns += 2;  // The first byte of a character beyond ASCII.
      }
    }
    if (columns >= 80) wide.push_back(line);
  }
  return wide;
}

/// The names of the files in a folder, sorted.
inline std::vector<std::string> ListFolder(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

/// Every file (path → bytes) and folder (path ending in "/" → empty) under a folder, paths
/// relative to it; the folder named `left_out` at the top is not looked into.
inline std::map<std::string, std::string> SnapshotFolder(const std::filesystem::path& folder,
                                                         const std::string& left_out = "") {
  std::map<std::string, std::string> snapshot;
  for (auto it = std::filesystem::recursive_directory_iterator(folder);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    const std::string relative = std::filesystem::relative(it->path(), folder).string();
    if (it.depth() == 0 && relative == left_out) {
      it.disable_recursion_pending();
      continue;
    }
    snapshot[it->is_directory() ? relative + "/" : relative] =
        it->is_directory() ? "" : ReadFile(it->path());
  }
  return snapshot;
}

/// The paths whose bytes differ between two snapshots, or that only one of them holds.
inline std::vector<std::string> Differences(const std::map<std::string, std::string>& a,
                                            const std::map<std::string, std::string>& b) {
  std::vector<std::string> paths;
  for (const auto& [path, bytes] : a) {
    auto other = b.find(path);
    if (other == b.end() || other->second != bytes) paths.push_back(path);
  }
  for (const auto& [path, bytes] : b) {
    if (!a.count(path)) paths.push_back(path);
  }
  return paths;
}

/// What rewriting line `index` of a text file gives, worked out the plain way: the whole file
/// split into lines (CR LF, LF and a lone CR each end one; bytes after the last end make one
/// more), line `index` replaced, each written back with CR LF. Nothing when there is no such line.
inline std::optional<std::string> RewrittenPlainly(const std::string& content, std::size_t index,
                                                   const std::string& entry) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (content[i] != '\r' && content[i] != '\n') continue;
    lines.push_back(content.substr(start, i - start));
    if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < content.size()) lines.push_back(content.substr(start));
  if (index >= lines.size()) return std::nullopt;
  lines[index] = entry;
  std::string rewritten;
  for (const std::string& line : lines) rewritten += line + "\r\n";
  return rewritten;
}

/// A string table made at random: up to `most_lines` lines of GBK-like bytes, now and then one
/// longer than the hosts' read buffers of 64 KiB, all ending with CR LF, or all with LF, or all
/// with CR, or with any of the three, or with CR LF but for a rare other end; the last line
/// without an end now and then.
inline std::string RandomTable(std::mt19937& random, int most_lines) {
  auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
  const char* const kEnds[] = {"\r\n", "\n", "\r"};
  static constexpr char kBytes[] = "16 \xb0\xa2\xbf\xa8\xc0\xf6 ab";
  const int style = pick(5);
  const int lines = pick(most_lines + 1);
  std::string table;
  for (int i = 0; i < lines; ++i) {
    const int length = pick(200) == 0 ? 65530 + pick(12) : pick(40);
    for (int k = 0; k < length; ++k) table += kBytes[pick(sizeof kBytes - 1)];
    if (i + 1 == lines && length > 0 && pick(4) == 0) break;  // A last line without an end.
    switch (style) {
      case 0:
      case 1:
      case 2:
        table += kEnds[style];
        break;
      case 3:
        table += kEnds[pick(3)];
        break;
      default:
        table += pick(300) == 0 ? kEnds[1 + pick(2)] : kEnds[0];
        break;
    }
  }
  return table;
}

/// A program folder with a data root and a game folder, both on temporary folders.
/// Role files hold their own name, so a test can tell which role a slot file came from.
class FakeInstall {
 public:
  FakeInstall() {
    std::filesystem::create_directories(game() / "pmodel");
    std::filesystem::create_directories(game() / "image");
    WriteFile(game() / "Meteor.exe", "#!/bin/sh\nexit 0\n");
  }

  std::filesystem::path program() const { return root_ / "program"; }
  std::filesystem::path game() const { return root_ / "game"; }
  std::filesystem::path pmodels() const { return program() / "QuillterraData/ROLES/pmodels"; }
  std::filesystem::path bitmaps() const { return program() / "QuillterraData/ROLES/bitmaps"; }

  /// Writes the six model files of a role (and, if asked, its portrait).
  void AddRole(const std::string& key, bool with_portrait = false) const {
    for (const char* ending : kModelEndings) WriteFile(pmodels() / (key + ending), key + ending);
    if (with_portrait) WriteFile(bitmaps() / (key + ".bitmap"), "portrait of " + key);
  }

  /// Writes the six model files of a game slot.
  void AddSlot(const std::string& slot) const {
    for (const char* ending : kModelEndings) {
      WriteFile(game() / "pmodel" / (slot + ending), "old " + slot + ending);
    }
  }

  static constexpr const char* kModelEndings[] = {".POS", ".skc",     ".amb",
                                                  ".bnc", "_300.skc", "_800.skc"};

 private:
  TempFolder root_;
};

/// Tries each operation with each path and expects every one to be refused with
/// OperationError(kFailPathOutsideGame, that path), before it touched anything.
inline void ExpectEachRefusedAsOutsideTheGame(
    const std::vector<std::function<void(const std::string&)>>& operations,
    const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    for (std::size_t i = 0; i < operations.size(); ++i) {
      try {
        operations[i](path);
        ADD_FAILURE() << "operation " << i << " took " << path;
      } catch (const OperationError& failure) {
        EXPECT_EQ(failure.what_failed(), kFailPathOutsideGame) << i << " " << path;
        EXPECT_EQ(failure.path(), path) << i;
      }
    }
  }
}

/// What the tool tells the player, recorded instead of shown: each notice's text and title, and
/// the log lines.
class RecordingNotices : public NoticeSink {
 public:
  void ShowMessageBox(const std::string& text, const std::string& title) override {
    texts.push_back(text);
    titles.push_back(title);
  }
  void Log(const std::string& line) override { log.push_back(line); }

  std::vector<std::string> texts;
  std::vector<std::string> titles;
  std::vector<std::string> log;
};

/// The programs the tool starts and the game it stops, recorded: what was started, as the command
/// line and window state the Windows host starts it with, and how often the game was stopped.
/// Programs start, and the game is stopped, for real (through `real`, which must then be given)
/// only when `start_for_real` is set.
class RecordingProcesses : public GameProcesses {
 public:
  explicit RecordingProcesses(GameProcesses* real) : real_(real) {}

  void StartGame() override {
    Started(kGameCommandLine, WindowState::kMinimized);
    if (start_for_real) real_->StartGame();
  }
  void OpenRolesFile(const std::string& path) override {
    Started(RolesFileCommandLine(path), WindowState::kNormal);
    if (start_for_real) real_->OpenRolesFile(path);
  }
  bool StopGame() override {
    ++games_stopped;
    if (fail_to_stop) throw OperationError("游戏仍在运行", "");
    if (start_for_real) return real_->StopGame();
    // The stand-in game ends as a real one would.
    return std::exchange(game_running, false);
  }
  bool GameRunning() override {
    if (fail_to_list) throw OperationError("无法列出进程", "/proc");
    return start_for_real ? real_->GameRunning() : game_running;
  }

  std::vector<std::pair<std::string, WindowState>> started;
  bool fail_to_start = false;
  bool start_for_real = false;
  int games_stopped = 0;
  bool fail_to_stop = false;
  bool game_running = false;  // What GameRunning says unless the game runs for real.
  bool fail_to_list = false;  // GameRunning fails as when the processes cannot be listed.

 private:
  void Started(const std::string& command_line, WindowState window_state) {
    started.emplace_back(command_line, window_state);
    if (fail_to_start) throw OperationError("无法启动程序", command_line);
  }

  GameProcesses* real_;
};

/// This user's write rights as the real host finds them, but for the folders (as the tool writes
/// them) in `unwritable_folders`, which it says no to whoever runs the tests; every folder asked
/// about is recorded.
class RecordingRights : public ForwardingInstallation<> {
 public:
  using ForwardingInstallation::ForwardingInstallation;

  bool CanWriteFolder(const std::string& path) override {
    folders_checked.push_back(path);
    return !unwritable_folders.count(path) && ForwardingInstallation::CanWriteFolder(path);
  }

  std::set<std::string> unwritable_folders;
  std::vector<std::string> folders_checked;
};

/// Restarts as administrator recorded (the game folder each was for), never made.
class RecordingRestarts : public ForwardingWindowsOnly<> {
 public:
  using ForwardingWindowsOnly::ForwardingWindowsOnly;

  void RestartElevated(const std::string& game_folder) override {
    elevated_restarts.push_back(game_folder);
  }

  std::vector<std::string> elevated_restarts;
};

/// The platform's real host and, over it, the stand-ins of RecordingHost, made before it.
struct RecordingParts {
  explicit RecordingParts(std::string program_folder)
      : platform(CreatePlatformHost(std::move(program_folder))),
        processes(platform.get()),
        rights(*platform),
        restarts(*platform) {}

  std::unique_ptr<HostServices> platform;
  RecordingProcesses processes;
  RecordingRights rights;
  RecordingRestarts restarts;
};

/// The platform's real host services with the programs it starts and the game it stops, write
/// rights and restarts as administrator recorded (RecordingProcesses, RecordingRights,
/// RecordingRestarts). What the tool tells the player is not the host's: see RecordingNotices.
class RecordingHost : public RecordingParts, public ComposedHost {
 public:
  explicit RecordingHost(std::string program_folder)
      : RecordingParts(std::move(program_folder)),
        ComposedHost(*platform, *platform, processes, rights, restarts) {}
};

/// Only a guard against a run that never gets there: the tests never wait this long when the
// code works, whatever the speed of the machine.
inline constexpr std::chrono::seconds kGuard{120};

/// A point that one thread reaches and another opens.
class Gate {
 public:
  // Says it is there, then waits until opened.
  void Reach() {
    std::unique_lock<std::mutex> lock(mutex_);
    reached_ = true;
    changed_.notify_all();
    changed_.wait_for(lock, kGuard, [&] { return opened_; });
  }
  bool WaitUntilReached() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kGuard, [&] { return reached_; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    opened_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool reached_ = false;
  bool opened_ = false;
};

/// The keeping of originals held at a gate, before the copy of the one named `kept` (after the
/// check that found none kept), or of every one when `kept` is empty.
class HeldKeeping : public ForwardingFileSystem<> {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  bool CopyFileIfAbsent(const std::string& source, const std::string& destination) override {
    if (before_keeping && (kept.empty() || destination == kept)) before_keeping->Reach();
    return ForwardingFileSystem::CopyFileIfAbsent(source, destination);
  }

  Gate* before_keeping = nullptr;
  std::string kept;
};

/// The game folder's lock held at a gate before it is taken. Without `honours_lock` none is taken,
/// as by a tool that knows of no lock; `lock_wait` stands in for the dispatcher's wait.
class HeldLock : public ForwardingInstallation<> {
 public:
  using ForwardingInstallation::ForwardingInstallation;

  std::unique_ptr<GameFolderLock> LockGameFolder(const std::string& lock_file,
                                                 std::chrono::milliseconds wait) override {
    if (!honours_lock) return std::make_unique<NoLock>();
    if (before_locking) before_locking->Reach();
    return ForwardingInstallation::LockGameFolder(lock_file, lock_wait.value_or(wait));
  }

  Gate* before_locking = nullptr;
  bool honours_lock = true;
  std::optional<std::chrono::milliseconds> lock_wait;
};

/// One run of the tool, for tests of runs at once: the recording host, its keeping of originals
/// and its lock held at gates, and what it tells the player.
struct HeldRun {
  explicit HeldRun(const std::string& program)
      : recorded(program),
        files(recorded),
        lock(recorded),
        host(files, recorded, recorded, lock, recorded) {}

  RecordingHost recorded;
  HeldKeeping files;
  HeldLock lock;
  ComposedHost host;
  RecordingNotices notices;
};

/// The folder of the running test program, beside which the tests' helper programs are built.
/// (The program folder is where the library is found; the first place looked at is always the
/// executable's folder's.)
inline std::filesystem::path TestProgramFolder() {
  return std::filesystem::path(CreatePlatformHost()->DataRootsLookedAt().front()).parent_path();
}

/// Waits until the condition holds, for at most `seconds`; returns whether it held.
template <typename Condition>
bool WaitFor(Condition condition, int seconds = 20) {
  for (int i = 0; i < seconds * 50; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

}  // namespace orvanta::testing
