// Where the tool stands, what the window says of it, and the rules that go with it.

#include "game_folder/whereabouts.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::FakeInstall;
using testing::RecordingHost;
using testing::ScopedWorkingDirectory;
using testing::WriteFile;

// The fixture gives four roles complete with portraits, then removes p1's .amb and p2's bitmap.
// The working directory stays in the game folder while a test runs.
class WhereaboutsTest : public ::testing::Test {
 protected:
  WhereaboutsTest() : host_(install_.program().string()), cwd_(install_.game()) {
    for (const char* role : {"p0", "p1", "p2", "p25"}) install_.AddRole(role, true);
    std::filesystem::remove(install_.pmodels() / "p1.amb");     // p1 cannot be swapped.
    std::filesystem::remove(install_.bitmaps() / "p2.bitmap");  // p2 stops at its portrait.
  }

  FakeInstall install_;
  RecordingHost host_;
  ScopedWorkingDirectory cwd_;
};

TEST_F(WhereaboutsTest, FindsTheGameFolderTheLibraryAndWhatLacks) {
  WriteFile(install_.game() / "image/P001.JPG", "portrait");
  // Folders are named relative to the game folder, with backslashes.
  host_.rights.unwritable_folders = {"image", "QuillterraBackup\\pmodel"};

  const Whereabouts whereabouts = FindWhereabouts(host_);

  EXPECT_EQ(whereabouts.game_folder, host_.GameFolder());
  EXPECT_TRUE(whereabouts.is_game_folder);
  EXPECT_EQ(whereabouts.program_folder_with_game, std::nullopt);
  EXPECT_TRUE(whereabouts.library_present);
  EXPECT_EQ(whereabouts.data_roots_looked_at, host_.DataRootsLookedAt());
  EXPECT_EQ(whereabouts.data_root, host_.DataRootsLookedAt().front());
  // Of the 91 roles, the library holds six model files of p0, p2 and p25 only.
  EXPECT_EQ(whereabouts.unavailable_roles.size(), 88u);
  // The list keeps role order: p0 is skipped, so p1 and p3 come first.
  EXPECT_EQ(whereabouts.unavailable_roles[0], "p1");
  EXPECT_EQ(whereabouts.unavailable_roles[1], "p3");
  EXPECT_EQ(
      std::count(whereabouts.unavailable_roles.begin(), whereabouts.unavailable_roles.end(), "p25"),
      0);
  // p2 has its models, so it is missing only its portrait.
  EXPECT_EQ(whereabouts.roles_missing_portrait, std::vector<std::string>{"p2"});
  EXPECT_EQ(whereabouts.unwritable_folders,
            (std::vector<std::string>{"image", "QuillterraBackup\\pmodel"}));
  EXPECT_TRUE(whereabouts.virtual_store_copies.empty());  // None here, on either platform.
  EXPECT_TRUE(whereabouts.slot_portrait_present);
  EXPECT_FALSE(whereabouts.game_running);
  // FindWhereabouts asks the host again on each call, so the changed flag shows at once.
  host_.processes.game_running = true;
  EXPECT_TRUE(FindWhereabouts(host_).game_running);
  // Processes that cannot be listed only leave the warning out.
  host_.processes.fail_to_list = true;
  EXPECT_FALSE(FindWhereabouts(host_).game_running);
  host_.processes.fail_to_list = false;

  // Neither image nor the kept models may be written: no swap is offered.
  EXPECT_FALSE(CanSwapRole(whereabouts, "p25", "3"));
  EXPECT_FALSE(CanSwapRole(whereabouts, "p25", "0"));
  // Slot contents are still shown, even when no swap can be made.
  EXPECT_TRUE(ShowsSlotContents(whereabouts));
}

