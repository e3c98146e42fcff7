// What every host's services promise, run against the platform's own host: the Linux host in the
// Linux build, the Win32 host under Wine, grouped by interface. Platform-only behaviour (the game's
// processes, the Windows-only services, wide and long paths) is tested beside each host.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>

#include "commands/dispatcher.h"
#include "host/failure_texts.h"
#include "host/host_services.h"
#include "host/real_path.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::Differences;
using testing::FakeInstall;
using testing::ListFolder;
using testing::MakeReadOnly;
using testing::RandomTable;
using testing::ReadFile;
using testing::RecordingHost;
using testing::RecordingNotices;
using testing::RewrittenPlainly;
using testing::ScopedWorkingDirectory;
using testing::SnapshotFolder;
using testing::TempFolder;
using testing::WriteFile;

constexpr std::chrono::milliseconds kNoWait{0};
constexpr char kLockFile[] = "QuillterraBackup\\orvanta.lock";

class HostContractTest : public ::testing::Test {
 protected:
  HostContractTest() : host_(folder_.path().string()), cwd_(folder_.path()) {}

  TempFolder folder_;
  RecordingHost host_;
  ScopedWorkingDirectory cwd_;
};

// StringTable: entries read, rewritten in one pass and compared, in code page 936, whatever the
// tables' line ends.
class StringTableContractTest : public HostContractTest {};

TEST_F(StringTableContractTest, TextEntriesSplitAtEveryLineEndAndDecodeCodePage936) {
  const struct {
    std::string content;
    std::vector<std::string> texts;
  } kCases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\nb\rc\r\n", {"a", "b", "c"}},
      {"\n", {""}},
      {"\r\r\n", {"", ""}},
      {"\xc1\xf7\xd0\xc7 \x80", {"流星 €"}},
      // Bytes that are not GBK read as U+FFFD, one for each, and the rest still decodes.
      {"\xc1\xf7\xd0\xc7 \x81\n", {"流星 \xEF\xBF\xBD"}},
      {"\xc1\xf7\x81\x20\xd0\xc7 \x81", {"流\xEF\xBF\xBD 星 \xEF\xBF\xBD"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.content);
    WriteFile(folder_ / "table.ini", c.content);
    // Each entry read alone, in a pass that stops after it, until the first one the file lacks.
    std::vector<std::string> texts;
    std::string bytes_back;
    for (std::size_t i = 0; i <= c.texts.size(); ++i) {
      const std::optional<TextEntry> entry =
          host_.ReadTextEntry(i == 0 ? "TABLE.INI" : "table.ini", i);
      if (!entry) break;
      texts.push_back(entry->text);
      ASSERT_TRUE(entry->original_bytes.has_value()) << i;
      bytes_back += *entry->original_bytes;
    }
    EXPECT_EQ(texts, c.texts);
    std::string without_ends = c.content;
    std::erase_if(without_ends, [](char ch) { return ch == '\r' || ch == '\n'; });
    EXPECT_EQ(bytes_back, without_ends);
  }
  for (const char* path : {"missing.ini", "."}) {
    EXPECT_THROW(host_.ReadTextEntry(path, 0), OperationError) << path;
    EXPECT_THROW(host_.SameTextEntriesExcept(path, "table.ini", 0), OperationError) << path;
  }
}

TEST_F(StringTableContractTest, RewrittenEntryIsCodePage936AndEveryOtherLineKeepsItsBytes) {
  WriteFile(folder_ / "table.ini", "a\n\x81\x20kept\rc");
  host_.RewriteTextEntry("table.ini", 0, TextEntry::FromText("16 孟星魂"));
  EXPECT_EQ(ReadFile(folder_ / "table.ini"),
            "16 \xc3\xcf\xd0\xc7\xbb\xea\r\n\x81\x20kept\r\nc\r\n");
  host_.RewriteTextEntry("table.ini", 2, TextEntry::FromText("€"));
  host_.RewriteTextEntry("table.ini", 0, TextEntry{"ignored", "\xff raw"});  // Bytes as given.
  const std::string kAfter = "\xff raw\r\n\x81\x20kept\r\n\x80\r\n";
  EXPECT_EQ(ReadFile(folder_ / "table.ini"), kAfter);
  // Text the code page cannot hold (À would become A without asking), an entry the file lacks,
  // a missing or read-only file: refused, the file as it was and nothing left beside it.
  for (const char* text : {"emoji 😀", "À", "\xff not UTF-8"}) {
    EXPECT_THROW(host_.RewriteTextEntry("table.ini", 1, TextEntry::FromText(text)), OperationError)
        << text;
  }
  EXPECT_THROW(host_.RewriteTextEntry("table.ini", 3, TextEntry::FromText("x")), OperationError);
  EXPECT_THROW(host_.RewriteTextEntry("missing.ini", 0, TextEntry::FromText("x")), OperationError);
  WriteFile(folder_ / "locked.ini", "a\r\n");
  MakeReadOnly(folder_ / "locked.ini");
  EXPECT_THROW(host_.RewriteTextEntry("locked.ini", 0, TextEntry::FromText("x")), OperationError);
  EXPECT_EQ(ListFolder(folder_.path()), (std::vector<std::string>{"locked.ini", "table.ini"}));
  EXPECT_EQ(ReadFile(folder_ / "table.ini"), kAfter);
  EXPECT_EQ(ReadFile(folder_ / "locked.ini"), "a\r\n");
}

