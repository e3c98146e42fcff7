#include "swap/slot_journal.h"

#include <algorithm>
#include <string_view>

#include "data/game_layout.h"
#include "host/failure_texts.h"

namespace orvanta {
namespace {

// A lineup names twenty slots; a few hundred lines is already more than the tool writes.
constexpr std::uint64_t kMostJournalBytes = 16 * 1024;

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
  const PathStatus journal = files.Inspect(kSlotJournal);
  if (journal.kind == PathKind::kNothing) return {};
  if (journal.kind != PathKind::kFile || journal.size > kMostJournalBytes) {
    throw OperationError(kFailBackupDamaged, kSlotJournal);
  }
  const std::string bytes = files.ReadFile(kSlotJournal);
  std::vector<std::string> slot_numbers;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
    if (end > start) {
      const std::string slot = bytes.substr(start, end - start);
      if (slot.rfind(kSlotPrefix, 0) != 0 || !IsPlainFileName(slot)) {
        throw OperationError(kFailBackupDamaged, kSlotJournal);
      }
      std::string slot_number = slot.substr(std::string_view(kSlotPrefix).size());
      if (std::find(slot_numbers.begin(), slot_numbers.end(), slot_number) == slot_numbers.end()) {
        slot_numbers.push_back(std::move(slot_number));
      }
    }
    start = end + 1;
  }
  return slot_numbers;
}

}  // namespace orvanta
