// The game's own files kept before the tool first writes them, and a slot put back from them.

#include "swap/originals.h"

#include <gtest/gtest.h>

#include <functional>

#include "commands/dispatcher.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::Differences;
using testing::FakeInstall;
using testing::MakeReadOnly;
using testing::ReadFile;
using testing::RecordingHost;
using testing::ScopedWorkingDirectory;
using testing::SnapshotFolder;
using testing::WriteFile;

constexpr char kDone[] = "更新成功";
constexpr char kStopped[] = "程序已中断";

// Entry 17 as the game had it: "16 孟星魂" in GBK.
constexpr char kOriginalEntry17[] = "16 \xc3\xcf\xd0\xc7\xbb\xea";

// A string table of 20 lines in GBK (one of them not even valid GBK), joined by `line_end`; the
// last line ends with it too unless `final_end` is false.
std::string Table(const std::string& line_end = "\r\n", bool final_end = true,
                  const std::string& line_5 = "line 5") {
  std::string table;
  for (int i = 1; i <= 20; ++i) {
    std::string line = "line " + std::to_string(i);
    if (i == 5) line = line_5;
    if (i == 9) line = "\x81\x20 not GBK \xff";
    if (i == 17) line = kOriginalEntry17;
    table += line;
    if (i < 20 || final_end) table += line_end;
  }
  return table;
}

// A game folder beside a data root with four roles: p3 and p7 with portraits, p25 and x9
// without. The game has slot p0 without its "_800.skc" file and a whole slot p3.
struct Game {
  Game() : host(install.program().string()), cwd(install.game()) {
    install.AddRole("p3", /*with_portrait=*/true);
    install.AddRole("p7", /*with_portrait=*/true);
    install.AddRole("p25");
    install.AddRole("x9");
    install.AddSlot("p0");
    std::filesystem::remove(install.game() / "pmodel/p0_800.skc");
    install.AddSlot("p3");
    WriteFile(table(), Table());
    WriteFile(portrait(), "original portrait");
  }

  void Run(const std::string& command, const std::string& argument) {
    DispatchPlayerCommand(host, state, command, argument);
  }
  std::filesystem::path table() const { return install.game() / "mgstringtable.ini"; }
  std::filesystem::path portrait() const { return install.game() / "image/P001.JPG"; }
  std::filesystem::path backup() const { return install.game() / "QuillterraBackup"; }

  FakeInstall install;
  RecordingHost host;
  ScopedWorkingDirectory cwd;
  ToolState state;
};

TEST(OriginalsTest, AreKeptOnceAcrossSwaps) {
  Game game;
  for (const char* role : {"p3", "p25", "p7"}) game.Run(role, "0");

  EXPECT_EQ(game.host.notices, std::vector<std::string>(3, kDone));
  EXPECT_EQ(ReadFile(game.install.game() / "pmodel/p0.POS"), "p7.POS");
  EXPECT_EQ(ReadFile(game.portrait()), "portrait of p7");
  // The first originals, not what the first or second swap wrote.
  for (const char* ending : {".POS", ".skc", ".amb", ".bnc", "_300.skc"}) {
    EXPECT_EQ(ReadFile(game.backup() / "pmodel" / (std::string("p0") + ending)),
              std::string("old p0") + ending);
  }
  EXPECT_FALSE(std::filesystem::exists(game.backup() / "pmodel/p0_800.skc"));
  EXPECT_EQ(ReadFile(game.backup() / "absent.lst"), "pmodel\\p0_800.skc\r\n");
  EXPECT_EQ(ReadFile(game.backup() / "mgstringtable.ini"), Table());
  EXPECT_EQ(ReadFile(game.backup() / "image/P001.JPG"), "original portrait");
  EXPECT_EQ(FindKeptOriginal(game.host, "PMODEL/P0_800.SKC"), KeptOriginal::kAbsent);
  EXPECT_EQ(FindKeptOriginal(game.host, "pmodel\\p3.POS"), KeptOriginal::kNone);
}