TEST(CanSwapRoleTest, OnlyARoleWithItsModelsIntoASlotWhoseFoldersMayBeWritten) {
  const struct {
    const char* label;
    std::vector<std::string> unwritable;
    const char* role;
    const char* slot;
    bool can_swap;
  } kCases[] = {
      {"all may be written", {}, "p25", "3", true},
      {"a role without its models", {}, "p1", "3", false},
      {"the models' folder", {"pmodel"}, "p25", "3", false},
      {"the backup folder", {"QuillterraBackup"}, "p25", "3", false},
      {"the kept models' folder, in another letter case",
       {"quillterrabackup\\PMODEL"},
       "p25",
       "7",
       false},
      {"the game folder, which only slot 0 writes", {""}, "p25", "3", true},
      {"the game folder, into slot 0", {""}, "p25", "0", false},
      {"the portrait's folder, which only slot 0 writes", {"image"}, "p25", "19", true},
      {"the portrait's folder, into slot 0", {"image"}, "p25", "0", false},
      {"the kept portraits' folder, into slot 0", {"QuillterraBackup\\image"}, "p25", "0", false},
  };
  for (const auto& c : kCases) {
    // Only the game-folder flag, the unavailable roles and the unwritable folders are set. The
    // rest keeps its defaults.
    Whereabouts whereabouts;
    whereabouts.is_game_folder = true;
    whereabouts.unavailable_roles = {"p1"};
    whereabouts.unwritable_folders = c.unwritable;
    // The cases show that "" stands for the game folder, and that it and image block only slot 0.
    // Folder names match without regard to case, and a role listed as unavailable is refused
    // whatever the folders.
    EXPECT_EQ(CanSwapRole(whereabouts, c.role, c.slot), c.can_swap) << c.label;
  }
}

TEST_F(WhereaboutsTest, OutsideAGameFolderNeitherSlotsNorRightsAreLookedAt) {
  // The working directory moves to the program folder's parent, which holds no game.
  ScopedWorkingDirectory elsewhere(install_.program().parent_path());
  WriteFile(install_.program() / "Meteor.exe", "the game, beside the tool");

  const Whereabouts whereabouts = FindWhereabouts(host_);

  EXPECT_FALSE(whereabouts.is_game_folder);
  EXPECT_EQ(whereabouts.program_folder_with_game, install_.program().string());
  EXPECT_FALSE(ShowsSlotContents(whereabouts));
  EXPECT_FALSE(CanSwapRole(whereabouts, "p25", "3"));
  // Outside a game folder, no folder rights are checked at all.
  EXPECT_TRUE(host_.rights.folders_checked.empty());
}

TEST_F(WhereaboutsTest, WithoutALibraryEveryRoleIsUnavailable) {
  std::filesystem::remove_all(install_.program() / "QuillterraData");
  const Whereabouts whereabouts = FindWhereabouts(host_);
  EXPECT_FALSE(whereabouts.library_present);
  // With no library, all 91 roles are unavailable. None is reported as missing a portrait.
  EXPECT_EQ(whereabouts.unavailable_roles.size(), 91u);
  EXPECT_TRUE(whereabouts.roles_missing_portrait.empty());
  EXPECT_FALSE(CanSwapRole(whereabouts, "p25", "3"));
}

TEST_F(WhereaboutsTest, AChosenFolderBecomesTheGameFolderOnlyWhenItHoldsTheGame) {
  const std::string game = host_.GameFolder();
  // With the working directory in the program folder, the host's game folder is no longer the
  // game's.
  ScopedWorkingDirectory elsewhere(install_.program());

  const GameFolderChoice refused = ChooseGameFolder(host_, install_.program().string());
  EXPECT_FALSE(refused.switched);
  EXPECT_EQ(refused.reason, "这个文件夹里没有 Meteor.exe：" + install_.program().string());
  // A refused choice leaves the game folder where it was.
  EXPECT_NE(host_.GameFolder(), game);

  const GameFolderChoice chosen = ChooseGameFolder(host_, game);
  EXPECT_TRUE(chosen.switched) << chosen.reason;
  EXPECT_EQ(chosen.reason, "");
  EXPECT_EQ(host_.GameFolder(), game);
  EXPECT_TRUE(FindWhereabouts(host_).is_game_folder);
}

