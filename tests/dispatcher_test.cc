/*
 * Tests of DispatchPlayerCommand and RunPlayerCommand run against a FakeInstall whose game folder
 * is the working directory, with a RecordingHost that records started programs, stopped games and
 * folder rights, and RecordingNotices that collect each notice's text, title and log line. Each
 * test runs commands, then checks what was shown, which programs were started, whether the game
 * was stopped and which files changed. DispatchPlayerCommand lets a thrown failure reach its
 * caller, while RunPlayerCommand turns it into a notice and a CommandResult whose outcome and
 * reason the later tests compare.
 */
#include "commands/dispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "data/game_layout.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::FakeInstall;
using testing::ListFolder;
using testing::ReadFile;
using testing::RecordingHost;
using testing::RecordingNotices;
using testing::ScopedWorkingDirectory;
using testing::WriteFile;

constexpr char kDone[] = "更新成功";
constexpr char kStopped[] = "程序已中断";
// The notice text carries its two lines joined by "\r\n", so it is compared whole, separator
// included.
constexpr char kNoGame[] = "没有检测到流星安装目录\r\n请检查安装路径是否正确！";

class DispatcherTest : public ::testing::Test {
 protected:
  // install_ is declared first, so its folders exist when host_ takes the program folder and cwd_
  // moves into the game folder; cwd_ is declared last, so it is destroyed first, before install_.
  DispatcherTest() : host_(install_.program().string()), cwd_(install_.game()) {}

  // Calls DispatchPlayerCommand directly rather than RunPlayerCommand, so a failure it throws
  // propagates into the test, as the start-failure test relies on.
  void Dispatch(const std::string& command, const std::string& argument) {
    DispatchPlayerCommand(host_, notices_, state_, command, argument);
  }

  FakeInstall install_;
  RecordingHost host_;
  RecordingNotices notices_;
  std::string state_;
  ScopedWorkingDirectory cwd_;
};

// None of these cases swaps a role, so pmodel must stay empty at the end; case-altered and padded
// command words are taken as role keys, which name no role and are refused.
TEST_F(DispatcherTest, CommandsOtherThanRoleSwaps) {
  const std::string roles_file =
      "notepad.exe \"" + install_.program().string() + "\\QuillterraData\\DATAS\\roles.ini\"";
  const struct {
    std::string command;
    std::string argument;
    std::vector<std::pair<std::string, WindowState>> started;
    bool stops_game;
    std::vector<std::string> notices;
  } kCases[] = {
      {"bzwj", "", {{roles_file, WindowState::kNormal}}, false, {}},
      {"bzwj", "whatever", {{roles_file, WindowState::kNormal}}, false, {}},
      {"qdyx", "", {{".\\Meteor.exe", WindowState::kMinimized}}, false, {}},
      // With nothing kept a restore has nothing to do: the game is left running.
      {"hfyb", "0", {}, false, {kDone}},
      // Other letter cases and the empty command are role keys that name no role: refused
      // before the game is stopped.
      {"BZWJ", "0", {}, false, {kStopped}},
      {"Qdyx", "0", {}, false, {kStopped}},
      {"HFYB", "0", {}, false, {kStopped}},
      {"Hfyb", "3", {}, false, {kStopped}},
      {" qdyx", "1", {}, false, {kStopped}},
      {"", "1", {}, false, {kStopped}},
  };
  // host_ and notices_ keep recording across calls, so each case clears what the previous one left
  // before dispatching.
  for (const auto& c : kCases) {
    host_.processes.started.clear();
    notices_.texts.clear();
    host_.processes.games_stopped = 0;
    Dispatch(c.command, c.argument);
    EXPECT_EQ(host_.processes.started, c.started) << c.command;
    EXPECT_EQ(host_.processes.games_stopped, c.stops_game ? 1 : 0) << c.command;
    EXPECT_EQ(notices_.texts, c.notices) << c.command;
  }
  EXPECT_EQ(ListFolder(install_.game() / "pmodel"), std::vector<std::string>{});
}