TEST(OriginalsTest, RestoreBringsTheGameFolderBackByteForByte) {
  const struct {
    const char* label;
    std::string table;
    bool portrait;
  } kCases[] = {
      {"CR LF table, a portrait", Table(), true},
      // Swaps write CR LF after every line; only the kept table gives these line ends back.
      {"LF table without a final line end, no portrait", Table("\n", false), false},
  };
  for (const auto& c : kCases) {
    Game game;
    WriteFile(game.table(), c.table);
    if (!c.portrait) std::filesystem::remove(game.portrait());
    const auto before = SnapshotFolder(game.install.game());

    for (const char* role : {"p3", "p25", "p7"}) game.Run(role, "0");
    game.Run("p7", "3");
    game.Run("x9", "3");
    ASSERT_FALSE(
        Differences(before, SnapshotFolder(game.install.game(), "QuillterraBackup")).empty())
        << c.label;
    game.Run("hfyb", "0");
    game.Run("hfyb", "3");

    EXPECT_EQ(game.host.notices, std::vector<std::string>(7, kDone)) << c.label;
    EXPECT_EQ(game.host.games_stopped, 7) << c.label;
    EXPECT_EQ(Differences(before, SnapshotFolder(game.install.game(), "QuillterraBackup")),
              std::vector<std::string>{})
        << c.label;
    // A restore keeps the originals: a second one finds them still.
    EXPECT_EQ(ReadFile(game.backup() / "pmodel/p3.POS"), "old p3.POS") << c.label;
  }
}

TEST(OriginalsTest, RestoreAllPutsTheWholeGameBackUnderOneStopAndOneNotice) {
  Game game;
  const auto before = SnapshotFolder(game.install.game());
  game.Run("p7", "0");
  game.Run("p25", "3");
  game.host.notices.clear();
  game.host.games_stopped = 0;

  const CommandResult result = RestoreAll(game.host);

  EXPECT_TRUE(result.ok()) << result.reason;
  EXPECT_EQ(game.host.notices, std::vector<std::string>{kDone});
  EXPECT_EQ(game.host.games_stopped, 1);
  EXPECT_EQ(Differences(before, SnapshotFolder(game.install.game(), "QuillterraBackup")),
            std::vector<std::string>{});

  // Nothing to restore: success, and the game is left running.
  game.host.notices.clear();
  EXPECT_TRUE(RestoreAll(game.host).ok());
  EXPECT_EQ(game.host.notices, std::vector<std::string>{kDone});
  EXPECT_EQ(game.host.games_stopped, 1);
}

TEST(OriginalsTest, RestoreAllRefusesAReadOnlyFileItMustWriteBeforeChangingAnything) {
  Game game;
  game.Run("p7", "0");
  game.Run("p25", "3");
  MakeReadOnly(game.install.game() / "pmodel/p3.skc");
  const auto before = SnapshotFolder(game.install.game());
  game.host.notices.clear();
  game.host.games_stopped = 0;

  const CommandResult result = RestoreAll(game.host);

  EXPECT_EQ(result.outcome, CommandOutcome::kStopped);
  EXPECT_EQ(result.reason, "目标文件为只读：pmodel\\p3.skc");
  EXPECT_EQ(game.host.notices, std::vector<std::string>{kStopped});
  EXPECT_EQ(game.host.games_stopped, 0);
  EXPECT_EQ(Differences(before, SnapshotFolder(game.install.game())), std::vector<std::string>{});

  std::filesystem::remove(game.install.game() / "Meteor.exe");
  game.host.notices.clear();
  EXPECT_EQ(RestoreAll(game.host).outcome, CommandOutcome::kNotGameFolder);
  EXPECT_EQ(game.host.notices,
            std::vector<std::string>{"没有检测到流星安装目录\r\n请检查安装路径是否正确！"});
}

TEST(OriginalsTest, RestoreGivesBackOnlyEntry17WhenOtherLinesChangedSince) {
  Game game;
  game.Run("p3", "0");
  // Another tool changes a line of the table and writes LF line ends.
  std::string changed = ReadFile(game.table());
  changed.replace(changed.find("line 5"), 6, "changed by another tool");
  std::erase(changed, '\r');
  WriteFile(game.table(), changed);

  game.Run("hfyb", "0");

  EXPECT_EQ(game.host.notices, (std::vector<std::string>{kDone, kDone}));
  EXPECT_EQ(ReadFile(game.table()), Table("\r\n", true, "changed by another tool"));
  EXPECT_EQ(ReadFile(game.portrait()), "original portrait");

  // Where entry 17 is the game's own already, the table is not written at all.
  WriteFile(game.table(), Table("\n", true, "changed again"));
  game.Run("hfyb", "0");
  EXPECT_EQ(ReadFile(game.table()), Table("\n", true, "changed again"));
}

