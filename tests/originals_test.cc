// The game's own files kept before the tool first writes them, and a slot put back from them.

#include "swap/originals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>

#include "commands/dispatcher.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::Differences;
using testing::FakeInstall;
using testing::MakeReadOnly;
using testing::ReadFile;
using testing::RecordingHost;
using testing::RecordingNotices;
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
    DispatchPlayerCommand(host, notices, state, command, argument);
  }
  std::filesystem::path table() const { return install.game() / "mgstringtable.ini"; }
  std::filesystem::path portrait() const { return install.game() / "image/P001.JPG"; }
  std::filesystem::path backup() const { return install.game() / "QuillterraBackup"; }

  FakeInstall install;
  RecordingHost host;
  RecordingNotices notices;
  ScopedWorkingDirectory cwd;
  std::string state;
};

TEST(OriginalsTest, AreKeptOnceAcrossSwaps) {
  Game game;
  for (const char* role : {"p3", "p25", "p7"}) game.Run(role, "0");

  EXPECT_EQ(game.notices.texts, std::vector<std::string>(3, kDone));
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
  Originals originals(game.host);
  EXPECT_EQ(originals.Find("PMODEL/P0_800.SKC"), KeptOriginal::kAbsent);
  EXPECT_EQ(originals.Find("pmodel\\p3.POS"), KeptOriginal::kNone);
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

    EXPECT_EQ(game.notices.texts, std::vector<std::string>(7, kDone)) << c.label;
    EXPECT_EQ(game.host.processes.games_stopped, 7) << c.label;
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
  game.notices.texts.clear();
  game.host.processes.games_stopped = 0;

  const CommandResult result = RestoreAll(game.host, game.notices);

  EXPECT_TRUE(result.ok()) << result.reason;
  EXPECT_EQ(game.notices.texts, std::vector<std::string>{kDone});
  EXPECT_EQ(game.host.processes.games_stopped, 1);
  EXPECT_EQ(Differences(before, SnapshotFolder(game.install.game(), "QuillterraBackup")),
            std::vector<std::string>{});

  // Nothing to restore: success, and the game is left running.
  game.notices.texts.clear();
  EXPECT_TRUE(RestoreAll(game.host, game.notices).ok());
  EXPECT_EQ(game.notices.texts, std::vector<std::string>{kDone});
  EXPECT_EQ(game.host.processes.games_stopped, 1);
}

TEST(OriginalsTest, RestoreAllRefusesAReadOnlyFileItMustWriteBeforeChangingAnything) {
  Game game;
  game.Run("p7", "0");
  game.Run("p25", "3");
  MakeReadOnly(game.install.game() / "pmodel/p3.skc");
  const auto before = SnapshotFolder(game.install.game());
  game.notices.texts.clear();
  game.host.processes.games_stopped = 0;

  const CommandResult result = RestoreAll(game.host, game.notices);

  EXPECT_EQ(result.outcome, CommandOutcome::kStopped);
  EXPECT_EQ(result.reason, "目标文件为只读：pmodel\\p3.skc");
  EXPECT_EQ(game.notices.texts, std::vector<std::string>{kStopped});
  EXPECT_EQ(game.host.processes.games_stopped, 0);
  EXPECT_EQ(Differences(before, SnapshotFolder(game.install.game())), std::vector<std::string>{});

  std::filesystem::remove(game.install.game() / "Meteor.exe");
  game.notices.texts.clear();
  EXPECT_EQ(RestoreAll(game.host, game.notices).outcome, CommandOutcome::kNotGameFolder);
  EXPECT_EQ(game.notices.texts,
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

  EXPECT_EQ(game.notices.texts, (std::vector<std::string>{kDone, kDone}));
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
    game.host.processes.games_stopped = 0;
    game.notices.texts.clear();
    game.Run("hfyb", slot);
    EXPECT_EQ(game.notices.texts, std::vector<std::string>{kDone}) << slot;
    EXPECT_EQ(game.host.processes.games_stopped, 0) << slot;  // Nothing to do: the game runs on.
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

  EXPECT_EQ(game.notices.texts, (std::vector<std::string>{kDone, kStopped}));
  ASSERT_EQ(game.notices.log.size(), 1u);
  EXPECT_NE(game.notices.log[0].find("p3.POS"), std::string::npos) << game.notices.log[0];
  EXPECT_EQ(ReadFile(game.install.game() / "pmodel/p3.POS"), "p7.POS");
}

TEST(OriginalsTest, AFileTheToolFailedToAddIsKeptWhenSomeoneElseAddsItLater) {
  Game game;
  // Slot p0 has no "_800.skc", and role p7's is missing too: the swap records the slot file as
  // absent, fails to copy it, and must take that record back.
  std::filesystem::remove(game.install.pmodels() / "p7_800.skc");
  game.Run("p7", "0");
  EXPECT_EQ(game.notices.texts, std::vector<std::string>{kStopped});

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

    EXPECT_EQ(game.notices.texts, std::vector<std::string>{kStopped}) << c.label;
    ASSERT_EQ(game.notices.log.size(), 1u) << c.label;
    EXPECT_NE(game.notices.log[0].find(c.logged), std::string::npos) << game.notices.log[0];
    EXPECT_EQ(Differences(before, SnapshotFolder(game.install.game(), "QuillterraBackup")),
              std::vector<std::string>{})
        << c.label;
  }
}

