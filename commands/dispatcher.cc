#include "commands/dispatcher.h"

#include <chrono>
#include <functional>
#include <memory>

#include "data/game_layout.h"
#include "host/command_line.h"
#include "swap/model_copy.h"
#include "swap/name_entry.h"
#include "swap/originals.h"
#include "swap/portrait.h"
#include "swap/restore.h"

namespace orvanta {
namespace {

// The game is started from the working directory by an explicit relative path, so that no
// other Meteor.exe on a search path (such as one beside the tool) is ever started instead.
constexpr char kGameCommandLine[] = ".\\Meteor.exe";
constexpr char kStopGameCommandLine[] = "taskkill /f /im Meteor.exe";
// How long a command waits for another tool that is changing the game folder.
constexpr std::chrono::seconds kGameFolderLockWait{5};

// Locks the game folder, stops the game, then runs the steps under the one failure trap: the
// first failure skips the rest, and the notice says whether every step was done. The lock comes
// first, so that a second tool stops before it touches anything, and goes before the notice,
// which waits for the player.
CommandResult RunSequence(HostServices& host, const std::function<void()>& steps) {
  try {
    const std::unique_ptr<GameFolderLock> lock =
        host.LockGameFolder(kGameFolderLock, kGameFolderLockWait);
    host.RunCommandLine(kStopGameCommandLine, WindowState::kMinimized);
    steps();
  } catch (const std::exception& failure) {
    // The notice stays the short one the player knows; the reason goes to the log and to the
    // front end, which shows it beside the notice.
    CommandResult result{CommandOutcome::kStopped, FailureNotice(failure)};
    host.Log(result.reason);
    ShowNotice(host, kSwapStoppedNotice);
    return result;
  }
  ShowNotice(host, kSwapDoneNotice);
  return {};
}

}  // namespace

CommandResult DispatchPlayerCommand(HostServices& host, ToolState& state, std::string command,
                                    std::string argument) {
  if (!host.FileExists(kGameExecutable)) {
    ShowNotice(host, kNoGameNotice);
    return {CommandOutcome::kNotGameFolder, {}};
  }
  if (command == kOpenRolesFileCommand) {
    host.RunCommandLine(
        "notepad.exe " + QuoteCommandLineArgument(host.ProgramFolder() + kRolesFile),
        WindowState::kNormal);
    return {};
  }
  if (command == kStartGameCommand) {
    host.RunCommandLine(kGameCommandLine, WindowState::kMinimized);
    return {};
  }
  if (command == kRestoreSlotCommand) return RestoreSlot(host, std::move(argument));
  return SwapRole(host, state, std::move(command), std::move(argument));
}

CommandResult SwapRole(HostServices& host, ToolState& state, std::string role_key,
                       std::string slot_number) {
  return RunSequence(host, [&] {
    Originals originals(host);
    CopyRoleModel(host, originals, role_key, kSlotPrefix + slot_number);
    UpdateSlotName(host, originals, state.last_role_name, role_key, slot_number);
    ReplacePortrait(host, originals, role_key, slot_number);
  });
}

CommandResult RestoreSlot(HostServices& host, std::string slot_number) {
  return RunSequence(host, [&] {
    Originals originals(host);
    RestoreSlotOriginals(host, originals, slot_number);
  });
}

CommandResult RunPlayerCommand(HostServices& host, ToolState& state, const std::string& command,
                               const std::string& argument) {
  try {
    return DispatchPlayerCommand(host, state, command, argument);
  } catch (const std::exception& failure) {
    CommandResult result{CommandOutcome::kFailed, FailureNotice(failure)};
    ShowNotice(host, result.reason);
    return result;
  }
}

void ShowNotice(HostServices& host, std::string text) { host.ShowMessageBox(text, kNoticeTitle); }

std::string FailureNotice(const std::exception& failure) {
  if (const auto* operation = dynamic_cast<const OperationError*>(&failure)) {
    return operation->what_failed() + "：" + operation->path();
  }
  return std::string("操作失败：") + failure.what();
}

}  // namespace orvanta
