#include "slots/seen_files.h"

#include <charconv>
#include <exception>
#include <utility>

#include "data/tool_path.h"

namespace orvanta {
namespace {

// The first line of the file; a file that starts otherwise (another version's) adds nothing.
// Its hashes and digests are ContentDigest's (host/file_digest.h): a change to that digest
// changes this line, and an earlier file is then simply learnt anew.
constexpr std::string_view kHeader = "orvanta seen files 2";
// Far more than the lines of a library and a game folder; a larger file is not ours to read.
constexpr std::uint64_t kMostBytes = 16 << 20;

// Reads one number and the blank after it from the front of `line`.
template <typename Number>
bool TakeNumber(std::string_view& line, Number& number) {
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), number);
  if (error != std::errc() || end == line.data() + line.size() || *end != ' ') return false;
  line.remove_prefix(static_cast<std::size_t>(end - line.data()) + 1);
  return true;
}

// An optional number written as "-" when absent.
bool TakeOptional(std::string_view& line, std::optional<std::uint64_t>& number) {
  if (line.starts_with("- ")) {
    line.remove_prefix(2);
    number.reset();
    return true;
  }
  std::uint64_t value = 0;
  if (!TakeNumber(line, value)) return false;
  number = value;
  return true;
}

void AppendOptional(std::string& out, const std::optional<std::uint64_t>& number) {
  out += number ? std::to_string(*number) : "-";
  out += ' ';
}

}  // namespace

SeenBytes SeenFiles::Find(const std::string& path, const FileStamp& stamp) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = entries_.find(path);
  if (found == entries_.end() || !(found->second.stamp == stamp)) return {};
  found->second.used = true;
  return found->second.bytes;
}

void SeenFiles::Remember(const std::string& path, const FileStamp& stamp, const SeenBytes& learnt) {
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  const std::int64_t settled =
      now - std::chrono::duration_cast<std::chrono::nanoseconds>(kSettleTime).count();
  std::lock_guard<std::mutex> lock(mutex_);
  if (stamp.modified == 0 || stamp.modified > settled) {
    if (entries_.erase(path) != 0) changed_ = true;
    return;
  }
  Entry& entry = entries_[path];
  const Entry before = entry;
  if (!(entry.stamp == stamp)) entry = Entry{stamp, {}};
  if (learnt.hash) entry.bytes.hash = learnt.hash;
  if (learnt.digest) entry.bytes.digest = learnt.digest;
  entry.used = true;
  if (!(before.stamp == entry.stamp) || before.bytes.hash != entry.bytes.hash ||
      before.bytes.digest != entry.bytes.digest || !before.used) {
    changed_ = true;
  }
}

std::string SeenFiles::Serialize() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string out(kHeader);
  out += '\n';
  for (const auto& [path, entry] : entries_) {
    if (!entry.used || path.find_first_of("\r\n") != std::string::npos) continue;
    out += std::to_string(entry.stamp.size) + ' ' + std::to_string(entry.stamp.modified) + ' ' +
           std::to_string(entry.stamp.identity) + ' ';
    AppendOptional(out, entry.bytes.hash);
    AppendOptional(out,
                   entry.bytes.digest ? std::optional(entry.bytes.digest->size) : std::nullopt);
    AppendOptional(out,
                   entry.bytes.digest ? std::optional(entry.bytes.digest->digest) : std::nullopt);
    out += path;
    out += '\n';
  }
  return out;
}

void SeenFiles::Merge(std::string_view text) {
  if (!text.starts_with(kHeader) || text.substr(kHeader.size(), 1) != "\n") return;
  text.remove_prefix(kHeader.size() + 1);
  std::lock_guard<std::mutex> lock(mutex_);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) break;  // A last line without its end was cut short.
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    Entry entry;
    std::optional<std::uint64_t> digest_size;
    std::optional<std::uint64_t> digest;
    if (!TakeNumber(line, entry.stamp.size) || !TakeNumber(line, entry.stamp.modified) ||
        !TakeNumber(line, entry.stamp.identity) || !TakeOptional(line, entry.bytes.hash) ||
        !TakeOptional(line, digest_size) || !TakeOptional(line, digest) || line.empty() ||
        digest_size.has_value() != digest.has_value() || entry.stamp.modified == 0) {
      continue;
    }
    if (digest) entry.bytes.digest = FileDigest{*digest_size, *digest};
    entries_.emplace(std::string(line), entry);  // What this run knows already stays.
  }
}

bool SeenFiles::TakeChanged() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(changed_, false);
}

void LoadSeenFiles(FileSystem& files, const std::string& file, SeenFiles& seen) {
  try {
    const PathStatus status = files.Inspect(file);
    if (status.kind != PathKind::kFile || status.size > kMostBytes) return;
    seen.Merge(files.ReadFile(file));
  } catch (const std::exception&) {
    // Without it the look reads what it needs.
  }
}

void SaveSeenFiles(FileSystem& files, const std::string& file, SeenFiles& seen) {
  if (!seen.TakeChanged()) return;
  try {
    if (const std::string folder = FolderOf(file);
        files.Inspect(folder).kind == PathKind::kNothing) {
      files.CreateFolder(folder);
    }
    files.WriteFile(file, seen.Serialize());
  } catch (const std::exception&) {
    // A later run reads again what this one could not keep.
  }
}

}  // namespace orvanta
