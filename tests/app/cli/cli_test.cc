// The headless front end, run as a real program copied beside a data root of its own.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "host/posix/posix_host.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::Differences;
using testing::FakeInstall;
using testing::ReadFile;
using testing::SnapshotFolder;
using testing::WriteFile;

// What a command run outside a game folder says last on standard error.
constexpr char kGameOptionHint[] = "请在游戏文件夹中运行，或用 --game 文件夹 指定游戏文件夹\n";

// One run of the tool: status is its exit code, or -1 when the shell did not exit normally (killed
// by a signal); out and err are the whole contents of the files its standard output and standard
// error were sent to.
struct CliRun {
  int status;
  std::string out;
  std::string err;
};

// Each test gets a fresh FakeInstall with the built tool (the ORVANTA_CLI path) copied into its
// program folder, so the tool finds its library beside itself. HOME points to a private folder,
// and XDG_CONFIG_HOME and WINEPREFIX are unset, so remembered games and Wine prefixes come only
// from that home. These environment changes stay in this process and reach every child started
// through std::system.
class CliTest : public ::testing::Test {
 protected:
  CliTest() {
    // create_directories also makes the program folder itself, which copy_file below needs because
    // it creates no parent folders.
    std::filesystem::create_directories(install_.program() / "QuillterraData/DATAS");
    std::filesystem::copy_file(ORVANTA_CLI, install_.program() / "orvanta-cli");
    // A home of its own, where the tool remembers game folders and looks for Wine prefixes.
    std::filesystem::create_directories(home());
    // Overwrite is 1 so an inherited HOME is replaced; every later RunCli sees this home.
    setenv("HOME", home().c_str(), 1);
    // Without XDG_CONFIG_HOME, the remembered list lands under the home's .config/orvanta, where
    // the tests read it.
    unsetenv("XDG_CONFIG_HOME");
    // Cleared in every test, so the WINEPREFIX that the find-game test sets does not reach the
    // tests after it.
    unsetenv("WINEPREFIX");
  }

  // A sibling of the program and game folders under the same parent, so snapshots of the game
  // folder never include it.
  std::filesystem::path home() const { return install_.program().parent_path() / "home"; }

  // Runs the copied tool in `folder` with the arguments, which hold no shell specials.
  CliRun RunCli(const std::string& arguments, const std::filesystem::path& folder) {
    // The output files sit in the program folder, not the game folder, so a SnapshotFolder of the
    // game never sees them.
    const std::filesystem::path out = install_.program() / "out.txt";
    const std::filesystem::path err = install_.program() / "err.txt";
    // The shell first enters `folder`, so the tool works out the game from its working directory
    // unless --game names one. PATH=/nonexistent applies to the tool alone, leaving it no helper
    // program to start. The arguments are pasted unquoted, so the shell splits them and tests
    // quote paths themselves.
    const std::string command = "cd '" + folder.string() + "' && PATH=/nonexistent '" +
                                (install_.program() / "orvanta-cli").string() + "' " + arguments +
                                " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status; WIFEXITED and WEXITSTATUS take the exit code out of it.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
  }

  FakeInstall install_;
};

// Twenty lines, "entry 1" to "entry 20", each ended by CRLF; entry 17 is the line the swaps into
// slot 0 rewrite.
std::string Table() {
  std::string table;
  for (int i = 1; i <= 20; ++i) table += "entry " + std::to_string(i) + "\r\n";
  return table;
}

// The table with entry 17 replaced by the given GBK bytes.
std::string TableWithEntry17(const std::string& entry) {
  const std::string table = Table();
  const size_t start = table.find("entry 17");
  return table.substr(0, start) + entry + "\r\n" + table.substr(table.find("entry 18"));
}

// A running game is stopped first, then the swap into slot 0 changes all three things of the named
// slot: the six model files, entry 17 of the string table and the portrait.
TEST_F(CliTest, SwapIntoSlotZeroRunsEveryStep) {
  install_.AddRole("p3", /*with_portrait=*/true);
  install_.AddSlot("p0");
  WriteFile(install_.game() / "MGStringTable.ini", Table());
  // Slot 0's portrait before the swap; the expectation at the end shows the swap replaces it with
  // the role's.
  WriteFile(install_.game() / "image/P001.JPG", "old");
  // A running game, as the kernel names it.
  std::filesystem::copy_file("/bin/sleep", install_.game() / "Meteor.exe",
                             std::filesystem::copy_options::overwrite_existing);
  // The child becomes a copy of sleep named Meteor.exe running for 30 seconds. _exit(127) is
  // reached only if execl fails, and _exit skips the atexit handlers and buffered output the child
  // shares with the parent.
  const pid_t game = fork();
  if (game == 0) {
    execl((install_.game() / "Meteor.exe").c_str(), "Meteor.exe", "30", nullptr);
    _exit(127);
  }
  // The kernel sets comm from the executed file's name, so waiting until it reads Meteor.exe makes
  // sure the exec has happened before the tool looks for the game; before that the child carries
  // the test program's name.
  const std::filesystem::path comm = "/proc/" + std::to_string(game) + "/comm";
  ASSERT_TRUE(testing::WaitFor([&] { return ReadFile(comm) == "Meteor.exe\n"; }));

  const CliRun run = RunCli("p3 0", install_.game());

  int status = 0;
  // Reaping the child and finding it ended by SIGKILL shows the tool stopped it, not the 30
  // seconds running out.
  EXPECT_EQ(waitpid(game, &status, 0), game);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(run.out, "更新成功\n");
  EXPECT_EQ(run.err, "已关闭正在运行的游戏\n");
  EXPECT_EQ(run.status, 0);
  // Each of the six files of slot 0 must hold the bytes of the same-ending file of role p3, which
  // for the fake role is its own file name.
  for (const char* ending : FakeInstall::kModelEndings) {
    EXPECT_EQ(ReadFile(install_.game() / "pmodel" / (std::string("p0") + ending)),
              std::string("p3") + ending);
  }
  // "16 夜猫子 " in GBK, the name's own trailing blank included.
  EXPECT_EQ(ReadFile(install_.game() / "MGStringTable.ini"),
            TableWithEntry17("16 \xd2\xb9\xc3\xa8\xd7\xd3 "));
  EXPECT_EQ(ReadFile(install_.game() / "image/P001.JPG"), "portrait of p3");
}

