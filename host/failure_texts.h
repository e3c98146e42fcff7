#pragma once

namespace orvanta {

// What failed, in the player's words: the first half of every OperationError the host services
// raise. Both hosts use this one table, so the same failure reads the same on every platform
// (the differential test compares them).
inline constexpr char kFailTargetFolderMissing[] = "目标文件夹不存在";
inline constexpr char kFailNotAFile[] = "目标不是文件";
inline constexpr char kFailTargetReadOnly[] = "目标文件为只读";
inline constexpr char kFailCannotWrite[] = "无法写入文件";
inline constexpr char kFailHeldOpen[] = "文件正被其他程序使用";
inline constexpr char kFailNotSynced[] = "无法确认文件已写入磁盘";
inline constexpr char kFailCannotRead[] = "无法读取文件";
/// A file to be read whole that is larger than the memory this process can hold.
inline constexpr char kFailTooLargeForMemory[] = "文件太大，无法读入内存";
inline constexpr char kFailCannotReadSource[] = "无法读取源文件";
inline constexpr char kFailNotPlainFile[] = "：不是普通文件";
inline constexpr char kFailDeleteMissing[] = "文件不存在，无法删除";
inline constexpr char kFailDeleteReadOnly[] = "文件为只读，无法删除";
inline constexpr char kFailCannotDelete[] = "无法删除文件";
inline constexpr char kFailTooFewLines[] = "文件行数不足";
inline constexpr char kFailCannotMove[] = "无法移动文件";
inline constexpr char kFailCannotList[] = "无法列出文件夹";
inline constexpr char kFailCannotCreateFolder[] = "无法创建文件夹";
inline constexpr char kFailCannotEncode[] = "文字无法以GBK编码写入";
inline constexpr char kFailNoConverter[] = "没有可用的字符编码转换";
inline constexpr char kFailNoProgramFolder[] = "找不到程序所在的文件夹";
inline constexpr char kFailCannotStart[] = "无法启动程序";
/// A Windows program on a system without Wine to run it.
inline constexpr char kFailWineNeeded[] = "需要先安装 Wine 才能启动游戏";
inline constexpr char kFailCannotListProcesses[] = "无法列出进程";
inline constexpr char kFailNotAFileName[] = "不是有效的文件名";
inline constexpr char kFailNotUtf8[] = "路径不是有效的UTF-8";
inline constexpr char kFailGameFolderBusy[] = "另一个程序正在修改这个游戏文件夹";
inline constexpr char kFailCannotLock[] = "无法锁定游戏文件夹";
/// The file system refuses this user (EACCES or EPERM; ERROR_ACCESS_DENIED): a folder of the
/// game that only an administrator may change. Not the read-only mark of one file, above.
inline constexpr char kFailNoWritePermission[] = "没有写入权限";
/// A role's model or portrait file is not in the role library; the path is the library's.
inline constexpr char kFailLibraryFileMissing[] = "角色库缺少文件";
/// The backup folder holds something the tool did not make there: a link, a folder or a device
/// where a kept original belongs, or a kept original missing or not as it was kept; the path is
/// the backup folder's.
inline constexpr char kFailBackupDamaged[] = "备份已损坏";
/// A game that was told to end is still there after the wait; the path part is empty.
inline constexpr char kFailGameStillRunning[] = "游戏仍在运行";
/// Longer than the platform's file functions take, even in their long form.
inline constexpr char kFailPathTooLong[] = "路径太长";
inline constexpr char kFailCannotEnterFolder[] = "无法进入文件夹";
inline constexpr char kFailNotSupported[] = "此系统上不支持";
/// A game file (a slot's model, the portrait, the string table) that is a link: a symbolic link,
/// a junction or another reparse point. Nothing is read or written through it.
inline constexpr char kFailGameFileIsLink[] = "游戏文件是链接";
/// A path relative to the game folder that would leave it: a ".." part, or on Windows a drive
/// ("C:x") or a file's alternate stream ("p0.POS:s").
inline constexpr char kFailPathOutsideGame[] = "路径不在游戏文件夹内";

}  // namespace orvanta