TEST_F(DispatcherTest, EveryCommandIsRefusedOutsideAGameFolder) {
  std::filesystem::remove(install_.game() / "Meteor.exe");
  // Meteor.exe is replaced by a folder of that name, so the game check must look at the entry's
  // kind and not only its name.
  std::filesystem::create_directory(install_.game() / "Meteor.exe");  // A folder does not count.
  install_.AddRole("p25");
  for (const char* command : {"qdyx", "bzwj", "hfyb", "p25", ""}) {
    notices_.texts.clear();
    Dispatch(command, "0");
    EXPECT_EQ(notices_.texts, std::vector<std::string>{kNoGame}) << command;
  }
  // Only the first title is checked, since every case raised the same single notice.
  EXPECT_EQ(notices_.titles.front(), "Quillterra提示您");
  EXPECT_TRUE(host_.processes.started.empty());
  EXPECT_EQ(host_.processes.games_stopped, 0);
  EXPECT_TRUE(ListFolder(install_.game() / "pmodel").empty());
}

TEST_F(DispatcherTest, FindsTheGameWhateverItsLetterCase) {
  // Renaming to upper case still lets qdyx start the game with no notice, so the lookup ignores
  // letter case.
  std::filesystem::rename(install_.game() / "Meteor.exe", install_.game() / "METEOR.EXE");
  Dispatch("qdyx", "");
  EXPECT_EQ(host_.processes.started.size(), 1u);
  EXPECT_TRUE(notices_.texts.empty());
}

// Slot 3 gets all six model files of p25, while the string table and the slot-0 portrait keep
// their bytes; only slot 0 carries a name and portrait, as the swap-failure cases show.
TEST_F(DispatcherTest, SwapIntoAnotherSlotReplacesOnlyTheModels) {
  install_.AddRole("p25", /*with_portrait=*/true);
  install_.AddSlot("p3");
  WriteFile(install_.game() / "mgstringtable.ini", "untouched");
  WriteFile(install_.game() / "image/P001.JPG", "old portrait");

  Dispatch("p25", "3");

  EXPECT_TRUE(host_.processes.started.empty());
  EXPECT_EQ(host_.processes.games_stopped, 1);
  EXPECT_EQ(notices_.texts, std::vector<std::string>{kDone});
  EXPECT_EQ(notices_.titles, std::vector<std::string>{"Quillterra提示您"});
  for (const char* ending : FakeInstall::kModelEndings) {
    EXPECT_EQ(ReadFile(install_.game() / "pmodel" / (std::string("p3") + ending)),
              std::string("p25") + ending);
  }
  EXPECT_EQ(ReadFile(install_.game() / "mgstringtable.ini"), "untouched");
  EXPECT_EQ(ReadFile(install_.game() / "image/P001.JPG"), "old portrait");
  EXPECT_TRUE(state_.empty());
}

TEST_F(DispatcherTest, ACommandRemovesWhatKilledRunsLeftInEveryFolderTheToolWrites) {
  // A restore of a slot with nothing kept writes no file at all; what killed runs left goes all
  // the same, in each folder, while names that only look like theirs stay.
  std::vector<std::filesystem::path> left;
  std::vector<std::filesystem::path> kept;
  // kFoldersTheToolWrites holds Windows-style paths; backslashes become slashes so std::filesystem
  // joins them on this platform.
  for (std::string folder : kFoldersTheToolWrites) {
    std::replace(folder.begin(), folder.end(), '\\', '/');
    const std::filesystem::path in = install_.game() / folder;
    // Names of the form ".<name>...orvanta-tmp" must go; names without the leading dot, or with
    // text after ".orvanta-tmp", must stay.
    left.push_back(in / ".mgstringtable.ini.99.00000000000000ff.orvanta-tmp");
    left.push_back(in / ".p9.skc.orvanta-tmp");
    kept.push_back(in / "p9.skc.orvanta-tmp");
    kept.push_back(in / ".p9.skc.orvanta-tmp.txt");
  }
  // Each leftover holds 1 << 16 = 65536 bytes, so the files removed are not empty.
  for (const auto& path : left) WriteFile(path, std::string(1 << 16, 'x'));
  for (const auto& path : kept) WriteFile(path, "not ours");

  Dispatch("hfyb", "5");

  EXPECT_EQ(notices_.texts, std::vector<std::string>{kDone})
      << ::testing::PrintToString(notices_.log);
  for (const auto& path : left) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  for (const auto& path : kept) EXPECT_EQ(ReadFile(path), "not ours") << path;
}

// The slot name is "p" followed by the argument, so an empty argument gives slot "p" and files
// such as p_800.skc.
TEST_F(DispatcherTest, AnEmptySlotNumberGivesTheSlotP) {
  install_.AddRole("p25");
  Dispatch("p25", "");
  EXPECT_EQ(notices_.texts, std::vector<std::string>{kDone});
  EXPECT_EQ(ReadFile(install_.game() / "pmodel/p_800.skc"), "p25_800.skc");
}

