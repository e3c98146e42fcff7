/*
 * Turns a front end's command into work. Dispatch checks the game folder, starts a program for the
 * two utility codes, and otherwise routes to a restore or a swap. Swap, restore and adoption each
 * hand RunSequence the folders they will write and a callback that records their changes. Backup
 * repair runs outside that path and takes the lock only when the backup passes its trust check.
 * RunPlayerCommand wraps dispatch so that an escaping exception becomes a kFailed result with a
 * notice.
 */
#include "commands/dispatcher.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "commands/sequence.h"
#include "data/game_layout.h"
#include "host/failure_texts.h"
#include "swap/originals.h"
#include "swap/restore.h"

namespace orvanta {

CommandResult DispatchPlayerCommand(HostServices& host, NoticeSink& notices,
                                    std::string& last_role_name, std::string command,
                                    std::string argument) {
  // Checked once here for every player command; SwapRole and RestoreSlot make no check of their
  // own.
  if (!IsGameFolder(host)) return RefuseOutsideGameFolder(notices);
  if (command == kOpenRolesFileCommand) {
    host.OpenRolesFile(host.ProgramFolder() + kRolesFile);
    return {};
  }
  if (command == kStartGameCommand) {
    host.StartGame();
    return {};
  }
  if (command == kRestoreSlotCommand) return RestoreSlot(host, notices, std::move(argument));
  // Any command that is none of the three codes is taken as a role key, with the argument as the
  // slot.
  return SwapRole(host, notices, last_role_name, std::move(command), std::move(argument));
}

CommandResult SwapRole(HostServices& host, NoticeSink& notices, std::string& last_role_name,
                       std::string role_key, std::string slot_number) {
  return RunSequence(
      host, notices, FoldersWritten(SequenceKind::kSwap, slot_number),
      [&](SequenceChanges& changes) { changes.AddSwap(role_key, slot_number, last_role_name); });
}

CommandResult RestoreSlot(HostServices& host, NoticeSink& notices, std::string slot_number) {
  // What differs from the kept originals is put back; with nothing to put back, the game is left
  // running.
  return RunSequence(host, notices, FoldersWritten(SequenceKind::kRestore, slot_number),
                     [&](SequenceChanges& changes) {
                       changes.restore().AddSlot(host, host, changes.originals(), slot_number);
                     });
}

CommandResult RestoreAll(HostServices& host, NoticeSink& notices) {
  if (!IsGameFolder(host)) return RefuseOutsideGameFolder(notices);
  return RunSequence(host, notices, FoldersWritten(SequenceKind::kRestore, kNamedSlot),
                     [&](SequenceChanges& changes) {
                       changes.restore().AddEverything(host, host, changes.originals());
                     });
}

CommandResult AdoptCurrentFiles(HostServices& host, NoticeSink& notices,
                                const std::vector<std::string>& slot_numbers) {
  if (!IsGameFolder(host)) return RefuseOutsideGameFolder(notices);
  // Collects each folder only once, in first-seen order: if slots "1" and "2" both write folder X,
  // X is listed once.
  std::vector<std::string> folders;
  for (const std::string& slot_number : slot_numbers) {
    for (std::string& folder : FoldersAdoptionWrites(slot_number)) {
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
        folders.push_back(std::move(folder));
      }
    }
  }
  return RunSequence(host, notices, folders, [&](SequenceChanges& changes) {
    for (const std::string& slot_number : slot_numbers) changes.AddAdoption(slot_number);
  });
}

std::string RepairStamp() { return DateTimeStamp(); }

CommandResult RepairBackupFolder(FileSystem& files, Installation& installation, NoticeSink& notices,
                                 const std::string& stamp, std::vector<BackupDamage>& damage) {
  if (!IsGameFolder(files)) return RefuseOutsideGameFolder(notices);
  BackupRepair repair;
  try {
    // A backup folder or lock file that is not as the tool makes it cannot hold the lock: it is
    // moved aside without it (a command of another tool refuses such a backup meanwhile).
    std::unique_ptr<GameFolderLock> lock;
    // Only damage to the backup itself is tolerated here; any other failure of the trust check
    // goes to the outer catch and stops the repair.
    bool lockable = true;
    try {
      RequireTrustedBackupFolder(files);
    } catch (const OperationError& failure) {
      if (failure.what_failed() != kFailBackupDamaged) throw;
      lockable = false;
    }
    // Without the lock, lock stays null and the SyncChanges step below is skipped.
    if (lockable) lock = installation.LockGameFolder(kGameFolderLock, kGameFolderLockWait);
    repair = RepairBackup(files, stamp);
    if (lock) lock->SyncChanges();
  } catch (const std::exception& failure) {
    // The reason goes to the log, while the box only says the run was interrupted.
    CommandResult result{CommandOutcome::kStopped, FailureNotice(failure)};
    notices.Log(result.reason);
    ShowNotice(notices, kSwapStoppedNotice);
    return result;
  }
  // damage is set only on success; after a failure the caller's vector is left as it was.
  damage = repair.damage;
  if (repair.damage.empty()) {
    ShowNotice(notices, kBackupIntactNotice);
  } else {
    ShowNotice(notices, FillIn(kBackupRepairedNotice, {repair.moved_to}));
  }
  return {};
}

CommandResult RunPlayerCommand(HostServices& host, NoticeSink& notices, std::string& last_role_name,
                               const std::string& command, const std::string& argument) {
  try {
    return DispatchPlayerCommand(host, notices, last_role_name, command, argument);
  } catch (const std::exception& failure) {
    // Catches what dispatch lets through, such as a program that could not be started, and reports
    // kFailed; it shows the reason itself and does not log it.
    CommandResult result{CommandOutcome::kFailed, FailureNotice(failure)};
    ShowNotice(notices, result.reason);
    return result;
  }
}

}  // namespace orvanta