// The tool, started by a script that is itself named Meteor.exe, must not stop that script as if
// it were the running game: the script writes the tool's exit code to the marker only after the
// tool returns, so the marker proves it lived on.
TEST_F(CliTest, ALauncherNamedLikeTheGameOutlivesTheSwapItStarts) {
  install_.AddRole("p40");
  const std::filesystem::path launcher = install_.program() / "Meteor.exe";
  const std::filesystem::path marker = install_.program() / "survived.txt";
  // The script enters the game folder, runs the tool with "p40 2" (standard error discarded) and
  // writes $?, the tool's exit code, into the marker.
  WriteFile(launcher, "#!/bin/sh\ncd '" + install_.game().string() + "' && '" +
                          (install_.program() / "orvanta-cli").string() +
                          "' p40 2 >/dev/null\necho $? > '" + marker.string() + "'\n");
  // permissions replaces the mode by default, leaving 0700, so the owner can run the script.
  std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);

  const int status = std::system(("'" + launcher.string() + "'").c_str());

  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadFile(marker), "0\n");
  // Slot 2 holding p40's bytes shows the swap the launcher started finished.
  EXPECT_EQ(ReadFile(install_.game() / "pmodel/p2.POS"), "p40.POS");
}

// The pairs run in order in one process. x9 has no name, so entry 17 keeps the name p3 wrote; x9
// has no portrait, so slot 0's portrait is removed. The unknown role stops the run with exit 1
// after the two finished swaps, which stay, and slot 4 is never touched.
TEST_F(CliTest, TheLastNameFoundCarriesFromPairToPair) {
  install_.AddRole("p3", /*with_portrait=*/true);
  install_.AddRole("x9");  // Has models, but no name and no portrait.
  // Lower case here where the first test used mixed case; both spellings are found.
  WriteFile(install_.game() / "mgstringtable.ini", Table());
  WriteFile(install_.game() / "image/P001.JPG", "old");

  const CliRun run = RunCli("p3 0 x9 0 nosuchrole 4", install_.game());

  EXPECT_EQ(run.out, "更新成功\n更新成功\n程序已中断\n");
  EXPECT_EQ(run.status, 1);
  // Slot 0's models are x9's even though x9 brought no name.
  EXPECT_EQ(ReadFile(install_.game() / "pmodel/p0_800.skc"), "x9_800.skc");
  EXPECT_EQ(ReadFile(install_.game() / "mgstringtable.ini"),
            TableWithEntry17("16 \xd2\xb9\xc3\xa8\xd7\xd3 "));
  EXPECT_FALSE(std::filesystem::exists(install_.game() / "image/P001.JPG"));
  EXPECT_FALSE(std::filesystem::exists(install_.game() / "pmodel/p4.POS"));
}

