// What another program wrote into the game is kept before a command replaces or deletes it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "commands/dispatcher.h"
#include "lineups/lineup_apply.h"
#include "slots/slot_states.h"
#include "swap/backup_check.h"
#include "swap/replaced.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::FakeInstall;
using testing::ReadFile;
using testing::RecordingHost;
using testing::RecordingNotices;
using testing::ScopedWorkingDirectory;
using testing::SnapshotFolder;
using testing::WriteFile;

// The notice text expected when a command succeeds.
constexpr char kDone[] = "更新成功";
// The notice text expected when a command is interrupted.
constexpr char kStopped[] = "程序已中断";

// A disk that fills while the `fills_at`-th file is kept in replaced\ (never at 0): the copy fails
// as a full disk fails it.
class FillingDisk : public testing::ForwardingFileSystem<> {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  // Counts only copies whose destination starts with kReplacedFolder. With fills_at 2, the first
  // such copy passes and the second throws. With fills_at 0 the pre-incremented count never equals
  // it, so the disk never fills.
  bool CopyFileIfAbsent(const std::string& source, const std::string& destination) override {
    if (destination.rfind(kReplacedFolder, 0) == 0 && ++copies_into_replaced == fills_at) {
      throw OperationError("磁盘空间不足", destination);
    }
    // Every other copy, and each kept copy before the filling one, goes through unchanged.
    return ForwardingFileSystem::CopyFileIfAbsent(source, destination);
  }

  int fills_at = 0;
  int copies_into_replaced = 0;
};

// A game folder with slots p0, p3 and p5 beside a library of p25, p7 (with a portrait) and p9.
struct Game {
  // Commands run through composed, which holds disk, so their copies pass through FillingDisk
  // while the other services come straight from host.
  Game()
      : host(install.program().string()),
        disk(host),
        composed(disk, host, host, host, host),
        cwd(install.game()) {
    for (const char* role : {"p25", "p9"}) install.AddRole(role);
    install.AddRole("p7", /*with_portrait=*/true);
    // Three slots with original models, the p* files that later assertions compare against.
    for (const char* slot : {"p0", "p3", "p5"}) install.AddSlot(slot);
    // A twenty-line table, written before any swap so the backup can keep it as an original.
    WriteFile(install.game() / "mgstringtable.ini", Table());
    // The portrait that the first swap into slot 0 keeps as its original.
    WriteFile(install.game() / "image/P001.JPG", "original portrait");
  }

  static std::string Table() {
    std::string table;
    for (int i = 1; i <= 20; ++i) table += "line " + std::to_string(i) + "\r\n";
    return table;
  }
  HostServices& Host() { return composed; }
  // last_role_name carries the command state from one call to the next, as it does between player
  // commands.
  CommandResult Run(const std::string& command, const std::string& argument) {
    return DispatchPlayerCommand(Host(), notices, last_role_name, command, argument);
  }
  // A lineup named "test" holding one slot, applied through the same host and notices as Run.
  CommandResult Apply(const std::string& slot_number, const std::string& role) {
    Lineup lineup;
    lineup.name = "test";
    lineup.slots.push_back({slot_number, role});
    return ApplyLineup(Host(), notices, last_role_name, lineup);
  }
  // Another program writes the game file.
  void Patch(const std::string& relative, const std::string& bytes) const {
    // Writes straight to disk, bypassing the host, as a program the tool does not know would.
    WriteFile(install.game() / relative, bytes);
  }
  std::string Slot(const std::string& relative) const {
    return ReadFile(install.game() / relative);
  }
  std::filesystem::path Replaced() const { return install.game() / "QuillterraBackup/replaced"; }
  // Every file kept in replaced\ (the lists left out), by its path inside its stamped folder.
  std::map<std::string, std::string> KeptFiles() const {
    // Keys are paths inside the stamped folder. For example, "stamp\pmodel\p3.skc" becomes
    // "pmodel/p3.skc".
    std::map<std::string, std::string> kept;
    // No replaced folder means nothing was kept.
    if (!std::filesystem::exists(Replaced())) return kept;
    for (const auto& [listed, bytes] : SnapshotFolder(Replaced())) {
      std::string path = listed;
      std::replace(path.begin(), path.end(), '\\', '/');  // As Windows spells it too.
      // The first slash ends the stamped folder's name.
      const size_t slash = path.find('/');
      if (path.back() == '/' || slash == std::string::npos) continue;
      const std::string inside = path.substr(slash + 1);
      if (inside != kReplacedListName) kept[inside] = bytes;
    }
    return kept;
  }

