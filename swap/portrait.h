#pragma once

#include <memory>
#include <string>

#include "host/file_system.h"
#include "swap/originals.h"

namespace orvanta {

/// The portrait step of a swap, checked before the game is stopped.
struct PreparedPortrait {
  /// Whether the step changes anything: slot "0", and a portrait to copy or one to remove.
  bool acts = false;
  /// The role's portrait, written beside the slot's; none for a role without a portrait.
  std::unique_ptr<StagedFiles> staged;
};

/// For slot number "0" only: checks that the game's portrait of slot p0 can be replaced (or, for
/// a role without a portrait, deleted) and that its kept original can be trusted, and writes the
/// role's portrait (roles p0 to p19) beside it. Throws OperationError with the game folder as it
/// was; a portrait the library lacks is kFailLibraryFileMissing.
PreparedPortrait PreparePortrait(FileSystem& files, const std::string& program_folder,
                                 Originals& originals, const std::string& role_key,
                                 const std::string& slot_number);

/// Replaces the game's portrait of slot p0 with the prepared one in one step, or deletes it for a
/// role without one. Its original must be kept already.
void ReplacePortrait(FileSystem& files, PreparedPortrait& portrait);

}  // namespace orvanta
