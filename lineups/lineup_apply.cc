/*
 * Turns a lineup into one RunSequence call. The folders its slots write are gathered first and
 * handed over. The callback then adds, slot by slot, a restore for each original slot and a swap
 * for each role slot that does not yet hold its role.
 */
#include "lineups/lineup_apply.h"

#include <algorithm>
#include <string>
#include <vector>

#include "commands/sequence.h"
#include "swap/slot_role.h"

namespace orvanta {
namespace {

// The folders every slot of the lineup writes in, each once.
std::vector<std::string> LineupFolders(const Lineup& lineup) {
  std::vector<std::string> folders;
  for (const LineupSlot& slot : lineup.slots) {
    // Uses the same test as ApplyLineup's callback, so the folders listed match the work that
    // callback queues.
    const SequenceKind kind =
        slot.role == kOriginalRoleWord ? SequenceKind::kRestore : SequenceKind::kSwap;
    for (std::string& folder : FoldersWritten(kind, slot.slot_number)) {
      // A linear search drops repeated folders and keeps them in first-seen order.
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
        folders.push_back(std::move(folder));
      }
    }
  }
  return folders;
}

}  // namespace

CommandResult ApplyLineup(HostServices& host, NoticeSink& notices, std::string& last_role_name,
                          const Lineup& lineup) {
  if (!IsGameFolder(host)) return RefuseOutsideGameFolder(notices);
  return RunSequence(host, notices, LineupFolders(lineup), [&](SequenceChanges& changes) {
    const std::string program_folder = host.ProgramFolder();
    for (const LineupSlot& slot : lineup.slots) {
      if (slot.role == kOriginalRoleWord) {
        changes.restore().AddSlot(host, host, changes.originals(), slot.slot_number);
      } else if (!SlotHoldsRole(host, host, program_folder, slot.role, slot.slot_number)) {
        changes.AddSwap(slot.role, slot.slot_number, last_role_name);
      }
    }
  });
}

}  // namespace orvanta
