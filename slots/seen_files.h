#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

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
/// several threads. What it knows can be written to a file of the user's settings and read
/// back by a later process (Serialize, Merge), on the same terms: an entry counts only while its
/// file's stamp is the one it was read with.
class SeenFiles {
 public:
  static constexpr std::chrono::seconds kSettleTime{3};

  /// What was learnt of the file at `path` (a real or program-folder path) when its stamp was
  /// `stamp`; nothing when it was read with another stamp, or never.
  SeenBytes Find(const std::string& path, const FileStamp& stamp) const;
  /// Adds what was just learnt of the file, read with this stamp, to what is known of it.
  void Remember(const std::string& path, const FileStamp& stamp, const SeenBytes& learnt);

  /// The entries found or learnt since this object was made, as text for Merge; entries only
  /// merged and never found again are left out, so the file holds what the last looks used.
  std::string Serialize() const;
  /// Adds the entries of a Serialize text that this object does not know yet; a line that is not
  /// as Serialize writes it is passed over.
  void Merge(std::string_view text);
  /// True once, after an entry was added, changed or dropped since the last call.
  bool TakeChanged();

 private:
  struct Entry {
    FileStamp stamp;
    SeenBytes bytes;
    bool used = false;
  };
  mutable std::mutex mutex_;
  mutable std::map<std::string, Entry> entries_;
  bool changed_ = false;
};

/// The file of the user's settings folder that what looks learnt is kept in between runs.
inline constexpr char kSeenFilesFile[] = "seen_files.txt";

/// Merges what an earlier run wrote to `file`; a file that is missing or cannot be read adds
/// nothing.
void LoadSeenFiles(FileSystem& files, const std::string& file, SeenFiles& seen);
/// Writes what `seen` learnt to `file` (beside it, then over it) when it changed since the last
/// time; a failure is passed over, as the file only spares later runs some reading.
void SaveSeenFiles(FileSystem& files, const std::string& file, SeenFiles& seen);

}  // namespace orvanta
