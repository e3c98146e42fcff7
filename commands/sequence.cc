#include "commands/sequence.h"

#include <ctime>
#include <memory>

#include "data/fill_text.h"
#include "data/game_layout.h"
#include "data/tool_path.h"
#include "host/failure_texts.h"
#include "swap/name_entry.h"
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
// none is left with files of two roles; the journal goes once they are. Returns whether it ended
// the running game.
bool PutBackInterruptedSlots(HostServices& host, NoticeSink& notices) {
  bool closed_game = false;
  const std::vector<std::string> slot_numbers = ReadSlotJournal(host);
  if (!slot_numbers.empty()) {
    Originals originals(host);
    RestorePlan plan;
    for (const std::string& slot_number : slot_numbers) {
      plan.AddSlot(host, host, originals, slot_number);
    }
    if (!plan.empty()) {
      plan.Prepare(host);
      closed_game = host.StopGame();
      plan.CarryOut(host, host);
    }
    notices.Log(FillIn(kInterruptedSlotsRestored, slot_numbers));
  }
  RemoveSlotJournal(host);
  return closed_game;
}

}  // namespace

std::string DateTimeStamp() {
  const std::time_t now = std::time(nullptr);
  char stamp[32] = {};
  const std::tm* local = std::localtime(&now);
  if (local == nullptr || std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", local) == 0) {
    return std::to_string(now);
  }
  return stamp;
}

std::string ReplacedKeptText(const ReplacedKeep& kept) {
  return FillText(kReplacedFilesKept, {std::to_string(kept.count), kept.folder});
}

