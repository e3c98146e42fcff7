// The sweep of temporary files that runs killed before their move left behind.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "host/failure_texts.h"
#include "host/operation_error.h"
#include "host/posix/internal.h"
#include "host/temporary_names.h"

namespace orvanta::posix {

void RemoveStaleTemporaryFiles(const std::string& real_path, FolderCache& cache) {
  if (!cache.on()) return;
  const std::string folder = ParentOf(real_path);
  if (cache.WasSwept(folder)) return;
  const std::string name = BaseNameOf(real_path);
  std::vector<std::string> stale;
  for (const auto& [entry, type] : cache.Listing(folder)) {
    if (temporary_names::IsTemporaryFileOf(entry, name)) stale.push_back(JoinPath(folder, entry));
  }
  for (const std::string& path : stale) {
    if (unlink(path.c_str()) == 0 || errno == ENOENT) cache.Removed(path);
  }
}

void RemoveTemporaryFilesIn(const std::string& real_folder, FolderCache& cache) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  // Part by part from the working directory (or the root), each opened in the one before.
  FileDescriptor folder;
  bool opened = false;
  if (!real_folder.empty() && real_folder[0] == '/') {
    folder.Reset(open("/", kFlags));
    opened = true;
  }
  size_t at = 0;
  while ((!opened || folder.get() >= 0) && at < real_folder.size()) {
    const size_t end = std::min(real_folder.find('/', at), real_folder.size());
    const std::string part = real_folder.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".") continue;
    folder.Reset(openat(opened ? folder.get() : AT_FDCWD, part.c_str(), kFlags));
    opened = true;
  }
  if (!opened) folder.Reset(open(".", kFlags));
  if (folder.get() < 0) return;
  // The whole listing is kept in the cache, which would otherwise list the folder again for the
  // names of the files written into it.
  std::map<std::string, EntryType> entries;
  std::vector<std::string> stale;
  const bool whole = ListFolderEntries(folder.get(), [&](const char* name, EntryType type) {
    entries[name] = type;
    if (temporary_names::IsTemporaryName(name)) stale.push_back(name);
  });
  if (whole) cache.Listed(real_folder, std::move(entries));
  for (const std::string& name : stale) {
    struct stat info;
    if (fstatat(folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode)) {
      continue;
    }
    if (unlinkat(folder.get(), name.c_str(), 0) == 0 || errno == ENOENT) {
      cache.Removed(JoinPath(real_folder, name));
    }
  }
  if (whole) cache.Swept(real_folder);
}

}  // namespace orvanta::posix
