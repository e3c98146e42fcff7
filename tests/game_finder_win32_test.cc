// Finding the installed game under Windows (Wine): each place Windows knows a program by, in a
// prefix of the tests' own.

#include <windows.h>
// After windows.h, which they need.
#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/game_finder.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WaitFor;
using testing::WriteFile;

// Values under this key are named by a program's full path. The test writes them with empty data.
constexpr wchar_t kStore[] =
    L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Compatibility "
    L"Assistant\\Store";
// A key under the test's own name, which it creates here and deletes at the end.
constexpr wchar_t kUninstall[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\OrvantaFinderTest";

// The test runs this program as Meteor.exe and waits for it to write started.txt in its folder.
std::filesystem::path StandIn() { return testing::TestProgramFolder() / "meteor_stand_in.exe"; }

std::filesystem::path Desktop() {
  // SHGetFolderPathW needs a buffer of MAX_PATH characters. If it fails, the failure is recorded
  // and the empty buffer is returned.
  wchar_t folder[MAX_PATH] = {};
  EXPECT_TRUE(SUCCEEDED(
      SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, folder)));
  return folder;
}

// The shortcut is made through the shell's ShellLink object and written to disk through its
// IPersistFile interface. COM is initialized on the calling thread first.
void MakeShortcut(const std::filesystem::path& shortcut, const std::wstring& target) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IShellLinkW* link = nullptr;
  ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IShellLinkW, reinterpret_cast<void**>(&link))));
  link->SetPath(target.c_str());
  IPersistFile* file = nullptr;
  ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
  EXPECT_TRUE(SUCCEEDED(file->Save(shortcut.wstring().c_str(), TRUE)));
  file->Release();
  link->Release();
}

void SetValue(HKEY root, const wchar_t* key_path, const std::wstring& name,
              const std::wstring& value, REGSAM view = 0) {
  HKEY key;
  ASSERT_EQ(
      RegCreateKeyExW(root, key_path, 0, nullptr, 0, KEY_WRITE | view, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

// Lowercases ASCII letters only, leaving every other byte as it is. Paths are compared in this
// form because Windows matches them without regard to case.
std::string Folded(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return text;
}

TEST(GameFinderWin32Test, EachPlaceWindowsKnowsTheGameByFindsItOnce) {
  TempFolder root;
  const std::vector<std::string> names = {"by shortcut", "by store", "by uninstall",
                                          "by icon",     "running",  "stale"};
  for (const std::string& name : names) WriteFile(root / name / "Meteor.exe", "");
  std::filesystem::copy_file(StandIn(), root / "running" / "Meteor.exe",
                             std::filesystem::copy_options::overwrite_existing);
  const std::filesystem::path shortcut = Desktop() / "Orvanta finder test.lnk";
  const std::wstring store_game = (root / "by store" / "Meteor.exe").wstring();
  const std::wstring stale_game = (root / "stale" / "Meteor.exe").wstring();

  // A shortcut on the desktop, and one more in another letter case: one game.
  MakeShortcut(shortcut, (root / "by shortcut" / "Meteor.exe").wstring());
  // The same target in other letters must still count as one game.
  MakeShortcut(Desktop() / "Orvanta finder test 2.lnk",
               (root / "BY SHORTCUT" / "METEOR.EXE").wstring());
  // The store, once plain and once in the long form.
  SetValue(HKEY_CURRENT_USER, kStore, store_game, L"");
  SetValue(HKEY_CURRENT_USER, kStore, L"\\\\?\\" + store_game, L"");
  // Meteor.exe is removed from this entry's folder before the search, so the search must drop it.
  SetValue(HKEY_CURRENT_USER, kStore, stale_game, L"");
  // Uninstall entries in both registry views: one by its folder, one by its icon.
  SetValue(HKEY_LOCAL_MACHINE, kUninstall, L"InstallLocation", (root / "by uninstall").wstring(),
           KEY_WOW64_64KEY);
  // The icon value is quoted and followed by ",0". To find the "by icon" folder, the search has to
  // get past both.
  SetValue(HKEY_LOCAL_MACHINE, kUninstall, L"DisplayIcon",
           L"\"" + (root / "by icon" / "Meteor.exe").wstring() + L"\",0", KEY_WOW64_32KEY);
  // The game running from its folder.
  STARTUPINFOW startup{};
  // CreateProcessW requires cb to hold the structure's size.
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // Non-const and passed by data(), because CreateProcessW may write into the command-line buffer.
  std::wstring command_line = L"\"" + (root / "running" / "Meteor.exe").wstring() + L"\"";
  const std::wstring running_folder = (root / "running").wstring();
  ASSERT_TRUE(CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             running_folder.c_str(), &startup, &started));
  EXPECT_TRUE(WaitFor([&] { return !ReadFile(root / "running" / "started.txt").empty(); }));
  // The game of a stale entry has gone.
  std::filesystem::remove(root / "stale" / "Meteor.exe");

  // The search runs while the process is still alive, after every entry has been made.
  const std::vector<std::string> found = FindInstalledGames({});

  // Cleanup comes before the checks, so failed counts still leave no process, shortcut or registry
  // entry behind.
  TerminateProcess(started.hProcess, 0);
  WaitForSingleObject(started.hProcess, INFINITE);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  std::filesystem::remove(shortcut);
  std::filesystem::remove(Desktop() / "Orvanta finder test 2.lnk");
  HKEY store;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kStore, 0, KEY_WRITE, &store) == ERROR_SUCCESS) {
    RegDeleteValueW(store, store_game.c_str());
    RegDeleteValueW(store, (L"\\\\?\\" + store_game).c_str());
    RegDeleteValueW(store, stale_game.c_str());
    RegCloseKey(store);
  }
  // The uninstall key was written in both views, so it is deleted from each.
  RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kUninstall, KEY_WOW64_64KEY, 0);
  RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kUninstall, KEY_WOW64_32KEY, 0);

  for (const std::string& name : names) {
    // canonical requires the path to exist. That holds for "stale" too, since only its Meteor.exe
    // was removed.
    const std::string folder = Folded(std::filesystem::canonical(root / name).string());
    const auto count = std::count_if(found.begin(), found.end(), [&](const std::string& path) {
      return Folded(path) == folder;
    });
    // Exactly one match per folder shows that case variants and the long form were merged. "stale"
    // must not appear at all.
    EXPECT_EQ(count, name == "stale" ? 0 : 1) << name << " in " << ::testing::PrintToString(found);
  }
}

}  // namespace
}  // namespace orvanta