// "bzwj -" opens the roles file in notepad.exe; with PATH emptied it cannot start. The failure is
// printed, the swap after it still runs, and the exit status 1 reports that not everything worked.
TEST_F(CliTest, ReportsWhatItCannotDoAndGoesOn) {
  install_.AddRole("p40");
  // No viewer on the PATH: the roles file cannot be opened, the next command still runs.
  const CliRun run = RunCli("bzwj - p40 7", install_.game());
  // The path is the program folder joined to the library's path with backslashes, as it is handed
  // to a Windows program.
  EXPECT_EQ(run.out, "无法启动程序：notepad.exe \"" + install_.program().string() +
                         "\\QuillterraData\\DATAS\\roles.ini\"\n更新成功\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadFile(install_.game() / "pmodel/p7.bnc"), "p40.bnc");
}

TEST_F(CliTest, RestoresTheDemoGameAsItWasMade) {
  // ORVANTA_MAKE_DEMO is set by the build and is empty when the demo maker was not built.
  if (std::string(ORVANTA_MAKE_DEMO).empty()) GTEST_SKIP() << "built without the demo maker";
  const std::filesystem::path game = install_.program().parent_path() / "demo game";
  const std::string make = std::string("'") + ORVANTA_MAKE_DEMO + "' '" +
                           install_.program().string() + "' '" + game.string() +
                           "' >/dev/null 2>&1";
  // The demo maker gets the program folder and the game folder to make.
  ASSERT_EQ(std::system(make.c_str()), 0);
  // The game exactly as made, the reference for the comparison after the restores.
  const auto made = SnapshotFolder(game);

  // Three swaps into slot 0 (a role without a portrait among them) and two into slot 3, then the
  // restores, each in a lifetime of the tool of its own.
  const CliRun swaps = RunCli("p7 0 p25 0 p12 0 p40 3 p3 3", game);
  EXPECT_EQ(swaps.out, "更新成功\n更新成功\n更新成功\n更新成功\n更新成功\n");
  // Compared without QuillterraBackup, which the swaps create. Asserting a difference first makes
  // sure the swaps changed the game, so the equality after the restores means something.
  ASSERT_FALSE(Differences(made, SnapshotFolder(game, "QuillterraBackup")).empty());
  const CliRun restores = RunCli("hfyb 0 hfyb 3", game);

  EXPECT_EQ(restores.out, "更新成功\n更新成功\n");
  EXPECT_EQ(restores.status, 0);
  EXPECT_EQ(Differences(made, SnapshotFolder(game, "QuillterraBackup")),
            std::vector<std::string>{});
}

// From a folder with no game, every command, swaps, options and lineups alike, prints the same
// refusal and exits 1. On standard error it names the remembered game, then the one found in a
// Wine prefix, then how to use --game. Nothing changes in the game, the home or the working
// folder: the remembered list is not rewritten and saved.txt is not created.
TEST_F(CliTest, OutsideAGameFolderEveryCommandRefusesAndChangesNothing) {
  install_.AddRole("p3", /*with_portrait=*/true);
  install_.AddSlot("p3");
  WriteFile(install_.game() / "mgstringtable.ini", Table());
  // The game used last, remembered, and another one found in a Wine prefix.
  const std::filesystem::path found = home() / ".wine/drive_c/Games/Meteor";
  // An empty Meteor.exe is enough for the folder to be found as a game, as the expected standard
  // error shows.
  WriteFile(found / "Meteor.exe", "");
  const std::filesystem::path remembered = home() / ".config/orvanta/games.txt";
  WriteFile(remembered, install_.game().string() + "\r\n");
  const std::filesystem::path elsewhere = install_.program().parent_path() / "elsewhere";
  // A lineup with something to do, so the refusal of --apply-lineup is not for lack of work.
  WriteFile(elsewhere / "mine.txt", "0 p3\r\n");
  const auto game_before = SnapshotFolder(install_.game());
  const auto home_before = SnapshotFolder(home());
  const auto elsewhere_before = SnapshotFolder(elsewhere);

  for (const char* arguments :
       {"p3 3", "hfyb 3", "bzwj -", "qdyx -", "p3 0 qdyx -", "--slots", "--restore-all",
        "--save-lineup saved.txt", "--apply-lineup mine.txt"}) {
    const CliRun run = RunCli(arguments, elsewhere);
    EXPECT_EQ(run.out, "没有检测到流星安装目录\n请检查安装路径是否正确！\n") << arguments;
    EXPECT_EQ(run.status, 1) << arguments;
    // The remembered game comes before the one found in a prefix.
    EXPECT_EQ(run.err, "找到的游戏：" + install_.game().string() + "\n找到的游戏：" +
                           found.string() + "\n" + kGameOptionHint)
        << arguments;
  }
  EXPECT_EQ(Differences(game_before, SnapshotFolder(install_.game())), std::vector<std::string>{});
  EXPECT_EQ(Differences(home_before, SnapshotFolder(home())), std::vector<std::string>{});
  EXPECT_EQ(Differences(elsewhere_before, SnapshotFolder(elsewhere)), std::vector<std::string>{});
  // Named with --game, the same command works there.
  const CliRun named = RunCli("--game '" + install_.game().string() + "' p3 3", elsewhere);
  EXPECT_EQ(named.out, "更新成功\n");
  EXPECT_EQ(ReadFile(install_.game() / "pmodel/p3.POS"), "p3.POS");
}

// The remembered list has 30000 lines; existing games stand at index 4 (the fifth line) and index
// 29999 (the last). --find-game prints only the fifth, so the tool never reaches the last line.
// After the next --slots run in the game, the list holds just that game and then the fifth, with
// the missing folders dropped.
TEST_F(CliTest, ALongRememberedListIsReadOnlyAsFarAsItKeeps) {
  // A damaged list of thirty thousand folders: a game fifth, another one last.
  const std::filesystem::path fifth = install_.program().parent_path() / "fifth";
  const std::filesystem::path last = install_.program().parent_path() / "last";
  WriteFile(fifth / "Meteor.exe", "");
  WriteFile(last / "Meteor.exe", "");
  std::string lines;
  for (int i = 0; i < 30000; ++i) {
    lines += (i == 4       ? fifth.string()
              : i == 29999 ? last.string()
                           : "/nowhere/game " + std::to_string(i)) +
             "\r\n";
  }
  const std::filesystem::path remembered = home() / ".config/orvanta/games.txt";
  WriteFile(remembered, lines);

  // Run from the program folder, which is no game, so only the remembered list can name games.
  const CliRun found = RunCli("--find-game", install_.program());
  EXPECT_EQ(found.out, fifth.string() + "\n");
  const CliRun run = RunCli("--slots", install_.game());
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  // The game used now goes first, and the list is written again with CRLF endings.
  EXPECT_EQ(ReadFile(remembered), install_.game().string() + "\r\n" + fifth.string() + "\r\n");
}

// --slots prints one tab-separated line per slot: number, state, role key and role name. Slot 0
// has nothing kept and reads 原版. Slot 1 has kept originals and the exact bytes of p3, so it reads
// as that role with its name. Slot 2 has kept originals but matches neither them nor any role, so
// it reads 未知.
TEST_F(CliTest, SlotsListsWhatEachSlotHolds) {
  install_.AddRole("p3");
  install_.AddRole("p4");
  for (const char* slot : {"p0", "p1", "p2"}) install_.AddSlot(slot);
  // Slot 1's originals were kept before p3 was swapped in; slot 2's before it was changed.
  for (const char* ending : FakeInstall::kModelEndings) {
    for (const std::string slot : {"p1", "p2"}) {
      WriteFile(install_.game() / "QuillterraBackup/pmodel" / (slot + ending),
                "old " + slot + ending);
    }
    WriteFile(install_.game() / "pmodel" / (std::string("p1") + ending),
              std::string("p3") + ending);
  }
  // One changed file out of six is enough for slot 2 to match nothing.
  WriteFile(install_.game() / "pmodel/p2.amb", "changed");

  const CliRun run = RunCli("--slots", install_.game());
  EXPECT_EQ(run.out, "0\t原版\t-\t-\n1\t角色\tp3\t夜猫子\n2\t未知\t-\t-\n");
  EXPECT_EQ(run.status, 0);
  // The program folder holds no game, so --slots fails with exit 1.
  EXPECT_EQ(RunCli("--game . --slots", install_.program()).status, 1);  // Not a game folder.
}

// Every malformed command line exits 2, prints nothing on standard output and leaves the game
// unchanged. Standard error starts with the Chinese message for the argument at fault and carries
// the usage in Chinese and in English.
TEST_F(CliTest, UsageErrorsNameTheArgumentAndChangeNothing) {
  install_.AddRole("p3");
  const auto before = SnapshotFolder(install_.game());
  const struct {
    const char* arguments;
    const char* said;  // The first line, in Chinese; the English one follows.
  } kCases[] = {
      {"", "缺少命令"},
      {"p25", "p25 后面缺少参数"},
      {"p25 0 qdyx", "qdyx 后面缺少参数"},
      {"foo", "无法识别的参数：foo"},
      {"p25 0 foo", "无法识别的参数：foo"},
      // An option the tool does not know is never taken as a role key, wherever it stands.
      {"--foo 3", "无法识别的参数：--foo"},
      {"--adopt", "--adopt 后面缺少参数"},
      {"--adopt-all 3", "无法识别的参数：3"},
      {"p3 3 --foo 3", "无法识别的参数：--foo"},
      {"--slots 0", "无法识别的参数：0"},
      {"--restore-all 0", "无法识别的参数：0"},
      {"--apply-lineup a b", "无法识别的参数：b"},
      {"--find-game x", "无法识别的参数：x"},
      {"--save-lineup", "--save-lineup 后面缺少参数"},
      {"--game", "--game 后面缺少文件夹"},
      {"--game x", "缺少命令"},
      {"--game= p25 0", "--game 后面缺少文件夹"},
      {"--game x --game y p25 0", "--game 只能给一次"},
  };
  for (const auto& c : kCases) {
    const CliRun run = RunCli(c.arguments, install_.game());
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
    // rfind with start 0 matches only at the beginning, so this checks that standard error starts
    // with the expected line.
    EXPECT_EQ(run.err.rfind(std::string(c.said) + "\n", 0), 0u) << c.arguments << ": " << run.err;
    EXPECT_NE(run.err.find("\n用法：orvanta-cli [--game 文件夹] 命令 参数"), std::string::npos);
    EXPECT_NE(run.err.find("\nusage: orvanta-cli [--game DIR] COMMAND ARGUMENT"),
              std::string::npos);
  }
  // 59 bytes are exactly the two message lines: the Chinese one is 30 (eight three-byte UTF-8
  // characters, "--foo" and the newline) and the English one 29.
  EXPECT_EQ(RunCli("--foo 3", install_.game()).err.substr(0, 59),
            "无法识别的参数：--foo\nunrecognised argument: --foo\n");
  EXPECT_EQ(Differences(before, SnapshotFolder(install_.game())), std::vector<std::string>{});
}

// Help goes to standard output with exit 0, Chinese usage first; --version prints the
// ORVANTA_VERSION the build defines.
TEST_F(CliTest, HelpAndVersionPrintAndExit) {
  const CliRun help = RunCli("--help", install_.game());
  EXPECT_EQ(help.status, 0) << help.err;
  // Chinese first, then English, every line fitting a console.
  EXPECT_EQ(help.out.rfind("用法：orvanta-cli [--game 文件夹] 命令 参数", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("\nusage: orvanta-cli [--game DIR] COMMAND ARGUMENT"), std::string::npos);
  EXPECT_NE(help.out.find("hfyb SLOT"), std::string::npos);
  EXPECT_EQ(testing::LinesTooWideForConsole(help.out), std::vector<std::string>{});
  EXPECT_EQ(help.err, "");
  const CliRun version = RunCli("--version", install_.game());
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out, std::string("orvanta-cli ") + ORVANTA_VERSION + "\n");
}

// All runs start from the folder above the game, so only --game can lead the tool to it: a quoted
// absolute path, the "=" form relative to the working folder, a differently cased path through
// "..", the program folder (no game, exit 1) and a folder that does not exist (exit 1).
TEST_F(CliTest, GameNamesTheGameFolderFromAnotherFolder) {
  install_.AddRole("p3", /*with_portrait=*/true);
  install_.AddRole("p25");
  const std::filesystem::path elsewhere = install_.program().parent_path();
  const struct {
    std::string arguments;
    std::string out;
    int status;
  } kCases[] = {
      {"--game '" + install_.game().string() + "' p3 5", "更新成功\n", 0},
      {"--game=game p25 6", "更新成功\n", 0},    // Relative to the working directory.
      {"--game GAME/PModel/.. --slots", "", 0},  // Any letter case, as on the game's platform.
      {"--game program qdyx -", "没有检测到流星安装目录\n请检查安装路径是否正确！\n", 1},
      {"--game nowhere p3 5", "无法进入文件夹：nowhere\n", 1},
  };
  for (const auto& c : kCases) {
    const CliRun run = RunCli(c.arguments, elsewhere);
    // --slots prints the slot table, which these cases do not compare.
    if (c.arguments.find("--slots") == std::string::npos) EXPECT_EQ(run.out, c.out) << c.arguments;
    EXPECT_EQ(run.status, c.status) << c.arguments << ": " << run.err;
  }
  EXPECT_EQ(ReadFile(install_.game() / "pmodel/p5.POS"), "p3.POS");
  EXPECT_EQ(ReadFile(install_.game() / "pmodel/p6.POS"), "p25.POS");
  // No pmodel appears in the working folder, so the swaps wrote into the named game only.
  EXPECT_FALSE(std::filesystem::exists(elsewhere / "pmodel"));
}

// One --restore-all puts back slots 0, 2 and 3 from what their swaps kept, portrait and string
// table included. Slot 1 was never swapped, so the other tool's change to it stays and is the only
// difference from the game as it was made.
TEST_F(CliTest, RestoreAllPutsEverySlotBackInOneStep) {
  install_.AddRole("p3", /*with_portrait=*/true);
  install_.AddRole("p25");
  for (const char* slot : {"p0", "p1", "p2", "p3"}) install_.AddSlot(slot);
  WriteFile(install_.game() / "mgstringtable.ini", Table());
  WriteFile(install_.game() / "image/P001.JPG", "old");
  const auto made = SnapshotFolder(install_.game());
  // Three swaps in one run; slot 1 is left out so nothing is kept for it.
  ASSERT_EQ(RunCli("p3 0 p25 2 p3 3", install_.game()).status, 0);
  WriteFile(install_.game() / "pmodel/p1.amb", "changed by another tool");  // Unknown now.

  const CliRun run = RunCli("--restore-all", install_.game());

  EXPECT_EQ(run.out, "更新成功\n");
  EXPECT_EQ(run.status, 0);
  // Slot 1 had nothing kept: it holds what another tool wrote, which is all there is to give.
  EXPECT_EQ(Differences(made, SnapshotFolder(install_.game(), "QuillterraBackup")),
            std::vector<std::string>{"pmodel/p1.amb"});
  // With nothing kept, slot 1 reads 原版 even though its files were changed.
  EXPECT_EQ(RunCli("--slots", install_.game()).out,
            "0\t原版\t-\t-\n1\t原版\t-\t-\n2\t原版\t-\t-\n3\t原版\t-\t-\n");
  EXPECT_EQ(RunCli("--game . --restore-all", install_.program()).status, 1);  // Not a game folder.
}

// Slots 1 and 2 hold p3 when one file of each is rewritten, so both read 未知. --adopt 1 makes slot
// 1's present files its originals and moves the six copies kept before the swap into
// QuillterraBackup\replaced\, which --slots then reports on standard error. --adopt-all does the
// same for slot 2. A later swap and restore of slot 1 gives back the adopted bytes.
TEST_F(CliTest, AdoptMakesTheFilesAnotherProgramWroteTheSlotsOriginals) {
  install_.AddRole("p3");
  for (const char* slot : {"p0", "p1", "p2"}) install_.AddSlot(slot);
  WriteFile(install_.game() / "mgstringtable.ini", Table());
  ASSERT_EQ(RunCli("p3 1 p3 2", install_.game()).status, 0);
  // An update rewrites one file of slot 1 and one of slot 2.
  WriteFile(install_.game() / "pmodel/p1.amb", "updated p1.amb");
  WriteFile(install_.game() / "pmodel/p2.bnc", "updated p2.bnc");
  ASSERT_EQ(RunCli("--slots", install_.game()).out,
            "0\t原版\t-\t-\n1\t未知\t-\t-\n2\t未知\t-\t-\n");

  const CliRun one = RunCli("--adopt 1", install_.game());
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, "更新成功\n");
  // The six copies kept before the first swap: the game holds none of their bytes now.
  EXPECT_NE(one.err.find("已把 6 个其他程序写入的文件保存到 QuillterraBackup\\replaced\\"),
            std::string::npos)
      << one.err;
  const CliRun slots = RunCli("--slots", install_.game());
  EXPECT_EQ(slots.out, "0\t原版\t-\t-\n1\t原版\t-\t-\n2\t未知\t-\t-\n");
  EXPECT_EQ(
      slots.err,
      "QuillterraBackup\\replaced 存有 6 个其他程序写入的文件（1 KiB），不再需要时可以删除\n");
  const CliRun all = RunCli("--adopt-all", install_.game());
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(RunCli("--slots", install_.game()).out,
            "0\t原版\t-\t-\n1\t原版\t-\t-\n2\t原版\t-\t-\n");
  // Restoring now gives back what the update wrote.
  ASSERT_EQ(RunCli("p3 1 hfyb 1", install_.game()).status, 0);
  EXPECT_EQ(ReadFile(install_.game() / "pmodel/p1.amb"), "updated p1.amb");
}

