#include "slots/slot_states.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "data/game_layout.h"
#include "data/role_names.h"
#include "slots/role_list.h"
#include "swap/originals.h"
#include "swap/restore.h"
#include "swap/slot_role.h"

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

bool AnyPresent(const Stamps& stamps) {
  for (const auto& stamp : stamps) {
    if (stamp) return true;
  }
  return false;
}

bool SameSizes(const Stamps& a, const Stamps& b) {
  for (size_t i = 0; i < kFileCount; ++i) {
    if (a[i].has_value() != b[i].has_value() || (a[i] && a[i]->size != b[i]->size)) return false;
  }
  return true;
}

// Whether each file the library has (`library`, some missing) is of the same size as the slot's.
bool SameSizesWhereListed(const Stamps& library, const Stamps& slot) {
  for (size_t i = 0; i < kFileCount; ++i) {
    if (library[i] && (!slot[i] || library[i]->size != slot[i]->size)) return false;
  }
  return true;
}

// A game file's name among what looks have seen: the same relative path in another game folder
// is another file.
std::string SeenAs(const std::string& game_folder, const std::string& game_path) {
  return game_folder + "\\" + game_path;
}

// One file a look may need to know the bytes of: what earlier looks learnt of it while its
// stamp stays the same, else read in this look, in pieces, and what is learnt then kept for the
// next. A file that cannot be read is tried once in a look.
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

  bool KnowsHash() const { return known_.hash.has_value(); }
  /// None when the file cannot be read.
  std::optional<std::uint64_t> Hash() {
    if (!known_.hash) ReadThrough(false);
    return known_.hash;
  }
  std::optional<FileDigest> Digest() {
    if (!known_.digest) ReadThrough(true);
    return known_.digest;
  }
  /// Reads the whole file into `bytes` (whose room is kept from file to file) and learns its
  /// hash; false when it cannot be read.
  bool ReadInto(std::string& bytes) {
    bytes.clear();
    ContentDigest digest;
    const bool read = Read([&](std::string_view piece) {
      bytes.append(piece);
      digest.Add(piece);
      return true;
    });
    if (read) Learn({digest.Result().digest, std::nullopt});
    return read;
  }
  /// Whether the file holds exactly `bytes`, whose hash is `hash`: read only as far as the first
  /// piece that differs, and when none does, their hash is learnt as its own.
  bool Holds(std::string_view bytes, std::uint64_t hash) {
    std::size_t at = 0;
    bool same = true;
    const bool read = Read([&](std::string_view piece) {
      same = piece == bytes.substr(at, piece.size());
      at += piece.size();
      return same;
    });
    if (!read || !same || at != bytes.size()) return false;
    Learn({hash, std::nullopt});
    return true;
  }

 private:
  bool Read(const std::function<bool(std::string_view)>& take) {
    if (unreadable_) return false;
    try {
      host_.ReadFileInPieces(path_, take);
      return true;
    } catch (const OperationError&) {
      unreadable_ = true;
      return false;
    }
  }
  void ReadThrough(bool with_digest) {
    ContentDigest digest;
    const bool read = Read([&](std::string_view piece) {
      digest.Add(piece);
      return true;
    });
    if (!read) return;
    const FileDigest result = digest.Result();
    Learn({result.digest, with_digest ? std::optional(result) : std::nullopt});
  }
  void Learn(const SeenBytes& learnt) {
    if (learnt.hash) known_.hash = learnt.hash;
    if (learnt.digest) known_.digest = learnt.digest;
    if (stamp_) seen_.Remember(seen_as_, *stamp_, learnt);
  }

  HostServices& host_;
  SeenFiles& seen_;
  std::string path_;
  std::string seen_as_;
  std::optional<FileStamp> stamp_;
  SeenBytes known_;
  bool unreadable_ = false;
};

// Whether a slot file and a library file of the same size hold the same bytes: by their hashes
// where either is known; else the slot file's bytes are read once into `slot_bytes`, for every
// library file they are compared with, and each library file is read against them only as far
// as the first difference.
bool SameBytes(LookedAtFile& slot_file, LookedAtFile& library_file, std::string& slot_bytes,
               bool& slot_bytes_read) {
  if (!slot_bytes_read && !slot_file.KnowsHash() && !library_file.KnowsHash()) {
    slot_bytes_read = slot_file.ReadInto(slot_bytes);
    if (!slot_bytes_read) return false;
  }
  if (slot_bytes_read && !library_file.KnowsHash()) {
    return library_file.Holds(slot_bytes, *slot_file.Hash());
  }
  const std::optional<std::uint64_t> slot_hash = slot_file.Hash();
  return slot_hash && slot_hash == library_file.Hash();
}

// Whether every file of the slot is its original; for slot "0" its name and portrait too.
// Throws OperationError when the backup folder cannot be read or trusted.
bool IsOriginal(FileSystem& host_files, StringTable& table, Originals& originals, SeenFiles& seen,
                const std::string& game_folder, const std::string& number, const Stamps& stamps,
                const FolderStamps& kept_stamps, std::vector<LookedAtFile>& files) {
  const std::string slot = kSlotPrefix + number;
  const std::vector<std::string> game_paths = SlotModelFiles(number);
  std::array<KeptOriginal, kFileCount> kept;
  // Sizes and absences first, for all six files, before any bytes are read.
  for (size_t i = 0; i < kFileCount; ++i) {
    const std::string& game_path = game_paths[i];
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
    const std::string& game_path = game_paths[i];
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
  if (!IsNamedSlot(number)) return true;
  return NameEntryIsOriginal(host_files, table, originals) && originals.IsOriginal(kSlotPortrait);
}

}  // namespace

