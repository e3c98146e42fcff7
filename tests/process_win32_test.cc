// Programs started for real under Wine: the game (a stand-in of ours that holds a file open) and
// Wine's own taskkill.exe, which ends it.

#include <gtest/gtest.h>

#include <cstdlib>

#include "commands/dispatcher.h"
#include "host/command_line.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::FakeInstall;
using testing::ReadFile;
using testing::RecordingHost;
using testing::ScopedWorkingDirectory;
using testing::WaitFor;

// The stand-in is built beside the tests.
std::filesystem::path StandIn() {
  class Sink : public NoticeSink {
    void ShowMessageBox(const std::string&, const std::string&) override {}
    void Log(const std::string&) override {}
  } sink;
  return std::filesystem::path(CreatePlatformHost(sink)->ProgramFolder()) / "meteor_stand_in.exe";
}

// The number of running processes of that name, counted by the stand-in.
int CountProcesses(const std::string& name) {
  return std::system((StandIn().string() + " --count " + name).c_str());
}

// True once no game and no taskkill of an earlier step runs: a taskkill that is still on its way
// would end the next game as well.
bool NothingRuns() {
  return CountProcesses("Meteor.exe") == 0 && CountProcesses("taskkill.exe") == 0;
}

class Win32ProcessTest : public ::testing::Test {
 protected:
  Win32ProcessTest() : host_(install_.program().string()), cwd_(install_.game()) {
    host_.start_for_real = true;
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
  ScopedWorkingDirectory cwd_;
  ToolState state_;
};

TEST_F(Win32ProcessTest, TheGameStartsInTheGameFolderAndASwapEndsIt) {
  install_.AddRole("p30");
  DispatchPlayerCommand(host_, state_, "qdyx", "");
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(started()); }));
  EXPECT_EQ(ReadFile(started()), std::filesystem::current_path().string() + "\n");
  EXPECT_EQ(CountProcesses("meteor.EXE"), 1);

  // While the game runs, the file it holds open is refused and stays as it was.
  for (const char* what : {"write", "copy", "delete"}) {
    const std::string name = what;
    EXPECT_THROW(name == "write"  ? host_.WriteFile("game.lock", "x")
                 : name == "copy" ? host_.CopyFile("Meteor.exe", "GAME.LOCK")
                                  : host_.DeleteFile("game.lock"),
                 OperationError)
        << what;
  }
  DispatchPlayerCommand(host_, state_, "p30", "2");
  EXPECT_EQ(host_.notices, std::vector<std::string>{"更新成功"});
  EXPECT_EQ(ReadFile(install_.game() / "pmodel/p2.POS"), "p30.POS");
  // taskkill, started by the swap without waiting, ends the game: its file becomes free.
  EXPECT_TRUE(WaitFor([&] { return CountProcesses("Meteor.exe") == 0; }));
  EXPECT_TRUE(WaitFor([&] { return CanWriteLock(); }));
}

TEST_F(Win32ProcessTest, AProgramGetsItsArgumentsWhole) {
  const std::string argument = "C:\\my tools 'quoted'\\QuillterraData\\DATAS\\roles.ini";
  host_.RunCommandLine(".\\Meteor.exe " + QuoteCommandLineArgument(argument) + " \"a \\\"b\\\"\"",
                       WindowState::kNormal);
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(started()); }));
  EXPECT_EQ(ReadFile(started()),
            std::filesystem::current_path().string() + "\n[" + argument + "]\n[a \"b\"]\n");
}

TEST_F(Win32ProcessTest, ASwapWithNoGameRunningSucceedsAndAMissingProgramRaises) {
  install_.AddRole("p30");
  DispatchPlayerCommand(host_, state_, "p30", "4");  // taskkill finds nothing: not a failure.
  EXPECT_EQ(host_.notices, std::vector<std::string>{"更新成功"});
  std::filesystem::remove(install_.game() / "Meteor.exe");
  EXPECT_THROW(host_.RunCommandLine(".\\Meteor.exe", WindowState::kMinimized), OperationError);
  EXPECT_THROW(host_.RunCommandLine("no-such-program-of-orvanta.exe", WindowState::kNormal),
               OperationError);
}

}  // namespace
}  // namespace orvanta