// After a swap, the game's Meteor.exe and slot 1 are both rewritten; --slots then warns that the
// kept originals may come from the older game, until --adopt-all takes the present files as
// originals.
TEST_F(CliTest, AnUpdatedGameIsSaidUntilItsSlotsAreAdopted) {
  install_.AddRole("p3");
  install_.AddSlot("p1");
  ASSERT_EQ(RunCli("p3 1", install_.game()).status, 0);
  EXPECT_EQ(RunCli("--slots", install_.game()).err, "");
  // The update: a new program and a new slot 1.
  WriteFile(install_.game() / "Meteor.exe", "#!/bin/sh\n# version 2\nexit 0\n");
  WriteFile(install_.game() / "pmodel/p1.POS", "version 2 p1.POS");
  EXPECT_EQ(RunCli("--slots", install_.game()).err, "游戏已更新：保存的原版可能来自旧版本\n");

  ASSERT_EQ(RunCli("--adopt-all", install_.game()).status, 0);
  const CliRun after = RunCli("--slots", install_.game());
  // Only slot 1 exists in this game, so it is the only line.
  EXPECT_EQ(after.out, "1\t原版\t-\t-\n");
  EXPECT_EQ(after.err.find("游戏已更新"), std::string::npos) << after.err;
}

// Saves the lineup of swapped slots to a file, then puts it back on with --apply-lineup, both from
// the UTF-8 file the tool writes and from the same text in code page 936. Lineups that are wrong
// or unreadable are refused before the game changes, and a slot that reads 未知 cannot be saved.
TEST_F(CliTest, ALineupIsSavedToAFileAndPutBackOnInOneStep) {
  install_.AddRole("p3", /*with_portrait=*/true);
  install_.AddRole("p25");
  for (const char* slot : {"p0", "p1", "p2", "p3"}) install_.AddSlot(slot);
  WriteFile(install_.game() / "mgstringtable.ini", Table());
  WriteFile(install_.game() / "image/P001.JPG", "old");
  const std::filesystem::path elsewhere = install_.program().parent_path();
  // The quotes keep a game path with spaces in one argument, since RunCli pastes arguments
  // unquoted.
  const std::string game = "--game '" + install_.game().string() + "' ";
  ASSERT_EQ(RunCli("p3 0 p25 2", install_.game()).status, 0);
  const auto swapped = SnapshotFolder(install_.game());

  // Saved relative to the folder the tool started in, not the game folder.
  const CliRun save = RunCli(game + "--save-lineup mine.txt", elsewhere);
  ASSERT_EQ(save.status, 0) << save.out << save.err;
  EXPECT_EQ(save.out, "已保存阵容：mine\n");
  // A comment line, a name line taken from the file name without ".txt", then one line for each of
  // the four slots, all ended by CRLF.
  const std::string saved =
      "# Orvanta 阵容：每行“号位 角色”，原版 为游戏自带的文件\r\nname mine\r\n"
      "0 p3\r\n1 原版\r\n2 p25\r\n3 原版\r\n";
  // The file starts with the UTF-8 byte order mark.
  EXPECT_EQ(ReadFile(elsewhere / "mine.txt"), "\xEF\xBB\xBF" + saved);
  // The same lineup as Notepad saves it as "ANSI" on a Chinese Windows: code page 936.
  WriteFile(elsewhere / "ansi.txt", EncodeCodePage936(saved));

  for (const char* file : {"mine.txt", "ansi.txt"}) {
    // Restoring first leaves the lineup something to do in each round; without it the second apply
    // would find the slots already as the lineup asks.
    ASSERT_EQ(RunCli("--restore-all", install_.game()).status, 0);
    const CliRun apply = RunCli(game + "--apply-lineup " + file, elsewhere);
    EXPECT_EQ(apply.out, "更新成功\n") << file;
    EXPECT_EQ(apply.status, 0) << file << ": " << apply.err;
    EXPECT_EQ(Differences(swapped, SnapshotFolder(install_.game())), std::vector<std::string>{})
        << file;
  }

  // A lineup file that is wrong, or cannot be read, is refused whole before anything changes.
  WriteFile(elsewhere / "bad.txt", "0 原版\n1 原版\n2 p99\n");
  // Neither UTF-8 nor code page 936: 0x81 starts a pair of code page 936 that CR cannot end.
  WriteFile(elsewhere / "neither.txt", "0 p3\r\n1 \x81\r\n");
  const struct {
    const char* arguments;
    const char* out;
  } kRefused[] = {
      {"--apply-lineup bad.txt", "阵容文件第 3 行：未知角色：p99\n"},
      {"--apply-lineup neither.txt", "阵容文件第 2 行：不是 UTF-8 或 GBK 文本"},
      {"--apply-lineup none.txt", "无法读取文件："},
  };
  for (const auto& c : kRefused) {
    const CliRun run = RunCli(game + c.arguments, elsewhere);
    EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
    EXPECT_EQ(run.status, 1);
  }
  EXPECT_EQ(Differences(swapped, SnapshotFolder(install_.game())), std::vector<std::string>{});

  // A slot that another tool changed after a swap cannot be saved: the file is not written.
  WriteFile(install_.game() / "pmodel/p2.amb", "changed by another tool");
  // Without --game the file name is taken relative to the game folder, the working folder here.
  const CliRun unknown = RunCli("--save-lineup other.txt", install_.game());
  EXPECT_EQ(unknown.out, "2 号位的内容无法识别（未知），不能存入阵容\n");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_FALSE(std::filesystem::exists(install_.game() / "other.txt"));
}