// Entry 17 rewritten in tables of every kind of line end: byte for byte what splitting the whole
// file into lines gives; a table without entry 17 is refused and stays as it was.
TEST_F(StringTableContractTest, RewriteOfEntry17GivesWhatSplittingTheWholeTableGives) {
  constexpr std::size_t kEntry17 = 16;
  const std::string kNew = "16 \xb0\xa2\xbf\xa8\xc0\xf6";
  auto lines = [](int count, const char* end) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + end;
    return text;
  };
  // After entry 17 ("entry\r\n"), as many bytes as end the hosts' read buffers of 64 KiB; what
  // follows them straddles the buffer's edge.
  const std::string kFiller(65536 - 1 - 7 - lines(16, "\r\n").size(), 'x');
  const struct {
    const char* label;
    std::string table;
  } kCases[] = {
      {"CR LF", lines(40, "\r\n")},
      {"LF", lines(40, "\n")},
      {"CR", lines(40, "\r")},
      {"mixed", lines(10, "\n") + lines(10, "\r") + lines(10, "\r\n") + "\r\r\n\n\n\r"},
      {"no line end at the end", lines(30, "\r\n") + "last"},
      {"a lone CR at the end", lines(30, "\r\n") + "last\r"},
      {"entry 17 the last line", lines(16, "\r\n") + "entry 17\r\n"},
      {"entry 17 the last line, without an end", lines(16, "\n") + "entry 17"},
      {"entry 17 the last line, ending with CR", lines(16, "\r\n") + "entry 17\r"},
      {"entry 17 empty and last", lines(16, "\r\n") + "\r\n"},
      {"CR LF across the buffer's edge", lines(16, "\r\n") + "entry\r\n" + kFiller + "\r\nz\n"},
      {"a lone CR at the buffer's edge", lines(16, "\r\n") + "entry\r\n" + kFiller + "\rz\r\n"},
      {"an LF at the buffer's edge", lines(16, "\r\n") + "entry\r\n" + kFiller + "xy\nz"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    WriteFile(folder_ / "table.ini", c.table);
    host_.RewriteTextEntry("table.ini", kEntry17, TextEntry{"", kNew});
    EXPECT_EQ(ReadFile(folder_ / "table.ini"), RewrittenPlainly(c.table, kEntry17, kNew));
  }
  // Tables made at random, entry 17 and others.
  std::mt19937 random(2026);  // Fixed: the same tables on every run and platform.
  for (int round = 0; round < 60; ++round) {
    const std::string table = RandomTable(random, round % 5 == 0 ? 3000 : 40);
    const std::size_t index = round % 4 == 0 ? random() % 20 : kEntry17;
    SCOPED_TRACE(::testing::Message() << "round " << round << ", entry " << index);
    WriteFile(folder_ / "table.ini", table);
    const std::optional<std::string> expected = RewrittenPlainly(table, index, kNew);
    try {
      host_.RewriteTextEntry("table.ini", index, TextEntry{"", kNew});
      EXPECT_TRUE(expected.has_value()) << "a table without the entry was rewritten";
    } catch (const OperationError& failure) {
      EXPECT_FALSE(expected.has_value()) << failure.what();
    }
    EXPECT_EQ(ReadFile(folder_ / "table.ini"), expected.value_or(table));
  }
  // Fewer than 17 lines, the last with an end or without.
  for (const std::string& table : {std::string(), lines(16, "\r\n"), lines(15, "\n") + "last",
                                   lines(15, "\r\n") + "\r", std::string(16, '\n')}) {
    SCOPED_TRACE(table);
    WriteFile(folder_ / "table.ini", table);
    try {
      host_.RewriteTextEntry("table.ini", kEntry17, TextEntry{"", kNew});
      ADD_FAILURE() << "rewritten without entry 17";
    } catch (const OperationError& failure) {
      EXPECT_EQ(failure.what_failed(), kFailTooFewLines);
      EXPECT_EQ(failure.path(), "table.ini");
    }
    EXPECT_EQ(ReadFile(folder_ / "table.ini"), table);
  }
  EXPECT_EQ(ListFolder(folder_.path()), std::vector<std::string>{"table.ini"});
}

