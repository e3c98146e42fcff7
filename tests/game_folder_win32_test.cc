// The game folder on Windows, under Wine in CI: folders deeper than MAX_PATH, the copies file
// virtualization keeps, the rights to write, and orvanta-cli.exe given "--game".

#include <gtest/gtest.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef CopyFile
#undef DeleteFile

#include "commands/dispatcher.h"
#include "game_folder/whereabouts.h"
#include "host/win32/game_folder.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::FakeInstall;
using testing::RecordingHost;
using testing::RecordingNotices;
using testing::ScopedWorkingDirectory;
using testing::TempFolder;

std::wstring Long(const std::string& full_path) {
  return L"\\\\?\\" + std::wstring(full_path.begin(), full_path.end());
}

// Files and folders at full paths of any length (ASCII), made and read without our host.
void MakeFolders(const std::string& full_path) {
  // The search starts at index 3 to skip the root "C:\". A cut at the backslash at index 2 would
  // ask to create "C:". Each ancestor is created in turn, and the failures for folders that
  // already exist are ignored.
  for (std::size_t at = full_path.find('\\', 3); at != std::string::npos;
       at = full_path.find('\\', at + 1)) {
    CreateDirectoryW(Long(full_path.substr(0, at)).c_str(), nullptr);
  }
  CreateDirectoryW(Long(full_path).c_str(), nullptr);
}

