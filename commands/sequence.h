#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "host/host_services.h"
#include "swap/model_copy.h"
#include "swap/originals.h"
#include "swap/portrait.h"

namespace orvanta {

// The building blocks of the commands that change the game folder, for the commands that put
// several slots together in one sequence.

/// What a sequence does to the game folder: swap a role in (keeping originals first) or restore.
enum class SequenceKind { kSwap, kRestore };

/// The folders in which a swap or restore of the slot creates, replaces or deletes files, in the
/// tool's form ("" is the game folder itself, where the string table lies).
std::vector<std::string> FoldersWritten(SequenceKind kind, const std::string& slot_number);

/// What a sequence does once the game is stopped; empty when there is nothing to do.
struct CarryOut {
  /// The slots whose files it moves: until it has run, the slot journal names them.
  std::vector<std::string> slots;
  std::function<void()> run;

  explicit operator bool() const { return static_cast<bool>(run); }
};

/// Checks the folders it writes and locks the game folder; slots a killed run left in the slot
/// journal are put back from their kept originals; `prepare` then checks everything the sequence
/// needs, writes what it can beside the game's files, and says what is left to do. Only then, and
/// only when something is left, is the game stopped once and the rest carried out, its slots in
/// the journal meanwhile.
/// Ends with one notice: "更新成功", or "程序已中断" at the first failure (the reason logged and
/// returned). The changes are durable before the notice.
CommandResult RunSequence(HostServices& host, NoticeSink& notices,
                          const std::vector<std::string>& folders,
                          const std::function<CarryOut()>& prepare);

/// Whether the working directory is a game folder; shows the notice that says it is not.
bool IsGameFolder(HostServices& host, NoticeSink& notices);

/// One role's swap into one slot, checked and its files written beside the slot's before the game
/// is stopped: the models, and for slot "0" its name and portrait. Throws OperationError with the
/// game folder as it was.
class PreparedSwap {
 public:
  PreparedSwap(HostServices& host, Originals& originals, std::string role_key,
               std::string slot_number);

  /// The game files whose originals must be kept before CarryOut, in the order they are replaced.
  std::vector<std::string> Replaced() const;
  const std::string& slot_number() const { return slot_number_; }
  /// Moves the files into place and, for slot "0", writes the name and portrait. The originals of
  /// Replaced() must be kept already. Throws OperationError at the first failure.
  void CarryOut(HostServices& host, Originals& originals, std::string& last_role_name);

 private:
  std::string role_key_;
  std::string slot_number_;
  PreparedModel model_;
  PreparedPortrait portrait_;
};

}  // namespace orvanta
