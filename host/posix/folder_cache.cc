// What the host remembers of folders while the game folder's lock is held, for the letter-case
// matching of paths.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>
#include <string>

#include "host/failure_texts.h"
#include "host/operation_error.h"
#include "host/posix/internal.h"

namespace orvanta::posix {
namespace {

// Used on lstat results, which do not follow a link: a link is left kUnknown so that callers ask
// stat about its target.
EntryType TypeOfMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryType::kFile;
  if (S_ISDIR(mode)) return EntryType::kFolder;
  if (S_ISLNK(mode)) return EntryType::kUnknown;  // What it leads to decides.
  return EntryType::kOther;
}

// What a folder listing's entry type says of it; kUnknown where only a stat can tell.
EntryType EntryTypeOfListed(unsigned char listed_type) {
  // DT_UNKNOWN comes from file systems that do not fill in the entry type.
  switch (listed_type) {
    case DT_REG:
      return EntryType::kFile;
    case DT_DIR:
      return EntryType::kFolder;
    case DT_LNK:
    case DT_UNKNOWN:
      return EntryType::kUnknown;
    default:
      return EntryType::kOther;
  }
}

}  // namespace

// Clearing the folders makes the next command look everything up afresh.
void FolderCache::TurnOff() {
  on_ = false;
  folders_.clear();
}

// "" and "." share one entry, as ParentOf gives "." for a bare name; operator[] adds an empty,
// unlisted Folder the first time.
FolderCache::Folder& FolderCache::Lookup(const std::string& folder) {
  return folders_[folder.empty() ? "." : folder];
}

bool ListFolderEntries(int fd, const std::function<void(const char* name, EntryType type)>& take) {
  alignas(dirent64) char buffer[32768];
  while (true) {
    // Each call fills the buffer with as many records as fit; zero means the end of the folder,
    // and only that returns true.
    const ssize_t got = getdents64(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      // Records differ in length, and d_reclen leads to the next one within the bytes returned.
      at += entry->d_reclen;
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      take(entry->d_name, EntryTypeOfListed(entry->d_type));
    }
  }
}

void FolderCache::List(const std::string& folder, Folder& cached) {
  FileDescriptor fd(
      open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    cached.listed = true;  // No such folder: nothing in it.
    return;
  }
  // A listing cut short is not taken for the whole folder: names not in it are asked again.
  cached.listed = ListFolderEntries(
      fd.get(), [&](const char* name, EntryType type) { cached.entries[name] = type; });
}

void FolderCache::Listed(const std::string& folder, std::map<std::string, EntryType> entries) {
  if (!on()) return;
  Folder& cached = Lookup(folder);
  if (cached.listed) return;  // What the cache learnt since its listing is newer.
  cached.entries = std::move(entries);
  cached.listed = true;
}

std::string FolderCache::MatchPart(const std::string& folder, const std::string& part) {
  struct stat info;
  if (!on()) {
    // While off nothing is kept: an exact name is confirmed by lstat, else the folder is listed
    // into a Folder that is dropped afterwards.
    if (lstat(JoinPath(folder, part).c_str(), &info) == 0) return part;
    Folder listing;
    List(folder, listing);
    for (const auto& [name, type] : listing.entries) {
      if (EqualsIgnoringCase(name, part)) return name;  // The first in byte order.
    }
    return part;
  }
  Folder& cached = Lookup(folder);
  // A name known to be there, from a lookup, a listing or the host's own changes, is taken without
  // a file system call.
  if (cached.entries.count(part)) return part;
  if (!cached.listed) {
    // One lstat costs less than a listing, and its answer is kept for the next question.
    if (lstat(JoinPath(folder, part).c_str(), &info) == 0) {
      cached.entries[part] = TypeOfMode(info.st_mode);
      return part;
    }
    List(folder, cached);
    if (cached.entries.count(part)) return part;
  }
  // std::map keeps names in byte order, so the first case-insensitive match is the smallest name;
  // with a whole listing nothing here reaches the file system.
  for (const auto& [name, type] : cached.entries) {
    if (EqualsIgnoringCase(name, part)) return name;
  }
  return part;
}

EntryType FolderCache::TypeOf(const std::string& real_path) {
  if (!on()) return EntryType::kUnknown;
  Folder& cached = Lookup(ParentOf(real_path));
  auto found = cached.entries.find(BaseNameOf(real_path));
  if (found != cached.entries.end()) return found->second;
  // Absent from a whole listing means missing; absent from names looked up one by one says
  // nothing.
  return cached.listed ? EntryType::kMissing : EntryType::kUnknown;
}

const std::map<std::string, EntryType>& FolderCache::Listing(const std::string& folder) {
  Folder& cached = Lookup(folder);
  if (!cached.listed) List(folder, cached);
  return cached.entries;
}

void FolderCache::Swept(const std::string& folder) {
  if (on()) Lookup(folder).swept = true;
}

bool FolderCache::WasSwept(const std::string& folder) { return on() && Lookup(folder).swept; }

void FolderCache::Added(const std::string& real_path, EntryType type) {
  // Keyed by ParentOf, as Lookup is, so a change to "x" lands in the "." entry that MatchPart("",
  // ...) reads.
  if (on()) Lookup(ParentOf(real_path)).entries[BaseNameOf(real_path)] = type;
}

void FolderCache::Removed(const std::string& real_path) {
  if (on()) Lookup(ParentOf(real_path)).entries.erase(BaseNameOf(real_path));
}

}  // namespace orvanta::posix
