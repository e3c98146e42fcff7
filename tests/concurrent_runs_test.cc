// Two runs of the tool into the same slot at once: one is held between its check of a kept
// original and its copy, the other runs meanwhile. Whatever the second does, the kept original
// stays the game's, the slot ends up holding one role wholly and a restore brings the game back.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "commands/dispatcher.h"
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
using testing::ScopedWorkingDirectory;
using testing::SnapshotFolder;
using testing::WriteFile;

constexpr char kDone[] = "更新成功";
constexpr char kStopped[] = "程序已中断";
// The first run is held before the copy that keeps the original of slot file p0.POS (after the
// check that found none kept), the second before it takes the game folder's lock.
constexpr char kKeptPos[] = "QuillterraBackup\\pmodel\\p0.POS";

struct Game {
  Game() : first(install.program().string()), second(install.program().string()) {
    install.AddRole("p3", /*with_portrait=*/true);
    install.AddRole("p7", /*with_portrait=*/true);
    install.AddSlot("p0");
    std::string table;
    for (int i = 1; i <= 20; ++i) table += "entry " + std::to_string(i) + "\r\n";
    WriteFile(install.game() / "mgstringtable.ini", table);
    WriteFile(install.game() / "image/P001.JPG", "original portrait");
  }

  // The role whose six files slot p0 holds, or "" when it holds no one role wholly.
  std::string SlotRole() const {
    std::string role;
    for (const char* ending : FakeInstall::kModelEndings) {
      const std::string bytes = ReadFile(install.game() / "pmodel" / (std::string("p0") + ending));
      const std::string from = bytes.substr(0, bytes.size() - std::string(ending).size());
      if (bytes != from + ending || (!role.empty() && from != role)) return "";
      role = from;
    }
    return role;
  }

  FakeInstall install;
  HeldRun first;
  HeldRun second;
};

TEST(ConcurrentRunsTest, AKeptOriginalStaysTheGamesWhateverTheOtherRunDoes) {
  enum class Second { kIgnoresTheLock, kGivesUpWaiting, kWaitsThenRuns };
  const struct {
    const char* label;
    Second second;
    const char* first_notice;
    const char* second_notice;
    const char* slot_role;  // The role the slot holds in the end.
  } kCases[] = {
      // Without the lock the second run swaps while the first is held; the first then finds a
      // kept copy it did not make, takes it for another program at work, and stops.
      {"a run that takes no lock", Second::kIgnoresTheLock, kStopped, kDone, "p7"},
      {"a run that stops waiting for the lock", Second::kGivesUpWaiting, kDone, kStopped, "p3"},
      {"a run that waits for the lock", Second::kWaitsThenRuns, kDone, kDone, "p7"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    Game game;
    ScopedWorkingDirectory cwd(game.install.game());
    const auto before = SnapshotFolder(game.install.game());
    Gate first_keeping;
    Gate second_locking;
    game.first.files.before_keeping = &first_keeping;
    game.first.files.kept = kKeptPos;
    game.second.lock.honours_lock = c.second != Second::kIgnoresTheLock;
    if (c.second == Second::kGivesUpWaiting)
      game.second.lock.lock_wait = std::chrono::milliseconds(0);
    if (c.second == Second::kWaitsThenRuns) {
      game.second.lock.before_locking = &second_locking;
      game.second.lock.lock_wait = kGuard;
    }

    std::string first_state;
    std::string second_state;
    std::thread first([&] {
      DispatchPlayerCommand(game.first.host, game.first.notices, first_state, "p3", "0");
    });
    EXPECT_TRUE(first_keeping.WaitUntilReached());
    if (c.second == Second::kWaitsThenRuns) {
      std::thread second([&] {
        DispatchPlayerCommand(game.second.host, game.second.notices, second_state, "p7", "0");
      });
      EXPECT_TRUE(second_locking.WaitUntilReached());
      second_locking.Open();
      first_keeping.Open();
      first.join();
      second.join();
    } else {
      DispatchPlayerCommand(game.second.host, game.second.notices, second_state, "p7", "0");
      first_keeping.Open();
      first.join();
    }

    EXPECT_EQ(game.first.notices.texts, std::vector<std::string>{c.first_notice})
        << ::testing::PrintToString(game.first.notices.log);
    EXPECT_EQ(game.second.notices.texts, std::vector<std::string>{c.second_notice})
        << ::testing::PrintToString(game.second.notices.log);
    if (c.second == Second::kGivesUpWaiting) {
      // Stopped before it touched anything, the game included, and said why.
      ASSERT_EQ(game.second.notices.log.size(), 1u);
      EXPECT_EQ(game.second.notices.log[0].rfind(kFailGameFolderBusy, 0), 0u)
          << game.second.notices.log[0];
      EXPECT_TRUE(game.second.recorded.processes.started.empty());
    }
    EXPECT_EQ(game.SlotRole(), c.slot_role);
    const std::filesystem::path kept = game.install.game() / "QuillterraBackup";
    for (const char* ending : FakeInstall::kModelEndings) {
      EXPECT_EQ(ReadFile(kept / "pmodel" / (std::string("p0") + ending)),
                std::string("old p0") + ending);
    }
    EXPECT_EQ(ReadFile(kept / "image/P001.JPG"), "original portrait");

    std::string state;
    DispatchPlayerCommand(game.second.host, game.second.notices, state, "hfyb", "0");
    EXPECT_EQ(game.second.notices.texts.back(), kDone);
    EXPECT_EQ(Differences(before, SnapshotFolder(game.install.game(), "QuillterraBackup")),
              std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace orvanta
