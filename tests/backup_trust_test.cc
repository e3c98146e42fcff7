// What the backup folder's lists, the slot journal and the kept copies can make the tool do when
// they are not as the tool wrote them: nothing outside the game, nothing before a reason, and a
// way out through the check and the repair.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "data/game_layout.h"
#include "swap/backup_check.h"
#include "swap/slot_journal.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::Differences;
using testing::FakeInstall;
using testing::ReadFile;
using testing::RecordingHost;
using testing::RecordingNotices;
using testing::ScopedWorkingDirectory;
using testing::SnapshotFolder;
using testing::WriteFile;

constexpr char kDone[] = "更新成功";
constexpr char kStopped[] = "程序已中断";

// The paths that differ between two snapshots of the game folder, but the backup, with "/"
// between their parts on every platform, sorted.
std::vector<std::string> ChangedSince(const std::map<std::string, std::string>& before,
                                      const std::filesystem::path& game) {
  std::vector<std::string> paths = Differences(before, SnapshotFolder(game, "QuillterraBackup"));
  for (std::string& path : paths) std::replace(path.begin(), path.end(), '\\', '/');
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The six model files of a slot, as ChangedSince names them.
std::vector<std::string> SlotFiles(const std::string& slot) {
  std::vector<std::string> paths;
  for (const char* ending : FakeInstall::kModelEndings) paths.push_back("pmodel/" + slot + ending);
  std::sort(paths.begin(), paths.end());
  return paths;
}

void AppendLine(const std::filesystem::path& list, const std::string& line) {
  WriteFile(list, (std::filesystem::exists(list) ? ReadFile(list) : std::string()) + line);
}

// A game folder with slots p0, p3 and p5, roles p7 and p8 in the library, and two files of the
// player's beside the game folder that no list may lead the tool to.
struct Game {
  Game() : host(install.program().string()), cwd(install.game()) {
    install.AddRole("p7", /*with_portrait=*/true);
    install.AddRole("p8", /*with_portrait=*/true);
    for (const char* slot : {"p0", "p3", "p5"}) install.AddSlot(slot);
    WriteFile(install.game() / "mgstringtable.ini", Table());
    WriteFile(install.game() / "image/P001.JPG", "original portrait");
    WriteFile(outside() / "victim.txt", "the player's own");
    WriteFile(outside() / ".bashrc", "the player's settings");
  }

  static std::string Table() {
    std::string table;
    for (int i = 1; i <= 20; ++i) table += "entry " + std::to_string(i) + "\r\n";
    return table;
  }
  CommandResult Run(const std::string& command, const std::string& argument) {
    if (command == "--restore-all") return RestoreAll(host, notices);
    return DispatchPlayerCommand(host, notices, state, command, argument);
  }
  std::filesystem::path outside() const { return install.game().parent_path(); }
  std::filesystem::path backup() const { return install.game() / "QuillterraBackup"; }
  // Everything beside the game folder and in it but the backup.
  std::map<std::string, std::string> Outside() const {
    auto files = SnapshotFolder(outside(), "game");
    files.erase("program");
    return files;
  }

  FakeInstall install;
  RecordingHost host;
  RecordingNotices notices;
  ScopedWorkingDirectory cwd;
  std::string state;
};

TEST(BackupTrustTest, AListLineThatIsNoFileTheToolKeepsStopsEveryCommandBeforeAnything) {
  // Each path written where a list holds a game path; every one of them damages the list.
  const char* kPaths[] = {
      "..\\victim.txt",
      "\\tmp\\victim.txt",
      "C:\\victim.txt",
      "\\\\server\\share\\x",
      "pmodel\\p3.POS:stream",
      "CON",
      "pmodel\\\\p3.POS",
      "pmodel",
      "pmodel\\..\\..\\victim.txt",
      "pmodel\\p3.txt",
      "pmodel\\con.POS",
      "QuillterraBackup\\kept.lst",
      "..\\.bashrc",
      "pmodel/p3.POS",
      "Meteor.exe",
  };
  const char* kCommands[][2] = {{"--restore-all", ""}, {"hfyb", "3"}, {"p8", "3"}};
  for (const char* path : kPaths) {
    for (const bool kept_list : {false, true}) {
      for (const auto& command : kCommands) {
        Game game;
        ASSERT_EQ(game.Run("p7", "3").reason, "");
        // A planted "kept copy" where a kept path would lead, for the kept list's lines.
        const std::string list = kept_list ? "kept.lst" : "absent.lst";
        const std::string line = kept_list ? std::string(path) + "\t21\t0123456789abcdef\r\n"
                                           : std::string(path) + "\r\n";
        AppendLine(game.backup() / list, line);
        const auto game_before = SnapshotFolder(game.install.game());
        const auto outside_before = game.Outside();
        game.notices.texts.clear();
        game.host.processes.games_stopped = 0;

        const CommandResult result = game.Run(command[0], command[1]);

        const std::string label = std::string(path) + " in " + list + ", " + command[0];
        EXPECT_EQ(result.reason, "备份已损坏：QuillterraBackup\\" + list) << label;
        EXPECT_EQ(game.notices.texts, std::vector<std::string>{kStopped}) << label;
        EXPECT_EQ(game.host.processes.games_stopped, 0) << label;
        EXPECT_EQ(Differences(game_before, SnapshotFolder(game.install.game())),
                  std::vector<std::string>{})
            << label;
        EXPECT_EQ(Differences(outside_before, game.Outside()), std::vector<std::string>{}) << label;
      }
    }
  }
}

TEST(BackupTrustTest, ListsLongerThanTheToolWritesAreDamagedWithoutBeingRead) {
  for (const char* list : {"kept.lst", "absent.lst"}) {
    Game game;
    ASSERT_EQ(game.Run("p7", "3").reason, "");
    std::string lines;
    while (lines.size() <= 300 * 1024) lines += "pmodel\\p3.POS\t21\t0123456789abcdef\r\n";
    WriteFile(game.backup() / list, lines);

    EXPECT_EQ(game.Run("--restore-all", "").reason,
              std::string("备份已损坏：QuillterraBackup\\") + list);
  }
}

TEST(BackupTrustTest, AKeptCopyWithoutARecordIsUsedOnlyWhileItIsTheGameFilesBytes) {
  Game game;
  const auto before = SnapshotFolder(game.install.game());
  ASSERT_EQ(game.Run("p7", "3").reason, "");
  ASSERT_EQ(game.Run("hfyb", "3").reason, "");
  // As a keep cut off between its copies and its record leaves them: the game's own bytes.
  std::filesystem::remove(game.backup() / "kept.lst");
  ASSERT_EQ(game.Run("p7", "3").reason, "");
  ASSERT_EQ(game.Run("--restore-all", "").reason, "");
  EXPECT_EQ(ChangedSince(before, game.install.game()), std::vector<std::string>{});

  // A copy nobody recorded that is not the game file's bytes is never put into the game.
  WriteFile(game.backup() / "pmodel/p5.POS", "planted");
  const auto planted = SnapshotFolder(game.install.game());
  EXPECT_EQ(game.Run("p8", "5").reason, "备份已损坏：QuillterraBackup\\pmodel\\p5.POS");
  EXPECT_EQ(Differences(planted, SnapshotFolder(game.install.game())), std::vector<std::string>{});
}

TEST(BackupTrustTest, RestoreAllPutsBackEverySlotButADamagedOneAndNamesIt) {
  Game game;
  const auto before = SnapshotFolder(game.install.game());
  for (const char* slot : {"0", "3", "5"}) ASSERT_EQ(game.Run("p8", slot).reason, "");
  WriteFile(game.backup() / "pmodel/p3.skc", "not what was kept");

  const CommandResult result = game.Run("--restore-all", "");

  EXPECT_EQ(result.reason, "备份已损坏，3 号位未恢复：QuillterraBackup\\pmodel\\p3.skc");
  EXPECT_EQ(game.notices.texts.back(), kStopped);
  EXPECT_EQ(ChangedSince(before, game.install.game()), SlotFiles("p3"));
}

TEST(BackupTrustTest, TheCheckNamesADamagedCopyAndTheRepairMovesItAsideSoTheRestWorks) {
  Game game;
  const auto before = SnapshotFolder(game.install.game());
  for (const char* slot : {"0", "3", "5"}) ASSERT_EQ(game.Run("p8", slot).reason, "");
  WriteFile(game.backup() / "pmodel/p3.POS", "damaged");
  AppendLine(game.backup() / "absent.lst", "..\\victim.txt\r\n");
  WriteFile(game.backup() / "pmodel/p9.POS", "nobody kept this");

  const std::vector<BackupDamage> damage = CheckBackup(game.host);

  ASSERT_EQ(damage.size(), 3u);
  EXPECT_EQ(damage[0].path, "QuillterraBackup\\pmodel\\p3.POS");
  EXPECT_EQ(damage[1].path, "QuillterraBackup\\absent.lst");
  EXPECT_GT(damage[1].line, 0u);
  EXPECT_EQ(damage[2].path, "QuillterraBackup\\pmodel\\p9.POS");

  std::vector<BackupDamage> repaired;
  const auto outside_before = game.Outside();
  EXPECT_TRUE(
      RepairBackupFolder(game.host, game.host, game.notices, "20261214-230000", repaired).ok());
  EXPECT_EQ(repaired.size(), 3u);
  EXPECT_EQ(game.notices.texts.back(),
            "已把损坏的备份条目移到 QuillterraBackup\\damaged\\20261214-230000，没有删除任何文件");
  // Moved, not deleted: the damaged copy, the unrecorded one and the lists as they were.
  const auto aside = game.backup() / "damaged/20261214-230000";
  EXPECT_EQ(ReadFile(aside / "pmodel/p3.POS"), "damaged");
  EXPECT_EQ(ReadFile(aside / "pmodel/p9.POS"), "nobody kept this");
  EXPECT_NE(ReadFile(aside / "absent.lst").find("victim"), std::string::npos);
  EXPECT_NE(ReadFile(aside / "kept.lst").find("pmodel\\p3.POS"), std::string::npos);
  EXPECT_EQ(CheckBackup(game.host).size(), 0u);
  EXPECT_EQ(Differences(outside_before, game.Outside()), std::vector<std::string>{});

  // Every slot whose originals are intact comes back; slot 3's models but the damaged one too.
  EXPECT_EQ(game.Run("--restore-all", "").reason, "");
  EXPECT_EQ(ChangedSince(before, game.install.game()), std::vector<std::string>{"pmodel/p3.POS"});
}

TEST(BackupTrustTest, ARepairOfAnIntactBackupMovesNothing) {
  Game game;
  ASSERT_EQ(game.Run("p8", "3").reason, "");
  const auto before = SnapshotFolder(game.install.game());
  std::vector<BackupDamage> repaired;
  EXPECT_TRUE(
      RepairBackupFolder(game.host, game.host, game.notices, "20261214-230000", repaired).ok());
  EXPECT_EQ(game.notices.texts.back(), "备份完好");
  EXPECT_TRUE(repaired.empty());
  EXPECT_EQ(Differences(before, SnapshotFolder(game.install.game())), std::vector<std::string>{});
}

TEST(BackupTrustTest, TheNextCommandPutsBackTheSlotsAKilledRunWasMovingFilesInto) {
  Game game;
  const auto before = SnapshotFolder(game.install.game());
  ASSERT_EQ(game.Run("p7", "0").reason, "");
  ASSERT_EQ(game.Run("p7", "3").reason, "");
  // As a run killed in its moves leaves them: slots 0 and 3 half p8, half p7, in the journal.
  for (const char* slot : {"p0", "p3"}) {
    WriteFile(game.install.game() / "pmodel" / (std::string(slot) + ".POS"), "p8.POS");
  }
  WriteSlotJournal(game.host, {"0", "3"});

  ASSERT_EQ(game.Run("p8", "5").reason, "");

  // Stopped for the two swaps, to put the slots back, and for this swap.
  EXPECT_EQ(game.host.processes.games_stopped, 4);
  EXPECT_FALSE(std::filesystem::exists(game.backup() / "moving.lst"));
  EXPECT_EQ(ChangedSince(before, game.install.game()), SlotFiles("p5"));
  EXPECT_NE(std::find(game.notices.log.begin(), game.notices.log.end(),
                      "上次被中断的操作已撤销，这些号位已恢复原版：0、3"),
            game.notices.log.end());
}

TEST(BackupTrustTest, AJournalTheToolDidNotWriteIsDamaged) {
  for (const char* journal : {"p..\\x\r\n", "3\r\n", "p3:x\r\n"}) {
    Game game;
    ASSERT_EQ(game.Run("p7", "3").reason, "");
    WriteFile(game.backup() / "moving.lst", journal);
    const auto before = SnapshotFolder(game.install.game());
    EXPECT_EQ(game.Run("p8", "3").reason, "备份已损坏：QuillterraBackup\\moving.lst") << journal;
    EXPECT_EQ(Differences(before, SnapshotFolder(game.install.game())), std::vector<std::string>{});
  }
}

TEST(BackupTrustTest, AGameFolderThatIsALinkOutOfTheGameIsNeverWrittenThrough) {
  for (const char* folder : {"pmodel", "image"}) {
    Game game;
    const std::filesystem::path elsewhere = game.outside() / "elsewhere";
    std::filesystem::rename(game.install.game() / folder, elsewhere);
    std::error_code no_links;
    std::filesystem::create_directory_symlink(elsewhere, game.install.game() / folder, no_links);
    if (no_links) GTEST_SKIP() << "no links on this platform";
    const auto outside_before = game.Outside();

    EXPECT_EQ(game.Run("p7", "0").reason, std::string("游戏文件是链接：") + folder);
    EXPECT_EQ(game.host.processes.games_stopped, 0);
    EXPECT_EQ(Differences(outside_before, game.Outside()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace orvanta
