#include "commands/dispatcher.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "data/game_layout.h"
#include "host/command_line.h"
#include "host/failure_texts.h"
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
// How long a command waits for another tool that is changing the game folder.
constexpr std::chrono::seconds kGameFolderLockWait{5};

// The folder part of a path in the tool's form; empty for a name alone.
std::string FolderOf(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

// What a sequence does to the game folder: swap a role in (keeping originals first) or restore.
enum class SequenceKind { kSwap, kRestore };

// The folders in which a swap or restore of the slot creates, replaces or deletes files, in the
// tool's form ("" is the game folder itself, where the string table lies).
std::vector<std::string> FoldersWritten(SequenceKind kind, const std::string& slot_number) {
  std::vector<std::string> folders{kGameModelFolder};
  const bool named = slot_number == kNamedSlot;
  if (named) {
    folders.push_back("");
    folders.push_back(FolderOf(kSlotPortrait));
  }
  if (kind == SequenceKind::kSwap) {
    folders.push_back(kBackupFolder);
    folders.push_back(KeptOriginalPath(kGameModelFolder));
    if (named) folders.push_back(KeptOriginalPath(FolderOf(kSlotPortrait)));
  }
  return folders;
}

// Refuses the sequence before the game is stopped when this user may not write one of its
// folders, such as a game under a folder only an administrator may change.
void RequireWritableFolders(HostServices& host, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    if (!host.CanWriteFolder(folder)) {
      throw OperationError(kFailNoWritePermission, folder.empty() ? host.GameFolder() : folder);
    }
  }
}

// Checks the folders it writes, locks the game folder, stops the game and waits until it is gone,
// then runs the steps, all under the one failure trap: the first failure skips the rest, and the
// notice says whether every step was done. The game is stopped only for a sequence that can
// write its folders; the lock comes before it, so that a second tool stops before it touches
// anything, and goes before the notice, which waits for the player.
CommandResult RunSequence(HostServices& host, const std::vector<std::string>& folders,
                          const std::function<void()>& steps) {
  try {
    RequireWritableFolders(host, folders);
    const std::unique_ptr<GameFolderLock> lock =
        host.LockGameFolder(kGameFolderLock, kGameFolderLockWait);
    // What killed runs left in any of the tool's folders goes now, not only when a later command
    // writes the same file again.
    for (const char* folder : kFoldersTheToolWrites) host.RemoveLeftoverTemporaryFiles(folder);
    host.StopGame();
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

bool IsGameFolder(HostServices& host) {
  if (host.FileExists(kGameExecutable)) return true;
  ShowNotice(host, kNoGameNotice);
  return false;
}

}  // namespace

CommandResult DispatchPlayerCommand(HostServices& host, ToolState& state, std::string command,
                                    std::string argument) {
  if (!IsGameFolder(host)) return {CommandOutcome::kNotGameFolder, {}};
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
  return RunSequence(host, FoldersWritten(SequenceKind::kSwap, slot_number), [&] {
    Originals originals(host);
    CopyRoleModel(host, originals, role_key, kSlotPrefix + slot_number);
    UpdateSlotName(host, originals, state.last_role_name, role_key, slot_number);
    ReplacePortrait(host, originals, role_key, slot_number);
  });
}

CommandResult RestoreSlot(HostServices& host, std::string slot_number) {
  return RunSequence(host, FoldersWritten(SequenceKind::kRestore, slot_number), [&] {
    Originals originals(host);
    RestoreSlotOriginals(host, originals, slot_number);
  });
}

CommandResult RestoreSlots(HostServices& host, const std::vector<std::string>& slot_numbers) {
  if (!IsGameFolder(host)) return {CommandOutcome::kNotGameFolder, {}};
  if (slot_numbers.empty()) {
    ShowNotice(host, kSwapDoneNotice);  // Every slot is the game's own already.
    return {};
  }
  std::vector<std::string> folders;
  for (const std::string& slot_number : slot_numbers) {
    for (std::string& folder : FoldersWritten(SequenceKind::kRestore, slot_number)) {
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
        folders.push_back(std::move(folder));
      }
    }
  }
  return RunSequence(host, folders, [&] {
    Originals originals(host);
    for (const std::string& slot_number : slot_numbers) {
      RestoreSlotOriginals(host, originals, slot_number);
    }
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
    if (operation->path().empty()) return operation->what_failed();
    return operation->what_failed() + "：" + operation->path();
  }
  return std::string("操作失败：") + failure.what();
}

}  // namespace orvanta
