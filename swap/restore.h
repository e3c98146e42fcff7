#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/file_system.h"
#include "host/string_table.h"
#include "swap/originals.h"

namespace orvanta {

/// What a restore puts back, decided from the game folder as it is: only the files that differ
/// from their kept originals, so a file that is the game's own already (a read-only one too) is
/// never written. Found and prepared before the game is stopped, carried out after.
class RestorePlan {
 public:
  /// Adds the slot's six model files and, for slot number "0", entry 17 of the string table and
  /// the portrait. Throws OperationError when the slot is not a plain file name or the backup
  /// folder cannot be trusted.
  void AddSlot(FileSystem& files, StringTable& table, Originals& originals,
               const std::string& slot_number);
  /// Adds every game file whose original is kept, and entry 17, slot by slot: a slot whose kept
  /// copies cannot be trusted is left out whole (skipped()), so that one damaged slot neither
  /// stops the others nor is put back in part. A damaged list stops it (OperationError).
  void AddEverything(FileSystem& files, StringTable& table, Originals& originals);

  bool empty() const { return copies_.empty() && deletions_.empty() && !name_entry_; }

  /// A slot AddEverything left out, with the failure that made it do so.
  struct Skipped {
    std::string slot_number;
    OperationError failure;
  };
  const std::vector<Skipped>& skipped() const { return skipped_; }
  /// The game files it replaces, each with the kept copy that takes its place, and those it
  /// deletes, with no source.
  std::vector<FileCopy> Outgoing() const;
  /// The slots whose files it writes.
  std::vector<std::string> Slots() const { return {slots_.begin(), slots_.end()}; }

  /// Checks that what must be written can be (no read-only file among them) and writes the kept
  /// copies beside the files they replace. Throws OperationError with the game folder as it was.
  void Prepare(FileSystem& files);
  /// Moves the prepared copies into place, deletes the files that were absent, then puts entry
  /// 17 back. Throws OperationError at the first failure; what was done before it stays.
  void CarryOut(FileSystem& files, StringTable& table);

 private:
  void AddFile(Originals& originals, const std::string& game_path);
  void AddNameEntry(FileSystem& files, StringTable& table, Originals& originals);

  std::vector<FileCopy> copies_;
  std::vector<std::string> deletions_;
  std::set<std::string> added_;  // The folded game paths of copies_ and deletions_.
  std::vector<Skipped> skipped_;
  std::set<std::string> slots_;
  bool name_entry_ = false;
  std::unique_ptr<StagedFiles> staged_;
};

/// Whether entry 17 of the string table is the game's own: nothing kept of the table, the same
/// bytes as the kept table, or (where another tool changed other lines since) the same entry 17.
/// Throws OperationError when the kept table cannot be trusted.
bool NameEntryIsOriginal(FileSystem& files, StringTable& table, Originals& originals);

}  // namespace orvanta