// A link made by the test, where the platform lets it make one.
bool MakeLink(const std::filesystem::path& target, const std::filesystem::path& link,
              bool folder = false) {
  std::error_code error;
  if (folder) {
    std::filesystem::create_directory_symlink(target, link, error);
  } else {
    std::filesystem::create_symlink(target, link, error);
  }
  return !error;
}

TEST(OriginalsTest, ABackupFolderThatCannotBeTrustedStopsEveryCommandBeforeTheGame) {
  const struct {
    const char* label;
    // Damages the backup folder of a game whose slot 0 holds p7; false when the platform cannot.
    std::function<bool(const Game&, const std::filesystem::path& outside)> damage;
    const char* damaged;  // The path the reason names.
  } kCases[] = {
      {"a kept original gone",
       [](const Game& g, const auto&) {
         return std::filesystem::remove(g.backup() / "pmodel/p0.POS");
       },
       "QuillterraBackup\\pmodel\\p0.POS"},
      {"a kept original cut short",
       [](const Game& g, const auto&) {
         std::filesystem::resize_file(g.backup() / "pmodel/p0.skc", 3);
         return true;
       },
       "QuillterraBackup\\pmodel\\p0.skc"},
      {"a folder where a kept original belongs",
       [](const Game& g, const auto&) {
         std::filesystem::remove(g.backup() / "pmodel/p0.bnc");
         return std::filesystem::create_directory(g.backup() / "pmodel/p0.bnc");
       },
       "QuillterraBackup\\pmodel\\p0.bnc"},
      {"a folder where the kept table belongs",
       [](const Game& g, const auto&) {
         std::filesystem::remove(g.backup() / "mgstringtable.ini");
         return std::filesystem::create_directory(g.backup() / "mgstringtable.ini");
       },
       "QuillterraBackup\\mgstringtable.ini"},
      {"a dangling link where a kept original belongs",
       [](const Game& g, const auto& outside) {
         std::filesystem::remove(g.backup() / "pmodel/p0.POS");
         return MakeLink(outside / "nothing", g.backup() / "pmodel/p0.POS");
       },
       "QuillterraBackup\\pmodel\\p0.POS"},
      {"a link to a file outside the game",
       [](const Game& g, const auto& outside) {
         std::filesystem::remove(g.backup() / "pmodel/p0.POS");
         return MakeLink(outside / "secret", g.backup() / "pmodel/p0.POS");
       },
       "QuillterraBackup\\pmodel\\p0.POS"},
      {"a linked backup folder",
       [](const Game& g, const auto& outside) {
         std::filesystem::rename(g.backup(), outside / "backup");
         return MakeLink(outside / "backup", g.backup(), /*folder=*/true);
       },
       "QuillterraBackup"},
      {"a linked folder of kept models",
       [](const Game& g, const auto& outside) {
         std::filesystem::rename(g.backup() / "pmodel", outside / "pmodel");
         return MakeLink(outside / "pmodel", g.backup() / "pmodel", /*folder=*/true);
       },
       "QuillterraBackup\\pmodel"},
  };
  const std::pair<const char*, const char*> kCommands[] = {
      {"p3", "0"}, {"hfyb", "0"}, {"--restore-all", ""}};
  for (const auto& c : kCases) {
    for (const auto& [command, argument] : kCommands) {
      Game game;
      testing::TempFolder outside;
      WriteFile(outside / "secret", "not the game's");
      game.Run("p7", "0");
      if (!c.damage(game, outside.path())) {
        std::cout << "not made on this platform: " << c.label << "\n";
        break;
      }
      const auto game_before = SnapshotFolder(game.install.game(), "QuillterraBackup");
      const auto outside_before = SnapshotFolder(outside.path());
      game.notices.texts.clear();
      game.host.processes.games_stopped = 0;

      const CommandResult result =
          std::string(command) == "--restore-all"
              ? RestoreAll(game.host, game.notices)
              : DispatchPlayerCommand(game.host, game.notices, game.state, command, argument);

      const std::string label = std::string(c.label) + ", " + command;
      EXPECT_EQ(game.notices.texts, std::vector<std::string>{kStopped}) << label;
      // A restore of everything leaves the damaged slot out and says which; the others stop.
      const bool slot_left_out = std::string(command) == "--restore-all" &&
                                 result.reason.rfind("备份已损坏，0 号位未恢复：", 0) == 0;
      EXPECT_EQ(result.reason, (slot_left_out ? std::string("备份已损坏，0 号位未恢复：")
                                              : std::string("备份已损坏：")) +
                                   c.damaged)
          << label;
      EXPECT_EQ(game.host.processes.games_stopped, 0) << label;
      EXPECT_EQ(Differences(game_before, SnapshotFolder(game.install.game(), "QuillterraBackup")),
                std::vector<std::string>{})
          << label;
      EXPECT_EQ(Differences(outside_before, SnapshotFolder(outside.path())),
                std::vector<std::string>{})
          << label;
    }
  }
}

