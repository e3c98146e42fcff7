// The Win32 host services on real files, under Wine in CI.

#include <gtest/gtest.h>

#include "host/win32/win32_host.h"
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef CopyFile
#undef DeleteFile

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <thread>

#include "commands/dispatcher.h"
#include "game_folder/whereabouts.h"
#include "host/failure_texts.h"
#include "host/temporary_names.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::FakeInstall;
using testing::ListFolder;
using testing::MakeReadOnly;
using testing::ReadFile;
using testing::RecordingHost;
using testing::RecordingNotices;
using testing::ScopedWorkingDirectory;
using testing::TempFolder;
using testing::WriteFile;

// A path below a folder from UTF-8 parts, whatever the system's ANSI code page.
std::filesystem::path Utf8Path(const std::filesystem::path& folder, const std::string& relative) {
  return folder / std::filesystem::path(std::u8string(relative.begin(), relative.end()));
}

class Win32FilesTest : public ::testing::Test {
 protected:
  Win32FilesTest() : host_(folder_.path().string()), cwd_(folder_.path()) {}

  TempFolder folder_;
  RecordingHost host_;
  ScopedWorkingDirectory cwd_;
};

TEST_F(Win32FilesTest, PathsInAnyFormReachTheSameFile) {
  WriteFile(folder_ / "PModel/P0.pos", "x");
  WriteFile(Utf8Path(folder_.path(), "角色/流星 À.POS"), "named in Chinese");
  std::filesystem::create_directories(folder_ / "image/P001.JPG");
  const std::string absolute = std::filesystem::absolute(folder_.path()).string();
  const struct {
    std::string path;
    bool exists;
  } kCases[] = {
      {"pmodel\\p0.POS", true},    {"PMODEL/P0.POS", true},
      {"pmodel\\\\p0.pos", true},  // A doubled separator is one.
      {".\\pmodel\\p0.pos", true}, {absolute + "\\PMODEL\\p0.pos", true},
      {"角色\\流星 À.pos", true},  // UTF-16 all the way, not the ANSI code page.
      {"image\\P001.JPG", false},  // A folder is no file.
      {"pmodel", false},           {"pmodel\\p1.POS", false},
      {"missing\\p0.POS", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(host_.FileExists(c.path), c.exists) << c.path;
  EXPECT_EQ(host_.ReadFile("角色\\流星 à.POS"), "named in Chinese");
}

TEST_F(Win32FilesTest, CopyStreamsTheSourceOverTheDestinationAndLeavesNothingBeside) {
  // Larger than the copy's buffer, with every byte value.
  std::string content(300000, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 % 256);
  WriteFile(folder_ / "source.bin", content);
  WriteFile(folder_ / "slots/P0.POS", "old, and longer than nothing");

  host_.CopyFile("SOURCE.bin", "slots\\p0.pos");
  EXPECT_EQ(ReadFile(folder_ / "slots/P0.POS"), content);
  host_.CopyFile("source.bin", "slots\\new.POS");
  EXPECT_EQ(ReadFile(folder_ / "slots/new.POS"), content);
  host_.WriteFile("slots\\empty.POS", "");
  host_.CopyFile("slots\\empty.POS", "slots\\new.POS");
  EXPECT_EQ(ReadFile(folder_ / "slots/new.POS"), "");
  EXPECT_EQ(ListFolder(folder_ / "slots"),
            (std::vector<std::string>{"P0.POS", "empty.POS", "new.POS"}));
}

TEST_F(Win32FilesTest, RefusedCopiesLeaveTheDestinationAsItWas) {
  WriteFile(folder_ / "source.bin", "new");
  WriteFile(folder_ / "slots/locked.POS", "old");
  MakeReadOnly(folder_ / "slots/locked.POS");
  WriteFile(folder_ / "slots/open.POS", "old");
  std::ofstream held_open(folder_ / "slots/open.POS", std::ios::app);  // Shares no deletion.
  std::filesystem::create_directories(folder_ / "slots/folder.POS");
  const struct {
    const char* source;
    const char* destination;
    const char* refused;  // The path the failure names.
  } kCases[] = {
      {"missing.bin", "slots\\new.POS", "missing.bin"},
      {"slots", "slots\\new.POS", "slots"},  // A folder is no source.
      {"NUL", "slots\\new.POS", "NUL"},      // Nor is a device.
      {"source.bin", "nofolder\\new.POS", "nofolder\\new.POS"},
      // Read-only, which Wine would let the owner replace.
      {"source.bin", "slots\\locked.POS", "slots\\locked.POS"},
      {"source.bin", "slots\\open.POS", "slots\\open.POS"},  // Held open.
      {"source.bin", "slots\\folder.POS", "slots\\folder.POS"},
      {"source.bin", "slots\\", "slots\\"},
  };
  for (const auto& c : kCases) {
    try {
      host_.CopyFile(c.source, c.destination);
      ADD_FAILURE() << c.source << " -> " << c.destination << " did not fail";
    } catch (const OperationError& failure) {
      EXPECT_EQ(failure.path(), c.refused) << failure.what();
    }
  }
  held_open.close();
  EXPECT_EQ(ReadFile(folder_ / "slots/locked.POS"), "old");
  EXPECT_EQ(ReadFile(folder_ / "slots/open.POS"), "old");
  EXPECT_EQ(ListFolder(folder_ / "slots"),
            (std::vector<std::string>{"folder.POS", "locked.POS", "open.POS"}));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "nofolder"));
}

