/*
 * Checks and stages a role's model files over a slot before anything in the game is replaced.
 * PrepareRoleModel checks the names and asks Originals about each slot file. It then requires each
 * slot file to be replaceable and stages the role's files beside the slot's through
 * StageFromLibrary. StageFromLibrary restates a failure on a library file that is not there as
 * kFailLibraryFileMissing.
 */
#include "swap/model_copy.h"

#include <string_view>

#include "data/game_layout.h"
#include "host/failure_texts.h"
#include "swap/originals.h"

namespace orvanta {

void RequirePlainFileName(const std::string& text) {
  if (!IsPlainFileName(text)) throw OperationError(kFailNotAFileName, text);
}

void RequireReplaceable(FileSystem& files, const std::string& game_path, bool deleting) {
  const PathStatus status = files.Inspect(game_path);
  switch (status.kind) {
    case PathKind::kNothing:
      return;
    case PathKind::kLink:
      // Whatever it leads to is not the game's: neither read, replaced nor deleted through it.
      throw OperationError(kFailGameFileIsLink, game_path);
    case PathKind::kFile:
      if (status.read_only) {
        throw OperationError(deleting ? kFailDeleteReadOnly : kFailTargetReadOnly, game_path);
      }
      return;
    case PathKind::kFolder:
    case PathKind::kOther:
      throw OperationError(kFailNotAFile, game_path);
  }
}

std::unique_ptr<StagedFiles> StageFromLibrary(FileSystem& files,
                                              const std::vector<FileCopy>& copies) {
  try {
    return files.StageCopies(copies);
  } catch (const OperationError& failure) {
    // Said as what it is when the library lacks the file, rather than as a file not read.
    for (const FileCopy& copy : copies) {
      // A failure is restated only when it names one of the sources and that source is gone. Any
      // other failure is rethrown unchanged.
      if (failure.path() == copy.source && !files.FileExists(copy.source)) {
        throw OperationError(kFailLibraryFileMissing, copy.source);
      }
    }
    throw;
  }
}

PreparedModel PrepareRoleModel(FileSystem& files, const std::string& program_folder,
                               Originals& originals, const std::string& role_key,
                               const std::string& slot_number) {
  RequirePlainFileName(role_key);
  RequirePlainFileName(kSlotPrefix + slot_number);
  PreparedModel model;
  model.slot_files = SlotModelFiles(slot_number);
  const std::vector<std::string> role_files = RoleModelFiles(program_folder, role_key);
  std::vector<FileCopy> copies;
  for (size_t i = 0; i < model.slot_files.size(); ++i) {
    // Called only for its throw when the kept original cannot be trusted; the result is not needed
    // here.
    originals.Find(model.slot_files[i]);
    RequireReplaceable(files, model.slot_files[i]);
    // Role files and slot files are paired by their index.
    copies.push_back({role_files[i], model.slot_files[i]});
  }
  model.staged = StageFromLibrary(files, copies);
  return model;
}

}  // namespace orvanta
