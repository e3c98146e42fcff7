// Game files that carry Windows' own marks (hidden, system, read-only), under Wine in CI.

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <utility>
#include <vector>

#include "commands/dispatcher.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::Differences;
using testing::FakeInstall;
using testing::RecordingHost;
using testing::RecordingNotices;
using testing::ScopedWorkingDirectory;
using testing::SnapshotFolder;
using testing::WriteFile;

// Only these three bits are compared, so any other attribute bit a file carries does not affect
// the equality checks below.
constexpr DWORD kMarks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;

// The game files whose marks the tests set and compare.
const char* const kMarkedFiles[] = {"pmodel/p0.POS", "pmodel/p3.POS", "mgstringtable.ini",
                                    "image/P001.JPG"};

DWORD MarksOf(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.wstring().c_str());
  // A missing file keeps INVALID_FILE_ATTRIBUTES unmasked: masking its all-ones value would read
  // as hidden, system and read-only at once, and a missing file would pass for a marked one.
  return attributes == INVALID_FILE_ATTRIBUTES ? attributes : attributes & kMarks;
}

// A game with slots p0 and p3, a string table and a portrait, and roles p7 (with a portrait)
// and p25 (without).
struct MarkedGame {
  // install is declared first, so it is built before host and cwd read its folders. cwd keeps the
  // working directory in the game folder for the object's lifetime.
  MarkedGame() : host(install.program().string()), cwd(install.game()) {
    install.AddRole("p7", /*with_portrait=*/true);
    install.AddRole("p25");
    install.AddSlot("p0");
    install.AddSlot("p3");
    std::string table;
    for (int i = 1; i <= 20; ++i) table += "line " + std::to_string(i) + "\r\n";
    WriteFile(install.game() / "mgstringtable.ini", table);
    WriteFile(install.game() / "image/P001.JPG", "the game's portrait");
  }
  // Each of the four files gets exactly these attributes, replacing whatever it had. A failing
  // ASSERT ends only this helper, so the test itself carries on after the recorded failure.
  void Mark(DWORD marks) {
    for (const char* file : kMarkedFiles) {
      ASSERT_TRUE(SetFileAttributesW((install.game() / file).wstring().c_str(), marks)) << file;
    }
  }
  std::map<std::string, DWORD> Marks() const {
    std::map<std::string, DWORD> marks;
    for (const char* file : kMarkedFiles) marks[file] = MarksOf(install.game() / file);
    return marks;
  }
  // "--restore-all" is not a player command and goes to RestoreAll. Every other command goes
  // through the dispatcher, which is handed the same state string on each call.
  CommandResult Run(const std::string& command, const std::string& argument) {
    if (command == "--restore-all") return RestoreAll(host, notices);
    return DispatchPlayerCommand(host, notices, state, command, argument);
  }

  FakeInstall install;
  RecordingHost host;
  RecordingNotices notices;
  ScopedWorkingDirectory cwd;
  // Carried from one Run to the next, so the later commands of a run see what the earlier ones
  // left.
  std::string state;
};

TEST(FileAttributesTest, HiddenAndSystemFilesAreKeptAndComeBackWithTheirMarks) {
  const std::pair<const char*, DWORD> kMarkCases[] = {
      {"hidden", FILE_ATTRIBUTE_HIDDEN},
      {"system", FILE_ATTRIBUTE_SYSTEM},
      {"hidden and system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
  };
  const struct {
    const char* label;
    std::vector<std::pair<std::string, std::string>> commands;
  } kRuns[] = {
      {"slot 3", {{"p25", "3"}, {"hfyb", "3"}}},
      {"slot 0, a role with a portrait", {{"p7", "0"}, {"hfyb", "0"}}},
      // The portrait is deleted, then made again from its kept copy.
      {"slot 0, a role without a portrait", {{"p25", "0"}, {"hfyb", "0"}}},
      {"slots 0 and 3, everything back", {{"p25", "0"}, {"p7", "3"}, {"--restore-all", ""}}},
  };
  // There are three mark cases by four runs, twelve in all. Each gets a new MarkedGame, so no
  // marks, files or state pass from one combination to the next.
  for (const auto& [mark_label, marks] : kMarkCases) {
    for (const auto& run : kRuns) {
      const std::string label = std::string(mark_label) + ", " + run.label;
      MarkedGame game;
      game.Mark(marks);
      const auto before = SnapshotFolder(game.install.game());
      const auto marks_before = game.Marks();

      for (const auto& [command, argument] : run.commands) {
        const CommandResult result = game.Run(command, argument);
        EXPECT_TRUE(result.ok()) << label << ", " << command << ": " << result.reason;
      }
      // The ASSERT comes first so back() is never called on an empty list. The last notice must be
      // the success text, whichever command came last.
      ASSERT_FALSE(game.notices.texts.empty()) << label;
      EXPECT_EQ(game.notices.texts.back(), "更新成功") << label;
      EXPECT_EQ(Differences(before, SnapshotFolder(game.install.game(), "QuillterraBackup")),
                std::vector<std::string>{})
          << label;
      // Marks must also match for the third run, where P001.JPG is deleted and then made again.
      EXPECT_EQ(game.Marks(), marks_before) << label;
    }
  }
}

TEST(FileAttributesTest, AReadOnlySlotFileRefusesTheSwapBeforeAnythingChanges) {
  MarkedGame game;
  ASSERT_TRUE(SetFileAttributesW((game.install.game() / "pmodel/p3.POS").wstring().c_str(),
                                 FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  const auto before = SnapshotFolder(game.install.game());

  const CommandResult result = game.Run("p25", "3");

  // The refusal names the file relative to the game folder, with a backslash.
  EXPECT_EQ(result.reason, "目标文件为只读：pmodel\\p3.POS");
  // No game was stopped, which shows the refusal came before that step.
  EXPECT_EQ(game.host.processes.games_stopped, 0);
  EXPECT_EQ(Differences(before, SnapshotFolder(game.install.game(), "QuillterraBackup")),
            std::vector<std::string>{});
  // Clears the read-only mark again, so the file is no longer read-only when the test's folders
  // are torn down.
  SetFileAttributesW((game.install.game() / "pmodel/p3.POS").wstring().c_str(),
                     FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace orvanta