TEST_F(DispatcherTest, ASwapThatCannotBeDoneChangesNothingAndStopsNoGame) {
  // "@" in a reason stands for the data root's role folder of the case's own install.
  const struct {
    const char* label;
    std::string role;
    std::string slot;
    std::function<void(const FakeInstall&)> set_up;
    const char* reason;
  } kCases[] = {
      {"a role key that is no file name", "..", "0", nullptr, "不是有效的文件名：.."},
      {"a slot that is no file name", "p12", "0\\..", nullptr, "不是有效的文件名：p0\\.."},
      {"a role the library lacks", "p91", "0", nullptr, "角色库缺少文件：@pmodels\\p91.POS"},
      {"a role that lacks its last file", "p12", "0",
       [](const FakeInstall& i) { std::filesystem::remove(i.pmodels() / "p12_800.skc"); },
       "角色库缺少文件：@pmodels\\p12_800.skc"},
      {"a role that lacks its portrait", "p12", "0",
       [](const FakeInstall& i) { std::filesystem::remove(i.bitmaps() / "p12.bitmap"); },
       "角色库缺少文件：@bitmaps\\p12.bitmap"},
      {"a read-only slot file", "p12", "0",
       [](const FakeInstall& i) { testing::MakeReadOnly(i.game() / "pmodel/p0.bnc"); },
       "目标文件为只读：pmodel\\p0.bnc"},
      {"a folder where a slot file belongs", "p12", "0",
       [](const FakeInstall& i) {
         std::filesystem::remove(i.game() / "pmodel/p0_300.skc");
         std::filesystem::create_directory(i.game() / "pmodel/p0_300.skc");
       },
       "目标不是文件：pmodel\\p0_300.skc"},
      {"a file where the slot files' folder belongs", "p12", "0",
       [](const FakeInstall& i) {
         std::filesystem::remove_all(i.game() / "pmodel");
         WriteFile(i.game() / "pmodel", "in the way");
       },
       "目标文件夹不存在：pmodel\\p0.POS"},
      {"a read-only string table", "p12", "0",
       [](const FakeInstall& i) { testing::MakeReadOnly(i.game() / "mgstringtable.ini"); },
       "目标文件为只读：mgstringtable.ini"},
      {"a string table without entry 17", "p12", "0",
       [](const FakeInstall& i) { WriteFile(i.game() / "mgstringtable.ini", "1\r\n2\r\n"); },
       "文件行数不足：mgstringtable.ini"},
      {"a read-only portrait", "p12", "0",
       [](const FakeInstall& i) { testing::MakeReadOnly(i.game() / "image/P001.JPG"); },
       "目标文件为只读：image\\P001.JPG"},
  };
  // Each case builds its own install, so a read-only file or missing role file from one case
  // cannot leak into the next.
  for (const auto& c : kCases) {
    FakeInstall install;
    RecordingHost host(install.program().string());
    RecordingNotices notices;
    ScopedWorkingDirectory cwd(install.game());
    install.AddRole("p12", /*with_portrait=*/true);
    install.AddSlot("p0");
    // Twenty empty lines are enough for entry 17, so only the case that rewrites the table with
    // two lines hits the line-count reason.
    WriteFile(install.game() / "mgstringtable.ini", std::string(20, '\n'));
    WriteFile(install.game() / "image/P001.JPG", "old portrait");
    if (c.set_up) c.set_up(install);
    const auto before = testing::SnapshotFolder(install.game(), "QuillterraBackup");
    std::string state;

    std::string reason = c.reason;
    // Replaces the '@' with the role library path, e.g. "@pmodels\\p91.POS" becomes the program
    // folder plus "\\QuillterraData\\ROLES\\pmodels\\p91.POS".
    if (const size_t at = reason.find('@'); at != std::string::npos) {
      reason.replace(at, 1, install.program().string() + "\\QuillterraData\\ROLES\\");
    }

    const CommandResult result = DispatchPlayerCommand(host, notices, state, c.role, c.slot);

    EXPECT_EQ(notices.texts, std::vector<std::string>{kStopped}) << c.label;
    EXPECT_EQ(result.reason, reason) << c.label;
    // The notice stays short; why the swap stopped goes to the front end's log.
    EXPECT_EQ(notices.log, std::vector<std::string>{reason}) << c.label;
    // No game stop is recorded, so every one of these checks runs before the game is stopped.
    EXPECT_EQ(host.processes.games_stopped, 0) << c.label;
    EXPECT_EQ(
        testing::Differences(before, testing::SnapshotFolder(install.game(), "QuillterraBackup")),
        std::vector<std::string>{})
        << c.label;
    EXPECT_TRUE(state.empty()) << c.label;
  }
}

