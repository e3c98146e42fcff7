#pragma once

// Where the tool and the game are, and what this user may do there.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "host/operation_error.h"

namespace orvanta {

/// The game folder locked by one process for one command that changes it. Destroying it releases
/// the lock; so does the system when the process ends, however it ends. It must not outlive the
/// host that gave it.
class GameFolderLock {
 public:
  virtual ~GameFolderLock() = default;
  /// Makes every change made under the lock durable, so that what the command then reports
  /// survives a power cut. Throws OperationError when a change cannot be made durable. The lock
  /// also does it, failures left unsaid, when it is destroyed without this.
  virtual void SyncChanges() = 0;
};

/// Where a program finds its role library: the folders named QuillterraData it looks at, in
/// order, and the folder that holds the first of them that exists, which every data path starts
/// from (Installation::ProgramFolder).
struct DataRootChoice {
  /// The parent of the first of `looked_at` that is a folder, else the executable's folder.
  std::string program_folder;
  std::vector<std::string> looked_at;
};

class Installation {
 public:
  virtual ~Installation() = default;

  /// The folder whose QuillterraData is the role library, without a trailing separator except
  /// at a root: the tool's executable's folder, or where the library was found instead
  /// (DataRootsLookedAt). Asked again after ChangeGameFolder, it may answer another folder.
  virtual std::string ProgramFolder() = 0;
  /// Where the tool looks for its data root, in the order it looks: full paths of folders named
  /// QuillterraData, the executable's folder's first. ProgramFolder() is the parent of the first
  /// that exists, else of the first.
  virtual std::vector<std::string> DataRootsLookedAt() = 0;
  /// The game folder (the working directory) as a full path in the platform's form, for showing.
  virtual std::string GameFolder() = 0;
  /// Makes the folder, absolute or relative to the game folder, the game folder for the rest of
  /// this run. Throws OperationError when it is not a folder or cannot be entered.
  virtual void ChangeGameFolder(const std::string& path) = 0;
  /// Locks the game folder for this process: the lock file (made, with its folder, when missing)
  /// is locked, waiting up to `wait` while another process holds it. Throws OperationError, with
  /// kFailGameFolderBusy when it stays held, with another reason when the file or its folder
  /// cannot be made or locked. While it is held, the host may remember what it found in folders,
  /// and removes the temporary files that interrupted runs left beside the files it writes
  /// (RemoveLeftoverTemporaryFiles).
  virtual std::unique_ptr<GameFolderLock> LockGameFolder(const std::string& lock_file,
                                                         std::chrono::milliseconds wait) = 0;
  /// While the game folder's lock is held (LockGameFolder): removes every temporary file the
  /// tool's writers left in the folder (temporary_names::IsTemporaryName), whichever file it was
  /// for, as runs that were killed before their move leave them. A folder that is missing, or is
  /// not a folder of its own (a link, or below one), is left alone, and so is a file that cannot
  /// be removed: nothing fails. Without the lock another run may be writing them, and nothing is
  /// removed.
  virtual void RemoveLeftoverTemporaryFiles(const std::string& folder) = 0;
  /// Whether this user's rights let it create, replace and delete files in the folder; for a
  /// folder that does not exist yet (or where a file stands instead), in the nearest existing
  /// folder above it, where it would be made. On Linux root may write anywhere but on a
  /// read-only file system, as the kernel lets it.
  virtual bool CanWriteFolder(const std::string& path) = 0;
};

}  // namespace orvanta
