// The folders whose changes are still to be made durable, synced before anything is reported.

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "host/failure_texts.h"
#include "host/operation_error.h"
#include "host/posix/internal.h"

namespace orvanta::posix {

// Each descriptor that Open kept is closed here, pending or not.
PendingFolderSyncs::~PendingFolderSyncs() {
  for (const Folder& folder : folders_) {
    if (folder.pending) fsync(folder.fd);  // Nothing left to report a failure to.
    close(folder.fd);
  }
}

PendingFolderSyncs::Folder* PendingFolderSyncs::Find(const std::string& folder) {
  for (Folder& open : folders_) {
    if (open.path == folder) return &open;
  }
  return nullptr;
}

int PendingFolderSyncs::Open(const std::string& folder) {
  // A folder already open returns its descriptor, so each path is opened once however many changes
  // it sees.
  if (const Folder* open = Find(folder)) return open->fd;
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  folders_.push_back({folder, fd, info.st_dev, info.st_ino, false});
  return fd;
}

void PendingFolderSyncs::Sync(const Folder* kept, const std::string& tool_path) {
  bool synced = true;
  for (Folder& folder : folders_) {
    if (!folder.pending) continue;
    // Device and inode decide, not the path: the folder about to change is skipped even when it
    // was opened under another path.
    if (kept != nullptr && folder.device == kept->device && folder.inode == kept->inode) continue;
    // fsync runs before the &&, so every pending folder is synced even after one fails, and each
    // stops being pending either way.
    synced = fsync(folder.fd) == 0 && synced;
    folder.pending = false;
  }
  if (!synced) throw OperationError(kFailNotSynced, tool_path);
}

void PendingFolderSyncs::BeforeChangeIn(const std::string& folder, const std::string& tool_path) {
  Open(folder);
  // When the folder cannot be opened, Find gives null and every pending folder is synced.
  Sync(Find(folder), tool_path);
}

void PendingFolderSyncs::ChangedIn(const std::string& folder) {
  Open(folder);
  Folder* changed = Find(folder);
  if (changed == nullptr) {
    sync();  // The folder cannot be opened again: make everything durable instead.
    return;
  }
  changed->pending = true;
}

void PendingFolderSyncs::SyncAll() {
  // The list is taken out first, so the folders are closed and forgotten even when the throw below
  // follows.
  std::vector<Folder> folders = std::move(folders_);
  folders_.clear();
  bool synced = true;
  for (const Folder& folder : folders) {
    if (folder.pending) {
      synced = fsync(folder.fd) == 0 && synced;
    }
    close(folder.fd);
  }
  if (!synced) throw OperationError(kFailNotSynced, "文件夹");
}

}  // namespace orvanta::posix
