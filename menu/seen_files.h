#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "host/file_digest.h"
#include "host/file_system.h"

namespace orvanta {

/// How a folder listing shows a file: equal stamps stand for equal bytes, as long as the file
/// was not written within the same tick of the file system's clock (see SeenFiles).
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  std::uint64_t identity = 0;

  bool operator==(const FileStamp&) const = default;
};

inline FileStamp StampOf(const FolderEntry& entry) {
  return {entry.size, entry.modified, entry.identity};
}

/// What is known of a file's bytes: a hash to tell library and slot files apart, and the digest
/// that kept originals are recorded with; each filled when first needed.
struct SeenBytes {
  std::optional<std::uint64_t> hash;
  std::optional<FileDigest> digest;
};

/// What looks at the slots learnt of the files they read, by path, for later looks: kept only
/// while the file's stamp stays what it was when it was read, so that a file changed since, by
/// whatever means, is read again. A file whose stamp has no time, or whose time is less than
/// kSettleTime before the moment it was read, is never kept: a second write within the file
/// system's clock tick (two seconds on FAT) could leave its stamp as it was. Only what the
/// window and `--slots` show rests on it; the commands read what they check. Safe to use from
/// several threads.
class SeenFiles {
 public:
  static constexpr std::chrono::seconds kSettleTime{3};

  /// What was learnt of the file at `path` (a real or program-folder path) when its stamp was
  /// `stamp`; nothing when it was read with another stamp, or never.
  SeenBytes Find(const std::string& path, const FileStamp& stamp) const;
  /// Adds what was just learnt of the file, read with this stamp, to what is known of it.
  void Remember(const std::string& path, const FileStamp& stamp, const SeenBytes& learnt);

 private:
  struct Entry {
    FileStamp stamp;
    SeenBytes bytes;
  };
  mutable std::mutex mutex_;
  std::map<std::string, Entry> entries_;
};

}  // namespace orvanta