TEST_F(DispatcherTest, AGameThatCannotBeStoppedStopsTheSwapBeforeAnyCopy) {
  install_.AddRole("p25");
  host_.processes.fail_to_stop = true;
  // fail_to_stop makes StopGame report failure, which must end the swap before any slot file is
  // copied or kept.
  const CommandResult result = RunPlayerCommand(host_, notices_, state_, "p25", "1");
  EXPECT_EQ(notices_.texts, std::vector<std::string>{kStopped});
  EXPECT_EQ(result.reason, "游戏仍在运行");
  EXPECT_EQ(notices_.log, std::vector<std::string>{"游戏仍在运行"});
  EXPECT_TRUE(ListFolder(install_.game() / "pmodel").empty());
  // Nothing kept: the backup folder holds only the game folder's lock.
  EXPECT_EQ(ListFolder(install_.game() / "QuillterraBackup"),
            std::vector<std::string>{"orvanta.lock"});
}

TEST_F(DispatcherTest, AFolderThatCannotBeWrittenStopsTheSequenceBeforeTheGame) {
  install_.AddRole("p25");
  install_.AddSlot("p0");
  install_.AddSlot("p3");
  WriteFile(install_.game() / "mgstringtable.ini", std::string(20, '\n'));
  const auto before = testing::SnapshotFolder(install_.game());
  // Each folder a swap or restore writes in, refused in turn: the reason names it, the game is
  // not stopped and nothing is written. The game folder itself is named by its full path.
  const struct {
    std::string command;
    std::string argument;
    std::string unwritable;
    std::string reason;
  } kCases[] = {
      {"p25", "3", "pmodel", "没有写入权限：pmodel"},
      {"p25", "3", "QuillterraBackup", "没有写入权限：QuillterraBackup"},
      {"p25", "3", "QuillterraBackup\\pmodel", "没有写入权限：QuillterraBackup\\pmodel"},
      {"p25", "0", "image", "没有写入权限：image"},
      {"p25", "0", "QuillterraBackup\\image", "没有写入权限：QuillterraBackup\\image"},
      {"p25", "0", "", "没有写入权限：" + host_.GameFolder()},
      {"hfyb", "0", "", "没有写入权限：" + host_.GameFolder()},
      {"hfyb", "0", "image", "没有写入权限：image"},
      {"hfyb", "3", "pmodel", "没有写入权限：pmodel"},
  };
  for (const auto& c : kCases) {
    // One folder is refused per case; "" stands for the game folder itself, whose reason names
    // host_.GameFolder() in full.
    host_.rights.unwritable_folders = {c.unwritable};
    notices_.texts.clear();
    host_.processes.games_stopped = 0;
    const CommandResult result = RunPlayerCommand(host_, notices_, state_, c.command, c.argument);
    EXPECT_EQ(result.outcome, CommandOutcome::kStopped) << c.unwritable;
    EXPECT_EQ(result.reason, c.reason);
    EXPECT_EQ(notices_.texts, std::vector<std::string>{kStopped}) << c.unwritable;
    EXPECT_EQ(host_.processes.games_stopped, 0) << c.unwritable;
  }
  // The snapshot covers the whole game folder, backup included, so none of the nine refused
  // commands wrote anything.
  EXPECT_EQ(testing::Differences(before, testing::SnapshotFolder(install_.game())),
            std::vector<std::string>{});
  // Slot 3 has no name or portrait: a restore of it does not look at the game folder or image.
  host_.rights.unwritable_folders = {"", "image", "QuillterraBackup"};
  EXPECT_TRUE(RunPlayerCommand(host_, notices_, state_, "hfyb", "3").ok());
}