TEST(OriginalsTest, ARestoreWritesOnlyWhatDiffersFromTheOriginals) {
  Game game;
  const auto before = SnapshotFolder(game.install.game());
  game.Run("p7", "3");
  // Another tool puts one file back and marks it read-only: nothing needs writing there.
  WriteFile(game.install.game() / "pmodel/p3.skc", "old p3.skc");
  MakeReadOnly(game.install.game() / "pmodel/p3.skc");
  game.host.processes.games_stopped = 0;

  game.Run("hfyb", "3");

  EXPECT_EQ(game.notices.texts, (std::vector<std::string>{kDone, kDone}));
  EXPECT_EQ(game.host.processes.games_stopped, 1);
  EXPECT_EQ(Differences(before, SnapshotFolder(game.install.game(), "QuillterraBackup")),
            std::vector<std::string>{});
  // Everything is the game's own now: a second restore leaves the game running.
  game.Run("hfyb", "3");
  EXPECT_TRUE(RestoreAll(game.host, game.notices).ok());
  EXPECT_EQ(game.host.processes.games_stopped, 1);
}

TEST(OriginalsTest, RestoreAllFinishesASlotZeroRestoreThatStoppedAfterTheModels) {
  Game game;
  const auto before = SnapshotFolder(game.install.game());
  game.Run("p25", "0");
  // As a restore stopped after the models leaves it: models back, name and portrait the role's.
  for (const char* ending : {".POS", ".skc", ".amb", ".bnc", "_300.skc"}) {
    const std::string name = std::string("p0") + ending;
    WriteFile(game.install.game() / "pmodel" / name, ReadFile(game.backup() / "pmodel" / name));
  }
  std::filesystem::remove(game.install.game() / "pmodel/p0_800.skc");

  const CommandResult result = RestoreAll(game.host, game.notices);

  EXPECT_TRUE(result.ok()) << result.reason;
  EXPECT_EQ(Differences(before, SnapshotFolder(game.install.game(), "QuillterraBackup")),
            std::vector<std::string>{});
}

// The kept-copies list of the game, written anew in the current form or in the form before it
// named its form (digests in 64-bit FNV-1a), with the digest of one record changed.
std::string KeptListInForm(const Game& game, bool earlier_form, const std::string& tampered_path) {
  std::string list = earlier_form ? "" : std::string(kKeptListForm) + "\r\n";
  ForEachKeptLine(ReadFile(game.backup() / "kept.lst"), [&](std::string line, size_t) {
    KeptRecord record = *ParseKeptRecord(line);
    std::string path = record.path;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (earlier_form) {
      record.digest.digest = 0xcbf29ce484222325ULL;
      for (const char byte : ReadFile(game.backup() / path)) {
        record.digest.digest =
            (record.digest.digest ^ static_cast<unsigned char>(byte)) * 0x100000001b3ULL;
      }
    }
    if (record.path == tampered_path) record.digest.digest ^= 1;
    list += FormatKeptRecord(record) + "\r\n";
  });
  return list;
}

TEST(OriginalsTest, AKeptListOfTheFormBeforeIsReadOnceAndWrittenAnew) {
  const struct {
    bool earlier_form;
    bool tampered;
  } kCases[] = {{true, false}, {true, true}, {false, true}};
  for (const auto [earlier_form, tampered] : kCases) {
    Game game;
    const auto before = SnapshotFolder(game.install.game(), "QuillterraBackup");
    game.Run("p7", "0");
    WriteFile(game.backup() / "kept.lst",
              KeptListInForm(game, earlier_form, tampered ? "pmodel\\p0.POS" : ""));

    const CommandResult restored =
        DispatchPlayerCommand(game.host, game.notices, game.state, "hfyb", "0");
    if (tampered) {
      EXPECT_EQ(restored.reason, "备份已损坏：QuillterraBackup\\pmodel\\p0.POS") << earlier_form;
      EXPECT_EQ(game.host.processes.games_stopped, 1) << earlier_form;
      continue;
    }
    EXPECT_EQ(game.notices.texts, std::vector<std::string>(2, kDone));
    EXPECT_EQ(Differences(before, SnapshotFolder(game.install.game(), "QuillterraBackup")),
              std::vector<std::string>{});
    // The next list written is in the current form, each record with its copy's digest.
    game.Run("p25", "3");
    const std::string list = ReadFile(game.backup() / "kept.lst");
    EXPECT_FALSE(InEarlierKeptForm(list));
    std::vector<std::string> records;
    ForEachKeptLine(list, [&](std::string line, size_t) {
      const KeptRecord record = *ParseKeptRecord(line);
      std::string path = record.path;
      std::replace(path.begin(), path.end(), '\\', '/');
      ContentDigest digest;
      digest.Add(ReadFile(game.backup() / path));
      EXPECT_EQ(record.digest, digest.Result()) << record.path;
      records.push_back(record.path);
    });
    EXPECT_EQ(records.size(), 13u) << ::testing::PrintToString(records);
  }
}

}  // namespace
}  // namespace orvanta
