#include "menu/slot_states.h"

#include <array>
#include <cstdint>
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

using Sizes = std::array<std::optional<std::uint64_t>, kFileCount>;

// The sizes of a folder's files, by name with ASCII letters folded; empty when it cannot be
// listed (a missing folder holds no files).
class FolderSizes {
 public:
  FolderSizes(HostServices& host, const std::string& folder) {
    try {
      for (const FolderEntry& entry : host.ListFolder(folder)) {
        if (!entry.is_folder) sizes_.emplace(FoldAscii(entry.name), entry.size);
      }
    } catch (const OperationError&) {
    }
  }

  std::optional<std::uint64_t> Size(std::string_view name) const {
    auto found = sizes_.find(FoldAscii(name));
    if (found == sizes_.end()) return std::nullopt;
    return found->second;
  }

  Sizes Of(std::string_view stem) const {
    Sizes sizes;
    for (size_t i = 0; i < kFileCount; ++i) {
      sizes[i] = Size(std::string(stem) + kModelFileEndings[i]);
    }
    return sizes;
  }

 private:
  std::unordered_map<std::string, std::uint64_t> sizes_;
};

bool AllPresent(const Sizes& sizes) {
  for (const auto& size : sizes) {
    if (!size) return false;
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

std::size_t HashOf(std::string_view bytes) { return std::hash<std::string_view>()(bytes); }

// The library's files by their hash, each read once; a match of hashes is confirmed by the
// bytes themselves.
class LibraryFiles {
 public:
  explicit LibraryFiles(HostServices& host) : host_(host) {}

  bool Equals(const std::string& path, const std::string& bytes, std::size_t bytes_hash) {
    auto found = hashes_.find(path);
    if (found == hashes_.end()) {
      std::optional<std::string> read = TryRead(host_, path);
      found = hashes_.emplace(path, read ? std::optional(HashOf(*read)) : std::nullopt).first;
      if (read && *found->second == bytes_hash) return *read == bytes;
    }
    if (found->second != bytes_hash) return false;
    return TryRead(host_, path) == bytes;
  }

 private:
  HostServices& host_;
  std::unordered_map<std::string, std::optional<std::size_t>> hashes_;
};

// One slot's files, read when first needed.
class SlotFiles {
 public:
  SlotFiles(HostServices& host, std::string slot) : host_(host), slot_(std::move(slot)) {}

  const std::optional<std::string>& Bytes(size_t i) {
    if (!read_[i]) {
      read_[i] = true;
      bytes_[i] = TryRead(host_, SlotModelPath(slot_, kModelFileEndings[i]));
      if (bytes_[i]) hashes_[i] = HashOf(*bytes_[i]);
    }
    return bytes_[i];
  }
  std::size_t Hash(size_t i) {
    Bytes(i);
    return hashes_[i];
  }

 private:
  HostServices& host_;
  std::string slot_;
  std::array<bool, kFileCount> read_{};
  std::array<std::optional<std::string>, kFileCount> bytes_;
  std::array<std::size_t, kFileCount> hashes_{};
};

// Whether every file of the slot is its original; for slot "0" its name and portrait too.
// Throws OperationError when the backup folder cannot be read or trusted.
bool IsOriginal(HostServices& host, Originals& originals, const std::string& number,
                const Sizes& sizes, const FolderSizes& kept_sizes, SlotFiles& files) {
  const std::string slot = kSlotPrefix + number;
  std::array<KeptOriginal, kFileCount> kept;
  // Sizes and absences first, for all six files, before any bytes are read.
  for (size_t i = 0; i < kFileCount; ++i) {
    const std::string game_path = SlotModelPath(slot, kModelFileEndings[i]);
    kept[i] = originals.Find(game_path);
    if (kept[i] == KeptOriginal::kAbsent && sizes[i]) return false;
    if (kept[i] == KeptOriginal::kFile) {
      const auto kept_size = kept_sizes.Size(slot + kModelFileEndings[i]);
      if (!sizes[i] || (kept_size && kept_size != sizes[i])) return false;
    }
  }
  for (size_t i = 0; i < kFileCount; ++i) {
    if (kept[i] != KeptOriginal::kFile) continue;
    const std::optional<std::string>& bytes = files.Bytes(i);
    if (!bytes) return false;
    Fnv1a64 digest;
    digest.Add(bytes->data(), bytes->size());
    if (!(digest.Result() == originals.KeptDigest(SlotModelPath(slot, kModelFileEndings[i])))) {
      return false;
    }
  }
  if (number != kNamedSlot) return true;
  return NameEntryIsOriginal(host, originals) && originals.IsOriginal(kSlotPortrait);
}

}  // namespace

std::vector<SlotState> FindSlotStates(HostServices& host,
                                      const std::vector<std::string>& slot_numbers) {
  const std::string library_folder = host.ProgramFolder() + kRoleModelFolder;
  const FolderSizes library_sizes(host, library_folder);
  const FolderSizes game_sizes(host, kGameModelFolder);
  const FolderSizes kept_sizes(host, KeptOriginalPath(kGameModelFolder));

  struct LibraryRole {
    std::string key;
    Sizes sizes;
  };
  std::vector<LibraryRole> library;
  for (const RoleRow& row : kRoleNames) {
    Sizes sizes = library_sizes.Of(row.key);
    if (AllPresent(sizes)) library.push_back({std::string(row.key), sizes});
  }
  LibraryFiles library_files(host);
  Originals originals(host);

  std::vector<SlotState> states;
  states.reserve(slot_numbers.size());
  for (const std::string& number : slot_numbers) {
    const std::string slot = kSlotPrefix + number;
    const Sizes sizes = game_sizes.Of(slot);
    SlotFiles files(host, slot);
    SlotState state;
    bool original = false;
    try {
      original = IsOriginal(host, originals, number, sizes, kept_sizes, files);
    } catch (const OperationError&) {
      // What was kept cannot be told: the slot is not known to be the original.
    }
    if (AllPresent(sizes)) {
      for (const LibraryRole& role : library) {
        if (role.sizes != sizes) continue;
        bool same = true;
        for (size_t i = 0; i < kFileCount && same; ++i) {
          const std::optional<std::string>& bytes = files.Bytes(i);
          same = bytes && library_files.Equals(
                              RoleModelPath(host.ProgramFolder(), role.key, kModelFileEndings[i]),
                              *bytes, files.Hash(i));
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