TEST_F(Win32FilesTest, DeleteRemovesAFileAndRefusesWhatItCannot) {
  WriteFile(folder_ / "image/P001.jpg", "x");
  WriteFile(folder_ / "locked.jpg", "x");
  MakeReadOnly(folder_ / "locked.jpg");
  WriteFile(folder_ / "open.jpg", "x");
  std::ofstream held_open(folder_ / "open.jpg", std::ios::app);
  host_.DeleteFile("IMAGE\\P001.JPG");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "image/P001.jpg"));
  for (const char* path : {"image\\P001.JPG", "image", "locked.jpg", "open.jpg"}) {
    EXPECT_THROW(host_.DeleteFile(path), OperationError) << path;
  }
  held_open.close();
  EXPECT_EQ(ListFolder(folder_.path()),
            (std::vector<std::string>{"image", "locked.jpg", "open.jpg"}));
}

// Beside the ".." parts of every host (the contract test): a drive, an alternate stream, or a
// part that Windows reads as "..".
TEST_F(Win32FilesTest, AGamePathWithADriveOrAStreamIsRefused) {
  WriteFile(folder_ / "game/pmodel/p3.POS", "the game's");
  ScopedWorkingDirectory cwd(folder_ / "game");
  const auto before = testing::SnapshotFolder(folder_.path());
  const std::function<void(const std::string&)> kOperations[] = {
      [&](const std::string& path) { host_.Inspect(path); },
      [&](const std::string& path) { host_.ReadFile(path); },
      [&](const std::string& path) { host_.WriteFile(path, "written"); },
      [&](const std::string& path) { host_.DeleteFile(path); },
  };
  testing::ExpectEachRefusedAsOutsideTheGame(
      {std::begin(kOperations), std::end(kOperations)},
      {"C:x", "C:..\\x", "pmodel\\p3.POS:s", "pmodel\\p3.POS::$DATA", ".. \\x", ". .\\x",
       "pmodel\\...\\..\\x"});
  EXPECT_EQ(testing::Differences(before, testing::SnapshotFolder(folder_.path())),
            std::vector<std::string>{});
  // A drive path is the player's own.
  const std::string absolute = std::filesystem::absolute(folder_ / "game/pmodel/p3.POS").string();
  EXPECT_EQ(host_.ReadFile(absolute), "the game's");
}

