// The order in which the POSIX host makes its changes durable, seen at the system calls
// themselves: this test's program is linked with fsync, renameat, renameat2, linkat, unlink and
// mkdir wrapped (-Wl,--wrap), so every call the host makes passes through a recorder first.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "host/posix/internal.h"
#include "host/posix/posix_host.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::FakeInstall;
using testing::ScopedWorkingDirectory;

enum class Kind {
  kFileSynced,    // A file's bytes are on the disk (`path`: the file synced, a temporary one).
  kPublished,     // The file `from` was renamed or linked to `path`.
  kRemoved,       // The file at `path` was deleted.
  kFolderMade,    // The folder at `path` was made.
  kFolderSynced,  // The folder at `path` was synced: its names are on the disk.
};

struct Event {
  std::optional<Kind> kind;  // Unset for a notice.
  std::string path;          // The notice's text for a notice; else relative to the game folder.
  std::string from;
};

// The system calls of the host and the notices it shows, in their order, while it records.
class DurabilityRecording : public NoticeSink {
 public:
  explicit DurabilityRecording(std::string game_folder) : game_folder_(std::move(game_folder)) {
    active_ = this;
  }
  ~DurabilityRecording() override { Stop(); }
  void Stop() {
    if (active_ == this) active_ = nullptr;
  }

  void ShowMessageBox(const std::string& text, const std::string&) override {
    events.push_back({std::nullopt, text, {}});
  }
  void Log(const std::string& line) override { ADD_FAILURE() << line; }

  static void Record(Kind kind, const std::string& path, const std::string& from = {}) {
    if (active_ != nullptr) {
      active_->events.push_back({kind, active_->Relative(path), active_->Relative(from)});
    }
  }
  // The path an open descriptor names, or a name inside the folder it names.
  static std::string PathOf(int fd, const char* name = nullptr) {
    if (name != nullptr && name[0] == '/') return name;
    std::string path;
    if (fd == AT_FDCWD) {
      path = std::filesystem::current_path().string();
    } else {
      char buffer[4096];
      const ssize_t length =
          readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buffer, sizeof buffer);
      if (length > 0) path.assign(buffer, static_cast<size_t>(length));
    }
    return name == nullptr ? path : path + "/" + name;
  }
  static bool Active() { return active_ != nullptr; }

  std::vector<Event> events;

 private:
  // Paths inside the game folder relative to it, "." for the folder itself, as the host's own
  // relative paths are.
  std::string Relative(const std::string& path) const {
    if (path.empty()) return path;
    std::string relative = path;
    if (relative == game_folder_) return ".";
    if (relative.rfind(game_folder_ + "/", 0) == 0) relative.erase(0, game_folder_.size() + 1);
    if (relative.rfind("./", 0) == 0) relative.erase(0, 2);
    return relative;
  }

  static inline DurabilityRecording* active_ = nullptr;
  std::string game_folder_;
};

}  // namespace
}  // namespace orvanta

using orvanta::DurabilityRecording;
using orvanta::Kind;

extern "C" {
int __real_fsync(int fd);
int __real_renameat(int from_fd, const char* from, int to_fd, const char* to);
int __real_renameat2(int from_fd, const char* from, int to_fd, const char* to, unsigned flags);
int __real_linkat(int from_fd, const char* from, int to_fd, const char* to, int flags);
int __real_unlink(const char* path);
int __real_mkdir(const char* path, mode_t mode);

// Renames and links that succeed put a file in its place: recorded as published.
static int RecordPublished(int result, int from_fd, const char* from, int to_fd, const char* to) {
  if (result == 0 && DurabilityRecording::Active()) {
    DurabilityRecording::Record(Kind::kPublished, DurabilityRecording::PathOf(to_fd, to),
                                DurabilityRecording::PathOf(from_fd, from));
  }
  return result;
}

int __wrap_fsync(int fd) {
  const int result = __real_fsync(fd);
  struct stat info;
  if (result == 0 && DurabilityRecording::Active() && fstat(fd, &info) == 0) {
    DurabilityRecording::Record(S_ISDIR(info.st_mode) ? Kind::kFolderSynced : Kind::kFileSynced,
                                DurabilityRecording::PathOf(fd));
  }
  return result;
}
int __wrap_renameat(int from_fd, const char* from, int to_fd, const char* to) {
  return RecordPublished(__real_renameat(from_fd, from, to_fd, to), from_fd, from, to_fd, to);
}
int __wrap_renameat2(int from_fd, const char* from, int to_fd, const char* to, unsigned flags) {
  return RecordPublished(__real_renameat2(from_fd, from, to_fd, to, flags), from_fd, from, to_fd,
                         to);
}
int __wrap_linkat(int from_fd, const char* from, int to_fd, const char* to, int flags) {
  return RecordPublished(__real_linkat(from_fd, from, to_fd, to, flags), from_fd, from, to_fd, to);
}
int __wrap_unlink(const char* path) {
  const int result = __real_unlink(path);
  if (result == 0 && DurabilityRecording::Active()) {
    DurabilityRecording::Record(Kind::kRemoved, DurabilityRecording::PathOf(AT_FDCWD, path));
  }
  return result;
}
int __wrap_mkdir(const char* path, mode_t mode) {
  const int result = __real_mkdir(path, mode);
  if (result == 0 && DurabilityRecording::Active()) {
    DurabilityRecording::Record(Kind::kFolderMade, DurabilityRecording::PathOf(AT_FDCWD, path));
  }
  return result;
}
}  // extern "C"

