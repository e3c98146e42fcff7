/*
 * Tests ApplyLineup, which writes a whole lineup into the game folder as one operation: it stops a
 * running game at most once, leaves slots that already match alone, keeps the game's files under
 * QuillterraBackup so RestoreAll can bring them back, and changes nothing when any slot cannot be
 * done. Each test builds a Game, runs from inside its folder through ScopedWorkingDirectory, and
 * judges the result by folder snapshots, notice texts and the host's count of stopped games. The
 * last test runs two applies on threads, held at gates, to show they take the game folder lock in
 * turn.
 */
#include "lineups/lineup_apply.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/failure_texts.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::Differences;
using testing::FakeInstall;
using testing::Gate;
using testing::HeldRun;
using testing::kGuard;
using testing::ReadFile;
using testing::RecordingHost;
using testing::RecordingNotices;
using testing::ScopedWorkingDirectory;
using testing::SnapshotFolder;
using testing::WriteFile;

// The notice texts a run ends with: success, or the run stopped.
constexpr char kDone[] = "更新成功";
constexpr char kStopped[] = "程序已中断";

// A game of twenty slots with a string table and a portrait, and a library of roles p0 to p39
// (p0 to p19 with portraits).
struct Game {
  // Roles p0 to p19 get portraits and p20 to p39 none; the string table gets twenty CR LF entries
  // numbered 1 to 20, and P001.JPG starts as the game's own portrait.
  Game() : host(install.program().string()) {
    for (int i = 0; i < 40; ++i) install.AddRole("p" + std::to_string(i), i < 20);
    for (int i = 0; i < 20; ++i) install.AddSlot("p" + std::to_string(i));
    std::string table;
    for (int i = 1; i <= 20; ++i) table += "entry " + std::to_string(i) + "\r\n";
    WriteFile(install.game() / "mgstringtable.ini", table);
    WriteFile(install.game() / "image/P001.JPG", "original portrait");
  }

  FakeInstall install;
  // host is built from install.program(), which works because install is declared first and so is
  // constructed first.
  RecordingHost host;
  RecordingNotices notices;
};

// Slot N gets role p(N + offset).
Lineup Shifted(int offset) {
  // Offset 7 gives slot 19 role p26, which the test reads back from pmodel/p19.POS.
  Lineup lineup{"shifted", {}};
  for (int i = 0; i < 20; ++i) {
    lineup.slots.push_back({std::to_string(i), "p" + std::to_string(i + offset)});
  }
  return lineup;
}

TEST(LineupApplyTest, TwentySlotsAreTwentySwapsUnderOneStopAndComeOffWithRestoreAll) {
  Game applied;
  Game swapped;
  // Taken before anything is applied, to compare with the folder after RestoreAll.
  const auto before = SnapshotFolder(applied.install.game());
  const Lineup lineup = Shifted(7);
  {
    ScopedWorkingDirectory cwd(applied.install.game());
    std::string state;
    ApplyLineup(applied.host, applied.notices, state, lineup);
  }
  {
    ScopedWorkingDirectory cwd(swapped.install.game());
    std::string state;
    for (const LineupSlot& slot : lineup.slots) {
      // The reference result: the same lineup done as twenty single swaps, each of which stops the
      // game.
      SwapRole(swapped.host, swapped.notices, state, slot.role, slot.slot_number);
    }
  }
  EXPECT_EQ(applied.notices.texts, std::vector<std::string>{kDone})
      << ::testing::PrintToString(applied.notices.log);
  EXPECT_EQ(applied.host.processes.games_stopped, 1);
  EXPECT_EQ(swapped.host.processes.games_stopped, 20);
  const auto after = SnapshotFolder(applied.install.game());
  // The whole-lineup apply must leave exactly the folder that twenty single swaps leave.
  EXPECT_EQ(Differences(after, SnapshotFolder(swapped.install.game())), std::vector<std::string>{});
  // The fake files hold their role's file name, so slot p19 holds p26.POS, from 19 + 7.
  EXPECT_EQ(ReadFile(applied.install.game() / "pmodel/p19.POS"), "p26.POS");
  // Slot 0 gets p7 (0 + 7), so the portrait becomes p7's.
  EXPECT_EQ(ReadFile(applied.install.game() / "image/P001.JPG"), "portrait of p7");

  ScopedWorkingDirectory cwd(applied.install.game());
  std::string state;
  // On again: nothing differs, so nothing is written and the game is not stopped.
  ApplyLineup(applied.host, applied.notices, state, lineup);
  EXPECT_EQ(applied.host.processes.games_stopped, 1);
  EXPECT_EQ(Differences(after, SnapshotFolder(applied.install.game())), std::vector<std::string>{});
  // Off with 全部恢复原版, and equally with a lineup of the game's own files.
  RestoreAll(applied.host, applied.notices);
  // The second argument keeps the backup folder out of the snapshot, which is what lets it equal
  // the one taken before any backup existed.
  EXPECT_EQ(Differences(before, SnapshotFolder(applied.install.game(), "QuillterraBackup")),
            std::vector<std::string>{});
  ApplyLineup(applied.host, applied.notices, state, lineup);
  Lineup originals{"原版", {}};
  for (int i = 0; i < 20; ++i) originals.slots.push_back({std::to_string(i), kOriginalRoleWord});
  // A lineup of the original word in all twenty slots undoes the shifted lineup just as RestoreAll
  // did.
  ApplyLineup(applied.host, applied.notices, state, originals);
  EXPECT_EQ(Differences(before, SnapshotFolder(applied.install.game(), "QuillterraBackup")),
            std::vector<std::string>{});
  // Five successes: the first apply, the repeat, RestoreAll, the reapply and the all-original
  // apply.
  EXPECT_EQ(applied.notices.texts, std::vector<std::string>(5, kDone))
      << ::testing::PrintToString(applied.notices.log);
}

