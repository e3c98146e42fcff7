// Programs started for real: the game, the roles file's viewer and the termination of the game.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "commands/dispatcher.h"
#include "host/failure_texts.h"
#include "tests/posix_test_support.h"
#include "tests/test_support.h"

extern char** environ;

namespace orvanta {
namespace {

using testing::FakeInstall;
using testing::ReadFile;
using testing::RecordingHost;
using testing::RecordingNotices;
using testing::ScopedEnvironment;
using testing::ScopedWorkingDirectory;
using testing::TempFolder;
using testing::WaitFor;
using testing::WriteFile;

// A script that records its working directory and arguments in `record`.
void WriteRecordingScript(const std::filesystem::path& path, const std::filesystem::path& record) {
  WriteFile(path, "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > '" +
                      record.string() + ".part'\nmv '" + record.string() + ".part' '" +
                      record.string() + "'\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// Whether the process runs the program under the first argument by now: the kernel names it
// after the program's file (up to 15 bytes) and shows the arguments only once its exec is far
// enough. Until then it still shows the one it was started by, and a scan of /proc would miss
// it; so does one that has ended.
bool RunsAs(pid_t pid, const std::string& program, const std::string& first_argument) {
  const std::string folder = "/proc/" + std::to_string(pid);
  const std::string name = std::filesystem::path(program).filename().string().substr(0, 15);
  return ReadFile(folder + "/comm") == name + "\n" &&
         ReadFile(folder + "/cmdline").rfind(first_argument + '\0', 0) == 0;
}

// Starts /bin/sleep with the given first argument and, optionally, under another file name, and
// waits until the process shows both, as the tool's scan of the processes reads them.
pid_t StartSleeper(const std::string& first_argument, const std::string& program = "/bin/sleep") {
  char* argv[] = {const_cast<char*>(first_argument.c_str()), const_cast<char*>("30"), nullptr};
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
  EXPECT_TRUE(WaitFor([&] { return RunsAs(pid, program, first_argument); }))
      << "pid " << pid << " of " << program << " shows comm "
      << ReadFile("/proc/" + std::to_string(pid) + "/comm") << " and cmdline "
      << ::testing::PrintToString(ReadFile("/proc/" + std::to_string(pid) + "/cmdline"));
  return pid;
}

class ProcessTest : public ::testing::Test {
 protected:
  ProcessTest()
      : host_(install_.program().string()),
        cwd_(install_.game()),
        path_(("PATH"), tools_.path().string() + ":/usr/bin:/bin") {
    host_.processes.start_for_real = true;
  }

  std::filesystem::path record() const { return tools_ / "record"; }

  FakeInstall install_;
  TempFolder tools_;
  RecordingHost host_;
  RecordingNotices notices_;
  ScopedWorkingDirectory cwd_;
  ScopedEnvironment path_;
  std::string state_;
};

TEST_F(ProcessTest, StartsTheGameOfTheGameFolderInIt) {
  std::filesystem::remove(install_.game() / "Meteor.exe");
  WriteRecordingScript(install_.game() / "meteor.EXE", record());
  WriteRecordingScript(tools_ / "Meteor.exe", tools_ / "wrong");  // Another one on the PATH.

  DispatchPlayerCommand(host_, notices_, state_, "qdyx", "");

  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(record()); }));
  EXPECT_EQ(ReadFile(record()), install_.game().string() + "\n");
  EXPECT_FALSE(std::filesystem::exists(tools_ / "wrong"));
  EXPECT_TRUE(notices_.texts.empty());
}

TEST_F(ProcessTest, StartsAGameThatIsNoNativeProgramThroughWine) {
  WriteFile(install_.game() / "Meteor.exe", "MZ\x90 a Windows program");
  WriteRecordingScript(tools_ / "wine", record());

  DispatchPlayerCommand(host_, notices_, state_, "qdyx", "");

  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(record()); }));
  EXPECT_EQ(ReadFile(record()),
            install_.game().string() + "\n[" + install_.game().string() + "/Meteor.exe]\n");
}