  // Declaration order is construction order. install comes first because host and cwd read its
  // paths, and disk and composed need host before them.
  FakeInstall install;
  RecordingHost host;
  FillingDisk disk;
  testing::ComposedHost composed;
  RecordingNotices notices;
  ScopedWorkingDirectory cwd;
  std::string last_role_name;
};

TEST(ReplacedFilesTest, WhatAnotherProgramWroteIsKeptBeforeACommandReplacesIt) {
  const struct {
    const char* label;
    std::function<void(Game&)> act;
    std::map<std::string, std::string> kept;  // What replaced\ holds afterwards.
    std::map<std::string, std::string> slot;  // Game files afterwards.
  } kCases[] = {
      {"a patched swapped slot swapped again",
       [](Game& game) {
         // Swap p25 in, change one of its files, then swap p7 over it: only the changed file is
         // kept.
         game.Run("p25", "3");
         game.Patch("pmodel/p3.skc", "patched p3.skc");
         game.Run("p7", "3");
       },
       {{"pmodel/p3.skc", "patched p3.skc"}},
       {{"pmodel/p3.skc", "p7.skc"}}},
      {"a patched swapped slot restored",
       [](Game& game) {
         // Restoring with "hfyb" keeps both changed files before it writes back the original
         // models.
         game.Run("p25", "3");
         game.Patch("pmodel/p3.skc", "patched p3.skc");
         game.Patch("pmodel/p3.POS", "patched p3.POS");
         game.Run("hfyb", "3");
       },
       {{"pmodel/p3.POS", "patched p3.POS"}, {"pmodel/p3.skc", "patched p3.skc"}},
       {{"pmodel/p3.skc", "old p3.skc"}, {"pmodel/p3.POS", "old p3.POS"}}},
      {"slot 0 patched, then all restored",
       [](Game& game) {
         // RestoreAll keeps the changed portrait and model before writing back the originals,
         // including the original portrait.
         game.Run("p7", "0");
         game.Patch("image/P001.JPG", "patched portrait");
         game.Patch("pmodel/p0.amb", "patched p0.amb");
         RestoreAll(game.Host(), game.notices);
       },
       {{"image/P001.JPG", "patched portrait"}, {"pmodel/p0.amb", "patched p0.amb"}},
       {{"image/P001.JPG", "original portrait"}, {"pmodel/p0.amb", "old p0.amb"}}},
      {"another tool's model in a swapped slot, a lineup applied",
       [](Game& game) {
         // All six model files were rewritten, so the lineup keeps all six before putting p9 in
         // slot 5.
         game.Run("p25", "5");
         for (const char* ending : FakeInstall::kModelEndings) {
           game.Patch(std::string("pmodel/p5") + ending, std::string("other tool") + ending);
         }
         game.Apply("5", "p9");
       },
       {{"pmodel/p5.POS", "other tool.POS"},
        {"pmodel/p5.skc", "other tool.skc"},
        {"pmodel/p5.amb", "other tool.amb"},
        {"pmodel/p5.bnc", "other tool.bnc"},
        {"pmodel/p5_300.skc", "other tool_300.skc"},
        {"pmodel/p5_800.skc", "other tool_800.skc"}},
       {{"pmodel/p5.POS", "p9.POS"}}},
      {"an updated slot adopted, then restored",
       [](Game& game) {
         game.Run("p25", "3");
         for (const char* ending : FakeInstall::kModelEndings) {
           game.Patch(std::string("pmodel/p3") + ending, std::string("updated p3") + ending);
         }
         AdoptCurrentFiles(game.Host(), game.notices, {"3"});
         game.Run("hfyb", "3");
       },
       {{"pmodel/p3.POS", "old p3.POS"},
        {"pmodel/p3.skc", "old p3.skc"},
        {"pmodel/p3.amb", "old p3.amb"},
        {"pmodel/p3.bnc", "old p3.bnc"},
        {"pmodel/p3_300.skc", "old p3_300.skc"},
        {"pmodel/p3_800.skc", "old p3_800.skc"}},
       {{"pmodel/p3.skc", "updated p3.skc"}, {"QuillterraBackup/pmodel/p3.skc", "updated p3.skc"}}},
      {"no copies: a role's files swapped over and restored",
       [](Game& game) {
         // Files the tool itself wrote are replaced without being kept.
         game.Run("p25", "3");
         game.Run("p7", "3");
         game.Run("hfyb", "3");
       },
       {},
       {{"pmodel/p3.skc", "old p3.skc"}}},
      {"no copies: another role's file, the kept original and a never kept file",
       [](Game& game) {
         game.Run("p25", "3");
         // Matches a library role's file, so it is not kept.
         game.Patch("pmodel/p3.skc", "p9.skc");
         // Matches the kept original, so it is not kept either.
         game.Patch("pmodel/p3.amb", "old p3.amb");
         // Slot 5 was never swapped, so when p7 goes in, this file becomes the backup's original
         // and is not kept in replaced\.
         game.Patch("pmodel/p5.amb", "other tool.amb");
         game.Run("p7", "3");
         game.Run("p7", "5");
       },
       {},
       {{"pmodel/p3.skc", "p7.skc"}, {"QuillterraBackup/pmodel/p5.amb", "other tool.amb"}}},
  };
  for (const auto& c : kCases) {
    Game game;
    c.act(game);
    // Every notice must be the success text, however many commands the case ran.
    EXPECT_EQ(game.notices.texts, std::vector<std::string>(game.notices.texts.size(), kDone))
        << c.label;
    EXPECT_EQ(game.KeptFiles(), c.kept) << c.label;
    for (const auto& [path, bytes] : c.slot) EXPECT_EQ(game.Slot(path), bytes) << c.label;
    // When nothing is kept, not even an empty replaced folder may be created.
    if (c.kept.empty()) {
      EXPECT_FALSE(std::filesystem::exists(game.Replaced())) << c.label;
      continue;
    }
    // One folder, its copies recorded with their sizes and digests, and the player told where.
    std::vector<std::filesystem::path> folders(std::filesystem::directory_iterator(game.Replaced()),
                                               {});
    // All files kept during one case go into a single stamped folder.
    ASSERT_EQ(folders.size(), 1u) << c.label;
    const std::string list = ReadFile(folders[0] / kReplacedListName);
    size_t records = 0;
    // Each line of the list must parse, and its digest must match the kept copy, so a copy can be
    // checked against its record later.
    ForEachKeptLine(list, [&](std::string line, size_t) {
      const std::optional<KeptRecord> record = ParseKeptRecord(line);
      ASSERT_TRUE(record) << c.label << line;
      EXPECT_EQ(record->digest,
                DigestFile(game.host, "QuillterraBackup\\replaced\\" +
                                          folders[0].filename().string() + "\\" + record->path))
          << c.label;
      ++records;
    });
    EXPECT_EQ(records, c.kept.size()) << c.label;
    const std::string said = "已把 " + std::to_string(c.kept.size()) +
                             " 个其他程序写入的文件保存到 QuillterraBackup\\replaced\\" +
                             folders[0].filename().string();
    // The last logged notice names the count and the folder.
    EXPECT_EQ(game.notices.log.back(), said) << c.label;
  }
}