TEST_F(StringTableContractTest, TablesAreComparedLineByLineButForOneEntry) {
  // Longer than the hosts' read buffers of 64 KiB, so that lines and line ends straddle them.
  const std::string kLong(70000, 'x');
  const struct {
    const char* label;
    std::string table;
    std::string other;
    bool same;
  } kCases[] = {
      {"the same bytes", "a\r\nb\r\nc\r\n", "a\r\nb\r\nc\r\n", true},
      {"only entry 1 differs", "a\r\nb\r\nc\r\n", "a\r\nnew name\r\nc\r\n", true},
      {"only the line ends differ", "a\r\nb\r\nc\r\n", "a\nb\rc", true},
      {"entry 1 missing from both", "a", "a\n", true},
      {"another entry differs", "a\r\nb\r\nc\r\n", "a\r\nb\r\nC\r\n", false},
      {"one more entry", "a\r\nb\r\nc\r\n", "a\r\nb\r\nc\r\nd\r\n", false},
      {"one more empty entry", "a\r\nb\r\nc\r\n", "a\r\nb\r\nc\r\n\r\n", false},
      {"an entry split in two", "a\r\nb\r\nc d\r\n", "a\r\nb\r\nc\r\nd\r\n", false},
      {"long entries the same", kLong + "\r\nb\r\n" + kLong, kLong + "\nother\n" + kLong + "\n",
       true},
      {"a long entry differs at its end", kLong + "y\r\nb", kLong + "z\r\nb", false},
      {"a long entry 1 differs", "a\r\n" + kLong + "\r\nc", "a\n" + kLong + "y\nc", true},
      {"empty", "", "", true},
  };
  for (const auto& c : kCases) {
    WriteFile(folder_ / "table.ini", c.table);
    WriteFile(folder_ / "other.ini", c.other);
    EXPECT_EQ(host_.SameTextEntriesExcept("table.ini", "OTHER.ini", 1), c.same) << c.label;
    EXPECT_EQ(host_.SameTextEntriesExcept("other.ini", "table.ini", 1), c.same) << c.label;
  }
  EXPECT_THROW(host_.SameTextEntriesExcept("table.ini", "missing.ini", 1), OperationError);
  EXPECT_THROW(host_.SameTextEntriesExcept("missing.ini", "table.ini", 1), OperationError);
}

// The lines of a table read whole, as a model of the streamed reads: CR LF, LF and CR each end a
// line, and bytes after the last end make one more line.
std::vector<std::string> LinesOf(const std::string& table) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i] != '\r' && table[i] != '\n') {
      line += table[i];
      continue;
    }
    lines.push_back(std::move(line));
    line.clear();
    if (table[i] == '\r' && i + 1 < table.size() && table[i + 1] == '\n') ++i;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// The streamed reads agree with reading whole tables on tables made at random: lines of every
