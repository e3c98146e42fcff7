#pragma once

#include <functional>
#include <string>
#include <vector>

#include "commands/command_result.h"
#include "host/host_services.h"
#include "swap/model_copy.h"
#include "swap/originals.h"
#include "swap/portrait.h"
#include "swap/restore.h"

namespace orvanta {

// The sequence every command that changes the game folder runs, and what it is built of.

/// What a sequence does to a slot: swap a role in (keeping originals first) or restore it.
enum class SequenceKind { kSwap, kRestore };

/// The folders in which a swap or restore of the slot creates, replaces or deletes files, in the
/// tool's form ("" is the game folder itself, where the string table lies).
std::vector<std::string> FoldersWritten(SequenceKind kind, const std::string& slot_number);

/// Whether the working directory is a game folder: the game's program is there.
bool IsGameFolder(FileSystem& files);
/// Shows the notice that the working directory is not a game folder, and returns the result of a
/// command refused for it.
CommandResult RefuseOutsideGameFolder(NoticeSink& notices);

/// One role's swap into one slot, checked and its files written beside the slot's before the game
/// is stopped: the models, and for the named slot its name and portrait. Throws OperationError
/// with the game folder as it was.
class PreparedSwap {
 public:
  PreparedSwap(FileSystem& files, StringTable& table, const std::string& program_folder,
               Originals& originals, std::string role_key, std::string slot_number);

  /// The game files it replaces or deletes, in that order: their originals are kept first.
  std::vector<std::string> Replaced() const;
  const std::string& slot_number() const { return slot_number_; }
  /// Moves the files into place and, for the named slot, writes the role's name (or, for a role
  /// the name table lacks, `last_role_name`) and its portrait. The originals of Replaced() must
  /// be kept already. Throws OperationError at the first failure.
  void CarryOut(FileSystem& files, StringTable& table, std::string& last_role_name);

 private:
  std::string role_key_;
  std::string slot_number_;
  PreparedModel model_;
  PreparedPortrait portrait_;
};

/// What one sequence changes in the game folder: swaps and a restore, found, checked and written
/// beside the game's files before the game is stopped, and carried out together after.
class SequenceChanges {
 public:
  explicit SequenceChanges(HostServices& host) : host_(host), originals_(host) {}

  /// The kept originals, as this sequence sees them.
  Originals& originals() { return originals_; }
  /// Checks a swap of the role into the slot and writes its files beside the slot's; carried out
  /// with `last_role_name`, which the named slot's name step reads and updates.
  void AddSwap(std::string role_key, std::string slot_number, std::string& last_role_name);
  /// What the sequence puts back: the caller adds slots to it.
  RestorePlan& restore() { return restore_; }

  /// Checks the restore and writes its kept copies beside the game's files.
  void Prepare();
  bool empty() const { return swaps_.empty() && restore_.empty(); }
  /// The slots it moves files into.
  std::vector<std::string> Slots() const;
  /// Keeps the originals of every file the swaps replace, each list written once, then moves
  /// the swaps' files into place, then puts the restore's back. When keeping or a swap fails,
  /// the absent records it made for files still not there are taken back. Throws
  /// OperationError at the first failure; what was done before it stays.
  void CarryOut();
  /// Throws OperationError when the restore left slots out because their kept copies cannot be
  /// trusted, naming them and the first damaged path.
  void RequireNothingSkipped() const;

 private:
  HostServices& host_;
  Originals originals_;
  std::vector<PreparedSwap> swaps_;
  std::string* last_role_name_ = nullptr;
  RestorePlan restore_;
};

/// The sequence: checks the folders it writes and locks the game folder; slots a killed run left
/// in the slot journal are put back from their kept originals; `find_changes` then adds what
/// the command changes, each checked and written beside the game's files. Only then, and only
/// when something is to change, is the game stopped once and the changes carried out, their
/// slots in the journal meanwhile. So a command that cannot be done changes nothing and stops no
/// game. Ends with one notice: "更新成功", or "程序已中断" at the first failure (the reason
/// logged and returned). The changes are durable before the notice.
CommandResult RunSequence(HostServices& host, NoticeSink& notices,
                          const std::vector<std::string>& folders,
                          const std::function<void(SequenceChanges&)>& find_changes);

}  // namespace orvanta
