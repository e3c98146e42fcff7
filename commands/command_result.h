#pragma once

// How a command ends and what it tells the player, for the commands and the front ends.

#include <chrono>
#include <exception>
#include <string>
#include <vector>

#include "commands/notice_sink.h"

namespace orvanta {

/// How long a command waits for another tool that is changing the game folder.
inline constexpr std::chrono::seconds kGameFolderLockWait{5};

/// Title of every notice.
inline constexpr char kNoticeTitle[] = "Quillterra提示您";
inline constexpr char kSwapDoneNotice[] = "更新成功";
inline constexpr char kSwapStoppedNotice[] = "程序已中断";
inline constexpr char kNoGameNotice[] = "没有检测到流星安装目录\r\n请检查安装路径是否正确！";

/// Said by the window's reason line and the CLI after a command that ended the running game.
inline constexpr char kClosedRunningGame[] = "已关闭正在运行的游戏";

/// After a repair of the backup ({} the folder it moved the damaged entries into).
inline constexpr char kBackupRepairedNotice[] = "已把损坏的备份条目移到 {}，没有删除任何文件";
/// After a look at a backup that is intact.
inline constexpr char kBackupIntactNotice[] = "备份完好";
/// Logged when a command first put back the slots a killed run left half moved ({} the slots).
inline constexpr char kInterruptedSlotsRestored[] =
    "上次被中断的操作已撤销，这些号位已恢复原版：{}";
/// Why a restore of every slot left some out ({} the slots); the path is the first damaged one.
inline constexpr char kFailSlotsNotRestored[] = "备份已损坏，{}号位未恢复";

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
  /// What failed and the path it concerned, in plain words. When nothing failed, empty, or what
  /// the window's reason line says about what was done ("已保存阵容：team A").
  std::string reason;
  /// Whether the command ended the running game before it moved files, whatever came after.
  bool closed_running_game = false;

  bool ok() const { return outcome == CommandOutcome::kDone; }
};

/// Shows the text in a notice with the tool's title.
void ShowNotice(NoticeSink& notices, std::string text);

/// The text with "{}" replaced by the items (slot numbers, a path), joined by "、".
std::string FillIn(const std::string& text, const std::vector<std::string>& slot_numbers);

/// The text a front end shows for a failure: what failed and what it concerned
/// ("没有写入权限：pmodel"), or only what failed when it concerned no path ("游戏仍在运行").
std::string FailureNotice(const std::exception& failure);

}  // namespace orvanta
