/*
 * Keeps, for each path and under one mutex, what was learnt of a file's bytes, and gives it back
 * only while the file's stamp is unchanged.
 */
#include "menu/seen_files.h"

namespace orvanta {

SeenBytes SeenFiles::Find(const std::string& path, const FileStamp& stamp) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = entries_.find(path);
  // A missing entry or a different stamp returns an empty SeenBytes, so the caller reads the file
  // again.
  if (found == entries_.end() || !(found->second.stamp == stamp)) return {};
  return found->second.bytes;
}

void SeenFiles::Remember(const std::string& path, const FileStamp& stamp, const SeenBytes& learnt) {
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  const std::int64_t settled =
      now - std::chrono::duration_cast<std::chrono::nanoseconds>(kSettleTime).count();
  std::lock_guard<std::mutex> lock(mutex_);
  // A file with no time, or changed too recently, drops any older entry for its path. For example,
  // a file modified 1 s ago is newer than settled (now − 3 s).
  if (stamp.modified == 0 || stamp.modified > settled) {
    entries_.erase(path);
    return;
  }
  Entry& entry = entries_[path];
  // A new stamp discards what was known under the old one; the same stamp merges, keeping any
  // field that learnt leaves empty.
  if (!(entry.stamp == stamp)) entry = Entry{stamp, {}};
  if (learnt.hash) entry.bytes.hash = learnt.hash;
  if (learnt.digest) entry.bytes.digest = learnt.digest;
}

}  // namespace orvanta