TEST(LineupApplyTest, ALineupThatCannotBeAppliedWhollyChangesNothingAndStopsNoGame) {
  // spoil breaks the game before the apply; the refusal reason must begin with reason_start, and
  // an empty one accepts any reason.
  const struct {
    const char* what;
    std::function<void(Game&)> spoil;
    std::string reason_start;
  } kCases[] = {
      {"a role the library lacks",
       [](Game& game) { std::filesystem::remove(game.install.pmodels() / "p30_800.skc"); },
       kFailLibraryFileMissing},
      {"a read-only slot file",
       [](Game& game) { testing::MakeReadOnly(game.install.game() / "pmodel/p12.amb"); }, ""},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.what);
    Game game;
    // Slot 3 is the game's own already: it is left as it is.
    Lineup lineup = Shifted(18);
    lineup.slots[3].role = kOriginalRoleWord;
    // With offset 18, slot 12 gets p30 and reads the slot file p12.amb, so each spoil hits a slot
    // that the lineup uses.
    test.spoil(game);
    const auto before = SnapshotFolder(game.install.game());
    ScopedWorkingDirectory cwd(game.install.game());
    std::string state;
    const CommandResult result = ApplyLineup(game.host, game.notices, state, lineup);
    // kStopped, no game stopped and an unchanged folder together show that every slot is checked
    // before any write or stop.
    EXPECT_EQ(result.outcome, CommandOutcome::kStopped);
    EXPECT_EQ(result.reason.rfind(test.reason_start, 0), 0u) << result.reason;
    EXPECT_EQ(game.notices.texts, std::vector<std::string>{kStopped});
    EXPECT_EQ(game.host.processes.games_stopped, 0);
    EXPECT_EQ(Differences(before, SnapshotFolder(game.install.game(), "QuillterraBackup")),
              std::vector<std::string>{});
  }
}

TEST(LineupApplyTest, TwoToolsApplyingAtOnceWaitForEachOther) {
  Game game;
  // Each waits for the lock as long as a test may.
  HeldRun first(game.install.program().string());
  HeldRun second(game.install.program().string());
  // kGuard is how long each run waits for the lock, so the second one waits instead of failing
  // while the first holds it.
  first.lock.lock_wait = second.lock.lock_wait = kGuard;
  Gate first_keeping;
  Gate second_locking;
  // The first run pauses inside its backup step, the second just before it takes the lock.
  first.files.before_keeping = &first_keeping;
  second.lock.before_locking = &second_locking;
  ScopedWorkingDirectory cwd(game.install.game());
  std::string first_state;
  std::string second_state;
  std::thread first_run([&] { ApplyLineup(first.host, first.notices, first_state, Shifted(1)); });
  // The first holds the lock and is halfway through keeping the originals.
  ASSERT_TRUE(first_keeping.WaitUntilReached());
  std::thread second_run(
      [&] { ApplyLineup(second.host, second.notices, second_state, Shifted(20)); });
  ASSERT_TRUE(second_locking.WaitUntilReached());
  // The second is let go while the first still holds the lock mid-backup; only then is the first
  // released.
  second_locking.Open();
  first_keeping.Open();
  first_run.join();
  second_run.join();

  EXPECT_EQ(first.notices.texts, std::vector<std::string>{kDone})
      << ::testing::PrintToString(first.notices.log);
  EXPECT_EQ(second.notices.texts, std::vector<std::string>{kDone})
      << ::testing::PrintToString(second.notices.log);
  // The second ran wholly after the first: every slot is its role, and what was kept is the
  // game's own, not the first's roles.
  for (int i = 0; i < 20; ++i) {
    const std::string slot = "p" + std::to_string(i);
    // Each slot holds p(i + 20), the second run's role.
    EXPECT_EQ(ReadFile(game.install.game() / "pmodel" / (slot + ".POS")),
              "p" + std::to_string(i + 20) + ".POS");
    // The backup holds the game's own file, not one of the first run's roles, so the second run
    // kept nothing from the first run's writes.
    EXPECT_EQ(ReadFile(game.install.game() / "QuillterraBackup/pmodel" / (slot + ".POS")),
              "old " + slot + ".POS");
  }
}

}  // namespace
}  // namespace orvanta