TEST_F(DispatcherTest, AProgramThatCannotBeStartedReachesTheFrontEnd) {
  host_.processes.fail_to_start = true;
  for (const char* command : {"bzwj", "qdyx"}) {
    // With fail_to_start set, Dispatch must throw; reaching ADD_FAILURE means it returned instead.
    try {
      Dispatch(command, "");
      ADD_FAILURE() << command << " did not report the failure";
    } catch (const std::exception& failure) {
      // rfind(prefix, 0) == 0 is a prefix test: the notice built from the failure must begin with
      // the start-failure text.
      EXPECT_EQ(FailureNotice(failure).rfind("无法启动程序：", 0), 0u) << FailureNotice(failure);
    }
  }
  // The failures were thrown, not shown, so no notice was raised by Dispatch.
  EXPECT_TRUE(notices_.texts.empty());
  // A front end runs commands through RunPlayerCommand, which shows that failure as a notice.
  RunPlayerCommand(host_, notices_, state_, "qdyx", "");
  ASSERT_EQ(notices_.texts.size(), 1u);
  EXPECT_EQ(notices_.texts[0].rfind("无法启动程序：", 0), 0u) << notices_.texts[0];
}

TEST_F(DispatcherTest, RoleKeysAndSlotsThatAreNotFileNamesTouchNothing) {
  // A role placed where a path outside the role library would reach it.
  WriteFile(install_.program() / "QuillterraData/ROLES/outside.POS", "outside");
  WriteFile(install_.program() / "secret.POS", "secret");
  install_.AddRole("p1");
  const struct {
    std::string command;
    std::string argument;
  } kCases[] = {
      {"..\\outside", "1"},
      {"../outside", "1"},
      {"..\\..\\..\\secret", "1"},
      {"C:outside", "1"},
      {std::string("p1\0x", 4), "1"},
      {"p1", "\\..\\..\\p9"},
      {"p1", "/../p9"},
      {"p1", "1:2"},
      {"p1", std::string("1\0", 2)},
      {"..", "1"},
      {"hfyb", "\\..\\..\\p9"},
      {"hfyb", "/../p9"},
  };
  for (const auto& c : kCases) {
    notices_.texts.clear();
    Dispatch(c.command, c.argument);
    EXPECT_EQ(notices_.texts, std::vector<std::string>{kStopped}) << c.command << " " << c.argument;
  }
  EXPECT_TRUE(ListFolder(install_.game() / "pmodel").empty());
  // Only the lock of the game folder, in the tool's own folder, taken before anything else.
  EXPECT_EQ(ListFolder(install_.game()),
            (std::vector<std::string>{"Meteor.exe", "QuillterraBackup", "image", "pmodel"}));
  // The lock file is the only entry under QuillterraBackup, since it is taken before any key or
  // slot is checked.
  EXPECT_EQ(ListFolder(install_.game() / "QuillterraBackup"),
            std::vector<std::string>{"orvanta.lock"});
}

TEST_F(DispatcherTest, EachCommandReportsHowItEnded) {
  install_.AddRole("p1");
  const struct {
    std::string command;
    std::string argument;
    CommandOutcome outcome;
    std::string reason;
  } kCases[] = {
      {"p1", "3", CommandOutcome::kDone, ""},
      {"qdyx", "", CommandOutcome::kDone, ""},
      {"hfyb", "3", CommandOutcome::kDone, ""},
      // The role library has no p2: the reason says so, with the library's path.
      {"p2", "3", CommandOutcome::kStopped,
       "角色库缺少文件：" + install_.program().string() +
           "\\QuillterraData\\ROLES\\pmodels\\p2.POS"},
  };
  for (const auto& c : kCases) {
    const CommandResult result = RunPlayerCommand(host_, notices_, state_, c.command, c.argument);
    EXPECT_EQ(result.outcome, c.outcome) << c.command;
    EXPECT_EQ(result.reason, c.reason) << c.command;
  }
  // A program that cannot be started gives kFailed, unlike kStopped for a swap refused before any
  // change.
  host_.processes.fail_to_start = true;
  const CommandResult not_started = RunPlayerCommand(host_, notices_, state_, "qdyx", "");
  EXPECT_EQ(not_started.outcome, CommandOutcome::kFailed);
  EXPECT_EQ(not_started.reason.rfind("无法启动程序：", 0), 0u) << not_started.reason;

  // Without Meteor.exe even a valid swap gives kNotGameFolder, checked before the role or slot.
  std::filesystem::remove(install_.game() / "Meteor.exe");
  EXPECT_EQ(RunPlayerCommand(host_, notices_, state_, "p1", "3").outcome,
            CommandOutcome::kNotGameFolder);
}

}  // namespace
}  // namespace orvanta