TEST(OriginalsTest, ASlotWithNothingKeptIsAlreadyOriginal) {
  Game game;
  const auto before = SnapshotFolder(game.install.game());
  for (const char* slot : {"0", "3", "12"}) {
    game.host.games_stopped = 0;
    game.host.notices.clear();
    game.Run("hfyb", slot);
    EXPECT_EQ(game.host.notices, std::vector<std::string>{kDone}) << slot;
    EXPECT_EQ(game.host.games_stopped, 0) << slot;  // Nothing to do: the game runs on.
  }
  // Nothing written but the empty lock file of the game folder, in the tool's own folder.
  EXPECT_EQ(Differences(before, SnapshotFolder(game.install.game())),
            (std::vector<std::string>{
                "QuillterraBackup/",
                (std::filesystem::path("QuillterraBackup") / "orvanta.lock").string()}));
  EXPECT_EQ(ReadFile(game.backup() / "orvanta.lock"), "");
}

TEST(OriginalsTest, ARestoreThatFailsEndsWithTheStopNotice) {
  Game game;
  game.Run("p7", "3");
  MakeReadOnly(game.install.game() / "pmodel/p3.POS");

  game.Run("hfyb", "3");

  EXPECT_EQ(game.host.notices, (std::vector<std::string>{kDone, kStopped}));
  ASSERT_EQ(game.host.log.size(), 1u);
  EXPECT_NE(game.host.log[0].find("p3.POS"), std::string::npos) << game.host.log[0];
  EXPECT_EQ(ReadFile(game.install.game() / "pmodel/p3.POS"), "p7.POS");
}

TEST(OriginalsTest, AFileTheToolFailedToAddIsKeptWhenSomeoneElseAddsItLater) {
  Game game;
  // Slot p0 has no "_800.skc", and role p7's is missing too: the swap records the slot file as
  // absent, fails to copy it, and must take that record back.
  std::filesystem::remove(game.install.pmodels() / "p7_800.skc");
  game.Run("p7", "0");
  EXPECT_EQ(game.host.notices, std::vector<std::string>{kStopped});

  // Another tool adds the file; the next swap keeps it first, and a restore brings it back.
  WriteFile(game.install.game() / "pmodel/p0_800.skc", "added by another tool");
  game.Run("p3", "0");
  game.Run("hfyb", "0");
  EXPECT_EQ(ReadFile(game.install.game() / "pmodel/p0_800.skc"), "added by another tool");
}

TEST(OriginalsTest, ABackupFolderInTheWayStopsTheSwapBeforeAnythingIsReplaced) {
  const struct {
    const char* label;
    std::function<void(const Game&)> block;
    const char* logged;  // Part of the reason in the log.
  } kCases[] = {
      {"a file where the kept models' folder belongs",
       [](const Game& g) { WriteFile(g.backup() / "pmodel", "in the way"); }, "pmodel"},
      {"a read-only absent list, a slot file missing",
       [](const Game& g) {
         std::filesystem::remove(g.install.game() / "pmodel/p0.POS");
         WriteFile(g.backup() / "absent.lst", "");
         MakeReadOnly(g.backup() / "absent.lst");
       },
       "absent.lst"},
      {"a folder where the kept table belongs",
       [](const Game& g) { std::filesystem::create_directories(g.backup() / "mgstringtable.ini"); },
       "备份已损坏：QuillterraBackup\\mgstringtable.ini"},
      {"a file where the kept portrait's folder belongs",
       [](const Game& g) { WriteFile(g.backup() / "image", "in the way"); },
       "备份已损坏：QuillterraBackup\\image"},
      {"a file where the backup folder belongs",
       [](const Game& g) { WriteFile(g.backup(), "in the way"); }, "备份已损坏：QuillterraBackup"},
  };
  for (const auto& c : kCases) {
    Game game;
    c.block(game);
    const auto before = SnapshotFolder(game.install.game(), "QuillterraBackup");

    game.Run("p3", "0");

    EXPECT_EQ(game.host.notices, std::vector<std::string>{kStopped}) << c.label;
    ASSERT_EQ(game.host.log.size(), 1u) << c.label;
    EXPECT_NE(game.host.log[0].find(c.logged), std::string::npos) << game.host.log[0];
    EXPECT_EQ(Differences(before, SnapshotFolder(game.install.game(), "QuillterraBackup")),
              std::vector<std::string>{})
        << c.label;
  }
}

}  // namespace
}  // namespace orvanta