TEST_F(Win32FilesTest, LongTablesAreRewrittenAcrossTheReadBuffer) {
  // A CR LF whose CR ends one read of 64 KiB and whose LF begins the next, then many lines.
  std::string table = std::string(65535, 'x') + "\r\n";
  std::string expected = table;
  for (int i = 1; i < 30000; ++i) {
    const std::string line = "line " + std::to_string(i);
    table += line + (i % 3 == 0 ? "\n" : i % 3 == 1 ? "\r" : "\r\n");
    expected += (i == 16 ? std::string("16 \xc1\xf7\xd0\xc7") : line) + "\r\n";
  }
  WriteFile(folder_ / "table.ini", table);
  EXPECT_TRUE(host_.ReadTextEntry("table.ini", 29999).has_value());
  EXPECT_FALSE(host_.ReadTextEntry("table.ini", 30000).has_value());
  host_.RewriteTextEntry("table.ini", 16, TextEntry::FromText("16 流星"));
  EXPECT_EQ(ReadFile(folder_ / "table.ini"), expected);
}

TEST_F(Win32FilesTest, FoldersAreListedMadeAndFilesReadAndWrittenWhole) {
  WriteFile(folder_ / "Image/P001.jpg", "old");
  WriteFile(Utf8Path(folder_.path(), "Image/头像.jpg"), "12345");
  std::filesystem::create_directories(folder_ / "Image/sub");
  std::vector<std::string> listed;
  for (const FolderEntry& entry : host_.ListFolder("IMAGE")) {
    listed.push_back(entry.name + (entry.is_folder ? "/" : "") + std::to_string(entry.size));
  }
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"P001.jpg3", "sub/0", "头像.jpg5"}));
  EXPECT_THROW(host_.ListFolder("image\\P001.JPG"), OperationError);
  EXPECT_THROW(host_.ListFolder("missing"), OperationError);

  EXPECT_EQ(host_.ReadFile("image\\p001.JPG"), "old");
  host_.WriteFile("image\\p001.JPG", std::string("new\0bytes", 9));
  EXPECT_EQ(ReadFile(folder_ / "Image/P001.jpg"), std::string("new\0bytes", 9));
  EXPECT_THROW(host_.ReadFile("image"), OperationError);
  EXPECT_THROW(host_.ReadFile("missing"), OperationError);
  EXPECT_THROW(host_.ReadFile("NUL"), OperationError);
  MakeReadOnly(folder_ / "Image/P001.jpg");
  EXPECT_THROW(host_.WriteFile("image\\P001.JPG", "x"), OperationError);
  EXPECT_THROW(host_.WriteFile("image\\sub", "x"), OperationError);
  EXPECT_EQ(ListFolder(folder_ / "Image"),
            (std::vector<std::string>{"P001.jpg", "sub", "头像.jpg"}));

  host_.CreateFolder("IMAGE\\sub\\deeper\\新的");  // Existing parts matched, new ones made.
  EXPECT_TRUE(std::filesystem::is_directory(Utf8Path(folder_.path(), "Image/sub/deeper/新的")));
  host_.CreateFolder(std::filesystem::absolute(folder_ / "image/sub").string());  // Already there.
  EXPECT_THROW(host_.CreateFolder("image\\P001.JPG\\x"), OperationError);
}

// Makes a sparse file of `size` bytes: no disk is used for the zeros.
void MakeSparseFile(const std::filesystem::path& path, std::uint64_t size) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD returned = 0;
  // Without it NTFS gives the file all its clusters; Wine's files are sparse anyway.
  DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(size);
  const bool sized = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  CloseHandle(file);
  ASSERT_TRUE(sized) << path << ": " << GetLastError();
}

// A 32-bit process cannot hold a file of 4 GiB or more: reading one whole is refused with the
// reason, never done with its size wrapped (to nothing, or to the few bytes past 4 GiB).
TEST_F(Win32FilesTest, AFileTooLargeForTheProcessIsRefusedWhole) {
  if (sizeof(std::size_t) > 4) GTEST_SKIP() << "a 64-bit process can hold such a file";
  constexpr std::uint64_t k4GiB = std::uint64_t{1} << 32;
  for (const std::uint64_t size : {k4GiB, k4GiB + 5, k4GiB * 2 + 1}) {
    const std::string name = "big" + std::to_string(size) + ".bin";
    MakeSparseFile(folder_ / name, size);
    try {
      const std::string read = host_.ReadFile(name);
      ADD_FAILURE() << name << " was read as " << read.size() << " bytes";
    } catch (const OperationError& failure) {
      EXPECT_EQ(failure.what_failed(), kFailTooLargeForMemory) << name;
      EXPECT_NE(failure.path().find(name), std::string::npos) << failure.what();
    }
  }
}