// end, long lines across the read buffers, and small differences.
TEST_F(StringTableContractTest, StreamedReadsAgreeWithReadingTablesWhole) {
  std::mt19937 random(20181802);  // Fixed: the same tables on every run and platform.
  auto pick = [&](int below) { return static_cast<int>(random() % below); };
  auto make_line = [&] {
    const int length = pick(10) == 0 ? 65530 + pick(12) : pick(6);
    return std::string(length, "ab"[pick(2)]);
  };
  const char* const kEnds[] = {"\r\n", "\n", "\r"};
  for (int round = 0; round < 150; ++round) {
    std::vector<std::string> lines(pick(8));
    for (std::string& line : lines) line = make_line();
    std::vector<std::string> other_lines = lines;
    const std::size_t index = pick(4);
    switch (pick(5)) {
      case 0:  // One line changed, maybe the entry itself.
        if (!other_lines.empty()) other_lines[pick(static_cast<int>(other_lines.size()))] += "c";
        break;
      case 1:  // One more line.
        other_lines.push_back(pick(2) ? make_line() : "");
        break;
      case 2:  // One line fewer.
        if (!other_lines.empty()) other_lines.pop_back();
        break;
      default:  // The same lines; only their ends differ.
        break;
    }
    auto join = [&](const std::vector<std::string>& parts) {
      std::string text;
      for (std::size_t i = 0; i < parts.size(); ++i) {
        // The last line without an end now and then, where that keeps it a line.
        const bool ended = i + 1 < parts.size() || parts[i].empty() || pick(3) != 0;
        text += parts[i] + (ended ? kEnds[pick(3)] : "");
      }
      return text;
    };
    const std::string table = join(lines);
    const std::string other = join(other_lines);
    WriteFile(folder_ / "table.ini", table);
    WriteFile(folder_ / "other.ini", other);
    SCOPED_TRACE(::testing::Message() << "round " << round << ", entry " << index);
    const std::vector<std::string> whole = LinesOf(table);
    const std::vector<std::string> other_whole = LinesOf(other);
    bool same = whole.size() == other_whole.size();
    for (std::size_t i = 0; same && i < whole.size(); ++i)
      same = i == index || whole[i] == other_whole[i];
    EXPECT_EQ(host_.SameTextEntriesExcept("table.ini", "other.ini", index), same);
    const std::optional<TextEntry> entry = host_.ReadTextEntry("other.ini", index);
    ASSERT_EQ(entry.has_value(), index < other_whole.size());
    if (entry) EXPECT_EQ(entry->original_bytes, other_whole[index]);
  }
}

// FileSystem: a file copied only where none is, and the temporary files of killed runs removed
// only under the lock.
class FileSystemContractTest : public HostContractTest {};

TEST_F(FileSystemContractTest, CopyIfAbsentNeverReplacesAFile) {
  WriteFile(folder_ / "source.bin", "new");
  WriteFile(folder_ / "kept/taken.POS", "kept first");
  std::filesystem::create_directories(folder_ / "kept/folder.POS");

  EXPECT_TRUE(host_.CopyFileIfAbsent("SOURCE.bin", "kept\\new.POS"));
  EXPECT_FALSE(host_.CopyFileIfAbsent("source.bin", "kept\\taken.POS"));
  // A file there is enough: the source is not even read.
  EXPECT_FALSE(host_.CopyFileIfAbsent("missing.bin", "kept\\taken.POS"));
  for (const char* destination : {"kept\\folder.POS", "nofolder\\new.POS"}) {
    EXPECT_THROW(host_.CopyFileIfAbsent("source.bin", destination), OperationError) << destination;
  }
  EXPECT_THROW(host_.CopyFileIfAbsent("missing.bin", "kept\\other.POS"), OperationError);

  EXPECT_EQ(ReadFile(folder_ / "kept/new.POS"), "new");
  EXPECT_EQ(ReadFile(folder_ / "kept/taken.POS"), "kept first");
  EXPECT_EQ(ListFolder(folder_ / "kept"),
            (std::vector<std::string>{"folder.POS", "new.POS", "taken.POS"}));
}

TEST_F(FileSystemContractTest, TemporaryFilesThatKilledRunsLeftGoWhileTheFolderIsLocked) {
  WriteFile(folder_ / "source.bin", "new");
  WriteFile(folder_ / "table.ini", std::string(20, '\n'));
  WriteFile(folder_ / "image/P001.JPG", "old");
  WriteFile(folder_ / "image/P002.JPG", "old");
  // Left by runs that were killed: this version's names, and the one name of earlier versions.
  const char* const kLeft[] = {"pmodel/.p0.POS.orvanta-tmp", "pmodel/.p0.POS.4242.00ff.orvanta-tmp",
                               ".table.ini.17.abcdef.orvanta-tmp", "image/.P001.JPG.orvanta-tmp",
                               "image/.P002.JPG.99.1.orvanta-tmp"};
  for (const char* left : kLeft) WriteFile(folder_ / left, "half of an interrupted write");
  WriteFile(folder_ / "image/.P003.JPG.5.5.orvanta-tmp", "of a file not written now");

  // Without the lock another run may be writing them: they stay.
  host_.WriteFile("image\\P001.JPG", "new");
  for (const char* left : kLeft) EXPECT_TRUE(std::filesystem::exists(folder_ / left)) << left;

  const std::unique_ptr<GameFolderLock> lock = host_.LockGameFolder(kLockFile, kNoWait);
  host_.CopyFile("source.bin", "pmodel\\p0.POS");
  host_.RewriteTextEntry("table.ini", 16, TextEntry::FromText("16 x"));
  host_.WriteFile("image\\P001.JPG", "new");
  host_.DeleteFile("image\\P002.JPG");
  EXPECT_EQ(ListFolder(folder_ / "pmodel"), std::vector<std::string>{"p0.POS"});
  EXPECT_EQ(ListFolder(folder_ / "image"),
            (std::vector<std::string>{".P003.JPG.5.5.orvanta-tmp", "P001.JPG"}));
  EXPECT_EQ(
      ListFolder(folder_.path()),
      (std::vector<std::string>{"QuillterraBackup", "image", "pmodel", "source.bin", "table.ini"}));
}

