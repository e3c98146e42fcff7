#include "commands/dispatcher.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "commands/sequence.h"
#include "data/game_layout.h"
#include "data/tool_path.h"
#include "host/failure_texts.h"
#include "swap/model_copy.h"
#include "swap/name_entry.h"
#include "swap/originals.h"
#include "swap/portrait.h"
#include "swap/restore.h"
#include "swap/slot_journal.h"

namespace orvanta {
namespace {

// Refuses the sequence before the game is stopped when one of its folders is a link, or when this
// user may not write one, such as a game under a folder only an administrator may change.
void RequireWritableFolders(HostServices& host, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    // A folder of the game that is a link leads out of it: nothing is written through one. (The
    // backup's folders are the backup's to refuse, as damaged.)
    const bool in_backup = folder.rfind(kBackupFolder, 0) == 0;
    if (!folder.empty() && !in_backup && host.Inspect(folder).kind == PathKind::kLink) {
      throw OperationError(kFailGameFileIsLink, folder);
    }
    if (!host.CanWriteFolder(folder)) {
      throw OperationError(kFailNoWritePermission, folder.empty() ? host.GameFolder() : folder);
    }
  }
}

// Puts the slots that a killed run was moving files into back from their kept originals, so that
// none is left with files of two roles; the journal goes once they are.
void PutBackInterruptedSlots(HostServices& host, NoticeSink& notices) {
  const std::vector<std::string> slot_numbers = ReadSlotJournal(host);
  if (!slot_numbers.empty()) {
    Originals originals(host);
    RestorePlan plan;
    for (const std::string& slot_number : slot_numbers) {
      plan.AddSlot(host, originals, slot_number);
    }
    if (!plan.empty()) {
      plan.Prepare(host);
      host.StopGame();
      plan.CarryOut(host);
    }
    notices.Log(FillIn(kInterruptedSlotsRestored, slot_numbers));
  }
  RemoveSlotJournal(host);
}

}  // namespace

std::string FillIn(const std::string& text, const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) joined += (joined.empty() ? "" : "、") + item;
  const size_t at = text.find("{}");
  return at == std::string::npos ? text : text.substr(0, at) + joined + text.substr(at + 2);
}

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

// Checks the folders it writes and locks the game folder; `prepare` then checks everything the
// sequence needs and writes what it can beside the game's files, and says what is left to do.
// Only then, and only when something is left, is the game stopped (waiting until it is gone)
// and the rest carried out. All of it is under the one failure trap: the first failure skips the
// rest, and the notice says whether every step was done. So a sequence that cannot be done
// changes nothing and stops no game. The lock comes before anything is looked at, so that a
// second tool waits before it touches anything, and goes before the notice, which waits for the
// player.
CommandResult RunSequence(HostServices& host, NoticeSink& notices,
                          const std::vector<std::string>& folders,
                          const std::function<CarryOut()>& prepare) {
  bool moving = false;
  try {
    RequireWritableFolders(host, folders);
    // The lock file lies in the backup folder: never where a link there leads.
    RequireTrustedBackupFolder(host);
    const std::unique_ptr<GameFolderLock> lock =
        host.LockGameFolder(kGameFolderLock, kGameFolderLockWait);
    // What killed runs left in any of the tool's folders goes now, not only when a later command
    // writes the same file again.
    for (const char* folder : kFoldersTheToolWrites) host.RemoveLeftoverTemporaryFiles(folder);
    PutBackInterruptedSlots(host, notices);
    const CarryOut carry_out = prepare();
    if (carry_out) {
      host.StopGame();
      // The slots it moves files into are named on the disk before the first move (the host
      // makes a change in one folder durable before it changes another).
      WriteSlotJournal(host, carry_out.slots);
      moving = true;
      carry_out.run();
      RemoveSlotJournal(host);
    }
    // What the notice reports survives a power cut.
    lock->SyncChanges();
  } catch (const std::exception& failure) {
    // A step that failed is said, and what was done before it stays done: only a run that was
    // killed has its slots put back by the next.
    if (moving) {
      try {
        RemoveSlotJournal(host);
      } catch (const std::exception&) {
        // Then the next command puts those slots back; the failure to report is this one.
      }
    }
    // The notice stays the short one the player knows; the reason goes to the log and to the
    // front end, which shows it beside the notice.
    CommandResult result{CommandOutcome::kStopped, FailureNotice(failure)};
    notices.Log(result.reason);
    ShowNotice(notices, kSwapStoppedNotice);
    return result;
  }
  ShowNotice(notices, kSwapDoneNotice);
  return {};
}