// A game inside a Wine prefix (the folder above drive_c that holds system.reg) starts in that
// prefix, reached directly or through a link; elsewhere Wine gets the prefix this process names.
TEST_F(ProcessTest, StartsAGameInAWinePrefixInThatPrefix) {
  TempFolder home;
  const std::filesystem::path prefix = home / "pfx";
  const std::filesystem::path in_prefix = prefix / "drive_c/Games/Meteor";
  WriteFile(prefix / "system.reg", "WINE REGISTRY Version 2\n");
  WriteFile(in_prefix / "Meteor.exe", "MZ");
  std::filesystem::create_directories(prefix / "dosdevices");
  std::filesystem::create_directory_symlink("../drive_c", prefix / "dosdevices/c:");
  // drive_c without a registry beside it is no prefix.
  const std::filesystem::path no_registry = home / "copy/drive_c/Meteor";
  WriteFile(no_registry / "Meteor.exe", "MZ");
  WriteFile(tools_ / "wine", "#!/bin/sh\necho \"${WINEPREFIX-unset}\" > '" + record().string() +
                                 ".part'\nmv '" + record().string() + ".part' '" +
                                 record().string() + "'\n");
  std::filesystem::permissions(tools_ / "wine", std::filesystem::perms::owner_all);
  ScopedEnvironment own_prefix("WINEPREFIX", (home / "own").string());
  const struct {
    std::filesystem::path game;
    std::filesystem::path wine_prefix;
  } kCases[] = {
      {in_prefix, prefix},
      {prefix / "dosdevices/c:/Games/Meteor", prefix},
      {no_registry, home / "own"},
      {install_.game(), home / "own"},
  };
  for (const auto& c : kCases) {
    WriteFile(c.game / "Meteor.exe", "MZ");
    std::filesystem::remove(record());
    ScopedWorkingDirectory in_game(c.game);
    host_.StartGame();
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(record()); })) << c.game;
    EXPECT_EQ(ReadFile(record()), c.wine_prefix.string() + "\n") << c.game;
  }
}

TEST_F(ProcessTest, OpensTheRolesFileAsOneArgument) {
  TempFolder spaced;
  const std::filesystem::path program = spaced / "my tools 'quoted'";
  WriteFile(program / "quillterradata/datas/Roles.INI", "p0 ...");
  WriteRecordingScript(tools_ / "xdg-open", record());
  RecordingHost host(program.string());
  RecordingNotices notices;
  host.processes.start_for_real = true;

  DispatchPlayerCommand(host, notices, state_, "bzwj", "");

  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(record()); }));
  EXPECT_EQ(ReadFile(record()), install_.game().string() + "\n[" + program.string() +
                                    "/quillterradata/datas/Roles.INI]\n");
}

TEST_F(ProcessTest, AProgramThatCannotBeStartedRaises) {
  std::filesystem::remove(install_.game() / "Meteor.exe");
  ScopedEnvironment empty_path("PATH", tools_.path().string());
  EXPECT_THROW(host_.StartGame(), OperationError);
  EXPECT_THROW(host_.OpenRolesFile("x"), OperationError);
  WriteFile(install_.game() / "Meteor.exe", "MZ");  // Not native, and no wine on the PATH.
  try {
    host_.StartGame();
    ADD_FAILURE() << "started without Wine";
  } catch (const OperationError& failure) {
    EXPECT_STREQ(failure.what_failed().c_str(), kFailWineNeeded);
  }
}

// Whether the child has ended by SIGKILL by now, without waiting for it.
bool HasBeenKilled(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == pid && WIFSIGNALED(status) &&
         WTERMSIG(status) == SIGKILL;
}