TEST_F(FileSystemContractTest, EveryLeftoverTemporaryFileOfAFolderGoesWhileTheFolderIsLocked) {
  // Left by killed runs, each for a file that no command may write again soon: this version's
  // names, and the one name of earlier versions.
  const char* const kLeft[] = {
      ".mgstringtable.ini.17.00000000000000ab.orvanta-tmp",
      "pmodel/.p0.POS.4242.0123456789abcdef.orvanta-tmp",
      "pmodel/.p7_800.skc.orvanta-tmp",
  };
  // Names that only look like them, a folder named like one, and a leftover of a folder that was
  // not named.
  const char* const kKept[] = {
      "pmodel/p0.POS.orvanta-tmp",      "pmodel/.orvanta-tmp", "pmodel/.p1.POS.1.2.orvanta-tmp.bak",
      "pmodel/.p2.POS.1.2.ORVANTA-TMP", "pmodel/p3.POS",       "image/.P001.JPG.5.5.orvanta-tmp",
  };
  for (const char* left : kLeft) WriteFile(folder_ / left, "half of an interrupted write");
  for (const char* kept : kKept) WriteFile(folder_ / kept, "not ours to remove");
  std::filesystem::create_directories(folder_ / "pmodel/.p4.POS.1.2.orvanta-tmp");

  // Without the lock another run may be writing them: everything stays.
  host_.RemoveLeftoverTemporaryFiles("");
  host_.RemoveLeftoverTemporaryFiles("pmodel");
  for (const char* left : kLeft) EXPECT_TRUE(std::filesystem::exists(folder_ / left)) << left;

  const std::unique_ptr<GameFolderLock> lock = host_.LockGameFolder(kLockFile, kNoWait);
  // A folder that is missing or is a file is no failure.
  for (const char* folder : {"", "PMODEL", "missing", "pmodel\\p3.POS", "QuillterraBackup"}) {
    host_.RemoveLeftoverTemporaryFiles(folder);
  }
  for (const char* left : kLeft) EXPECT_FALSE(std::filesystem::exists(folder_ / left)) << left;
  for (const char* kept : kKept) EXPECT_EQ(ReadFile(folder_ / kept), "not ours to remove") << kept;
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "pmodel/.p4.POS.1.2.orvanta-tmp"));
  EXPECT_EQ(ListFolder(folder_ / "QuillterraBackup"), std::vector<std::string>{"orvanta.lock"});
}

// Installation: the game folder's lock, which excludes every other host, whatever its platform.
class InstallationContractTest : public HostContractTest {};

TEST_F(InstallationContractTest, TheGameFolderIsLockedByOneHostAtATime) {
  RecordingHost other(folder_.path().string());
  {
    const std::unique_ptr<GameFolderLock> lock = host_.LockGameFolder(kLockFile, kNoWait);
    EXPECT_EQ(ListFolder(folder_ / "QuillterraBackup"), std::vector<std::string>{"orvanta.lock"});
    try {
      other.LockGameFolder(kLockFile, std::chrono::milliseconds(50));
      ADD_FAILURE() << "a second host took the lock";
    } catch (const OperationError& failure) {
      EXPECT_EQ(failure.what_failed(), kFailGameFolderBusy);
      EXPECT_EQ(failure.path(), kLockFile);
    }
  }
  // Released with the lock object, and taken again; a read-only lock file still locks.
  MakeReadOnly(folder_ / "QuillterraBackup/orvanta.lock");
  EXPECT_NE(other.LockGameFolder(kLockFile, kNoWait), nullptr);

  // A file where the lock's folder belongs: the lock cannot be taken.
  TempFolder elsewhere;
  WriteFile(elsewhere / "QuillterraBackup", "in the way");
  ScopedWorkingDirectory cwd(elsewhere.path());
  try {
    host_.LockGameFolder(kLockFile, kNoWait);
    ADD_FAILURE() << "locked without its folder";
  } catch (const OperationError& failure) {
    EXPECT_EQ(failure.what_failed(), kFailCannotCreateFolder);
  }
}