bool HoldsRole(const SlotState& state, const std::string& role_key) {
  auto holds = [&](const std::vector<std::string>& roles) {
    return std::find(roles.begin(), roles.end(), role_key) != roles.end();
  };
  return holds(state.same_roles) && !holds(state.models_only);
}

std::vector<SlotState> FindSlotStates(HostServices& host,
                                      const std::vector<std::string>& slot_numbers) {
  SeenFiles seen;
  return FindSlotStates(host, slot_numbers, seen);
}

std::vector<SlotState> FindSlotStates(HostServices& host,
                                      const std::vector<std::string>& slot_numbers,
                                      SeenFiles& seen) {
  // Asked once: where the library is found may change with the game folder.
  const std::string program_folder = host.ProgramFolder();
  const std::string library_folder = program_folder + kRoleModelFolder;
  const std::string game_folder = host.GameFolder();
  const FolderStamps library_stamps(host, library_folder);
  const FolderStamps game_stamps(host, kGameModelFolder);
  const FolderStamps kept_stamps(host, KeptOriginalPath(kGameModelFolder));

  struct LibraryRole {
    std::string key;
    Stamps stamps;
  };
  std::vector<LibraryRole> library;
  // The roles of which the library has some model files but not all six.
  std::vector<LibraryRole> incomplete;
  for (const RoleRow& row : kRoleNames) {
    Stamps stamps = library_stamps.Of(row.key);
    if (AllPresent(stamps)) {
      library.push_back({std::string(row.key), stamps});
    } else if (AnyPresent(stamps)) {
      incomplete.push_back({std::string(row.key), stamps});
    }
  }
  // The library's files, each looked at once in this look; their bytes are not held.
  std::unordered_map<std::string, LookedAtFile> library_files;
  auto library_file = [&](const std::string& key, size_t i,
                          const std::optional<FileStamp>& stamp) -> LookedAtFile& {
    const std::string path = RoleModelPath(program_folder, key, kModelFileEndings[i]);
    return library_files.try_emplace(path, host, seen, path, path, stamp).first->second;
  };
  // The kept originals as this look sees them, each list read once.
  Originals originals(host);
  // The bytes of the slot file being compared, their room kept from file to file.
  std::string slot_bytes;

  std::vector<SlotState> states;
  states.reserve(slot_numbers.size());
  for (const std::string& number : slot_numbers) {
    const std::string slot = kSlotPrefix + number;
    const Stamps stamps = game_stamps.Of(slot);
    std::vector<LookedAtFile> files;
    files.reserve(kFileCount);
    const std::vector<std::string> paths = SlotModelFiles(number);
    for (size_t i = 0; i < kFileCount; ++i) {
      files.emplace_back(host, seen, paths[i], SeenAs(game_folder, paths[i]), stamps[i]);
    }
    SlotState state;
    bool original = false;
    try {
      original =
          IsOriginal(host, host, originals, seen, game_folder, number, stamps, kept_stamps, files);
    } catch (const OperationError&) {
      // What was kept cannot be told: the slot is not known to be the original.
    }
    if (AllPresent(stamps)) {
      std::vector<const LibraryRole*> candidates;
      for (const LibraryRole& role : library) {
        if (SameSizes(role.stamps, stamps)) candidates.push_back(&role);
      }
      // File by file, so that one slot file's bytes serve every role still in the running.
      for (size_t i = 0; i < kFileCount && !candidates.empty(); ++i) {
        bool slot_bytes_read = false;
        std::erase_if(candidates, [&](const LibraryRole* role) {
          return !SameBytes(files[i], library_file(role->key, i, role->stamps[i]), slot_bytes,
                            slot_bytes_read);
        });
      }
      for (const LibraryRole* role : candidates) state.same_roles.push_back(role->key);
      if (!original && state.same_roles.empty()) {
        // Not a whole role: what the library has of each incomplete role, compared as above.
        candidates.clear();
        for (const LibraryRole& role : incomplete) {
          if (SameSizesWhereListed(role.stamps, stamps)) candidates.push_back(&role);
        }
        for (size_t i = 0; i < kFileCount && !candidates.empty(); ++i) {
          bool slot_bytes_read = false;
          std::erase_if(candidates, [&](const LibraryRole* role) {
            return role->stamps[i] &&
                   !SameBytes(files[i], library_file(role->key, i, role->stamps[i]), slot_bytes,
                              slot_bytes_read);
          });
        }
        if (candidates.size() == 1) state.incomplete_role = candidates.front()->key;
      }
    }
    if (IsNamedSlot(number)) {
      for (const std::string& role_key : state.same_roles) {
        if (!NamedSlotCarriesRole(host, host, program_folder, role_key)) {
          state.models_only.push_back(role_key);
        }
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
