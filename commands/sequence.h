#pragma once

#include <functional>
#include <string>
#include <vector>

#include "commands/command_result.h"
#include "host/host_services.h"
#include "swap/model_copy.h"
#include "swap/originals.h"
#include "swap/portrait.h"
#include "swap/replaced.h"
#include "swap/restore.h"

namespace orvanta {

// The sequence every command that changes the game folder runs, and what it is built of.

/// What a sequence does to a slot: swap a role in (keeping originals first) or restore it.
enum class SequenceKind { kSwap, kRestore };

/// The folders in which a swap or restore of the slot creates, replaces or deletes files, in the
/// tool's form ("" is the game folder itself, where the string table lies).
std::vector<std::string> FoldersWritten(SequenceKind kind, const std::string& slot_number);

/// The date and time now, as the name of a folder in the backup ("20261214-230512").
std::string DateTimeStamp();
/// What a command says when it kept files another program wrote before replacing them: how
/// many, and where.
std::string ReplacedKeptText(const ReplacedKeep& kept);

/// The folders an adoption of the slot writes in: the backup's.
std::vector<std::string> FoldersAdoptionWrites(const std::string& slot_number);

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
  /// The slot's model files and portrait it replaces, each with the library file that takes its
  /// place (no source for a portrait it deletes).
  std::vector<FileCopy> Outgoing(const std::string& program_folder) const;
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
  /// Makes the slot's current files its kept originals: its six model files and, for the named
  /// slot, its portrait (entry 17 stays as it is). Throws OperationError when the slot is not a
  /// plain file name or one of its files is a link or a folder.
  void AddAdoption(const std::string& slot_number);
  /// What the sequence puts back: the caller adds slots to it.
  RestorePlan& restore() { return restore_; }

  /// Checks the restore and writes its kept copies beside the game's files; then keeps the game
  /// files it replaces or deletes whose bytes exist nowhere else (ReplacedFiles), stamped
  /// `stamp`.
  void Prepare(const std::string& stamp);
  /// What Prepare kept of the files it replaces.
  const ReplacedKeep& replaced() const { return replaced_; }
  bool empty() const { return swaps_.empty() && restore_.empty(); }
  /// The slots it moves files into.
  std::vector<std::string> Slots() const;
  /// Keeps the originals of every file the swaps replace, each list written once, then moves
  /// the swaps' files into place, then puts the restore's back. When keeping or a swap fails,
  /// the absent records it made for files still not there are taken back. Throws
  /// OperationError at the first failure; what was done before it stays.
  void CarryOut();
  /// Carries out the adoptions: no game file changes, so the game goes on running.
  void Adopt();
  /// Records the game's program (RecordGameProgram) when the first originals were kept, or
  /// after a restore or an adoption.
  void RecordGameProgram();
  /// Throws OperationError when the restore left slots out because their kept copies cannot be
  /// trusted, naming them and the first damaged path.
  void RequireNothingSkipped() const;

 private:
  HostServices& host_;
  Originals originals_;
  std::vector<PreparedSwap> swaps_;
  std::string* last_role_name_ = nullptr;
  RestorePlan restore_;
  std::vector<std::string> adopted_;
  ReplacedKeep replaced_;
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
