#include "commands/lineup_apply.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/sequence.h"
#include "data/game_layout.h"
#include "data/role_names.h"
#include "swap/restore.h"

namespace orvanta {
namespace {

// Whether the game file is a file (never read through a link) with the library file's bytes, as
// their sizes and digests tell, read in pieces whatever their size. Anything that cannot be read
// counts as different.
bool SameBytes(HostServices& host, const std::string& game_path, const std::string& library_path) {
  try {
    return host.Inspect(game_path).kind == PathKind::kFile &&
           DigestFile(host, game_path) == DigestFile(host, library_path);
  } catch (const OperationError&) {
    return false;
  }
}

// Whether the slot holds the role as a swap leaves it: its six model files the role's, and for slot
// "0" the role's name in entry 17 and its portrait (or none, for a role without one). Anything that
// cannot be read counts as different, so the swap reports it.
bool SlotHoldsRole(HostServices& host, const std::string& role_key,
                   const std::string& slot_number) {
  const std::string slot = kSlotPrefix + slot_number;
  for (const char* ending : kModelFileEndings) {
    if (!SameBytes(host, SlotModelPath(slot, ending),
                   RoleModelPath(host.ProgramFolder(), role_key, ending))) {
      return false;
    }
  }
  if (slot_number != kNamedSlot) return true;
  std::string name;
  LookupRoleName(role_key, name);
  std::optional<TextEntry> entry;
  try {
    entry = host.ReadTextEntry(kStringTable, kNameEntryIndex);
  } catch (const OperationError&) {
    return false;
  }
  if (!entry || entry->text != "16 " + name) return false;
  if (!RoleHasPortrait(role_key)) return !host.FileExists(kSlotPortrait);
  return SameBytes(host, kSlotPortrait, RolePortraitPath(host.ProgramFolder(), role_key));
}

// The folders every slot of the lineup writes in, each once.
std::vector<std::string> LineupFolders(const Lineup& lineup) {
  std::vector<std::string> folders;
  for (const LineupSlot& slot : lineup.slots) {
    const SequenceKind kind =
        slot.role == kOriginalRoleWord ? SequenceKind::kRestore : SequenceKind::kSwap;
    for (std::string& folder : FoldersWritten(kind, slot.slot_number)) {
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
        folders.push_back(std::move(folder));
      }
    }
  }
  return folders;
}

}  // namespace

CommandResult ApplyLineup(HostServices& host, NoticeSink& notices, ToolState& state,
                          const Lineup& lineup) {
  if (!IsGameFolder(host, notices)) return {CommandOutcome::kNotGameFolder, {}};
  return RunSequence(host, notices, LineupFolders(lineup), [&]() -> CarryOut {
    auto originals = std::make_shared<Originals>(host);
    auto swaps = std::make_shared<std::vector<std::unique_ptr<PreparedSwap>>>();
    auto restore = std::make_shared<RestorePlan>();
    for (const LineupSlot& slot : lineup.slots) {
      if (slot.role == kOriginalRoleWord) {
        restore->AddSlot(host, *originals, slot.slot_number);
      } else if (!SlotHoldsRole(host, slot.role, slot.slot_number)) {
        swaps->push_back(
            std::make_unique<PreparedSwap>(host, *originals, slot.role, slot.slot_number));
      }
    }
    if (swaps->empty() && restore->empty()) return {};
    if (!restore->empty()) restore->Prepare(host);
    std::vector<std::string> slots = restore->Slots();
    for (const auto& swap : *swaps) slots.push_back(swap->slot_number());
    return {std::move(slots), [&host, &state, originals, swaps, restore] {
              std::vector<std::string> replaced;
              for (const auto& swap : *swaps) {
                for (std::string& path : swap->Replaced()) replaced.push_back(std::move(path));
              }
              try {
                // Every original the swaps replace is kept first, each list written once.
                originals->Keep(replaced);
                for (const auto& swap : *swaps)
                  swap->CarryOut(host, *originals, state.last_role_name);
              } catch (...) {
                originals->ForgetUnwrittenAbsentRecords();
                throw;
              }
              if (!restore->empty()) restore->CarryOut(host);
            }};
  });
}

}  // namespace orvanta