namespace {

// After a restore of everything: the slots it left out because their kept copies cannot be
// trusted are said, with the first damaged path.
void RequireNothingSkipped(const RestorePlan& plan) {
  if (plan.skipped().empty()) return;
  // The first few, and how many in all: a reason stays one line.
  constexpr size_t kSlotsNamed = 10;
  std::vector<std::string> slot_numbers;
  for (const RestorePlan::Skipped& skipped : plan.skipped()) {
    if (slot_numbers.size() < kSlotsNamed) slot_numbers.push_back(skipped.slot_number);
  }
  slot_numbers.back() += plan.skipped().size() > kSlotsNamed
                             ? " 等 " + std::to_string(plan.skipped().size()) + " 个"
                             : " ";
  throw OperationError(FillIn(kFailSlotsNotRestored, slot_numbers),
                       plan.skipped().front().failure.path());
}

// A restore under the lock: what differs from the kept originals, as `add` finds it, is put
// back; with nothing to put back, the game is left running.
CommandResult RunRestore(HostServices& host, NoticeSink& notices,
                         const std::vector<std::string>& folders,
                         const std::function<void(Originals&, RestorePlan&)>& add) {
  return RunSequence(host, notices, folders, [&]() -> CarryOut {
    auto originals = std::make_shared<Originals>(host);
    auto plan = std::make_shared<RestorePlan>();
    add(*originals, *plan);
    if (plan->empty()) {
      RequireNothingSkipped(*plan);
      return {};
    }
    plan->Prepare(host);
    return {plan->Slots(), [&host, originals, plan] {
              plan->CarryOut(host);
              RequireNothingSkipped(*plan);
            }};
  });
}

}  // namespace

bool IsGameFolder(HostServices& host, NoticeSink& notices) {
  if (host.FileExists(kGameExecutable)) return true;
  ShowNotice(notices, kNoGameNotice);
  return false;
}

CommandResult DispatchPlayerCommand(HostServices& host, NoticeSink& notices, ToolState& state,
                                    std::string command, std::string argument) {
  if (!IsGameFolder(host, notices)) return {CommandOutcome::kNotGameFolder, {}};
  if (command == kOpenRolesFileCommand) {
    host.OpenRolesFile(host.ProgramFolder() + kRolesFile);
    return {};
  }
  if (command == kStartGameCommand) {
    host.StartGame();
    return {};
  }
  if (command == kRestoreSlotCommand) return RestoreSlot(host, notices, std::move(argument));
  return SwapRole(host, notices, state, std::move(command), std::move(argument));
}

PreparedSwap::PreparedSwap(HostServices& host, Originals& originals, std::string role_key,
                           std::string slot_number)
    : role_key_(std::move(role_key)),
      slot_number_(std::move(slot_number)),
      model_(PrepareRoleModel(host, originals, role_key_, kSlotPrefix + slot_number_)) {
  CheckSlotName(host, originals, slot_number_);
  portrait_ = PreparePortrait(host, originals, role_key_, slot_number_);
}

std::vector<std::string> PreparedSwap::Replaced() const {
  std::vector<std::string> replaced = model_.slot_files;
  if (slot_number_ == kNamedSlot) replaced.push_back(kStringTable);
  if (portrait_.acts) replaced.push_back(kSlotPortrait);
  return replaced;
}

void PreparedSwap::CarryOut(HostServices& host, Originals& originals, std::string& last_role_name) {
  CopyRoleModel(originals, model_);
  UpdateSlotName(host, originals, last_role_name, role_key_, slot_number_);
  ReplacePortrait(host, originals, portrait_);
}