// A lineup may not be written over anything the game or the tool uses, however the path is
// spelled: backslashes, another letter case, "./", "..", an absolute path, a link to the game
// folder or to pmodel. A link to a file, a folder, or a path that comes back to the game folder is
// refused as not being a file. None of these writes anything; a new file of the player's own is
// written.
TEST_F(CliTest, ALineupIsNeverSavedOverAFileTheGameOrTheToolUses) {
  install_.AddRole("p3", /*with_portrait=*/true);
  for (const char* slot : {"p0", "p3", "p4"}) install_.AddSlot(slot);
  WriteFile(install_.game() / "mgstringtable.ini", Table());
  WriteFile(install_.game() / "image/P001.JPG", "old");
  // A swap keeps the originals, which fills the backup folder.
  ASSERT_EQ(RunCli("p3 3", install_.game()).status, 0);
  ASSERT_TRUE(std::filesystem::exists(install_.game() / "QuillterraBackup/kept.lst"));
  ASSERT_TRUE(std::filesystem::exists(install_.game() / "QuillterraBackup/pmodel/p3.POS"));
  const std::filesystem::path elsewhere = install_.program().parent_path() / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  // Links from another folder into the game folder, into pmodel and to the string table; the
  // refusals must see through them.
  std::filesystem::create_directory_symlink(install_.game(), elsewhere / "game link");
  std::filesystem::create_directory_symlink(install_.game() / "pmodel", elsewhere / "models");
  std::filesystem::create_symlink(install_.game() / "mgstringtable.ini", elsewhere / "table");
  const std::string game = "--game '" + install_.game().string() + "' ";
  const auto before = SnapshotFolder(install_.game());
  const auto elsewhere_before = SnapshotFolder(elsewhere);

  const std::string kUsed = "不能把阵容存到游戏或本工具使用的文件上";
  const std::string kNotAFile = "不能把阵容存到文件夹、链接或设备上";
  const struct {
    std::string arguments;
    std::filesystem::path folder;
    std::string reason;
  } kRefused[] = {
      {"--save-lineup 'pmodel\\p4.POS'", install_.game(), kUsed},
      {"--save-lineup PMODEL/p4.pos", install_.game(), kUsed},
      {"--save-lineup ./pmodel/new.txt", install_.game(), kUsed},
      {"--save-lineup 'QuillterraBackup\\kept.lst'", install_.game(), kUsed},
      {"--save-lineup 'quillterrabackup\\PMODEL\\p3.POS'", install_.game(), kUsed},
      {"--save-lineup Meteor.exe", install_.game(), kUsed},
      {"--save-lineup MGStringTable.INI", install_.game(), kUsed},
      {"--save-lineup 'image\\P001.JPG'", install_.game(), kUsed},
      {"--save-lineup '..\\game\\pmodel\\p4.POS'", install_.game(), kUsed},
      {game + "--save-lineup '" + (install_.game() / "pmodel/p4.POS").string() + "'", elsewhere,
       kUsed},
      {game + "--save-lineup 'game link/Meteor.exe'", elsewhere, kUsed},
      {game + "--save-lineup 'models/p9.POS'", elsewhere, kUsed},
      {game + "--save-lineup table", elsewhere, kNotAFile},
      {"--save-lineup pmodel", install_.game(), kNotAFile},
      {"--save-lineup QuillterraBackup/..", install_.game(), kNotAFile},
  };
  for (const auto& c : kRefused) {
    const CliRun run = RunCli(c.arguments, c.folder);
    // Each refusal starts with its reason followed by a full-width colon.
    EXPECT_EQ(run.out.rfind(c.reason + "：", 0), 0u) << c.arguments << ": " << run.out << run.err;
    EXPECT_EQ(run.status, 1) << c.arguments;
  }
  EXPECT_EQ(Differences(before, SnapshotFolder(install_.game())), std::vector<std::string>{});
  // Nothing was written through the links either.
  EXPECT_EQ(Differences(elsewhere_before, SnapshotFolder(elsewhere)), std::vector<std::string>{});

  // A new file of the player's own in the game folder is written.
  const CliRun team = RunCli("--save-lineup team.txt", install_.game());
  EXPECT_EQ(team.status, 0) << team.out << team.err;
  // The file of the player's own is a lineup as the tool writes it: byte order mark first, then
  // the comment line.
  EXPECT_EQ(ReadFile(install_.game() / "team.txt").rfind("\xEF\xBB\xBF# Orvanta 阵容", 0), 0u);
}

