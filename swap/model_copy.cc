#include "swap/model_copy.h"

#include <string_view>

#include "data/game_layout.h"
#include "host/failure_texts.h"
#include "swap/originals.h"

namespace orvanta {

void RequirePlainFileName(const std::string& text) {
  // The characters that file names cannot hold on the game's platform, separators among them.
  constexpr std::string_view kForbidden = "\\/:*?\"<>|";
  bool plain = text != "." && text != "..";
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || kForbidden.find(c) != std::string_view::npos) {
      plain = false;
    }
  }
  if (!plain) throw OperationError("not a file name", text);
}

void CopyFromLibrary(HostServices& host, const std::string& library_file,
                     const std::string& game_file) {
  try {
    host.CopyFile(library_file, game_file);
  } catch (const OperationError& failure) {
    // Said as what it is when the library lacks the file, rather than as a file not read.
    if (failure.path() == library_file && !host.FileExists(library_file)) {
      throw OperationError(kFailLibraryFileMissing, library_file);
    }
    throw;
  }
}

void CopyRoleModel(HostServices& host, Originals& originals, std::string role_key,
                   std::string slot) {
  RequirePlainFileName(role_key);
  RequirePlainFileName(slot);
  for (const char* ending : kModelFileEndings) {
    const std::string slot_file = SlotModelPath(slot, ending);
    originals.ReplaceKeeping(slot_file, [&] {
      CopyFromLibrary(host, RoleModelPath(host.ProgramFolder(), role_key, ending), slot_file);
    });
  }
}

}  // namespace orvanta
