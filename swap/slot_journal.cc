#include "swap/slot_journal.h"

#include <algorithm>
#include <string_view>

#include "data/game_layout.h"
#include "host/failure_texts.h"
#include "swap/originals.h"

namespace orvanta {
namespace {

// A lineup names twenty slots; a few hundred lines is already more than the tool writes.
constexpr std::size_t kMostJournalBytes = 16 * 1024;

}  // namespace

void WriteSlotJournal(FileSystem& files, const std::vector<std::string>& slot_numbers) {
  std::string lines;
  // Each slot as its files are named ("p3"), so that even an empty slot number has a line.
  for (const std::string& slot_number : slot_numbers) {
    lines += kSlotPrefix + slot_number + "\r\n";
  }
  files.CreateFolder(kBackupFolder);
  files.WriteFile(kSlotJournal, lines);
}

void RemoveSlotJournal(FileSystem& files) {
  if (files.Inspect(kSlotJournal).kind != PathKind::kNothing) files.DeleteFile(kSlotJournal);
}

std::vector<std::string> ReadSlotJournal(FileSystem& files) {
  const PathKind journal = files.Inspect(kSlotJournal).kind;
  if (journal == PathKind::kNothing) return {};
  if (journal != PathKind::kFile) throw OperationError(kFailBackupDamaged, kSlotJournal);
  const BoundedRead read = ReadFileUpTo(files, kSlotJournal, kMostJournalBytes);
  if (read.cut) throw OperationError(kFailBackupDamaged, kSlotJournal);
  std::vector<std::string> slot_numbers;
  ForEachListLine(read.bytes, [&](const std::string& slot, size_t) {
    if (slot.rfind(kSlotPrefix, 0) != 0 || !IsPlainFileName(slot)) {
      throw OperationError(kFailBackupDamaged, kSlotJournal);
    }
    std::string slot_number = slot.substr(std::string_view(kSlotPrefix).size());
    if (std::find(slot_numbers.begin(), slot_numbers.end(), slot_number) == slot_numbers.end()) {
      slot_numbers.push_back(std::move(slot_number));
    }
  });
  return slot_numbers;
}

}  // namespace orvanta