TEST_F(InstallationContractTest, APlayersGameFolderMayLieAboveTheOneBefore) {
  std::filesystem::create_directories(folder_ / "a");
  std::filesystem::create_directories(folder_ / "b");
  ScopedWorkingDirectory cwd(folder_ / "a");
  host_.ChangeGameFolder("..\\b");  // As "--game ../b" names it: not a path in a game folder.
  EXPECT_TRUE(std::filesystem::equivalent(host_.GameFolder(), folder_ / "b"));
}

// The game folder is another program's, and what is in it is not to be trusted: a game path never
// leads out of it, and a game file that is a link is neither read nor written through.
class GameFolderWallContractTest : public HostContractTest {};

TEST_F(GameFolderWallContractTest, AGamePathOutOfTheGameFolderIsRefusedBeforeAnyFileCall) {
  WriteFile(folder_ / "x", "outside the game");
  WriteFile(folder_ / "game/pmodel/p3.POS", "the game's");
  WriteFile(folder_ / "game/table.ini", std::string(20, '\n'));
  ScopedWorkingDirectory cwd(folder_ / "game");
  const auto before = SnapshotFolder(folder_.path());
  const std::function<void(const std::string&)> kOperations[] = {
      [&](const std::string& path) { host_.Inspect(path); },
      [&](const std::string& path) { host_.FileExists(path); },
      [&](const std::string& path) { host_.ReadFile(path); },
      [&](const std::string& path) { DigestFile(host_, path); },
      [&](const std::string& path) { host_.WriteFile(path, "written"); },
      [&](const std::string& path) { host_.DeleteFile(path); },
      [&](const std::string& path) { host_.CopyFile("pmodel\\p3.POS", path); },
      [&](const std::string& path) { host_.CopyFile(path, "pmodel\\p4.POS"); },
      [&](const std::string& path) { host_.CopyFileIfAbsent("pmodel\\p3.POS", path); },
      [&](const std::string& path) {
        host_.StageCopies({{"pmodel\\p3.POS", path}});
      },
      [&](const std::string& path) { host_.CreateFolder(path); },
      [&](const std::string& path) { host_.ListFolder(path); },
      [&](const std::string& path) { host_.ReadTextEntry(path, 0); },
      [&](const std::string& path) { host_.RewriteTextEntry(path, 0, TextEntry::FromText("x")); },
      [&](const std::string& path) { host_.SameTextEntriesExcept("table.ini", path, 0); },
  };
  testing::ExpectEachRefusedAsOutsideTheGame(
      {std::begin(kOperations), std::end(kOperations)},
      {"..\\x", "../x", "pmodel\\..\\..\\x", "pmodel\\..\\p3.POS"});
  EXPECT_EQ(Differences(before, SnapshotFolder(folder_.path())), std::vector<std::string>{});
  // An absolute path is the player's own, ".." and all.
  EXPECT_EQ(host_.ReadFile((folder_ / "game").string() + "\\..\\x"), "outside the game");
}

// A link made by the test where the platform lets it make one.
bool MakeFileLink(const std::filesystem::path& target, const std::filesystem::path& link) {
  std::error_code error;
  std::filesystem::remove(link, error);
  std::filesystem::create_symlink(target, link, error);
  return !error && std::filesystem::is_symlink(link);
}

