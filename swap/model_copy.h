#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/file_system.h"
#include "swap/originals.h"

namespace orvanta {

/// A role's six model files, checked and written beside the slot's files, not in place yet:
/// publishing `staged` moves them over the slot's, in a fixed order.
struct PreparedModel {
  /// The slot's files, in the order they are replaced.
  std::vector<std::string> slot_files;
  std::unique_ptr<StagedFiles> staged;
};

/// Everything the model copy needs, before the game is stopped: the role key and slot are plain
/// file names, no slot file is read-only or anything but a file, what is kept of their originals
/// can be trusted; then the role's six files are read from the data root and written, durable,
/// beside the slot's. Throws OperationError with the game folder as it was: a file the library
/// lacks is kFailLibraryFileMissing with its library path.
PreparedModel PrepareRoleModel(FileSystem& files, const std::string& program_folder,
                               Originals& originals, const std::string& role_key,
                               const std::string& slot_number);

/// Writes copies of data-root files beside their game files (FileSystem::StageCopies). A
/// library file that is not there is reported as OperationError(kFailLibraryFileMissing, its
/// library path).
std::unique_ptr<StagedFiles> StageFromLibrary(FileSystem& files,
                                              const std::vector<FileCopy>& copies);

/// Throws OperationError unless the game file can be replaced (or deleted, with `deleting`): it
/// is missing, or a file without the read-only mark. A link there (a symbolic link, a junction or
/// another reparse point) is refused with kFailGameFileIsLink.
void RequireReplaceable(FileSystem& files, const std::string& game_path, bool deleting = false);

/// Throws OperationError unless the text can stand as (the start of) one file name in a folder:
/// no separator, drive colon, NUL or other character that file names cannot hold, and no "." or
/// ".." part.
void RequirePlainFileName(const std::string& text);

}  // namespace orvanta