// A whereabouts made by hand: a game folder with a complete library and nothing wrong.
Whereabouts Fine() {
  Whereabouts whereabouts;
  whereabouts.game_folder = "C:\\Games\\Meteor";
  whereabouts.is_game_folder = true;
  whereabouts.data_roots_looked_at = {"C:\\Orvanta\\QuillterraData"};
  whereabouts.data_root = "C:\\Orvanta\\QuillterraData";
  whereabouts.library_present = true;
  whereabouts.slot_portrait_present = true;
  return whereabouts;
}

TEST(WhereaboutsLinesTest, SayWhereTheToolStandsAndOfferWhatMendsIt) {
  const WhereaboutsLine game{WhereaboutsLevel::kInfo, "游戏文件夹：C:\\Games\\Meteor",
                             WhereaboutsAction::kChooseGameFolder, "选择游戏文件夹…"};
  const WhereaboutsLine library{WhereaboutsLevel::kInfo, "角色库：C:\\Orvanta\\QuillterraData"};
  std::vector<std::string> many;
  // p30 to p41 makes twelve roles. The warning below gives the count 12, names the first ten, and
  // ends with "等".
  for (int i = 30; i < 42; ++i) many.push_back("p" + std::to_string(i));
  const struct {
    const char* label;
    std::function<void(Whereabouts&)> change;
    std::vector<WhereaboutsLine> lines;
  } kCases[] = {
      {"all is well", [](Whereabouts&) {}, {game, library}},
      {"not a game folder",
       [](Whereabouts& s) {
         s.is_game_folder = false;
         s.game_folder = "C:\\windows";
       },
       {{WhereaboutsLevel::kProblem, "这里不是游戏文件夹（没有 Meteor.exe）：C:\\windows",
         WhereaboutsAction::kChooseGameFolder, "选择游戏文件夹…"},
        library}},
      {"not a game folder, the game beside the tool",
       [](Whereabouts& s) {
         s.is_game_folder = false;
         s.game_folder = "C:\\windows";
         s.program_folder_with_game = "D:\\Meteor";
       },
       {{WhereaboutsLevel::kProblem, "这里不是游戏文件夹（没有 Meteor.exe）：C:\\windows",
         WhereaboutsAction::kChooseGameFolder, "选择游戏文件夹…"},
        {WhereaboutsLevel::kProblem, "程序所在的文件夹里有游戏：D:\\Meteor",
         WhereaboutsAction::kUseProgramFolder, "使用这个文件夹"},
        library}},
      {"no library, two places looked at",
       [](Whereabouts& s) {
         s.library_present = false;
         // Every place looked at is listed, joined by "；".
         s.data_roots_looked_at = {"/usr/lib/orvanta/QuillterraData",
                                   "/home/a/.local/share/orvanta/QuillterraData"};
       },
       {game,
        {WhereaboutsLevel::kProblem,
         "找不到角色库 QuillterraData，找过：/usr/lib/orvanta/QuillterraData；"
         "/home/a/.local/share/orvanta/QuillterraData"}}},
      {"roles without models or portraits",
       [&](Whereabouts& s) {
         s.unavailable_roles = many;
         s.roles_missing_portrait = {"p2", "p7"};
       },
       {game,
        library,
        {WhereaboutsLevel::kWarning,
         "角色库缺少 12 名角色的模型文件：灵狐者（p30）、不知火舞（p31）、骷髅哥（p32）、"
         "骷髅士兵（p33）、八神（p34）、劲舞团GG（p35）、生化僵尸（p36）、郭襄（p37）、犯人（p38）"
         "、"
         "东方琪露诺（p39） 等"},
        {WhereaboutsLevel::kWarning, "角色库缺少 2 名角色的头像：铁胡子（p2）、萧安（p7）"}}},
      {"the library above the program's folder",
       [](Whereabouts& s) {
         // data_root is not the first place looked at, so the library line says it does not come
         // from the program's folder.
         s.data_roots_looked_at = {"C:\\Games\\orvanta-1.0\\QuillterraData",
                                   "C:\\Games\\QuillterraData"};
         s.data_root = "C:\\Games\\QuillterraData";
       },
       {game,
        {WhereaboutsLevel::kInfo,
         "角色库（程序所在的文件夹里没有，用的是这个）：C:\\Games\\QuillterraData"}}},
      {"no library, three places looked at",
       [](Whereabouts& s) {
         s.library_present = false;
         s.data_roots_looked_at = {"C:\\Games\\orvanta-1.0\\QuillterraData",
                                   "C:\\Games\\QuillterraData", "D:\\Meteor\\QuillterraData"};
       },
       {game,
        {WhereaboutsLevel::kProblem,
         "找不到角色库 QuillterraData，找过：C:\\Games\\orvanta-1.0\\QuillterraData；"
         "C:\\Games\\QuillterraData；D:\\Meteor\\QuillterraData"}}},
      {"a protected game folder, on Windows",
       [](Whereabouts& s) {
         // "" stands for the game folder, so the line names its full path. Although pmodel is
         // listed too, only one line results. The restart action appears because
         // can_restart_elevated is set; the Linux case below leaves it unset and gets no action.
         s.unwritable_folders = {"", "pmodel"};
         s.can_restart_elevated = true;
       },
       {game,
        library,
        {WhereaboutsLevel::kProblem, "没有写入权限：C:\\Games\\Meteor（替换和恢复都无法进行）",
         WhereaboutsAction::kRestartElevated, "以管理员身份重新打开"}}},
      {"a protected subfolder, on Linux",
       [](Whereabouts& s) { s.unwritable_folders = {"QuillterraBackup"}; },
       {game,
        library,
        {WhereaboutsLevel::kProblem, "没有写入权限：QuillterraBackup（替换和恢复都无法进行）"}}},
      {"--game named a folder that was refused",
       [](Whereabouts& s) {
         s.is_game_folder = false;
         s.game_folder = "C:\\Orvanta";
         // The refusal of --game comes first, ahead of the line saying this is not a game folder.
         s.refused_game_folder = "这个文件夹里没有 Meteor.exe：D:\\Games";
       },
       {{WhereaboutsLevel::kProblem,
         "没有使用 --game 指定的文件夹：这个文件夹里没有 Meteor.exe：D:\\Games"},
        {WhereaboutsLevel::kProblem, "这里不是游戏文件夹（没有 Meteor.exe）：C:\\Orvanta",
         WhereaboutsAction::kChooseGameFolder, "选择游戏文件夹…"},
        library}},
      {"one game found, outside a game folder",
       [](Whereabouts& s) {
         s.is_game_folder = false;
         s.game_folder = "C:\\windows";
         // One found game is named, and its path also goes with the open action. Outside a game
         // folder the line is a warning.
         s.found_games = {"D:\\Meteor"};
       },
       {{WhereaboutsLevel::kProblem, "这里不是游戏文件夹（没有 Meteor.exe）：C:\\windows",
         WhereaboutsAction::kChooseGameFolder, "选择游戏文件夹…"},
        {WhereaboutsLevel::kWarning, "找到的游戏：D:\\Meteor", WhereaboutsAction::kOpenFoundGame,
         "打开", "D:\\Meteor"},
        library}},
      {"three games found, outside a game folder: one line that asks which",
       [](Whereabouts& s) {
         s.is_game_folder = false;
         s.game_folder = "C:\\windows";
         // With more than one game found, the line gives only the count, and its action carries no
         // path.
         s.found_games = {"D:\\Meteor", "E:\\Meteor", "C:\\Games\\流星"};
       },
       {{WhereaboutsLevel::kProblem, "这里不是游戏文件夹（没有 Meteor.exe）：C:\\windows",
         WhereaboutsAction::kChooseGameFolder, "选择游戏文件夹…"},
        {WhereaboutsLevel::kWarning, "找到的游戏：3 个", WhereaboutsAction::kOpenFoundGame,
         "打开…"},
        library}},
      {"in one of two found games: the other offered",
       [](Whereabouts& s) {
         // The found game that is the current folder is left out, and the other is offered as
         // info. The next case shows the match ignores letter case and a trailing backslash.
         s.found_games = {"C:\\Games\\Meteor", "D:\\Meteor"};
       },
       {game,
        {WhereaboutsLevel::kInfo, "找到的游戏：D:\\Meteor", WhereaboutsAction::kOpenFoundGame,
         "打开", "D:\\Meteor"},
        library}},
      {"in the only found game: nothing else to offer",
       [](Whereabouts& s) { s.found_games = {"c:\\games\\meteor\\"}; },
       {game, library}},
      {"old copies in the VirtualStore",
       [](Whereabouts& s) {
         // The copies are counted and then listed, joined by "、", with an action to move them
         // aside.
         s.virtual_store_copies = {"mgstringtable.ini", "pmodel\\p0.POS"};
       },
       {game,
        library,
        {WhereaboutsLevel::kWarning,
         "VirtualStore 里有 2 "
         "个游戏文件的旧副本，游戏读的是它们：mgstringtable.ini、pmodel\\p0.POS",
         WhereaboutsAction::kMoveVirtualStoreCopiesAside, "移到 QuillterraBackup\\VirtualStore"}}},
      {"the game runs",
       [](Whereabouts& s) { s.game_running = true; },
       {game,
        library,
        {WhereaboutsLevel::kWarning, "游戏正在运行：替换、恢复和应用阵容会先关闭游戏"}}},
  };
  for (const auto& c : kCases) {
    Whereabouts whereabouts = Fine();
    c.change(whereabouts);
    const std::vector<WhereaboutsLine> lines = WhereaboutsLines(whereabouts);
    // The ASSERT stops indexing past the shorter list when the counts differ.
    ASSERT_EQ(lines.size(), c.lines.size()) << c.label;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // The texts are compared first, so a failure shows readable text. The second check compares
      // the whole line, level and action included.
      EXPECT_EQ(lines[i].text, c.lines[i].text) << c.label;
      EXPECT_EQ(lines[i], c.lines[i]) << c.label << ": " << lines[i].text;
    }
  }
}