void WriteAt(const std::string& full_path, const std::string& content) {
  // The folders above the file come first: CreateFileW makes no missing folders.
  MakeFolders(full_path.substr(0, full_path.find_last_of('\\')));
  // CREATE_ALWAYS replaces a file already there, so calling this again rewrites the file's
  // content.
  HANDLE file = CreateFileW(Long(full_path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  // ASSERT_NE leaves only this helper, not the test, and the message names the path that could not
  // be opened.
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << full_path;
  DWORD written = 0;
  WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(file);
}

std::string ReadAt(const std::string& full_path) {
  HANDLE file = CreateFileW(Long(full_path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The text "(missing)" lets an EXPECT_EQ against it show a readable mismatch when the file is
  // absent.
  if (file == INVALID_HANDLE_VALUE) return "(missing)";
  // A single ReadFile into a 65536-byte buffer: only the first 64 KiB of a file come back.
  std::string content(1 << 16, '\0');
  DWORD got = 0;
  ReadFile(file, content.data(), static_cast<DWORD>(content.size()), &got, nullptr);
  CloseHandle(file);
  content.resize(got);
  return content;
}

// Removes a folder and everything in it, however deep.
void RemoveAt(const std::string& full_path) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((Long(full_path) + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      // Every listing holds "." and "..", and recursing into them would reach this folder or its
      // parent.
      if (name == L"." || name == L"..") continue;
      const std::string path = full_path + "\\" + std::string(name.begin(), name.end());
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveAt(path);
      } else {
        // DeleteFileW refuses read-only files, so the attribute is cleared first.
        SetFileAttributesW(Long(path).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(Long(path).c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  // RemoveDirectoryW removes only empty folders, so this comes after the loop has emptied it.
  RemoveDirectoryW(Long(full_path).c_str());
}

std::string Table() {
  std::string table;
  // Twenty CR LF lines, "entry 1" to "entry 20". A fresh call gives the same bytes, so a
  // comparison with it shows whether the table was changed or restored exactly.
  for (int i = 1; i <= 20; ++i) table += "entry " + std::to_string(i) + "\r\n";
  return table;
}

// A game below `base` at a depth that makes its full path `length` characters or more.
std::string DeepGame(const std::string& base, std::size_t length) {
  std::string game = base;
  // Whole segments are added until the length is reached. A segment such as "\folder_0_of_a_game"
  // is 19 chars while i is below 10, so a 40-char base reaches 230 after ten segments.
  for (int i = 0; game.size() < length; ++i) game += "\\folder_" + std::to_string(i) + "_of_a_game";
  WriteAt(game + "\\Meteor.exe", "the game");
  // One old model per ending, with content such as "old p0_800.skc", so that a kept original can
  // be recognized later.
  for (const char* ending : FakeInstall::kModelEndings) {
    WriteAt(game + "\\pmodel\\p0" + ending, std::string("old p0") + ending);
  }
  WriteAt(game + "\\mgstringtable.ini", Table());
  WriteAt(game + "\\image\\P001.JPG", "old portrait");
  return game;
}

std::string FullPathOf(const std::filesystem::path& path) {
  // The path is made absolute and normalized, so it compares equal to the host's GameFolder()
  // strings.
  return std::filesystem::absolute(path).lexically_normal().string();
}

// Runs the command line to its end; its exit status.
DWORD RunAndWait(const std::wstring& command_line) {
  // CreateProcessW may write into its command-line buffer, so it gets a mutable copy and not the
  // const argument.
  std::wstring line = command_line;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &started)) {
    // An exit status no test expects, which marks a process that could not be started.
    return 0xffffffff;
  }
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(started.hProcess, &status);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return status;
}

class GameFolderWin32Test : public ::testing::Test {
 protected:
  GameFolderWin32Test()
      : host_(install_.program().string()), cwd_(install_.game()), base_(FullPathOf(deep_.path())) {
    // p3 comes with a portrait, which the swap copies to image\P001.JPG; p25 has none.
    install_.AddRole("p3", /*with_portrait=*/true);
    install_.AddRole("p25");
  }
  // The deep folders go first: the temporary folder's own removal cannot reach them.
  ~GameFolderWin32Test() override {
    WIN32_FIND_DATAW found;
    // Only the entries inside base_ are removed here. base_ itself is left to deep_'s own removal.
    HANDLE search = FindFirstFileW((Long(base_) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..")
        RemoveAt(base_ + "\\" + std::string(name.begin(), name.end()));
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }

  FakeInstall install_;
  TempFolder deep_;
  RecordingHost host_;
  RecordingNotices notices_;
  ScopedWorkingDirectory cwd_;
  std::string base_;
  // The same state string is passed to every command of a test, so a later command sees what an
  // earlier one left in it.
  std::string state_;
};

TEST_F(GameFolderWin32Test, AGameFolderLongerThanMaxPathIsWorkedOn) {
  // Too deep to be a working directory (the host keeps it), and one that can be entered but
  // whose files and kept originals lie beyond MAX_PATH.
  for (const std::size_t length : {std::size_t{300}, std::size_t{230}}) {
    // Each length gets its own subfolder of base_, so the two rounds share no files.
    const std::string game = DeepGame(base_ + "\\" + std::to_string(length), length);
    // Cleared each round, so the check at the end sees only this round's two notices.
    notices_.texts.clear();

    host_.ChangeGameFolder(game);

    EXPECT_EQ(host_.GameFolder(), game);
    EXPECT_TRUE(host_.FileExists("Meteor.exe")) << length;
    EXPECT_TRUE(FindWhereabouts(host_).is_game_folder) << length;
    const CommandResult swapped = RunPlayerCommand(host_, notices_, state_, "p3", "0");
    EXPECT_TRUE(swapped.ok()) << length << ": " << swapped.reason;
    EXPECT_EQ(ReadAt(game + "\\pmodel\\p0_800.skc"), "p3_800.skc");
    EXPECT_EQ(ReadAt(game + "\\image\\P001.JPG"), "portrait of p3");
    // The kept original lies under QuillterraBackup at the same relative path as the game file it
    // protects.
    EXPECT_EQ(ReadAt(game + "\\QuillterraBackup\\pmodel\\p0_800.skc"), "old p0_800.skc");
    // The swap must change the table. The second command must then give back exactly the original
    // bytes.
    EXPECT_NE(ReadAt(game + "\\mgstringtable.ini"), Table());
    const CommandResult restored = RunPlayerCommand(host_, notices_, state_, "hfyb", "0");
    EXPECT_TRUE(restored.ok()) << length << ": " << restored.reason;
    EXPECT_EQ(ReadAt(game + "\\mgstringtable.ini"), Table());
    EXPECT_EQ(notices_.texts, (std::vector<std::string>{"更新成功", "更新成功"}));
  }
  // The game cannot start in a folder too deep to be its working directory: said so.
  const std::string deepest = host_.GameFolder();
  host_.ChangeGameFolder(DeepGame(base_ + "\\again", 300));
  host_.processes.start_for_real = true;
  const CommandResult started = RunPlayerCommand(host_, notices_, state_, "qdyx", "");
  EXPECT_EQ(started.outcome, CommandOutcome::kFailed);
  // The reason names the game folder as the host holds it.
  EXPECT_EQ(started.reason, "路径太长：" + host_.GameFolder());
  host_.ChangeGameFolder(install_.game().string());  // Back to one the process can enter.
  // GameFolder() gives the full, normalized path, not the spelling that was passed in.
  EXPECT_EQ(host_.GameFolder(), FullPathOf(install_.game()));
}

TEST_F(GameFolderWin32Test, OrvantaCliTakesTheGameFolderFromAnotherFolder) {
  const std::filesystem::path cli = std::filesystem::path(install_.program()) / "orvanta-cli.exe";
  // The built CLI is copied beside the fake install's program.
  std::filesystem::copy_file(
      std::filesystem::path(CreatePlatformHost()->ProgramFolder()) / "orvanta-cli.exe", cli);
  const std::string deep = DeepGame(base_ + "\\cli", 300);
  // The working directory is moved out of the game, so only --game can tell the CLI which folder
  // to change.
  ScopedWorkingDirectory elsewhere(deep_.path());

  EXPECT_EQ(
      RunAndWait(L"\"" + cli.wstring() + L"\" --game \"" + install_.game().wstring() + L"\" p25 4"),
      0u);
  EXPECT_EQ(RunAndWait(L"\"" + cli.wstring() + L"\" --game \"" +
                       std::wstring(deep.begin(), deep.end()) + L"\" p3 0"),
            0u);

  // "p25 4" puts p25's model in slot 4. The fake files hold their source's name, so pmodel\p4.POS
  // reads "p25.POS".
  EXPECT_EQ(testing::ReadFile(install_.game() / "pmodel/p4.POS"), "p25.POS");
  EXPECT_EQ(ReadAt(deep + "\\pmodel\\p0.POS"), "p3.POS");
}

// Sets LOCALAPPDATA until the end of the scope.
class ScopedLocalAppData {
 public:
  explicit ScopedLocalAppData(const std::wstring& folder) {
    wchar_t old[MAX_PATH * 4];
    // GetEnvironmentVariableW returns 0 when the variable is unset. It returns the needed size, at
    // least the buffer's, when the value does not fit, so only a value that fit is kept.
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", old, MAX_PATH * 4);
    if (length > 0 && length < MAX_PATH * 4) old_ = std::wstring(old, length);
    SetEnvironmentVariableW(L"LOCALAPPDATA", folder.c_str());
  }
  ~ScopedLocalAppData() {
    // An empty old_ deletes the variable, so a variable that was unset, empty or too long ends
    // unset.
    SetEnvironmentVariableW(L"LOCALAPPDATA", old_.empty() ? nullptr : old_.c_str());
  }

 private:
  std::wstring old_;
};

TEST_F(GameFolderWin32Test, CopiesInTheVirtualStoreAreFoundAndMovedAside) {
  TempFolder local;
  ScopedLocalAppData local_app_data(std::filesystem::absolute(local.path()).wstring());
  const std::string game = host_.GameFolder();
  // The store mirrors the game path without its drive. For "C:\Games\Meteor", substr(3) gives
  // "Games\Meteor" under LOCALAPPDATA\VirtualStore.
  const std::string store = FullPathOf(local.path()) + "\\VirtualStore\\" + game.substr(3);
  EXPECT_EQ(win32::VirtualStoreFolderFor(game), store);
  EXPECT_TRUE(host_.FindVirtualStoreCopies().empty());
  WriteAt(store + "\\PMODEL\\p0.POS", "written by the old tool");
  WriteAt(store + "\\image\\P001.JPG", "an old portrait");
  WriteAt(store + "\\MGStringTable.ini", "an old table");
  WriteAt(store + "\\other.txt", "not the game's");
  WriteAt(store + "\\pmodel\\old\\p1.POS", "in a folder the game does not read");

  const std::vector<std::string> copies = host_.FindVirtualStoreCopies();
  // The list holds game files only: other.txt and the file in pmodel\old are left out. Paths keep
  // the store's own spelling and are sorted by byte, so the uppercase names come before "image".
  EXPECT_EQ(copies,
            (std::vector<std::string>{"MGStringTable.ini", "PMODEL\\p0.POS", "image\\P001.JPG"}));
  const Whereabouts whereabouts = FindWhereabouts(host_);
  EXPECT_EQ(whereabouts.virtual_store_copies, copies);

  // The game's copies go to QuillterraBackup\VirtualStore. other.txt is not a game file and stays
  // in the store.
  host_.MoveVirtualStoreCopiesAside();
  EXPECT_TRUE(host_.FindVirtualStoreCopies().empty());
  const std::string kept = game + "\\QuillterraBackup\\VirtualStore\\";
  EXPECT_EQ(ReadAt(kept + "PMODEL\\p0.POS"), "written by the old tool");
  EXPECT_EQ(ReadAt(kept + "image\\P001.JPG"), "an old portrait");
  EXPECT_EQ(ReadAt(kept + "MGStringTable.ini"), "an old table");
  EXPECT_EQ(ReadAt(store + "\\other.txt"), "not the game's");

  // Written there again, moved aside again: the first stays, the new one gets a number.
  WriteAt(store + "\\mgstringtable.ini", "a newer old table");
  host_.MoveVirtualStoreCopiesAside();
  EXPECT_EQ(ReadAt(kept + "MGStringTable.ini"), "an old table");
  // The newer copy differs only in case. It keeps its own spelling and gains ".2", and the first
  // kept copy is not overwritten.
  EXPECT_EQ(ReadAt(kept + "mgstringtable.ini.2"), "a newer old table");
}

TEST_F(GameFolderWin32Test, FoldersThisUserMayWriteAndThePathsOfTheLongForm) {
  // Wine runs as the tests' user, who may write here: the probe says so and leaves nothing.
  std::filesystem::create_directories(install_.game() / "QuillterraBackup");
  testing::WriteFile(install_.game() / "image/in the way", "a file");
  // "" stands for the game folder itself. "image\in the way\x" lies below a file, not a folder,
  // and still counts as writable.
  for (const char* folder : {"", "pmodel", "QuillterraBackup\\pmodel", "image\\in the way\\x"}) {
    EXPECT_TRUE(host_.CanWriteFolder(folder)) << folder;
  }
  // Probing the folder leaves no file behind in pmodel.
  EXPECT_EQ(testing::ListFolder(install_.game() / "pmodel"), std::vector<std::string>{});

  const std::optional<std::string> none;
  const std::string deep(250, 'd');
  const struct {
    std::string tool_path;
    std::optional<std::string> game_folder;
    std::string file_path;
  } kCases[] = {
      {"pmodel\\p0.POS", none, "pmodel\\p0.POS"},  // Short: as it is.
      {"C:\\Games\\Meteor\\pmodel\\p0.POS", none, "C:\\Games\\Meteor\\pmodel\\p0.POS"},
      {"C:\\" + deep + "\\a/./b\\..\\p0.POS", none, "\\\\?\\C:\\" + deep + "\\a\\p0.POS"},
      {"\\\\server\\share\\" + deep + "\\p0.POS", none,
       "\\\\?\\UNC\\server\\share\\" + deep + "\\p0.POS"},
      {"pmodel\\p0.POS", "C:\\" + deep, "\\\\?\\C:\\" + deep + "\\pmodel\\p0.POS"},
      {"", "C:\\" + deep, "\\\\?\\C:\\" + deep},
      {"\\\\?\\C:\\x", none, "\\\\?\\C:\\x"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(win32::FilePath(c.tool_path, c.game_folder), c.file_path) << c.tool_path;
  }
  EXPECT_EQ(win32::ElevatedParameters("C:\\Program Files (x86)\\Meteor"),
            "--game \"C:\\Program Files (x86)\\Meteor\"");
  // Backslashes before a quote escape it on a Windows command line. The trailing backslash of
  // "D:\" is therefore doubled, so the closing quote still ends the argument.
  EXPECT_EQ(win32::ElevatedParameters("D:\\"), "--game \"D:\\\\\"");
}

}  // namespace
}  // namespace orvanta
