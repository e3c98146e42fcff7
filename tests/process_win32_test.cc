// Programs started for real under Wine: the game (a stand-in of ours that holds files open, as
// the game does), stopped by the swap before it copies; a launcher named like the game.

#include <gtest/gtest.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef CopyFile
#undef DeleteFile

#include <cstdlib>

#include "commands/dispatcher.h"
#include "host/command_line.h"
#include "host/win32/internal.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::FakeInstall;
using testing::ReadFile;
using testing::RecordingHost;
using testing::RecordingNotices;
using testing::ScopedWorkingDirectory;
using testing::WaitFor;

// The stand-in is built beside the tests.
std::filesystem::path StandIn() { return testing::TestProgramFolder() / "meteor_stand_in.exe"; }

// Runs the command line to its end in the working directory; its exit status.
DWORD RunAndWait(const std::wstring& command_line) {
  std::wstring line = command_line;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &started)) {
    return 0xffffffff;
  }
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(started.hProcess, &status);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return status;
}

// The number of running processes of that name, counted by the stand-in.
int CountProcesses(const std::string& name) {
  return std::system((StandIn().string() + " --count " + name).c_str());
}

// True once no game and no taskkill of an earlier test's cleanup runs: a taskkill that is still
// on its way would end the next game as well.
bool NothingRuns() {
  return CountProcesses("Meteor.exe") == 0 && CountProcesses("taskkill.exe") == 0;
}

class Win32ProcessTest : public ::testing::Test {
 protected:
  Win32ProcessTest() : host_(install_.program().string()), cwd_(install_.game()) {
    host_.processes.start_for_real = true;
    EXPECT_TRUE(WaitFor(NothingRuns));
    std::filesystem::copy_file(StandIn(), install_.game() / "Meteor.exe",
                               std::filesystem::copy_options::overwrite_existing);
  }
  ~Win32ProcessTest() override {
    // No stand-in outlives its test.
    std::system("taskkill /f /im Meteor.exe >NUL 2>NUL");
    EXPECT_TRUE(WaitFor(NothingRuns));
  }

  std::filesystem::path started() const { return install_.game() / "started.txt"; }
  // Whether the stand-in has said where it started, and that can be read by now: Wine's move
  // of the file to its name still holds it for deletion for a moment after the name appears, and
  // a read that does not share deletion (as ReadFile's stream) is refused until then.
  bool HasStarted() const { return !ReadFile(started()).empty(); }
  // Whether the game's held file can be replaced, as it can once the game has ended.
  bool CanWriteLock() {
    try {
      host_.WriteFile("game.lock", "free");
      return true;
    } catch (const OperationError&) {
      return false;
    }
  }

  FakeInstall install_;
  RecordingHost host_;
  RecordingNotices notices_;
  ScopedWorkingDirectory cwd_;
  std::string state_;
};

TEST_F(Win32ProcessTest, TheFirstSwapStopsTheRunningGameAndSucceeds) {
  install_.AddRole("p3", /*with_portrait=*/true);
  install_.AddSlot("p0");
  std::string table;
  for (int i = 1; i <= 20; ++i) table += "entry " + std::to_string(i) + "\r\n";
  testing::WriteFile(install_.game() / "mgstringtable.ini", table);
  DispatchPlayerCommand(host_, notices_, state_, "qdyx", "");
  ASSERT_TRUE(WaitFor([&] { return HasStarted(); }));
  EXPECT_EQ(ReadFile(started()), std::filesystem::current_path().string() + "\n");
  EXPECT_EQ(CountProcesses("meteor.EXE"), 1);

  // While the game runs, the files it holds open are refused and stay as they were.
  for (const char* what : {"write", "copy", "delete"}) {
    const std::string name = what;
    EXPECT_THROW(name == "write"  ? host_.WriteFile("game.lock", "x")
                 : name == "copy" ? host_.CopyFile("Meteor.exe", "GAME.LOCK")
                                  : host_.DeleteFile("game.lock"),
                 OperationError)
        << what;
  }
  try {
    host_.CopyFile("Meteor.exe", "pmodel\\p0.POS");
    ADD_FAILURE() << "a model the game holds open was replaced";
  } catch (const OperationError& failure) {
    EXPECT_EQ(FailureNotice(failure), "文件正被其他程序使用：pmodel\\p0.POS");
  }

  // The swap ends the game and waits until it is gone: the first swap succeeds, whole.
  const CommandResult result = RunPlayerCommand(host_, notices_, state_, "p3", "0");
  EXPECT_TRUE(result.ok()) << result.reason;
  EXPECT_TRUE(result.closed_running_game);
  EXPECT_EQ(notices_.texts, std::vector<std::string>{"更新成功"});
  EXPECT_EQ(CountProcesses("Meteor.exe"), 0);
  EXPECT_TRUE(CanWriteLock());
  for (const char* ending : FakeInstall::kModelEndings) {
    EXPECT_EQ(ReadFile(install_.game() / "pmodel" / (std::string("p0") + ending)),
              std::string("p3") + ending);
  }
  EXPECT_EQ(ReadFile(install_.game() / "image/P001.JPG"), "portrait of p3");
}

TEST_F(Win32ProcessTest, ALauncherNamedLikeTheGameOutlivesTheSwapItStarts) {
  install_.AddRole("p40");
  // The launcher and orvanta-cli.exe in the program folder; the launcher is started in the game
  // folder, which holds a game of its own that is not running.
  const std::filesystem::path launcher = install_.program() / "Meteor.exe";
  std::filesystem::copy_file(StandIn(), launcher);
  std::filesystem::copy_file(StandIn().parent_path() / "orvanta-cli.exe",
                             install_.program() / "orvanta-cli.exe");

  const DWORD status = RunAndWait(L"\"" + launcher.wstring() + L"\" --launch \"" +
                                  (install_.program() / "orvanta-cli.exe").wstring() + L"\" p40 2");

  EXPECT_EQ(status, 0u);
  EXPECT_EQ(ReadFile(install_.game() / "launched.txt"), "0\n");
  EXPECT_EQ(ReadFile(install_.game() / "pmodel/p2.POS"), "p40.POS");
}

TEST_F(Win32ProcessTest, AProgramGetsItsArgumentsWhole) {
  const std::string argument = "C:\\my tools 'quoted'\\QuillterraData\\DATAS\\roles.ini";
  win32::RunCommandLine(".\\Meteor.exe " + QuoteCommandLineArgument(argument) + " \"a \\\"b\\\"\"",
                        SW_SHOWNORMAL);
  ASSERT_TRUE(WaitFor([&] { return HasStarted(); }));
  EXPECT_EQ(ReadFile(started()),
            std::filesystem::current_path().string() + "\n[" + argument + "]\n[a \"b\"]\n");
}

TEST_F(Win32ProcessTest, ASwapWithNoGameRunningSucceedsAndAMissingProgramRaises) {
  install_.AddRole("p30");
  // No game to stop: not a failure, and none said to be closed.
  EXPECT_FALSE(DispatchPlayerCommand(host_, notices_, state_, "p30", "4").closed_running_game);
  EXPECT_EQ(notices_.texts, std::vector<std::string>{"更新成功"});
  std::filesystem::remove(install_.game() / "Meteor.exe");
  EXPECT_THROW(host_.StartGame(), OperationError);
  EXPECT_THROW(win32::RunCommandLine("no-such-program-of-orvanta.exe", SW_SHOWNORMAL),
               OperationError);
}

}  // namespace
}  // namespace orvanta
