#include "slots/slot_states.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include "host/file_digest.h"
#include "swap/originals.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::ComposedHost;
using testing::FakeInstall;
using testing::ForwardingFileSystem;
using testing::RecordingHost;
using testing::ScopedWorkingDirectory;
using testing::WriteFile;

constexpr const char* kEndings[] = {".POS", ".skc", ".amb", ".bnc", "_300.skc", "_800.skc"};

// Six files of equal length whose bytes are `fill`, with a mark per file.
std::vector<std::string> Model(char fill) {
  std::vector<std::string> files;
  for (int i = 0; i < 6; ++i) files.push_back(std::string(40, fill) + std::to_string(i));
  return files;
}

// Records which files are read, so a test can tell that sizes were looked at first.
class CountingFiles : public ForwardingFileSystem<> {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  std::string ReadFile(const std::string& path) override {
    read.push_back(path);
    return ForwardingFileSystem::ReadFile(path);
  }
  void ReadFileInPieces(const std::string& path,
                        const std::function<bool(std::string_view piece)>& take) override {
    read.push_back(path);
    ForwardingFileSystem::ReadFileInPieces(path, take);
  }
  /// The files read (whole or digested), by name without their folder, sorted; the backup's
  /// lists left out.
  std::vector<std::string> NamesRead() const {
    std::vector<std::string> names;
    for (const std::string& path : read) {
      const std::string name = path.substr(path.find_last_of("\\/") + 1);
      if (name != "kept.lst" && name != "absent.lst") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> read;
};

class SlotStatesTest : public ::testing::Test {
 protected:
  SlotStatesTest()
      : recorded_(install_.program().string()),
        files_(recorded_),
        host_(files_, recorded_, recorded_, recorded_, recorded_),
        cwd_(install_.game()) {}

  void AddRole(const std::string& key, const std::vector<std::string>& files) {
    for (int i = 0; i < 6; ++i) WriteFile(install_.pmodels() / (key + kEndings[i]), files[i]);
  }
  // The slot's files under their names as given (the game's may differ in letter case).
  void SetSlot(const std::string& slot, const std::vector<std::string>& files) {
    for (int i = 0; i < 6; ++i)
      WriteFile(install_.game() / "pmodel" / (slot + kEndings[i]), files[i]);
  }
  // Keeps the first `count` files as the slot's originals, recorded in the kept list as a swap
  // records them.
  void Keep(const std::string& slot, const std::vector<std::string>& files, int count = 6) {
    const std::filesystem::path list = install_.game() / "QuillterraBackup/kept.lst";
    std::string records = std::filesystem::exists(list) ? testing::ReadFile(list)
                                                        : std::string(kKeptListForm) + "\r\n";
    for (int i = 0; i < count; ++i) {
      WriteFile(install_.game() / "QuillterraBackup" / "pmodel" / (slot + kEndings[i]), files[i]);
      ContentDigest digest;
      digest.Add(files[i]);
      records += FormatKeptRecord({"pmodel\\" + slot + kEndings[i], digest.Result()}) + "\r\n";
    }
    WriteFile(list, records);
  }

  FakeInstall install_;
  RecordingHost recorded_;
  CountingFiles files_;
  ComposedHost host_;
  ScopedWorkingDirectory cwd_;
};

TEST_F(SlotStatesTest, RolesOriginalsAndTheUnknownByteForByte) {
  const std::vector<std::string> original = Model('o');
  AddRole("p1", Model('a'));
  AddRole("p2", Model('b'));  // Sizes as p1's, other bytes.
  AddRole("p3", Model('c'));
  AddRole("p4", Model('c'));  // The same files as p3.
  AddRole("p5", original);    // A library role that is a copy of the game's own.
  std::vector<std::string> p1_changed = Model('a');
  p1_changed[4][7] = 'x';

  SetSlot("p0", Model('a'));  // Nothing kept: whatever is there is the original.
  for (const char* slot : {"p1", "p2", "p3", "p4", "p6", "p8"}) Keep(slot, original);
  SetSlot("p1", Model('b'));
  SetSlot("p2", Model('c'));
  SetSlot("p3", p1_changed);
  SetSlot("p4", original);
  // Only the first file of slot 5 was kept; the others count as their own originals.
  WriteFile(install_.game() / "QuillterraBackup/pmodel/p5.POS", original[0]);
  std::vector<std::string> p5 = Model('a');
  p5[0] = original[0];
  SetSlot("p5", p5);
  std::vector<std::string> p6 = original;
  p6[2] = std::string(41, 'o') + "2";  // One file of another size.
  SetSlot("p6", p6);
  // Names in other letter cases.
  const char* const kSlot8Names[] = {"P8.pos", "p8.SKC",     "P8.Amb",
                                     "p8.BNC", "P8_300.SKC", "p8_800.skc"};
  for (int i = 0; i < 6; ++i) WriteFile(install_.game() / "pmodel" / kSlot8Names[i], Model('b')[i]);

  const std::vector<SlotState> states =
      FindSlotStates(host_, {"0", "1", "2", "3", "4", "5", "6", "8", "9"});
  const std::vector<SlotState> expected = {
      {SlotContent::kOriginal, {"p1"}},   {SlotContent::kRole, {"p2"}},
      {SlotContent::kRole, {"p3", "p4"}}, {SlotContent::kUnknown, {}},
      {SlotContent::kOriginal, {"p5"}},   {SlotContent::kOriginal, {}},
      {SlotContent::kUnknown, {}},        {SlotContent::kRole, {"p2"}},
      {SlotContent::kOriginal, {}},  // No files and nothing kept.
  };
  ASSERT_EQ(states.size(), expected.size());
  for (size_t i = 0; i < states.size(); ++i) {
    EXPECT_EQ(states[i].content, expected[i].content) << "slot " << i;
    EXPECT_EQ(states[i].same_roles, expected[i].same_roles) << "slot " << i;
  }
}

TEST_F(SlotStatesTest, ARoleWhoseLibraryLacksFilesIsToldByTheFilesTheLibraryHas) {
  const std::vector<std::string> original = Model('o');
  // p30 lacks its .amb; p31 and p32 have one file each, both found in slot 4's files; p33 has
  // only a file of p1's, which the library holds whole.
  AddRole("p30", Model('a'));
  std::filesystem::remove(install_.pmodels() / "p30.amb");
  WriteFile(install_.pmodels() / "p31.POS", Model('b')[0]);
  WriteFile(install_.pmodels() / "p32.skc", Model('b')[1]);
  AddRole("p1", Model('c'));
  WriteFile(install_.pmodels() / "p33.bnc", Model('c')[3]);
  std::vector<std::string> other_model = Model('a');
  other_model[0][3] = 'x';  // A file the library has, changed.
  std::vector<std::string> other_animation = Model('a');
  other_animation[2][3] = 'x';  // Only the file the library lacks, which cannot be compared.

  for (const char* slot : {"p1", "p2", "p3", "p4", "p5"}) Keep(slot, original);
  SetSlot("p1", Model('a'));
  SetSlot("p2", other_model);
  SetSlot("p3", other_animation);
  SetSlot("p4", Model('b'));
  SetSlot("p5", Model('c'));
  SetSlot("p6", Model('a'));  // Nothing kept: the game's own, whatever it holds.

  const std::vector<SlotState> states = FindSlotStates(host_, {"1", "2", "3", "4", "5", "6"});
  const std::vector<SlotState> expected = {
      {SlotContent::kUnknown, {}, {}, "p30"}, {SlotContent::kUnknown, {}, {}, ""},
      {SlotContent::kUnknown, {}, {}, "p30"}, {SlotContent::kUnknown, {}, {}, ""},
      {SlotContent::kRole, {"p1"}, {}, ""},   {SlotContent::kOriginal, {}, {}, ""},
  };
  ASSERT_EQ(states.size(), expected.size());
  for (size_t i = 0; i < states.size(); ++i) {
    EXPECT_EQ(states[i], expected[i]) << "slot " << i + 1 << ": " << states[i].incomplete_role;
  }
}

TEST_F(SlotStatesTest, FilesRecordedAsAbsentMustBeAbsent) {
  const std::vector<std::string> original = Model('o');
  AddRole("p1", Model('a'));
  // Slot 1: the tool added its two skeleton files; slot 2: they are gone again.
  for (const char* slot : {"p1", "p2"}) Keep(slot, original, /*count=*/4);
  WriteFile(
      install_.game() / "QuillterraBackup/absent.lst",
      "pmodel\\p1_300.skc\r\npmodel\\p1_800.skc\r\nPMODEL\\P2_300.SKC\r\npmodel\\p2_800.skc\r\n");
  SetSlot("p1", Model('a'));
  SetSlot("p2", original);
  std::filesystem::remove(install_.game() / "pmodel/p2_300.skc");
  std::filesystem::remove(install_.game() / "pmodel/p2_800.skc");

  const std::vector<SlotState> states = FindSlotStates(host_, {"1", "2"});
  EXPECT_EQ(states[0], (SlotState{SlotContent::kRole, {"p1"}}));
  EXPECT_EQ(states[1], (SlotState{SlotContent::kOriginal, {}}));
}

TEST_F(SlotStatesTest, SlotZeroIsTheGamesOwnOnlyWithItsNameAndPortrait) {
  const std::vector<std::string> original = Model('o');
  const std::filesystem::path backup = install_.game() / "QuillterraBackup";
  std::string table;
  for (int i = 1; i <= 20; ++i) table += "line " + std::to_string(i) + "\r\n";
  SetSlot("p0", original);
  Keep("p0", original);
  WriteFile(backup / "mgstringtable.ini", table);
  WriteFile(backup / "image/P001.JPG", "the game's portrait");
  const struct {
    const char* label;
    std::string table;
    std::optional<std::string> portrait;
    SlotContent content;
  } kCases[] = {
      {"models, name and portrait the game's", table, "the game's portrait",
       SlotContent::kOriginal},
      {"a role's name in entry 17",
       [&] {
         std::string named = table;
         named.replace(named.find("line 17"), 7, "16 name");
         return named;
       }(),
       "the game's portrait", SlotContent::kUnknown},
      {"another portrait", table, "a role's portrait", SlotContent::kUnknown},
      {"no portrait", table, std::nullopt, SlotContent::kUnknown},
  };
  for (const auto& c : kCases) {
    WriteFile(install_.game() / "mgstringtable.ini", c.table);
    std::filesystem::remove(install_.game() / "image/P001.JPG");
    if (c.portrait) WriteFile(install_.game() / "image/P001.JPG", *c.portrait);
    EXPECT_EQ(FindSlotStates(host_, {"0", "1"})[0].content, c.content) << c.label;
  }
}

TEST_F(SlotStatesTest, BytesAreReadOnlyForFilesOfMatchingSize) {
  for (int i = 0; i < 91; ++i) AddRole("p" + std::to_string(i), Model('a' + i % 20));
  std::vector<std::string> longer = Model('z');
  longer[0] += "!";
  AddRole("p7", longer);  // The only role whose sizes are those of slot 3.
  SetSlot("p3", longer);
  for (int i = 0; i < 20; ++i) {
    if (i != 3) SetSlot("p" + std::to_string(i), {"1", "2", "3", "4", "5", "6"});
  }
  std::vector<std::string> slots;
  for (int i = 0; i < 20; ++i) slots.push_back(std::to_string(i));

  const std::vector<SlotState> states = FindSlotStates(host_, slots);
  EXPECT_EQ(states[3], (SlotState{SlotContent::kOriginal, {"p7"}}));
  // The six files of slot 3 and of p7, nothing else.
  EXPECT_EQ(files_.read.size(), 12u);
  for (const std::string& path : files_.read) {
    EXPECT_TRUE(path.find("p3") != std::string::npos || path.find("p7") != std::string::npos)
        << path;
  }
}

TEST_F(SlotStatesTest, ALibraryOrGameWithoutModelFolderHoldsNoRoles) {
  std::filesystem::remove_all(install_.game() / "pmodel");
  EXPECT_EQ(FindSlotStates(host_, {"0"}), (std::vector<SlotState>{{SlotContent::kOriginal, {}}}));
  Keep("p0", Model('o'));
  EXPECT_EQ(FindSlotStates(host_, {"0"}), (std::vector<SlotState>{{SlotContent::kUnknown, {}}}));
}

// Sets the file, or every file under the folder, as last written `ago` before now, long settled
// (some file systems and runtimes keep whole seconds only).
void Age(const std::filesystem::path& path, std::chrono::minutes ago = std::chrono::minutes(60)) {
  const auto then = std::filesystem::file_time_type::clock::now() - ago;
  if (std::filesystem::is_regular_file(path)) {
    std::filesystem::last_write_time(path, then);
    return;
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
    if (entry.is_regular_file()) std::filesystem::last_write_time(entry.path(), then);
  }
}

std::vector<std::string> SlotFileNames(const std::string& slot) {
  std::vector<std::string> names;
  for (const char* ending : kEndings) names.push_back(slot + ending);
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(SlotStatesTest, ALookAfterAChangeReadsOnlyTheFilesThatChanged) {
  // Every file of the same size, so that only bytes tell them apart and every library file is
  // read by the first look.
  AddRole("p1", Model('a'));
  AddRole("p2", Model('b'));
  AddRole("p3", Model('c'));
  for (const char* slot : {"p1", "p2", "p3"}) Keep(slot, Model('o'));
  SetSlot("p1", Model('o'));
  SetSlot("p2", Model('a'));
  SetSlot("p3", Model('b'));
  Age(install_.program());
  Age(install_.game());
  SeenFiles seen;
  const std::vector<std::string> slots = {"1", "2", "3"};

  EXPECT_EQ(FindSlotStates(host_, slots, seen),
            (std::vector<SlotState>{{SlotContent::kOriginal, {}},
                                    {SlotContent::kRole, {"p1"}},
                                    {SlotContent::kRole, {"p2"}}}));
  files_.read.clear();
  EXPECT_EQ(FindSlotStates(host_, slots, seen)[2], (SlotState{SlotContent::kRole, {"p2"}}));
  EXPECT_EQ(files_.NamesRead(), std::vector<std::string>{});

  // Slot 3 now holds p1 and slot 1 one file of something else, each of the same size.
  SetSlot("p3", Model('a'));
  std::vector<std::string> changed = Model('o');
  changed[5][0] = 'x';
  WriteFile(install_.game() / "pmodel/p1_800.skc", changed[5]);
  for (const std::string& name : SlotFileNames("p3")) {
    Age(install_.game() / "pmodel" / name, std::chrono::minutes(30));
  }
  Age(install_.game() / "pmodel/p1_800.skc", std::chrono::minutes(30));
  files_.read.clear();
  EXPECT_EQ(FindSlotStates(host_, slots, seen),
            (std::vector<SlotState>{{SlotContent::kUnknown, {}},
                                    {SlotContent::kRole, {"p1"}},
                                    {SlotContent::kRole, {"p1"}}}));
  std::vector<std::string> expected = SlotFileNames("p3");
  expected.push_back("p1_800.skc");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files_.NamesRead(), expected);
}

// Files of several pieces, told apart by one byte in a later piece or in the last: what a look
// learns of a library file by reading it against a slot file is what reading it alone gives.
TEST_F(SlotStatesTest, FilesOfManyPiecesDifferingByOneByteAnywhere) {
  std::vector<std::string> p1;
  for (int i = 0; i < 6; ++i) {
    std::string bytes(200'000 + i, '\0');
    for (size_t at = 0; at < bytes.size(); ++at) bytes[at] = static_cast<char>(at * 31 + i);
    p1.push_back(bytes);
  }
  std::vector<std::string> p2 = p1, p3 = p1;
  p2[3].back() ^= 1;
  p3[0][70'000] ^= 1;
  AddRole("p1", p1);
  AddRole("p2", p2);
  AddRole("p3", p3);
  SetSlot("p1", p1);
  SetSlot("p2", p2);
  SetSlot("p3", p3);
  Age(install_.program());
  Age(install_.game());
  const std::vector<std::string> slots = {"1", "2", "3"};
  const std::vector<SlotState> expected = {{SlotContent::kOriginal, {"p1"}},
                                           {SlotContent::kOriginal, {"p2"}},
                                           {SlotContent::kOriginal, {"p3"}}};
  SeenFiles seen;
  EXPECT_EQ(FindSlotStates(host_, slots, seen), expected);
  files_.read.clear();
  EXPECT_EQ(FindSlotStates(host_, slots, seen), expected);
  EXPECT_TRUE(files_.read.empty()) << files_.read.front();

  // Slot 1 now holds p3: read alone, its hash is the one learnt of p3's files.
  SetSlot("p1", p3);
  for (const std::string& name : SlotFileNames("p1")) {
    Age(install_.game() / "pmodel" / name, std::chrono::minutes(30));
  }
  EXPECT_EQ(FindSlotStates(host_, slots, seen)[0], (SlotState{SlotContent::kOriginal, {"p3"}}));
}

TEST_F(SlotStatesTest, WhatLooksKnowIsNotTrustedForFilesJustWrittenOrRewritten) {
  AddRole("p1", Model('a'));
  Keep("p1", Model('o'));
  SetSlot("p1", Model('a'));
  Age(install_.pmodels());
  Age(install_.game() / "QuillterraBackup");
  SeenFiles seen;
  FindSlotStates(host_, {"1"}, seen);
  // Written just now: a second write within the same tick of the file system's clock could
  // leave the listing as it is, so the slot's files are read on every look until they settle.
  for (int look = 0; look < 2; ++look) {
    files_.read.clear();
    EXPECT_EQ(FindSlotStates(host_, {"1"}, seen)[0], (SlotState{SlotContent::kRole, {"p1"}}));
    EXPECT_EQ(files_.NamesRead(), SlotFileNames("p1")) << "look " << look;
  }
#ifndef _WIN32
  // Rewritten with the same size and given back its time of last writing: on Linux the inode's
  // change time, which no program sets back, still tells it apart.
  Age(install_.game());
  FindSlotStates(host_, {"1"}, seen);
  const std::filesystem::path file = install_.game() / "pmodel/p1.POS";
  const auto written = std::filesystem::last_write_time(file);
  WriteFile(file, std::string(40, 'z') + "0");
  std::filesystem::last_write_time(file, written);
  files_.read.clear();
  EXPECT_EQ(FindSlotStates(host_, {"1"}, seen)[0], (SlotState{SlotContent::kUnknown, {}}));
  EXPECT_EQ(files_.NamesRead(), std::vector<std::string>{"p1.POS"});
#endif
}

TEST_F(SlotStatesTest, WhatALookLearntIsKeptForTheNextRunInTheSettingsFile) {
  AddRole("p1", Model('a'));
  AddRole("p2", Model('b'));
  Keep("p1", Model('o'));
  Keep("p2", Model('o'));
  SetSlot("p1", Model('b'));
  SetSlot("p2", Model('o'));
  Age(install_.program());
  Age(install_.game());
  const std::vector<std::string> slots = {"1", "2"};
  const std::vector<SlotState> expected = {{SlotContent::kRole, {"p2"}},
                                           {SlotContent::kOriginal, {}}};
  const std::string file =
      (install_.program().parent_path() / "settings" / kSeenFilesFile).string();
  {
    SeenFiles first_run;
    LoadSeenFiles(host_, file, first_run);  // None yet: nothing is known.
    ASSERT_EQ(FindSlotStates(host_, slots, first_run), expected);
    SaveSeenFiles(host_, file, first_run);  // Its folder is made.
  }

  // A later run reads nothing that stayed as it was, and the file is not written again.
  const std::string saved = testing::ReadFile(file);
  SeenFiles second_run;
  LoadSeenFiles(host_, file, second_run);
  files_.read.clear();
  EXPECT_EQ(FindSlotStates(host_, slots, second_run), expected);
  EXPECT_EQ(files_.NamesRead(), std::vector<std::string>{});
  EXPECT_FALSE(second_run.TakeChanged());

  // A file changed since is read again; so is everything when the file is damaged.
  WriteFile(install_.game() / "pmodel/p1.POS", Model('a')[0]);
  Age(install_.game() / "pmodel/p1.POS", std::chrono::minutes(30));
  SeenFiles third_run;
  LoadSeenFiles(host_, file, third_run);
  files_.read.clear();
  EXPECT_EQ(FindSlotStates(host_, slots, third_run)[0], (SlotState{SlotContent::kUnknown, {}}));
  // Slot 1's changed file, and what of role p1 (whose file it now matches) no run needed before.
  const std::vector<std::string> read = files_.NamesRead();
  EXPECT_NE(std::find(read.begin(), read.end(), "p1.POS"), read.end());
  for (const std::string& name : read) EXPECT_TRUE(name.starts_with("p1")) << name;
  for (const std::string& damaged :
       {saved.substr(0, saved.size() / 2), std::string("orvanta seen files 0\n") + saved,
        std::string("x")}) {
    WriteFile(file, damaged);
    SeenFiles run;
    LoadSeenFiles(host_, file, run);
    files_.read.clear();
    EXPECT_EQ(FindSlotStates(host_, slots, run)[1], expected[1]);
    EXPECT_FALSE(files_.read.empty());
  }
}

}  // namespace
}  // namespace orvanta