// Another program that holds a file open for a moment, as a scanner, an indexer or a window
// reading the slots does: opened here with the given sharing, and closed on a thread of its own
// once `let_go` holds, so that the tool meets the hold and has to wait it out (or once the test
// stops waiting for that, the tool's call having ended without it).
class BriefHold {
 public:
  BriefHold(const std::filesystem::path& file, DWORD sharing, std::function<bool()> let_go)
      : handle_(CreateFileW(file.wstring().c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {
    thread_ = std::thread([this, let_go] {
      testing::WaitFor([&] { return (let_go_seen_ = let_go()) || stop_; }, 60);
      CloseHandle(handle_);
    });
  }
  ~BriefHold() { Join(); }

  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
  /// Lets go now, if it has not yet; whether it let go because `let_go` held.
  bool Join() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return let_go_seen_;
  }

 private:
  HANDLE handle_;
  std::thread thread_;
  std::atomic<bool> stop_ = false;
  bool let_go_seen_ = false;
};

// Whether a temporary file of the tool's for the file is there, beside it: the new version is
// written, and its move waits.
bool NewVersionBeside(const std::filesystem::path& file) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    if (temporary_names::IsTemporaryFileOf(name, file.filename().string())) return true;
  }
  return false;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Sharings of the holders: only reading, as the game holds its models (neither a replacement
// nor a deletion is shared), and everything, as the tool reads (Windows still refuses to replace
// a file that is open at all).
const struct {
  const char* label;
  DWORD sharing;
} kHolders[] = {{"reading shared", FILE_SHARE_READ}, {"everything shared", kShareAll}};

TEST_F(Win32FilesTest, AFileHeldForAMomentIsWaitedForWhenItIsReplacedOrDeleted) {
  WriteFile(folder_ / "source.bin", "new");
  const std::unique_ptr<GameFolderLock> lock =
      host_.LockGameFolder("QuillterraBackup\\orvanta.lock", std::chrono::milliseconds(0));
  for (const auto& holder : kHolders) {
    SCOPED_TRACE(holder.label);
    const std::filesystem::path slot = folder_ / "pmodel/p0.POS";
    WriteFile(slot, "old");
    {
      BriefHold hold(slot, holder.sharing, [&] { return NewVersionBeside(slot); });
      ASSERT_TRUE(hold.held());
      EXPECT_NO_THROW(host_.CopyFile("source.bin", "pmodel\\p0.POS"));
      EXPECT_TRUE(hold.Join()) << "the copy was not written beside the file";
    }
    EXPECT_EQ(ReadFile(slot), "new");
    {
      BriefHold hold(slot, holder.sharing, [&] { return NewVersionBeside(slot); });
      EXPECT_NO_THROW(host_.WriteFile("pmodel\\p0.POS", "newer"));
      EXPECT_TRUE(hold.Join());
    }
    EXPECT_EQ(ReadFile(slot), "newer");
    // The deletion's start shows when it removes what a killed run left beside the file.
    const std::filesystem::path left = folder_ / "pmodel/.p0.POS.orvanta-tmp";
    WriteFile(left, "left by a killed run");
    {
      BriefHold hold(slot, holder.sharing, [&] { return !std::filesystem::exists(left); });
      EXPECT_NO_THROW(host_.DeleteFile("pmodel\\p0.POS"));
      EXPECT_TRUE(hold.Join());
    }
    EXPECT_EQ(ListFolder(folder_ / "pmodel"), std::vector<std::string>{});
  }
}

TEST(Win32HeldFileTest, ASwapWaitsForAReaderOfASlotFile) {
  for (const auto& holder : kHolders) {
    SCOPED_TRACE(holder.label);
    FakeInstall install;
    install.AddRole("p3");
    install.AddSlot("p2");
    ScopedWorkingDirectory cwd(install.game());
    RecordingHost host(install.program().string());
    RecordingNotices notices;
    std::string state;
    const std::filesystem::path held = install.game() / "pmodel/p2.skc";
    BriefHold hold(held, holder.sharing, [&] { return NewVersionBeside(held); });
    ASSERT_TRUE(hold.held());

    const CommandResult result = DispatchPlayerCommand(host, notices, state, "p3", "2");

    EXPECT_TRUE(hold.Join()) << "the swap never wrote beside the held file";
    EXPECT_TRUE(result.ok()) << result.reason;
    EXPECT_EQ(notices.texts, std::vector<std::string>{"更新成功"});
    for (const char* ending : FakeInstall::kModelEndings) {
      EXPECT_EQ(ReadFile(install.game() / "pmodel" / (std::string("p2") + ending)),
                std::string("p3") + ending);
      EXPECT_EQ(ReadFile(install.game() / "QuillterraBackup/pmodel" / (std::string("p2") + ending)),
                std::string("old p2") + ending);
    }
    EXPECT_EQ(ListFolder(install.game() / "pmodel").size(), 6u);
  }
}

// Every file below the folder with its bytes, to tell that a command changed nothing.
std::map<std::string, std::string> FilesBelow(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[std::filesystem::relative(entry.path(), folder).string()] = ReadFile(entry.path());
    }
  }
  return files;
}

