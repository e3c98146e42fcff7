#pragma once

#include <chrono>
#include <exception>
#include <string>
#include <vector>

#include "commands/notice_sink.h"
#include "host/host_services.h"
#include "swap/backup_check.h"

namespace orvanta {

/// Title of every notice.
/// How long a command waits for another tool that is changing the game folder.
inline constexpr std::chrono::seconds kGameFolderLockWait{5};

inline constexpr char kNoticeTitle[] = "Quillterra提示您";
inline constexpr char kSwapDoneNotice[] = "更新成功";
inline constexpr char kSwapStoppedNotice[] = "程序已中断";
inline constexpr char kNoGameNotice[] = "没有检测到流星安装目录\r\n请检查安装路径是否正确！";

/// After a repair of the backup ({} the folder it moved the damaged entries into).
inline constexpr char kBackupRepairedNotice[] = "已把损坏的备份条目移到 {}，没有删除任何文件";
/// After a look at a backup that is intact.
inline constexpr char kBackupIntactNotice[] = "备份完好";
/// Logged when a command first put back the slots a killed run left half moved ({} the slots).
inline constexpr char kInterruptedSlotsRestored[] =
    "上次被中断的操作已撤销，这些号位已恢复原版：{}";
/// Why a restore of every slot left some out ({} the slots); the path is the first damaged one.
inline constexpr char kFailSlotsNotRestored[] = "备份已损坏，{}号位未恢复";
inline constexpr char kOpenRolesFileCommand[] = "bzwj";
inline constexpr char kStartGameCommand[] = "qdyx";
inline constexpr char kRestoreSlotCommand[] = "hfyb";

/// How a command ended, for the front ends: the CLI's exit status and the window's reason line
/// come from it, never from the notice's text.
enum class CommandOutcome {
  /// Every step was done (a utility command was started).
  kDone,
  /// A swap or restore stopped at a failure ("程序已中断"); `reason` says why.
  kStopped,
  /// The working directory is not a game folder; nothing was done.
  kNotGameFolder,
  /// A program could not be started (the roles file's viewer, the game); `reason` says why.
  kFailed,
};

struct CommandResult {
  CommandOutcome outcome = CommandOutcome::kDone;
  /// What failed and the path it concerned, in plain words; empty when nothing failed.
  std::string reason;

  bool ok() const { return outcome == CommandOutcome::kDone; }
};

/// State that lives as long as the tool; the front end owns it and passes it to every command.
struct ToolState {
  /// The display name most recently found in the role name table; starts empty.
  std::string last_role_name;
};

/// Runs one command of the menu; its notices and the reason a swap stopped go to `notices`.
/// Returns after any notice has been closed. A failure to start the roles file's editor or the
/// game is not caught here: it reaches the caller as OperationError.
CommandResult DispatchPlayerCommand(HostServices& host, NoticeSink& notices, ToolState& state,
                                    std::string command, std::string argument);

/// The swap sequence: checks that this user may write the folders it writes in, locks the game
/// folder, checks everything the swap needs (plain names, the role's files in the library, slot
/// files that can be replaced, a backup folder that can be trusted, for slot "0" the string table
/// and the portrait) and writes the new files beside the slot's; only then stops the game and
/// waits until it is gone, keeps the originals and moves the files into place, and for slot "0"
/// writes its name and portrait. Ends with a notice of success or of the interruption. A swap
/// that cannot be done stops before the game is stopped, with the game folder as it was.
CommandResult SwapRole(HostServices& host, NoticeSink& notices, ToolState& state,
                       std::string role_key, std::string slot_number);

/// The restore sequence: as a swap, it checks its folders and locks the game folder, then finds
/// what of the slot differs from its kept originals (for slot "0" its name and portrait too);
/// only when something does is the game stopped and that put back. Ends with the same notices
/// as a swap.
CommandResult RestoreSlot(HostServices& host, NoticeSink& notices, std::string slot_number);

/// The whole game back in one step: refuses outside a game folder as every command does, then,
/// under the lock, puts back every game file that differs from its kept original and entry 17,
/// deciding from the game folder as it is then, under one stop of the game (none when nothing
/// differs) and with one notice at the end. The first failure ends it ("程序已中断"); what was
/// restored before it stays.
CommandResult RestoreAll(HostServices& host, NoticeSink& notices);

/// Runs one command for a front end: DispatchPlayerCommand, with a failure it leaves to its caller
/// (a program that cannot be started) shown as a notice, so the front end goes on.
CommandResult RunPlayerCommand(HostServices& host, NoticeSink& notices, ToolState& state,
                               const std::string& command, const std::string& argument);

/// Shows the text in a notice with the tool's title.
void ShowNotice(NoticeSink& notices, std::string text);

/// Moves what cannot be trusted in the backup folder aside (RepairBackup), under the game folder's
/// lock where the lock can be taken there, and says where in a notice; `stamp` names the folder
/// (the date and time). What was moved is left in `damage`.
CommandResult RepairBackupFolder(HostServices& host, NoticeSink& notices, const std::string& stamp,
                                 std::vector<BackupDamage>& damage);

/// The date and time now, as the name of the folder a repair moves things into
/// ("20261214-230512").
std::string RepairStamp();

/// The text with "{}" replaced by the items (slot numbers, a path), joined by "、".
std::string FillIn(const std::string& text, const std::vector<std::string>& slot_numbers);

/// The text a front end shows for a failure: what failed and what it concerned
/// ("没有写入权限：pmodel"), or only what failed when it concerned no path ("游戏仍在运行").
std::string FailureNotice(const std::exception& failure);

}  // namespace orvanta
