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
      if (failure.path() == copy.source && !files.FileExists(copy.source)) {
        throw OperationError(kFailLibraryFileMissing, copy.source);
      }
    }
    throw;
  }
}

PreparedModel PrepareRoleModel(HostServices& host, Originals& originals,
                               const std::string& role_key, const std::string& slot) {
  RequirePlainFileName(role_key);
  RequirePlainFileName(slot);
  PreparedModel model;
  std::vector<FileCopy> copies;
  for (const char* ending : kModelFileEndings) {
    const std::string slot_file = SlotModelPath(slot, ending);
    originals.Find(slot_file);
    RequireReplaceable(host, slot_file);
    copies.push_back({RoleModelPath(host.ProgramFolder(), role_key, ending), slot_file});
    model.slot_files.push_back(slot_file);
  }
  model.staged = StageFromLibrary(host, copies);
  return model;
}

void CopyRoleModel(Originals& originals, PreparedModel& model) {
  try {
    originals.Keep(model.slot_files);
    model.staged->Publish();
  } catch (...) {
    originals.ForgetUnwrittenAbsentRecords();
    throw;
  }
}

}  // namespace orvanta
