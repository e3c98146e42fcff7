#include "menu/slot_states.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "data/game_layout.h"
#include "data/role_names.h"
#include "menu/role_list.h"
#include "swap/originals.h"
#include "swap/restore.h"

namespace orvanta {
namespace {

constexpr size_t kFileCount = kModelFileEndings.size();

using Stamps = std::array<std::optional<FileStamp>, kFileCount>;

// How a folder lists its files, by name with ASCII letters folded; empty when it cannot be
// listed (a missing folder holds no files).
class FolderStamps {
 public:
  FolderStamps(HostServices& host, const std::string& folder) {
    try {
      for (const FolderEntry& entry : host.ListFolder(folder)) {
        if (!entry.is_folder) stamps_.emplace(FoldAscii(entry.name), StampOf(entry));
      }
    } catch (const OperationError&) {
    }
  }

  std::optional<FileStamp> Stamp(std::string_view name) const {
    auto found = stamps_.find(FoldAscii(name));
    if (found == stamps_.end()) return std::nullopt;
    return found->second;
  }
  std::optional<std::uint64_t> Size(std::string_view name) const {
    const std::optional<FileStamp> stamp = Stamp(name);
    if (!stamp) return std::nullopt;
    return stamp->size;
  }

  Stamps Of(std::string_view stem) const {
    Stamps stamps;
    for (size_t i = 0; i < kFileCount; ++i) {
      stamps[i] = Stamp(std::string(stem) + kModelFileEndings[i]);
    }
    return stamps;
  }

 private:
  std::unordered_map<std::string, FileStamp> stamps_;
};

bool AllPresent(const Stamps& stamps) {
  for (const auto& stamp : stamps) {
    if (!stamp) return false;
  }
  return true;
}

bool SameSizes(const Stamps& a, const Stamps& b) {
  for (size_t i = 0; i < kFileCount; ++i) {
    if (a[i].has_value() != b[i].has_value() || (a[i] && a[i]->size != b[i]->size)) return false;
  }
  return true;
}

std::optional<std::string> TryRead(HostServices& host, const std::string& path) {
  try {
    return host.ReadFile(path);
  } catch (const OperationError&) {
    return std::nullopt;
  }
}

// A game file's name among what looks have seen: the same relative path in another game folder
// is another file.
std::string SeenAs(const std::string& game_folder, const std::string& game_path) {
  return game_folder + "\\" + game_path;
}

// A 64-bit hash of the bytes in the manner of XXH64: four lanes of eight-byte words, each word
// multiplied in, then the lanes and the tail folded and mixed. Several times faster than a
// byte-at-a-time hash on the megabytes a first look reads; kept with what looks learnt
// (SeenFiles), also in the settings file a later run reads: changing it changes that file's
// first line (seen_files.cc), so that no earlier hash is compared with a new one.
std::uint64_t HashOf(std::string_view bytes) {
  constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
  constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
  constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
  constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
  constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;
  auto rotate = [](std::uint64_t value, int bits) {
    return (value << bits) | (value >> (64 - bits));
  };
  auto word = [&](std::size_t at) {
    std::uint64_t value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
  };
  auto round = [&](std::uint64_t lane, std::uint64_t input) {
    return rotate(lane + input * kPrime2, 31) * kPrime1;
  };
  const std::size_t size = bytes.size();
  std::size_t at = 0;
  std::uint64_t hash;
  if (size >= 32) {
    std::uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    for (; at + 32 <= size; at += 32) {
      for (int i = 0; i < 4; ++i) lanes[i] = round(lanes[i], word(at + 8 * i));
    }
    hash = rotate(lanes[0], 1) + rotate(lanes[1], 7) + rotate(lanes[2], 12) + rotate(lanes[3], 18);
    for (std::uint64_t lane : lanes) hash = (hash ^ round(0, lane)) * kPrime1 + kPrime4;
  } else {
    hash = kPrime5;
  }
  hash += size;
  for (; at + 8 <= size; at += 8) hash = rotate(hash ^ round(0, word(at)), 27) * kPrime1 + kPrime4;
  for (; at < size; ++at) {
    hash = rotate(hash ^ (static_cast<unsigned char>(bytes[at]) * kPrime5), 11) * kPrime1;
  }
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  hash *= kPrime3;
  hash ^= hash >> 32;
  return hash;
}

FileDigest DigestOf(const std::string& bytes) {
  Fnv1a64 digest;
  digest.Add(bytes.data(), bytes.size());
  return digest.Result();
}

// One file a look may need the bytes of: what earlier looks learnt of it while its stamp stays
// the same, else read once in this look (and what is learnt then kept for the next).
class LookedAtFile {
 public:
  LookedAtFile(HostServices& host, SeenFiles& seen, std::string path, std::string seen_as,
               std::optional<FileStamp> stamp)
      : host_(host),
        seen_(seen),
        path_(std::move(path)),
        seen_as_(std::move(seen_as)),
        stamp_(stamp) {
    if (stamp_) known_ = seen_.Find(seen_as_, *stamp_);
  }