TEST(GameFileLinkContractTest, AGameFileThatIsALinkIsNeitherKeptNorReplacedNorPutBack) {
  const struct {
    const char* label;
    const char* linked;  // The game file the test makes a link.
    const char* named;   // As the reason names it.
    std::optional<std::pair<const char*, const char*>> earlier;  // A swap before the link.
    std::pair<const char*, const char*> command;
  } kCases[] = {
      {"a slot file, a swap", "pmodel/p3.POS", "pmodel\\p3.POS", std::nullopt, {"p7", "3"}},
      {"the string table, a swap",
       "mgstringtable.ini",
       "mgstringtable.ini",
       std::nullopt,
       {"p7", "0"}},
      {"the portrait, a swap", "image/P001.JPG", "image\\P001.JPG", std::nullopt, {"p7", "0"}},
      {"a slot file, a restore", "pmodel/p3.POS", "pmodel\\p3.POS", {{"p7", "3"}}, {"hfyb", "3"}},
      {"the string table, a restore",
       "mgstringtable.ini",
       "mgstringtable.ini",
       {{"p7", "0"}},
       {"hfyb", "0"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    FakeInstall install;
    install.AddRole("p7", /*with_portrait=*/true);
    install.AddSlot("p0");
    install.AddSlot("p3");
    WriteFile(install.game() / "mgstringtable.ini", std::string(20, '\n'));
    WriteFile(install.game() / "image/P001.JPG", "the game's portrait");
    RecordingHost host(install.program().string());
    RecordingNotices notices;
    std::string state;
    ScopedWorkingDirectory cwd(install.game());
    if (c.earlier) {
      ASSERT_TRUE(
          DispatchPlayerCommand(host, notices, state, c.earlier->first, c.earlier->second).ok());
    }
    // A private file of the player's, outside the game.
    TempFolder outside;
    WriteFile(outside / "id_rsa", "private key");
    std::filesystem::permissions(outside / "id_rsa", std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_write);
    if (!MakeFileLink(outside / "id_rsa", install.game() / c.linked)) {
      GTEST_SKIP() << "this platform lets the tests make no links";
    }
    const std::filesystem::path backup = install.game() / "QuillterraBackup";
    auto snapshot_backup = [&] {
      return std::filesystem::exists(backup) ? SnapshotFolder(backup)
                                             : std::map<std::string, std::string>{};
    };
    const auto backup_before = snapshot_backup();
    const auto game_before = SnapshotFolder(install.game(), "QuillterraBackup");
    host.processes.games_stopped = 0;

    const CommandResult result =
        DispatchPlayerCommand(host, notices, state, c.command.first, c.command.second);

    EXPECT_EQ(result.reason, std::string("游戏文件是链接：") + c.named);
    EXPECT_EQ(host.processes.games_stopped, 0);
    EXPECT_EQ(Differences(game_before, SnapshotFolder(install.game(), "QuillterraBackup")),
              std::vector<std::string>{});
    // Nothing kept of what the link leads to; the lock file is all a first command leaves.
    auto backup_after = snapshot_backup();
    if (!c.earlier) backup_after.erase("orvanta.lock");
    EXPECT_EQ(Differences(backup_before, backup_after), std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::is_symlink(install.game() / c.linked));
    EXPECT_EQ(std::filesystem::read_symlink(install.game() / c.linked), outside / "id_rsa");
    EXPECT_EQ(ReadFile(outside / "id_rsa"), "private key");
    EXPECT_EQ(ListFolder(outside.path()), std::vector<std::string>{"id_rsa"});
  }
}

// RealPath: one answer for every spelling of the same file or folder, and for a link to it.
TEST(RealPathContractTest, EverySpellingOfAPathGivesItsOneRealPath) {
  TempFolder folder;
  WriteFile(folder / "Game/pmodel/p0.POS", "");
  const std::string game = RealPath((folder / "Game").string());
  ASSERT_FALSE(game.empty());
  const std::string model = RealPath((folder / "Game/pmodel/p0.POS").string());
  EXPECT_EQ(model.rfind(game, 0), 0u) << model;
  const std::string base = folder.path().string();
  for (const std::string& spelling : {base + "\\GAME", base + "/Game/pmodel/..",
                                      base + "\\Game\\.\\", base + "/Game/pmodel/../../game"}) {
    EXPECT_EQ(RealPath(spelling), game) << spelling;
  }
  EXPECT_EQ(RealPath(base + "/game/PMODEL/P0.pos"), model);
  std::error_code no_links;
  std::filesystem::create_directory_symlink(folder / "Game", folder / "link", no_links);
  if (!no_links) EXPECT_EQ(RealPath(base + "/link/pmodel/p0.POS"), model);
  EXPECT_EQ(RealPath(base + "/none"), "");
}

}  // namespace
}  // namespace orvanta