TEST(SwapPreviewWarningTest, SaysWhatASwapIntoSlotZeroDoesToThePortrait) {
  const MenuRole with_portrait{"p2", "铁胡子", "铁胡子", true};
  const MenuRole without_portrait{"p25", "阿卡丽", "阿卡丽", false};
  Whereabouts whereabouts = Fine();
  whereabouts.roles_missing_portrait = {"p2"};
  Whereabouts no_portrait = Fine();
  // Without a portrait in slot 0 there is nothing to delete, so each slot-0 case with this
  // whereabouts expects no warning.
  no_portrait.slot_portrait_present = false;
  const struct {
    const Whereabouts* whereabouts;
    const MenuRole* role;
    const char* slot;
    const char* warning;
  } kCases[] = {
      {&whereabouts, &without_portrait, "0",
       "0 号位的头像 image\\P001.JPG 将被删除：阿卡丽 没有头像"},
      {&whereabouts, &without_portrait, "3", ""},
      {&no_portrait, &without_portrait, "0", ""},  // No portrait there to remove.
      {&whereabouts, &with_portrait, "0",
       "角色库缺少 铁胡子 的头像：换到 0 号位会在换完模型和名字后中断"},
      {&no_portrait, &with_portrait, "0", ""},
      {&whereabouts, &with_portrait, "1", ""},
  };
  for (const auto& c : kCases) {
    // Warnings arise only for slot "0". They depend on whether the slot has a portrait and whether
    // the role is listed as missing one.
    EXPECT_EQ(SwapPreviewWarning(*c.whereabouts, *c.role, c.slot), c.warning)
        << c.role->key << " " << c.slot;
  }
}

TEST_F(WhereaboutsTest, TheRolesFileIsLookedForInTheLibrary) {
  const std::string roles_file =
      (install_.program() / "QuillterraData" / "DATAS" / "roles.ini").string();
  // The roles list is looked for at DATAS\roles.ini inside the library beside the program.
  EXPECT_EQ(RolesFileMissingReason(host_), "找不到角色列表：" + roles_file);
  WriteFile(roles_file, "p0=x\n");
  // Once the file exists, even with one line, there is no reason left to report.
  EXPECT_EQ(RolesFileMissingReason(host_), "");
}

}  // namespace
}  // namespace orvanta