CommandResult SwapRole(HostServices& host, NoticeSink& notices, ToolState& state,
                       std::string role_key, std::string slot_number) {
  const std::vector<std::string> folders = FoldersWritten(SequenceKind::kSwap, slot_number);
  return RunSequence(host, notices, folders, [&]() -> CarryOut {
    // Everything checked and the new files written beside the game's before the game is
    // stopped; then the originals are kept and the files moved into place.
    auto originals = std::make_shared<Originals>(host);
    auto swap = std::make_shared<PreparedSwap>(host, *originals, role_key, slot_number);
    return {{slot_number}, [&, originals, swap] {
              try {
                // Every original this swap replaces is kept first, each list written once.
                originals->Keep(swap->Replaced());
                swap->CarryOut(host, *originals, state.last_role_name);
              } catch (...) {
                originals->ForgetUnwrittenAbsentRecords();
                throw;
              }
            }};
  });
}

CommandResult RestoreSlot(HostServices& host, NoticeSink& notices, std::string slot_number) {
  return RunRestore(
      host, notices, FoldersWritten(SequenceKind::kRestore, slot_number),
      [&](Originals& originals, RestorePlan& plan) { plan.AddSlot(host, originals, slot_number); });
}

CommandResult RestoreAll(HostServices& host, NoticeSink& notices) {
  if (!IsGameFolder(host, notices)) return {CommandOutcome::kNotGameFolder, {}};
  return RunRestore(
      host, notices, FoldersWritten(SequenceKind::kRestore, kNamedSlot),
      [&](Originals& originals, RestorePlan& plan) { plan.AddEverything(host, originals); });
}

std::string RepairStamp() {
  const std::time_t now = std::time(nullptr);
  char stamp[32] = {};
  const std::tm* local = std::localtime(&now);
  if (local == nullptr || std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", local) == 0) {
    return std::to_string(now);
  }
  return stamp;
}

CommandResult RepairBackupFolder(HostServices& host, NoticeSink& notices, const std::string& stamp,
                                 std::vector<BackupDamage>& damage) {
  if (!IsGameFolder(host, notices)) return {CommandOutcome::kNotGameFolder, {}};
  BackupRepair repair;
  try {
    // A backup folder or lock file that is not as the tool makes it cannot hold the lock: it is
    // moved aside without it (a command of another tool refuses such a backup meanwhile).
    std::unique_ptr<GameFolderLock> lock;
    bool lockable = true;
    try {
      RequireTrustedBackupFolder(host);
    } catch (const OperationError& failure) {
      if (failure.what_failed() != kFailBackupDamaged) throw;
      lockable = false;
    }
    if (lockable) lock = host.LockGameFolder(kGameFolderLock, kGameFolderLockWait);
    repair = RepairBackup(host, stamp);
    if (lock) lock->SyncChanges();
  } catch (const std::exception& failure) {
    CommandResult result{CommandOutcome::kStopped, FailureNotice(failure)};
    notices.Log(result.reason);
    ShowNotice(notices, kSwapStoppedNotice);
    return result;
  }
  damage = repair.damage;
  if (repair.damage.empty()) {
    ShowNotice(notices, kBackupIntactNotice);
  } else {
    ShowNotice(notices, FillIn(kBackupRepairedNotice, {repair.moved_to}));
  }
  return {};
}

CommandResult RunPlayerCommand(HostServices& host, NoticeSink& notices, ToolState& state,
                               const std::string& command, const std::string& argument) {
  try {
    return DispatchPlayerCommand(host, notices, state, command, argument);
  } catch (const std::exception& failure) {
    CommandResult result{CommandOutcome::kFailed, FailureNotice(failure)};
    ShowNotice(notices, result.reason);
    return result;
  }
}

void ShowNotice(NoticeSink& notices, std::string text) {
  notices.ShowMessageBox(text, kNoticeTitle);
}

std::string FailureNotice(const std::exception& failure) {
  if (const auto* operation = dynamic_cast<const OperationError*>(&failure)) {
    if (operation->path().empty()) return operation->what_failed();
    return operation->what_failed() + "：" + operation->path();
  }
  return std::string("操作失败：") + failure.what();
}

}  // namespace orvanta
