#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/host_services.h"

namespace orvanta {

/// What the backup folder holds of a game file's original.
enum class KeptOriginal {
  /// Nothing: the tool never replaced or deleted the file, so the game's file is its original.
  kNone,
  /// A copy of the original, at KeptOriginalPath.
  kFile,
  /// The file did not exist before the tool first wrote it.
  kAbsent,
};

/// Where the backup folder keeps the original of a game file (a path relative to the game
/// folder, in the tool's form).
std::string KeptOriginalPath(const std::string& game_path);

/// The game's originals kept in the backup folder, as one command sees them: the absent list is
/// read when first needed and whether a kept copy exists when first asked, once each; what the
/// command keeps goes to the disk at once and into this picture. Paths in the absent list match
/// whatever their letter case. Every member throws OperationError.
class Originals {
 public:
  explicit Originals(HostServices& host) : host_(host) {}

  /// What is kept of the game file's original.
  KeptOriginal Find(const std::string& game_path);
  /// Keeps the game file's original before the tool first replaces or deletes it: a copy of its
  /// bytes at KeptOriginalPath, or, when it does not exist, its path in the absent list. Does
  /// nothing when something is kept already, so the first original survives any number of
  /// swaps; a kept copy is never replaced, not even one another run made meanwhile. When the
  /// original cannot be kept, the game file is untouched.
  void Keep(const std::string& game_path);
  /// Keeps the game file's original, then runs `replace`, which replaces or deletes the game
  /// file. When `replace` throws, an absent record this call made is taken back (the tool added
  /// nothing there), and the failure goes on to the caller.
  void ReplaceKeeping(const std::string& game_path, const std::function<void()>& replace);
  /// Puts the game file back as it was before the tool first wrote it: the kept copy over it,
  /// or, when it did not exist, deletes it. Does nothing when nothing is kept. Kept originals
  /// stay.
  void Restore(const std::string& game_path);

 private:
  std::vector<std::string>& AbsentList();
  void WriteAbsentList();
  void MakeFolder(const std::string& folder);

  HostServices& host_;
  std::optional<std::vector<std::string>> absent_;
  // Whether a kept copy exists, by the game path with its letter case and separators folded.
  std::map<std::string, bool> kept_copies_;
  std::set<std::string> made_folders_;
};

/// The members of Originals for one file, reading the backup folder afresh.
KeptOriginal FindKeptOriginal(HostServices& host, const std::string& game_path);
void KeepOriginal(HostServices& host, const std::string& game_path);
void ReplaceKeepingOriginal(HostServices& host, const std::string& game_path,
                            const std::function<void()>& replace);
void RestoreOriginal(HostServices& host, const std::string& game_path);

}  // namespace orvanta