std::vector<std::string> FoldersWritten(SequenceKind kind, const std::string& slot_number) {
  std::vector<std::string> folders{kGameModelFolder};
  const bool named = IsNamedSlot(slot_number);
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

std::vector<std::string> FoldersAdoptionWrites(const std::string& slot_number) {
  std::vector<std::string> folders{kBackupFolder, KeptOriginalPath(kGameModelFolder)};
  if (IsNamedSlot(slot_number)) folders.push_back(KeptOriginalPath(FolderOf(kSlotPortrait)));
  return folders;
}

bool IsGameFolder(FileSystem& files) { return files.FileExists(kGameExecutable); }

CommandResult RefuseOutsideGameFolder(NoticeSink& notices) {
  ShowNotice(notices, kNoGameNotice);
  return {CommandOutcome::kNotGameFolder, {}};
}

PreparedSwap::PreparedSwap(FileSystem& files, StringTable& table, const std::string& program_folder,
                           Originals& originals, std::string role_key, std::string slot_number)
    : role_key_(std::move(role_key)),
      slot_number_(std::move(slot_number)),
      model_(PrepareRoleModel(files, program_folder, originals, role_key_, slot_number_)) {
  CheckSlotName(files, table, originals, slot_number_);
  portrait_ = PreparePortrait(files, program_folder, originals, role_key_, slot_number_);
}

std::vector<std::string> PreparedSwap::Replaced() const {
  std::vector<std::string> replaced = model_.slot_files;
  if (IsNamedSlot(slot_number_)) replaced.push_back(kStringTable);
  if (portrait_.acts) replaced.push_back(kSlotPortrait);
  return replaced;
}

std::vector<FileCopy> PreparedSwap::Outgoing(const std::string& program_folder) const {
  std::vector<FileCopy> outgoing;
  const std::vector<std::string> role_files = RoleModelFiles(program_folder, role_key_);
  for (size_t i = 0; i < model_.slot_files.size(); ++i) {
    outgoing.push_back({role_files[i], model_.slot_files[i]});
  }
  if (portrait_.acts) {
    outgoing.push_back(
        {RoleHasPortrait(role_key_) ? RolePortraitPath(program_folder, role_key_) : std::string(),
         kSlotPortrait});
  }
  return outgoing;
}

void PreparedSwap::CarryOut(FileSystem& files, StringTable& table, std::string& last_role_name) {
  model_.staged->Publish();
  UpdateSlotName(table, last_role_name, role_key_, slot_number_);
  ReplacePortrait(files, portrait_);
}

void SequenceChanges::AddSwap(std::string role_key, std::string slot_number,
                              std::string& last_role_name) {
  swaps_.emplace_back(host_, host_, host_.ProgramFolder(), originals_, std::move(role_key),
                      std::move(slot_number));
  last_role_name_ = &last_role_name;
}

void SequenceChanges::AddAdoption(const std::string& slot_number) {
  RequirePlainFileName(kSlotPrefix + slot_number);
  std::vector<std::string> paths = SlotModelFiles(slot_number);
  if (IsNamedSlot(slot_number)) paths.push_back(kSlotPortrait);
  for (const std::string& path : paths) {
    const PathKind kind = host_.Inspect(path).kind;
    if (kind == PathKind::kLink) throw OperationError(kFailGameFileIsLink, path);
    if (kind != PathKind::kFile && kind != PathKind::kNothing) {
      throw OperationError(kFailNotAFile, path);
    }
    originals_.Find(path);
    adopted_.push_back(path);
  }
}

void SequenceChanges::RecordGameProgram() {
  // With the first originals kept, and again once the player restored or adopted: the kept
  // originals then belong to the game as it is now.
  const bool first =
      !swaps_.empty() && host_.Inspect(kGameProgramRecord).kind == PathKind::kNothing;
  if (first || !restore_.empty() || !adopted_.empty()) orvanta::RecordGameProgram(host_);
}

void SequenceChanges::Adopt() {
  if (!adopted_.empty()) originals_.Adopt(adopted_);
}

void SequenceChanges::Prepare(const std::string& stamp) {
  if (!restore_.empty()) restore_.Prepare(host_);
  // What another program wrote is kept before the game is stopped: a disk too full for it stops
  // the command with the game folder as it was. Entry 17 alone of the string table changes, so
  // the table's other lines are never lost.
  const std::string program_folder = host_.ProgramFolder();
  ReplacedFiles outgoing(host_, originals_, program_folder);
  for (const PreparedSwap& swap : swaps_) {
    for (const FileCopy& file : swap.Outgoing(program_folder)) {
      outgoing.Add(file.destination, file.source);
    }
  }
  for (const FileCopy& file : restore_.Outgoing()) outgoing.Add(file.destination, file.source);
  // An adoption replaces kept copies rather than game files.
  for (const std::string& path : adopted_) outgoing.AddKeptCopy(path);
  replaced_ = outgoing.Keep(stamp);
}

std::vector<std::string> SequenceChanges::Slots() const {
  std::vector<std::string> slots = restore_.Slots();
  for (const PreparedSwap& swap : swaps_) slots.push_back(swap.slot_number());
  return slots;
}

void SequenceChanges::CarryOut() {
  if (!swaps_.empty()) {
    std::vector<std::string> replaced;
    for (const PreparedSwap& swap : swaps_) {
      for (std::string& path : swap.Replaced()) replaced.push_back(std::move(path));
    }
    try {
      originals_.Keep(replaced);
      for (PreparedSwap& swap : swaps_) swap.CarryOut(host_, host_, *last_role_name_);
    } catch (...) {
      // A file recorded as absent that the swap did not write after all is not the tool's: it is
      // kept as it is when something else adds it later.
      originals_.ForgetUnwrittenAbsentRecords();
      throw;
    }
  }
  if (!restore_.empty()) restore_.CarryOut(host_, host_);
}

void SequenceChanges::RequireNothingSkipped() const {
  const std::vector<RestorePlan::Skipped>& skipped = restore_.skipped();
  if (skipped.empty()) return;
  // The first few, and how many in all: a reason stays one line.
  constexpr size_t kSlotsNamed = 10;
  std::vector<std::string> slot_numbers;
  for (const RestorePlan::Skipped& slot : skipped) {
    if (slot_numbers.size() < kSlotsNamed) slot_numbers.push_back(slot.slot_number);
  }
  slot_numbers.back() +=
      skipped.size() > kSlotsNamed ? " 等 " + std::to_string(skipped.size()) + " 个" : " ";
  throw OperationError(FillIn(kFailSlotsNotRestored, slot_numbers), skipped.front().failure.path());
}

// All of it is under the one failure trap: the first failure skips the rest, and the notice
// says whether every step was done. The lock comes before anything is looked at, so that a
// second tool waits before it touches anything, and goes before the notice, which waits for the
// player.
CommandResult RunSequence(HostServices& host, NoticeSink& notices,
                          const std::vector<std::string>& folders,
                          const std::function<void(SequenceChanges&)>& find_changes) {
  bool moving = false;
  bool closed_game = false;
  ReplacedKeep kept;
  try {
    // Check.
    RequireWritableFolders(host, folders);
    // The lock file lies in the backup folder: never where a link there leads.
    RequireTrustedBackupFolder(host);
    // Lock.
    const std::unique_ptr<GameFolderLock> lock =
        host.LockGameFolder(kGameFolderLock, kGameFolderLockWait);
    // What killed runs left in any of the tool's folders goes now, not only when a later command
    // writes the same file again.
    for (const char* folder : kFoldersTheToolWrites) host.RemoveLeftoverTemporaryFiles(folder);
    closed_game = PutBackInterruptedSlots(host, notices);
    // Prepare: everything checked and the new files written beside the game's.
    SequenceChanges changes(host);
    find_changes(changes);
    changes.Prepare(DateTimeStamp());
    kept = changes.replaced();
    if (!changes.empty()) {
      // Stop the game, then carry out. The slots it moves files into are named on the disk
      // before the first move (the host makes a change in one folder durable before it changes
      // another).
      if (host.StopGame()) closed_game = true;
      WriteSlotJournal(host, changes.Slots());
      moving = true;
      changes.CarryOut();
      RemoveSlotJournal(host);
      moving = false;
    }
    changes.Adopt();
    changes.RecordGameProgram();
    changes.RequireNothingSkipped();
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
    CommandResult result{CommandOutcome::kStopped, FailureNotice(failure), closed_game};
    if (closed_game) notices.Log(kClosedRunningGame);
    notices.Log(result.reason);
    if (kept.count > 0) notices.Log(ReplacedKeptText(kept));
    ShowNotice(notices, kSwapStoppedNotice);
    return result;
  }
  if (closed_game) notices.Log(kClosedRunningGame);
  // Notice.
  CommandResult result{CommandOutcome::kDone, "", closed_game};
  if (kept.count > 0) {
    result.reason = ReplacedKeptText(kept);
    notices.Log(result.reason);
  }
  ShowNotice(notices, kSwapDoneNotice);
  return result;
}

}  // namespace orvanta
