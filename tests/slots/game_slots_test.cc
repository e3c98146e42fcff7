/*
 * ListGameSlots must give slot numbers taken from the names of files in the game's PMODEL folder.
 * With no folder, or an empty one, it falls back to "0" to "19". The numbers are kept as written
 * and listed in numeric order.
 */
#include "slots/game_slots.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::RecordingHost;
using testing::ScopedWorkingDirectory;
using testing::TempFolder;
using testing::WriteFile;

TEST(ListGameSlotsTest, NumbersOfTheSlotModelFilesInNumericOrder) {
  TempFolder game;
  // The folder is looked for under the working directory, not under the host's program path.
  ScopedWorkingDirectory working_directory(game.path());
  RecordingHost host("/opt/orvanta");
  std::vector<std::string> default_slots;
  for (int i = 0; i < 20; ++i) default_slots.push_back(std::to_string(i));
  EXPECT_EQ(ListGameSlots(host), default_slots);  // No model folder.
  std::filesystem::create_directory(game / "PMODEL");
  EXPECT_EQ(ListGameSlots(host), default_slots);  // An empty one.
  // Rejected here: other endings, non-digits after p, no digits, a first letter other than p, and
  // a trailing ".bak". Letter case of the p and of .POS is ignored.
  for (const char* name : {"p10.POS", "p2.pos", "P02.POS", "p0.POS", "P0.pos", "p1.bnc", "p1x.POS",
                           "pa.POS", "p.POS", "x3.POS", "p3.POS.bak"}) {
    WriteFile(game / "PMODEL" / name, "");
  }
  std::filesystem::create_directory(game / "PMODEL" / "p7.POS");  // A folder is no slot.
  // "p0.POS" and "P0.pos" give one "0", while "P02.POS" keeps its "02" beside "2".
  EXPECT_EQ(ListGameSlots(host), (std::vector<std::string>{"0", "2", "02", "10"}));
}

}  // namespace
}  // namespace orvanta