TEST(ReplacedFilesTest, SlotZeroAdoptedTakesItsModelsAndPortraitButLeavesEntry17) {
  Game game;
  game.Run("p7", "0");
  const std::string kept_table =
      ReadFile(game.install.game() / "QuillterraBackup/mgstringtable.ini");
  // The update rewrites the models, the portrait and the table (entry 17 the game's again).
  for (const char* ending : FakeInstall::kModelEndings) {
    game.Patch(std::string("pmodel/p0") + ending, std::string("updated p0") + ending);
  }
  game.Patch("image/P001.JPG", "updated portrait");
  std::string table = Game::Table();
  table.replace(table.find("line 5"), 6, "updated line 5");
  game.Patch("mgstringtable.ini", table);
  // The slot must differ from its originals first, or adopting would have nothing to take.
  ASSERT_NE(FindSlotStates(game.Host(), {"0"})[0].content, SlotContent::kOriginal);

  const CommandResult result = AdoptCurrentFiles(game.Host(), game.notices, {"0"});

  EXPECT_TRUE(result.ok()) << result.reason;
  // One success notice for the swap and one for the adoption.
  EXPECT_EQ(game.notices.texts, (std::vector<std::string>{kDone, kDone}));
  EXPECT_EQ(game.host.processes.games_stopped, 1);  // The swap's only: adopting stops no game.
  for (const char* ending : FakeInstall::kModelEndings) {
    EXPECT_EQ(game.Slot(std::string("QuillterraBackup/pmodel/p0") + ending),
              std::string("updated p0") + ending);
  }
  EXPECT_EQ(game.Slot("QuillterraBackup/image/P001.JPG"), "updated portrait");
  // The table backup stays as it was kept, and the game's table keeps the update.
  EXPECT_EQ(game.Slot("QuillterraBackup/mgstringtable.ini"), kept_table);
  EXPECT_EQ(game.Slot("mgstringtable.ini"), table);
  // The originals that adoption replaced in the backup are kept in replaced\.
  EXPECT_EQ(game.KeptFiles().at("image/P001.JPG"), "original portrait");
  EXPECT_EQ(game.KeptFiles().at("pmodel/p0.POS"), "old p0.POS");
  // After adopting, the slot reads as original and the backup passes its check.
  EXPECT_EQ(FindSlotStates(game.Host(), {"0"})[0].content, SlotContent::kOriginal);
  EXPECT_TRUE(CheckBackup(game.Host()).empty());
  // A second adoption finds nothing to do and keeps nothing more.
  EXPECT_TRUE(AdoptCurrentFiles(game.Host(), game.notices, {"0"}).reason.empty());
}