// While another process holds the game folder's lock, saving a lineup inside the game folder fails
// with a message and writes nothing; saving into another folder needs no lock and succeeds.
TEST_F(CliTest, ALineupSavedInTheGameFolderWaitsForTheGameFoldersLock) {
  // Another run holds the game folder, as during its swap.
  const std::unique_ptr<HostServices> other = CreatePlatformHost(install_.program().string());
  // The lock file lies in the backup folder, and a wait of zero seconds takes it at once; the
  // unique_ptr keeps it held across both runs below.
  const std::unique_ptr<GameFolderLock> held = other->LockGameFolder(
      (install_.game() / "QuillterraBackup/orvanta.lock").string(), std::chrono::seconds(0));
  const std::filesystem::path elsewhere = install_.program().parent_path();

  const CliRun inside = RunCli("--save-lineup team.txt", install_.game());
  const CliRun outside =
      RunCli("--game '" + install_.game().string() + "' --save-lineup team.txt", elsewhere);

  // The refusal message starts by saying that another program is changing this game folder.
  EXPECT_EQ(inside.out.rfind("另一个程序正在修改这个游戏文件夹", 0), 0u) << inside.out;
  EXPECT_EQ(inside.status, 1);
  EXPECT_FALSE(std::filesystem::exists(install_.game() / "team.txt"));
  EXPECT_EQ(outside.status, 0) << outside.out << outside.err;
  EXPECT_TRUE(std::filesystem::exists(elsewhere / "team.txt"));
}