  /// None when the file cannot be read.
  std::optional<std::uint64_t> Hash() {
    if (!known_.hash) Read();
    return known_.hash;
  }
  std::optional<FileDigest> Digest() {
    if (!known_.digest && Read()) {
      known_.digest = DigestOf(*bytes_);
      Learnt({std::nullopt, known_.digest});
    }
    return known_.digest;
  }
  /// The bytes, when this look read them.
  const std::optional<std::string>& BytesRead() const { return bytes_; }
  /// Frees the bytes read; what was learnt of them stays.
  void DropBytes() { bytes_.reset(); }

 private:
  bool Read() {
    if (!read_) {
      read_ = true;
      bytes_ = TryRead(host_, path_);
      if (bytes_) {
        known_.hash = HashOf(*bytes_);
        Learnt({known_.hash, std::nullopt});
      }
    }
    return bytes_.has_value();
  }
  void Learnt(const SeenBytes& learnt) {
    if (stamp_) seen_.Remember(seen_as_, *stamp_, learnt);
  }

  HostServices& host_;
  SeenFiles& seen_;
  std::string path_;
  std::string seen_as_;
  std::optional<FileStamp> stamp_;
  SeenBytes known_;
  bool read_ = false;
  std::optional<std::string> bytes_;
};

// Whether two files hold the same bytes, their sizes being equal: by their hashes, and by the
// bytes themselves where this look read both.
bool SameBytes(LookedAtFile& slot_file, LookedAtFile& library_file) {
  const std::optional<std::uint64_t> slot_hash = slot_file.Hash();
  const std::optional<std::uint64_t> library_hash = library_file.Hash();
  if (!slot_hash || slot_hash != library_hash) return false;
  const std::optional<std::string>& slot_bytes = slot_file.BytesRead();
  const std::optional<std::string>& library_bytes = library_file.BytesRead();
  return !slot_bytes || !library_bytes || *slot_bytes == *library_bytes;
}

// Whether every file of the slot is its original; for slot "0" its name and portrait too.
// Throws OperationError when the backup folder cannot be read or trusted.
bool IsOriginal(HostServices& host, Originals& originals, SeenFiles& seen,
                const std::string& game_folder, const std::string& number, const Stamps& stamps,
                const FolderStamps& kept_stamps, std::vector<LookedAtFile>& files) {
  const std::string slot = kSlotPrefix + number;
  std::array<KeptOriginal, kFileCount> kept;
  // Sizes and absences first, for all six files, before any bytes are read.
  for (size_t i = 0; i < kFileCount; ++i) {
    const std::string game_path = SlotModelPath(slot, kModelFileEndings[i]);
    kept[i] = originals.Find(game_path);
    if (kept[i] == KeptOriginal::kAbsent && stamps[i]) return false;
    if (kept[i] == KeptOriginal::kFile) {
      const auto kept_size = kept_stamps.Size(slot + kModelFileEndings[i]);
      if (!stamps[i] || (kept_size && kept_size != stamps[i]->size)) return false;
    }
  }
  for (size_t i = 0; i < kFileCount; ++i) {
    if (kept[i] != KeptOriginal::kFile) continue;
    const std::optional<FileDigest> digest = files[i].Digest();
    if (!digest) return false;
    // The kept copy's digest, read once while its stamp stays the same, and checked against
    // its record each time.
    const std::string game_path = SlotModelPath(slot, kModelFileEndings[i]);
    const std::string kept_path = KeptOriginalPath(game_path);
    const std::optional<FileStamp> kept_stamp = kept_stamps.Stamp(slot + kModelFileEndings[i]);
    const std::string seen_as = SeenAs(game_folder, kept_path);
    std::optional<FileDigest> kept_digest;
    if (kept_stamp) kept_digest = seen.Find(seen_as, *kept_stamp).digest;
    if (kept_digest) {
      const std::optional<FileDigest> recorded = originals.RecordedDigest(game_path);
      if (recorded && !(*recorded == *kept_digest)) return false;
    } else {
      kept_digest = originals.KeptDigest(game_path);
      if (kept_stamp) seen.Remember(seen_as, *kept_stamp, {std::nullopt, kept_digest});
    }
    if (!(*digest == *kept_digest)) return false;
  }
  if (number != kNamedSlot) return true;
  return NameEntryIsOriginal(host, originals) && originals.IsOriginal(kSlotPortrait);
}

}  // namespace

std::vector<SlotState> FindSlotStates(HostServices& host,
                                      const std::vector<std::string>& slot_numbers) {
  SeenFiles seen;
  return FindSlotStates(host, slot_numbers, seen);
}

std::vector<SlotState> FindSlotStates(HostServices& host,
                                      const std::vector<std::string>& slot_numbers,
                                      SeenFiles& seen) {
  const std::string library_folder = host.ProgramFolder() + kRoleModelFolder;
  const std::string game_folder = host.GameFolder();
  const FolderStamps library_stamps(host, library_folder);
  const FolderStamps game_stamps(host, kGameModelFolder);
  const FolderStamps kept_stamps(host, KeptOriginalPath(kGameModelFolder));

  struct LibraryRole {
    std::string key;
    Stamps stamps;
  };
  std::vector<LibraryRole> library;
  for (const RoleRow& row : kRoleNames) {
    Stamps stamps = library_stamps.Of(row.key);
    if (AllPresent(stamps)) library.push_back({std::string(row.key), stamps});
  }
  // The library's files, each looked at once in this look; their bytes are not held.
  std::unordered_map<std::string, LookedAtFile> library_files;
  auto library_file = [&](const std::string& key, size_t i,
                          const std::optional<FileStamp>& stamp) -> LookedAtFile& {
    const std::string path = RoleModelPath(host.ProgramFolder(), key, kModelFileEndings[i]);
    return library_files.try_emplace(path, host, seen, path, path, stamp).first->second;
  };
  // The kept originals as this look sees them, each list read once.
  Originals originals(host);

  std::vector<SlotState> states;
  states.reserve(slot_numbers.size());
  for (const std::string& number : slot_numbers) {
    const std::string slot = kSlotPrefix + number;
    const Stamps stamps = game_stamps.Of(slot);
    std::vector<LookedAtFile> files;
    files.reserve(kFileCount);
    for (size_t i = 0; i < kFileCount; ++i) {
      const std::string path = SlotModelPath(slot, kModelFileEndings[i]);
      files.emplace_back(host, seen, path, SeenAs(game_folder, path), stamps[i]);
    }
    SlotState state;
    bool original = false;
    try {
      original = IsOriginal(host, originals, seen, game_folder, number, stamps, kept_stamps, files);
    } catch (const OperationError&) {
      // What was kept cannot be told: the slot is not known to be the original.
    }
    if (AllPresent(stamps)) {
      for (const LibraryRole& role : library) {
        if (!SameSizes(role.stamps, stamps)) continue;
        bool same = true;
        for (size_t i = 0; i < kFileCount && same; ++i) {
          LookedAtFile& role_file = library_file(role.key, i, role.stamps[i]);
          same = SameBytes(files[i], role_file);
          role_file.DropBytes();
        }
        if (same) state.same_roles.push_back(role.key);
      }
    }
    state.content = original                    ? SlotContent::kOriginal
                    : !state.same_roles.empty() ? SlotContent::kRole
                                                : SlotContent::kUnknown;
    states.push_back(std::move(state));
  }
  return states;
}

}  // namespace orvanta