TEST(ReplacedFilesTest, TheCommandSaysWhatItKeptInItsReason) {
  Game game;
  game.Run("p25", "3");
  game.Patch("pmodel/p3.bnc", "patched");
  const CommandResult result = game.Run("p9", "3");
  EXPECT_TRUE(result.ok());
  // A prefix check: the reason starts with the kept count and the folder.
  EXPECT_EQ(
      result.reason.rfind("已把 1 个其他程序写入的文件保存到 QuillterraBackup\\replaced\\", 0), 0u)
      << result.reason;
  // Nothing else to keep the next time: no folder more.
  EXPECT_TRUE(game.Run("p25", "3").reason.empty());
}

TEST(ReplacedFilesTest, ADiskThatFillsWhileKeepingStopsTheCommandBeforeAnythingIsReplaced) {
  Game game;
  // The first swap below keeps nothing; the second run keeps two changed files, so the second copy
  // is the one that fails.
  game.disk.fills_at = 2;
  game.Run("p25", "3");
  game.Patch("pmodel/p3.skc", "patched p3.skc");
  game.Patch("pmodel/p3.amb", "patched p3.amb");
  // Taken after the patches, just before the command that fails.
  const auto before = SnapshotFolder(game.install.game(), "QuillterraBackup");
  const int stopped = game.host.processes.games_stopped;

  const CommandResult result = game.Run("p7", "3");

  EXPECT_EQ(game.notices.texts.back(), kStopped);
  EXPECT_EQ(result.reason.rfind("磁盘空间不足：QuillterraBackup\\replaced\\", 0), 0u)
      << result.reason;
  // Keeping happens before the game is stopped, so a failed keep stops no game.
  EXPECT_EQ(game.host.processes.games_stopped, stopped);
  EXPECT_EQ(testing::Differences(before, SnapshotFolder(game.install.game(), "QuillterraBackup")),
            std::vector<std::string>{});
  // The copy that succeeded before the disk filled is not left behind either.
  EXPECT_EQ(game.KeptFiles(), (std::map<std::string, std::string>{}));
}

TEST(ReplacedFilesTest, AKeptFileChangedSinceIsFoundDamagedAndMovedAsideWithItsList) {
  Game game;
  game.Run("p25", "3");
  game.Patch("pmodel/p3.skc", "patched p3.skc");
  game.Run("p7", "3");
  ASSERT_TRUE(CheckBackup(game.Host()).empty());
  // The single stamped folder that the swap created.
  const std::filesystem::path folder = *std::filesystem::directory_iterator(game.Replaced());
  const std::string backup_path = "QuillterraBackup\\replaced\\" + folder.filename().string();
  // Changes the kept copy after its size and digest were recorded.
  WriteFile(folder / "pmodel/p3.skc", "changed since");

  const std::vector<BackupDamage> damage = CheckBackup(game.Host());

  ASSERT_EQ(damage.size(), 1u);
  EXPECT_EQ(damage[0].path, backup_path);
  EXPECT_EQ(damage[0].reason, "备份副本的大小或内容与记录不符");
  // Repair moves the damaged stamped folder under damaged\stamp\replaced, list and all, so the
  // backup checks clean again.
  const BackupRepair repair = RepairBackup(game.Host(), "stamp");
  EXPECT_EQ(repair.damage.size(), 1u);
  EXPECT_EQ(ReadFile(game.install.game() / "QuillterraBackup/damaged/stamp/replaced" /
                     folder.filename() / "pmodel/p3.skc"),
            "changed since");
  EXPECT_TRUE(CheckBackup(game.Host()).empty());
}

TEST(ReplacedFilesTest, AReplacedFolderThatIsNotAFolderIsRefusedAsDamaged) {
  Game game;
  game.Run("p25", "3");
  game.Patch("pmodel/p3.skc", "patched p3.skc");
  // A file sits where the replaced folder belongs.
  WriteFile(game.install.game() / "QuillterraBackup/replaced", "not a folder");

  const CommandResult result = game.Run("p7", "3");

  EXPECT_EQ(result.reason, "备份已损坏：QuillterraBackup\\replaced");
  // The command is refused before the patched file would be replaced.
  EXPECT_EQ(game.Slot("pmodel/p3.skc"), "patched p3.skc");
}

}  // namespace
}  // namespace orvanta