// A lineup file of 3 GiB is refused by its size alone, before it is read, and the game stays as it
// was.
TEST_F(CliTest, ALineupFileLargerThanALineupCanBeIsRefusedUnread) {
  const std::filesystem::path huge = install_.program() / "huge.txt";
  // Three gigabytes that take no room: reading them would take long and all the memory.
  std::ofstream(huge).close();
  // 3ull << 30 is 3 × 1073741824 = 3221225472 bytes; resize_file only extends the empty file.
  std::filesystem::resize_file(huge, 3ull << 30);
  const auto before = SnapshotFolder(install_.game());

  const CliRun run = RunCli("--apply-lineup '" + huge.string() + "'", install_.game());

  EXPECT_EQ(run.out, "阵容文件太大：" + huge.string() + "\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Differences(before, SnapshotFolder(install_.game())), std::vector<std::string>{});
}

// --find-game lists the remembered games that still hold the game, then the games found in Wine
// prefixes: the home's .wine and a launcher's prefix under Games. The program's name matches in
// any letter case, a game too deep in a prefix is not found, and a link to a found game adds no
// second entry. It also covers WINEPREFIX, escaped line breaks and that looking writes no
// settings.
TEST_F(CliTest, FindGameListsTheFoldersUsedLastThenThoseInWinePrefixes) {
  const std::filesystem::path in_wine = home() / ".wine/drive_c/Program Files/Maker/Meteor";
  const std::filesystem::path in_launcher = home() / "Games/pfx/drive_c/Games/METEOR";
  const std::filesystem::path too_deep = home() / ".wine/drive_c/a/b/c/d";
  const std::filesystem::path gone = home() / "old game";
  WriteFile(in_wine / "Meteor.exe", "");
  WriteFile(in_launcher / "meteor.EXE", "");
  WriteFile(too_deep / "Meteor.exe", "");
  WriteFile(gone / "Meteor.exe", "");
  // A link to a game folder is the same game.
  std::filesystem::create_directory_symlink(in_wine, home() / ".wine/drive_c/link");
  const std::filesystem::path elsewhere = install_.program().parent_path();
  // Both runs remember their game; the one used last goes first.
  ASSERT_EQ(RunCli("--game '" + gone.string() + "' --slots", elsewhere).status, 0);
  ASSERT_EQ(RunCli("--slots", install_.game()).status, 0);
  // The same game again leaves the list as it is: not written again (a new file would be a new
  // inode).
  const std::filesystem::path remembered = home() / ".config/orvanta/games.txt";
  // A file written again as a new file gets a new inode, so the same st_ino shows the list was
  // left in place.
  struct stat before {};
  ASSERT_EQ(stat(remembered.c_str(), &before), 0);
  ASSERT_EQ(RunCli("--slots", install_.game()).status, 0);
  struct stat after {};
  ASSERT_EQ(stat(remembered.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  std::filesystem::remove(gone / "Meteor.exe");  // Remembered, but no longer the game's.

  const CliRun run = RunCli("--find-game", elsewhere);
  // The order: the remembered game, then .wine, then the launcher's prefix; the removed game and
  // the too-deep one are absent.
  EXPECT_EQ(run.out,
            install_.game().string() + "\n" + in_wine.string() + "\n" + in_launcher.string() + "\n")
      << run.err;
  EXPECT_EQ(run.status, 0);
  // Outside a game folder the commands refuse, naming the games for --game.
  const CliRun outside = RunCli("--slots", elsewhere);
  EXPECT_EQ(outside.status, 1);
  // Outside a game folder the refusal names the same games in the same order.
  EXPECT_EQ(outside.err, "找到的游戏：" + install_.game().string() + "\n找到的游戏：" +
                             in_wine.string() + "\n找到的游戏：" + in_launcher.string() + "\n" +
                             kGameOptionHint);
  // WINEPREFIX names one more prefix.
  const std::filesystem::path own_prefix = elsewhere / "prefix";
  WriteFile(own_prefix / "drive_c/Meteor/Meteor.exe", "");
  // Only for the runs below; the next test's constructor unsets it again.
  setenv("WINEPREFIX", own_prefix.c_str(), 1);
  EXPECT_NE(RunCli("--find-game", elsewhere).out.find(own_prefix.string() + "/drive_c/Meteor\n"),
            std::string::npos);
  // A line break in a folder's name is shown escaped: one folder, one line.
  const std::filesystem::path odd = home() / ".wine/drive_c/Met\neor";
  WriteFile(odd / "Meteor.exe", "");
  // The line break in the folder's name appears as \x0A, so the name stays on one line.
  EXPECT_NE(RunCli("--find-game", elsewhere)
                .out.find("\n" + (home() / ".wine/drive_c").string() + "/Met\\x0Aeor\n"),
            std::string::npos);
  // Looking never writes: no settings appear for it.
  std::filesystem::remove_all(home() / ".config");
  RunCli("--find-game", elsewhere);
  EXPECT_FALSE(std::filesystem::exists(home() / ".config"));
}

// A copy of the tool alone in lib/orvanta has no library beside it; XDG_DATA_HOME/orvanta is a
// link to the program folder, which holds the library, and the swap of p25 works from there.
TEST_F(CliTest, FindsItsLibraryInTheUsersDataFolderWhenNoneIsBesideIt) {
  // Installed as a package installs it: alone in a folder, its library in XDG_DATA_HOME.
  install_.AddRole("p25");
  const std::filesystem::path installed = install_.program().parent_path() / "lib/orvanta";
  std::filesystem::create_directories(installed);
  std::filesystem::copy_file(install_.program() / "orvanta-cli", installed / "orvanta-cli");
  const std::filesystem::path data_home = install_.program().parent_path() / "data home";
  std::filesystem::create_directories(data_home);
  std::filesystem::create_directory_symlink(install_.program(), data_home / "orvanta");

  // XDG_DATA_HOME is set for this one command; the fixture leaves it unset.
  const std::string command = "cd '" + install_.game().string() + "' && XDG_DATA_HOME='" +
                              data_home.string() + "' '" + (installed / "orvanta-cli").string() +
                              "' p25 4 >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(install_.game() / "pmodel/p4.POS"), "p25.POS");
}

// Runs the copied tool as the user `nobody` (through runuser) in the folder.
CliRun RunAsNobody(const std::filesystem::path& cli, const std::string& arguments,
                   const std::filesystem::path& folder, const std::filesystem::path& output) {
  // runuser runs only the tool as nobody; the redirections are opened by the shell that starts it.
  const std::string command = "cd '" + folder.string() + "' && runuser -u nobody -- '" +
                              cli.string() + "' " + arguments + " >'" + output.string() +
                              ".out' 2>'" + output.string() + ".err'";
  const int status = std::system(command.c_str());
  // As in RunCli, -1 stands for a run ended by a signal.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(output.string() + ".out"),
          ReadFile(output.string() + ".err")};
}

// A game folder that the player cannot write, with the player's game running, makes the swap stop
// before the game is stopped: the tool run as nobody reports no write permission for pmodel, exits
// 1, and the game still runs. Apart from the Meteor.exe the test itself put there, the game folder
// is unchanged.
TEST_F(CliTest, AGameFolderTheUserCannotWriteStopsTheSwapBeforeTheGame) {
  // Only root can start processes as nobody, and runuser must be on the PATH.
  if (geteuid() != 0 || std::system("command -v runuser >/dev/null") != 0) {
    GTEST_SKIP() << "needs root and runuser to run the tool as another user";
  }
  install_.AddRole("p3", /*with_portrait=*/true);
  install_.AddSlot("p0");
  WriteFile(install_.game() / "mgstringtable.ini", Table());
  const auto before = SnapshotFolder(install_.game());
  // The game folder belongs to root, as under Program Files; nobody plays, its game running.
  std::filesystem::copy_file("/bin/sleep", install_.game() / "Meteor.exe",
                             std::filesystem::copy_options::overwrite_existing);
  const pid_t game = fork();
  if (game == 0) {
    // The group goes first, since after setuid the process could no longer change it; exit 126
    // marks a failed switch.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(126);
    execl((install_.game() / "Meteor.exe").c_str(), "Meteor.exe", "30", nullptr);
    _exit(127);
  }
  const std::filesystem::path comm = "/proc/" + std::to_string(game) + "/comm";
  ASSERT_TRUE(testing::WaitFor([&] { return ReadFile(comm) == "Meteor.exe\n"; }));
  const std::filesystem::path output =
      std::filesystem::temp_directory_path() / ("orvanta-nobody-" + std::to_string(getpid()));

  const CliRun run =
      RunAsNobody(install_.program() / "orvanta-cli", "p3 0", install_.game(), output);

  EXPECT_EQ(run.out, "程序已中断\n");
  EXPECT_EQ(run.err, "没有写入权限：pmodel\n");
  EXPECT_EQ(run.status, 1);
  // waitpid with WNOHANG returns 0 while the child still runs, so the tool did not stop the game.
  EXPECT_EQ(waitpid(game, nullptr, WNOHANG), 0) << "the game was stopped";
  // The test ends the game itself and reaps it, so no process outlives it.
  kill(game, SIGKILL);
  waitpid(game, nullptr, 0);
  std::filesystem::remove(output.string() + ".out");
  std::filesystem::remove(output.string() + ".err");
  // Meteor.exe differs because the test replaced it with sleep.
  EXPECT_EQ(Differences(before, SnapshotFolder(install_.game())),
            std::vector<std::string>{"Meteor.exe"});
}

// One kept copy of slot 2 is overwritten. --restore-all restores slot 4, refuses slot 2, names the
// damaged copy and points to --check-backup, which names it too. --repair-backup moves the damaged
// entry into QuillterraBackup\damaged\, after which the backup checks whole and slot 2 restores,
// but for the one file whose kept copy was moved aside.
TEST_F(CliTest, ADamagedBackupIsNamedWithTheWayOutWhichMovesItAsideSoTheRestRestores) {
  install_.AddRole("p3");
  for (const char* slot : {"p2", "p4"}) install_.AddSlot(slot);
  ASSERT_EQ(RunCli("p3 2 p3 4", install_.game()).status, 0);
  WriteFile(install_.game() / "QuillterraBackup/pmodel/p2.skc", "not what was kept");

  const CliRun refused = RunCli("--restore-all", install_.game());
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("备份已损坏，2 号位未恢复：QuillterraBackup\\pmodel\\p2.skc\n"
                             "查看损坏之处：orvanta-cli --check-backup"),
            std::string::npos)
      << refused.err;
  // Slot 4 holds its kept original again, even though slot 2 failed in the same run.
  EXPECT_EQ(ReadFile(install_.game() / "pmodel/p4.POS"), "old p4.POS");

  const CliRun check = RunCli("--check-backup", install_.game());
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, "QuillterraBackup\\pmodel\\p2.skc：备份副本的大小或内容与记录不符\n");

  const CliRun repair = RunCli("--repair-backup", install_.game());
  EXPECT_EQ(repair.status, 0) << repair.out << repair.err;
  EXPECT_EQ(repair.out.rfind("已把损坏的备份条目移到 QuillterraBackup\\damaged\\", 0), 0u)
      << repair.out;
  EXPECT_EQ(RunCli("--check-backup", install_.game()).out, "备份完好\n");
  EXPECT_EQ(RunCli("--restore-all", install_.game()).status, 0);
  for (const char* ending : FakeInstall::kModelEndings) {
    // p2.skc keeps p3's bytes: with its entry moved aside, nothing kept is left to restore it
    // from.
    const std::string p2 = std::string("p2") + ending;
    // The copy moved aside is the one file whose original is no longer known.
    EXPECT_EQ(ReadFile(install_.game() / "pmodel" / p2),
              std::string(ending) == ".skc" ? "p3.skc" : "old " + p2);
  }
}

}  // namespace
}  // namespace orvanta