TEST(Win32HeldFileTest, ASlotFileHeldWithoutSharingStopsTheSwapAndSaysWhoHoldsIt) {
  for (const bool kept_before : {false, true}) {
    SCOPED_TRACE(kept_before ? "kept before" : "never kept");
    FakeInstall install;
    install.AddRole("p3");
    install.AddRole("p4");
    install.AddSlot("p6");
    ScopedWorkingDirectory cwd(install.game());
    RecordingHost host(install.program().string());
    RecordingNotices notices;
    std::string state;
    if (kept_before) {
      ASSERT_TRUE(DispatchPlayerCommand(host, notices, state, "p4", "6").ok());
    }
    std::map<std::string, std::string> before = FilesBelow(install.game());
    // As an editor or a scanner may hold it: neither reading, writing nor deletion shared, for
    // longer than the tool waits.
    const HANDLE held =
        CreateFileW((install.game() / "pmodel/p6.POS").wstring().c_str(), GENERIC_READ, 0, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    const CommandResult result = DispatchPlayerCommand(host, notices, state, "p3", "6");

    CloseHandle(held);
    EXPECT_EQ(result.outcome, CommandOutcome::kStopped);
    EXPECT_EQ(result.reason, "文件正被其他程序使用：pmodel\\p6.POS");
    // Only the lock file the command took is new.
    std::map<std::string, std::string> after = FilesBelow(install.game());
    after.erase("QuillterraBackup\\orvanta.lock");
    before.erase("QuillterraBackup\\orvanta.lock");
    EXPECT_EQ(after, before);
  }
}

TEST(Win32DataRootTest, BesideTheProgramThenAboveItThenInTheGameFolder) {
  TempFolder root;
  const std::string executable = (root / "a" / "orvanta-1.0-windows-x64").string();
  const std::string above = (root / "a").string();
  const std::string game = (root / "game").string();
  const std::vector<std::string> all_three = {
      executable + "\\QuillterraData", above + "\\QuillterraData", game + "\\QuillterraData"};
  const struct {
    const char* label;
    std::vector<std::string> made;  // Folders made under `root`.
    std::string game_folder;
    std::string program_folder;
    std::vector<std::string> looked_at;
    const char* file = nullptr;  // A file made under `root`.
  } kCases[] = {
      {"beside the program, before the others",
       {"a/orvanta-1.0-windows-x64/quillterradata", "a/QuillterraData", "game/QuillterraData"},
       game,
       executable,
       all_three},
      {"above the program's folder, before the game folder",
       {"a/orvanta-1.0-windows-x64", "a/QuillterraData", "game/QuillterraData"},
       game,
       above,
       all_three},
      {"in the game folder",
       {"a/orvanta-1.0-windows-x64", "game/QuillterraData"},
       game,
       game,
       all_three},
      {"unpacked into its own folder in the game folder: the game folder is looked at once",
       {"a/orvanta-1.0-windows-x64", "a/QuillterraData"},
       (root / "A").string(),
       above,
       {executable + "\\QuillterraData", above + "\\QuillterraData"}},
      {"a file named QuillterraData is no library",
       {"a/orvanta-1.0-windows-x64"},
       game,
       executable,
       all_three,
       "a/QuillterraData"},
      {"nowhere: the program's folder, and all three places named",
       {"a/orvanta-1.0-windows-x64", "game"},
       game,
       executable,
       all_three},
  };
  for (const auto& c : kCases) {
    std::filesystem::remove_all(root / "a");
    std::filesystem::remove_all(root / "game");
    for (const std::string& folder : c.made) std::filesystem::create_directories(root / folder);
    if (c.file) WriteFile(root / c.file, "");

    const DataRootChoice choice = ChooseDataRoot(executable, c.game_folder);

    EXPECT_EQ(choice.program_folder, c.program_folder) << c.label;
    EXPECT_EQ(choice.looked_at, c.looked_at) << c.label;
  }
  // At a drive's root there is nothing above.
  EXPECT_EQ(ChooseDataRoot("C:\\", "C:\\").looked_at,
            std::vector<std::string>{"C:\\QuillterraData"});
}

// An archive unpacked by Extract All into a folder of its own inside the game folder, with the
// library in the game folder: it is found there, said, and a swap takes its files.
TEST(Win32DataRootTest, ALibraryInTheGameFolderServesAProgramUnpackedBelowIt) {
  FakeInstall install;
  install.AddRole("p3");
  install.AddSlot("p2");
  std::filesystem::rename(install.program() / "QuillterraData", install.game() / "QuillterraData");
  const std::filesystem::path unpacked = install.game() / "orvanta-1.0-windows-x64";
  std::filesystem::create_directories(unpacked);
  ScopedWorkingDirectory cwd(install.game());
  Win32HostServices platform(unpacked.string(), true);
  testing::RecordingProcesses processes(&platform);  // No game is stopped for real.
  testing::RecordingRights rights(platform);
  testing::RecordingRestarts restarts(platform);
  testing::ComposedHost host(platform, platform, processes, rights, restarts);
  RecordingNotices notices;
  std::string state;

  const std::string library = (install.game() / "QuillterraData").string();
  const Whereabouts whereabouts = FindWhereabouts(host);
  EXPECT_EQ(whereabouts.data_root, library);
  EXPECT_EQ(whereabouts.unavailable_roles.size(), 90u);  // All but p3.
  const std::vector<WhereaboutsLine> lines = WhereaboutsLines(whereabouts);
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [&](const WhereaboutsLine& line) {
                           return line.text ==
                                  "角色库（程序所在的文件夹里没有，用的是这个）：" + library;
                         }),
            lines.end());

  const CommandResult result = DispatchPlayerCommand(host, notices, state, "p3", "2");

  EXPECT_TRUE(result.ok()) << result.reason;
  for (const char* ending : FakeInstall::kModelEndings) {
    EXPECT_EQ(ReadFile(install.game() / "pmodel" / (std::string("p2") + ending)),
              std::string("p3") + ending);
  }
}

TEST(Win32ProgramFolderTest, IsTheFolderOfTheRunningExecutable) {
  const std::string folder = CreatePlatformHost()->ProgramFolder();
  ASSERT_GE(folder.size(), 3u);
  EXPECT_EQ(folder[1], ':') << folder;
  EXPECT_NE(folder.back(), '\\') << folder;
  EXPECT_TRUE(std::filesystem::exists(folder + "\\orvanta_core_tests.exe")) << folder;
}

}  // namespace
}  // namespace orvanta