namespace orvanta {
namespace {

// What the crash test cannot see, as a power cut would leave it: each new version's bytes are on
// the disk before it is moved to its place; every kept original (its bytes, and the names of its
// folders) before the game file it protects is replaced or deleted; every change before the
// notice that reports it.
TEST(PosixDurabilityTest, EachChangeIsOnTheDiskBeforeWhatReliesOnIt) {
  FakeInstall install;
  install.AddRole("p3", /*with_portrait=*/true);
  install.AddRole("p25");
  install.AddSlot("p0");
  std::filesystem::remove(install.game() / "pmodel/p0_800.skc");  // Recorded as absent.
  testing::WriteFile(install.game() / "mgstringtable.ini", std::string(20, '\n'));
  testing::WriteFile(install.game() / "image/P001.JPG", "original portrait");
  ScopedWorkingDirectory cwd(install.game());
  DurabilityRecording recording(std::filesystem::current_path().string());
  {
    PosixHostServices host(install.program().string());
    std::string state;
    for (const char* role : {"p3", "p25", "hfyb"}) {
      DispatchPlayerCommand(host, recording, state, role, "0");
    }
  }
  recording.Stop();

  constexpr char kBackup[] = "QuillterraBackup/";
  std::set<std::string> synced_files;
  std::set<std::string> pending_folders;  // With changes not synced yet.
  std::vector<std::string> kept;          // Published in the backup folder.
  std::vector<std::string> notices;
  int game_changes = 0;
  // A game file is about to change: what protects it must be on the disk, but for changes in
  // its own folder, which reach the disk in their order.
  auto check_protected = [&](const std::string& game_path) {
    ++game_changes;
    for (const std::string& backup : kept) {
      if (backup != kBackup + game_path && backup != "QuillterraBackup/absent.lst" &&
          backup != "QuillterraBackup/moving.lst") {
        continue;
      }
      for (std::string folder = posix::ParentOf(backup);; folder = posix::ParentOf(folder)) {
        if (folder != posix::ParentOf(game_path)) {
          EXPECT_FALSE(pending_folders.count(folder))
              << game_path << " changed before the folder " << folder << " of " << backup
              << " was synced";
        }
        if (folder == ".") break;
      }
    }
  };
  for (const Event& event : recording.events) {
    if (!event.kind) {
      notices.push_back(event.path);
      EXPECT_TRUE(pending_folders.empty()) << "a notice before every change was synced";
      continue;
    }
    const bool in_backup = event.path.rfind(kBackup, 0) == 0;
    switch (*event.kind) {
      case Kind::kFileSynced:
        synced_files.insert(event.path);
        break;
      case Kind::kPublished:
        EXPECT_EQ(synced_files.erase(event.from), 1u) << event.path << " moved before its sync";
        if (!in_backup) check_protected(event.path);
        pending_folders.insert(posix::ParentOf(event.path));
        if (in_backup) kept.push_back(event.path);
        break;
      case Kind::kRemoved:
        if (!in_backup) check_protected(event.path);
        pending_folders.insert(posix::ParentOf(event.path));
        break;
      case Kind::kFolderMade:
        pending_folders.insert(posix::ParentOf(event.path));
        break;
      case Kind::kFolderSynced:
        pending_folders.erase(event.path);
        break;
    }
  }
  EXPECT_EQ(notices, std::vector<std::string>(3, "更新成功"));
  // Five model files, the table and the portrait kept, the two lists written once, the game's
  // program recorded with them, and the slot journal written before each command's moves.
  EXPECT_EQ(kept.size(), 13u) << ::testing::PrintToString(kept);
  EXPECT_GE(game_changes, 3 * 8 - 2);
}

}  // namespace
}  // namespace orvanta