TEST_F(ProcessTest, StopGameEndsThisUsersProcessesOfThatNameAndWaitsForThem) {
  std::filesystem::copy_file("/bin/sleep", tools_ / "Meteor.exe");
  const pid_t by_file_name = StartSleeper("x", (tools_ / "Meteor.exe").string());
  // As Wine runs a game: the process named after the .exe, whatever its letter case, and its
  // first argument the Windows path.
  std::filesystem::copy_file("/bin/sleep", tools_ / "METEOR.EXE");
  const pid_t under_wine =
      StartSleeper("C:\\Games\\Meteor\\METEOR.exe", (tools_ / "METEOR.EXE").string());
  // A first argument alone names no process: the kernel's name is "sleep".
  const pid_t other = StartSleeper("/usr/bin/Meteor.exe");

  EXPECT_TRUE(host_.GameRunning());
  EXPECT_TRUE(host_.StopGame());  // It ended some.
  EXPECT_FALSE(host_.GameRunning());

  // Ended when StopGame returns; they stay zombies until reaped here, which counts as gone.
  EXPECT_TRUE(HasBeenKilled(by_file_name));
  EXPECT_TRUE(HasBeenKilled(under_wine));
  EXPECT_EQ(waitpid(other, nullptr, WNOHANG), 0);  // Still running.
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
  EXPECT_FALSE(host_.StopGame());  // No game running: nothing to do, no failure.
}

// Forks a process that names itself Meteor.exe as the game's would be named, runs as `user`
// (when given) and is not dumpable, so that its /proc files belong to root; waits until it shows
// that name.
pid_t StartUndumpableGame(std::optional<uid_t> user) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (user && (setgid(*user) != 0 || setuid(*user) != 0)) _exit(126);
    prctl(PR_SET_DUMPABLE, 0);
    prctl(PR_SET_NAME, "Meteor.exe");
    for (int i = 0; i < 60; ++i) sleep(1);
    _exit(0);
  }
  EXPECT_TRUE(WaitFor([&] {
    return ReadFile("/proc/" + std::to_string(pid) + "/comm") == "Meteor.exe\n";
  })) << "the game of user "
      << (user ? *user : getuid()) << " did not start";
  return pid;
}

TEST_F(ProcessTest, ASwapStopsOnlyThisUsersGameThoughNeitherIsDumpable) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to start a process as another user";
  install_.AddRole("p30");
  const pid_t other_users = StartUndumpableGame(65534);
  const pid_t own = StartUndumpableGame(std::nullopt);
  // What the fixture is about: the other user's /proc files belong to root, as this user's do.
  struct stat proc_files;
  ASSERT_EQ(stat(("/proc/" + std::to_string(other_users) + "/comm").c_str(), &proc_files), 0);
  ASSERT_EQ(proc_files.st_uid, 0u);

  DispatchPlayerCommand(host_, notices_, state_, "p30", "2");

  EXPECT_EQ(notices_.texts, std::vector<std::string>{"更新成功"});
  EXPECT_TRUE(HasBeenKilled(own));
  EXPECT_EQ(waitpid(other_users, nullptr, WNOHANG), 0);  // Still running.
  kill(other_users, SIGKILL);
  waitpid(other_users, nullptr, 0);
}

TEST_F(ProcessTest, ASwapEndsTheRunningGameBeforeItCopies) {
  install_.AddRole("p30");
  std::filesystem::copy_file("/bin/sleep", tools_ / "Meteor.exe");
  const pid_t game = StartSleeper("Meteor.exe", (tools_ / "Meteor.exe").string());
  const pid_t game_by_name = StartSleeper("x", (tools_ / "Meteor.exe").string());

  DispatchPlayerCommand(host_, notices_, state_, "p30", "2");

  EXPECT_EQ(notices_.texts, std::vector<std::string>{"更新成功"});
  EXPECT_TRUE(HasBeenKilled(game));
  EXPECT_TRUE(HasBeenKilled(game_by_name));
}

}  // namespace
}  // namespace orvanta
