#include "swap/restore.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

#include "data/game_layout.h"
#include "data/tool_path.h"
#include "host/failure_texts.h"
#include "swap/model_copy.h"

namespace orvanta {
namespace {

// The string table, whose entry 17 is put back rather than the whole file.
bool IsStringTable(const std::string& game_path) { return SameToolPath(game_path, kStringTable); }

}  // namespace

bool NameEntryIsOriginal(FileSystem& files, StringTable& table, Originals& originals) {
  if (originals.Find(kStringTable) != KeptOriginal::kFile) return true;
  const std::string kept_path = KeptOriginalPath(kStringTable);
  const FileDigest kept = originals.KeptDigest(kStringTable);
  const PathStatus status = files.Inspect(kStringTable);
  // The tool never makes a string table: with none there, there is no entry to put back.
  if (status.kind == PathKind::kNothing) return true;
  // Not read through a link: the restore that wants it back refuses it (RequireReplaceable).
  if (status.kind == PathKind::kLink) return false;
  if (status.kind == PathKind::kFile && status.size == kept.size &&
      DigestFile(files, kStringTable) == kept) {
    return true;
  }
  // A table kept without entry 17 (the rewrite refused it) has no entry to give back.
  const std::optional<TextEntry> kept_entry = table.ReadTextEntry(kept_path, kNameEntryIndex);
  if (!kept_entry) return true;
  // Other lines the same: the whole kept table comes back, its own line ends too.
  if (table.SameTextEntriesExcept(kept_path, kStringTable, kNameEntryIndex)) return false;
  const std::optional<TextEntry> entry = table.ReadTextEntry(kStringTable, kNameEntryIndex);
  return entry && entry->original_bytes == kept_entry->original_bytes;
}

void RestorePlan::AddFile(Originals& originals, const std::string& game_path) {
  if (added_.count(FoldedToolPath(game_path)) || originals.IsOriginal(game_path)) return;
  added_.insert(FoldedToolPath(game_path));
  slots_.insert(SlotNumberOf(game_path));
  if (originals.Find(game_path) == KeptOriginal::kFile) {
    copies_.push_back({KeptOriginalPath(game_path), game_path});
  } else {
    deletions_.push_back(game_path);
  }
}

void RestorePlan::AddNameEntry(FileSystem& files, StringTable& table, Originals& originals) {
  if (NameEntryIsOriginal(files, table, originals)) return;
  name_entry_ = true;
  slots_.insert(kNamedSlot);
}

void RestorePlan::AddSlot(FileSystem& files, StringTable& table, Originals& originals,
                          const std::string& slot_number) {
  RequirePlainFileName(kSlotPrefix + slot_number);
  for (const std::string& game_path : SlotModelFiles(slot_number)) AddFile(originals, game_path);
  if (!IsNamedSlot(slot_number)) return;
  AddNameEntry(files, table, originals);
  AddFile(originals, kSlotPortrait);
}

void RestorePlan::AddEverything(FileSystem& files, StringTable& table, Originals& originals) {
  // The kept game paths by slot, in the order of the slot numbers (2 before 10).
  auto numeric = [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  };
  std::map<std::string, std::vector<std::string>, decltype(numeric)> slots(numeric);
  for (const std::string& game_path : originals.KeptGamePaths()) {
    if (!IsStringTable(game_path)) slots[SlotNumberOf(game_path)].push_back(game_path);
  }
  slots[kNamedSlot];  // Entry 17 is looked at whatever else is kept.
  for (const auto& [slot_number, game_paths] : slots) {
    // Each slot is decided in a plan of its own, and joins this one only when all of it can.
    RestorePlan slot;
    try {
      for (const std::string& game_path : game_paths) slot.AddFile(originals, game_path);
      if (IsNamedSlot(slot_number)) slot.AddNameEntry(files, table, originals);
    } catch (const OperationError& failure) {
      if (failure.what_failed() != kFailBackupDamaged) throw;
      skipped_.push_back({slot_number, failure});
      continue;
    }
    for (FileCopy& copy : slot.copies_) copies_.push_back(std::move(copy));
    for (std::string& path : slot.deletions_) deletions_.push_back(std::move(path));
    added_.merge(slot.added_);
    slots_.merge(slot.slots_);
    name_entry_ = name_entry_ || slot.name_entry_;
  }
}

std::vector<FileCopy> RestorePlan::Outgoing() const {
  std::vector<FileCopy> outgoing = copies_;
  for (const std::string& path : deletions_) outgoing.push_back({"", path});
  return outgoing;
}

void RestorePlan::Prepare(FileSystem& files) {
  for (const std::string& path : deletions_) RequireReplaceable(files, path, /*deleting=*/true);
  if (name_entry_) RequireReplaceable(files, kStringTable);
  for (const FileCopy& copy : copies_) RequireReplaceable(files, copy.destination);
  staged_ = files.StageCopies(copies_);
}

void RestorePlan::CarryOut(FileSystem& files, StringTable& table) {
  if (staged_) staged_->Publish();
  for (const std::string& path : deletions_) {
    if (files.Inspect(path).kind != PathKind::kNothing) files.DeleteFile(path);
  }
  if (!name_entry_) return;
  // Entry 17 gets its original bytes back; the other lines stay as they are now, since other
  // tools may have changed them since. When none did, the kept table comes back whole, so that
  // its own line ends return too. Each table is read through buffers of fixed size.
  const std::string kept_path = KeptOriginalPath(kStringTable);
  if (table.SameTextEntriesExcept(kept_path, kStringTable, kNameEntryIndex)) {
    files.CopyFile(kept_path, kStringTable);
    return;
  }
  const std::optional<TextEntry> kept_entry = table.ReadTextEntry(kept_path, kNameEntryIndex);
  if (kept_entry) table.RewriteTextEntry(kStringTable, kNameEntryIndex, *kept_entry);
}

}  // namespace orvanta
