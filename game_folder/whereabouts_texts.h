#pragma once

namespace orvanta {

// Every text the window shows about where the tool stands (the game folder, the role library,
// the rights to write, the copies file virtualization keeps) and about what a swap will do,
// UTF-8, in one place. "%1", "%2" stand for the values that FillText puts in.

/// The game folder the tool works on.
inline constexpr char kWhereaboutsGameFolder[] = "游戏文件夹：%1";
/// The working directory holds no Meteor.exe: the slots are not looked at.
inline constexpr char kWhereaboutsNotGameFolder[] = "这里不是游戏文件夹（没有 Meteor.exe）：%1";
/// The folder of the tool's program holds the game: offered as the game folder.
inline constexpr char kWhereaboutsProgramFolderHasGame[] = "程序所在的文件夹里有游戏：%1";
inline constexpr char kChooseGameFolderAction[] = "选择游戏文件夹…";
inline constexpr char kUseProgramFolderAction[] = "使用这个文件夹";
/// A chosen folder without the game.
inline constexpr char kChosenFolderHasNoGame[] = "这个文件夹里没有 Meteor.exe：%1";
/// A game folder remembered or found other than the one open, and its button; several take one
/// line, whose button asks which to open.
inline constexpr char kWhereaboutsFoundGame[] = "找到的游戏：%1";
inline constexpr char kOpenFoundGameAction[] = "打开";
inline constexpr char kWhereaboutsFoundGames[] = "找到的游戏：%1 个";
inline constexpr char kOpenFoundGamesAction[] = "打开…";
/// The folder named on start ("--game DIR") was refused: the tool works where it was started.
inline constexpr char kWhereaboutsGameOptionRefused[] = "没有使用 --game 指定的文件夹：%1";

/// The backup folder is damaged (%1 the reason): the repair moves what is damaged aside.
inline constexpr char kWhereaboutsBackupDamaged[] =
    "%1（修复会把损坏的条目移到 QuillterraBackup\\damaged，不删除任何文件）";
inline constexpr char kRepairBackupAction[] = "修复备份";
/// The slots that hold files of another program (%1 the slots), and the button that makes those
/// files their originals.
inline constexpr char kWhereaboutsUnknownSlots[] = "这些号位存有其他程序写入的文件（未知）：%1";
/// The same line after an update of the game (%1 how many slots).
inline constexpr char kWhereaboutsGameUpdated[] =
    "游戏已更新：保存的原版可能来自旧版本（%1 个号位未知）";
inline constexpr char kAdoptUnknownAction[] = "以当前文件为原版";

/// Where the role library is; where it was looked for when it is nowhere.
inline constexpr char kWhereaboutsLibrary[] = "角色库：%1";
inline constexpr char kWhereaboutsNoLibrary[] = "找不到角色库 QuillterraData，找过：%1";
/// The library used when the program's folder has none: found above it or in the game folder.
inline constexpr char kWhereaboutsLibraryElsewhere[] =
    "角色库（程序所在的文件夹里没有，用的是这个）：%1";
/// Roles that lack one of their six model files: their tiles are unavailable.
inline constexpr char kWhereaboutsLibraryIncomplete[] = "角色库缺少 %1 名角色的模型文件：%2";
/// Roles whose portrait is missing: a swap of one into slot 0 stops at the portrait.
inline constexpr char kWhereaboutsPortraitsMissing[] = "角色库缺少 %1 名角色的头像：%2";
/// The game runs: the commands that write the game's files end it first.
inline constexpr char kWhereaboutsGameRunning[] = "游戏正在运行：替换、恢复和应用阵容会先关闭游戏";
/// What a slot holds that is not the game's own when there is no library to name it by: on its
/// chip, and with the reason on the chosen slot's line.
inline constexpr char kNoLibrarySlotContent[] = "未识别";
inline constexpr char kNoLibrarySlotDetail[] = "未识别（没有角色库）";
/// 查看角色列表 without the roles file: nothing is started.
inline constexpr char kRolesFileMissing[] = "找不到角色列表：%1";
/// A role in the lists of what the library lacks: its name (%1), then its key (%2).
inline constexpr char kNamedRole[] = "%1（%2）";
/// Between the names of a list in a line.
inline constexpr char kListSeparator[] = "、";
/// The end of a list shortened to its first names.
inline constexpr char kListMore[] = " 等";
/// Between the places in the list of where the library was looked for.
inline constexpr char kPlaceSeparator[] = "；";

/// A folder of the game that this user may not write (a game under Program Files).
inline constexpr char kWhereaboutsNotWritable[] = "没有写入权限：%1（替换和恢复都无法进行）";
inline constexpr char kRestartElevatedAction[] = "以管理员身份重新打开";

/// Old copies that file virtualization keeps of game files, which the game reads instead.
inline constexpr char kWhereaboutsVirtualStore[] =
    "VirtualStore 里有 %1 个游戏文件的旧副本，游戏读的是它们：%2";
inline constexpr char kMoveVirtualStoreAction[] = "移到 QuillterraBackup\\VirtualStore";

/// A slot while the tool is not in a game folder: it holds nothing the tool can tell.
inline constexpr char kNoGameSlotContent[] = "—";
/// The tool tip of a role tile whose model files the library lacks.
inline constexpr char kRoleUnavailable[] = "%1（%2）：角色库缺少它的模型文件，不能替换";

/// The swap preview: what the swap does beyond the models.
inline constexpr char kPortraitWillBeRemoved[] =
    "0 号位的头像 image\\P001.JPG 将被删除：%1 没有头像";
inline constexpr char kPortraitMissingInLibrary[] =
    "角色库缺少 %1 的头像：换到 0 号位会在换完模型和名字后中断";

/// The button that restores every slot that is not the game's own.
inline constexpr char kRestoreAllButton[] = "全部恢复原版";

}  // namespace orvanta
