// How long FindSlotStates takes for twenty slots against a library of 91 roles whose six model
// files are about 1 MB each. Prints the numbers; it never fails on time.
// Usage: orvanta_slot_states_benchmark [FOLDER]  (default: a new folder under the temporary
// folder, removed afterwards). Writes about 550 MB.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "data/game_layout.h"
#include "data/role_names.h"
#include "menu/slot_states.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMegabyte = 1 << 20;

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A model file: `size` bytes, all but the last few the same for every file, so that telling
// two of them apart needs their ends.
std::string Model(std::size_t size, const std::string& mark) {
  std::string bytes(size, 'm');
  bytes.replace(size - mark.size(), mark.size(), mark);
  return bytes;
}

// Lays out a library and a game; `same_sizes` gives every file the same size, the worst case,
// where sizes tell nothing and every library file must be read.
void LayOut(const fs::path& root, bool same_sizes) {
  fs::remove_all(root);
  const fs::path library = root / "program/QuillterraData/ROLES/pmodels";
  for (int r = 0; r < orvanta::kRoleCount; ++r) {
    const std::string key = "p" + std::to_string(r);
    for (std::size_t e = 0; e < 6; ++e) {
      const std::size_t size = same_sizes ? kMegabyte : kMegabyte + r * 16 + e;
      Write(library / (key + orvanta::kModelFileEndings[e]),
            Model(size, key + "/" + std::to_string(e)));
    }
  }
  // Twenty slots: ten hold library roles, five their kept originals, five something else.
  const fs::path game = root / "game";
  Write(game / "Meteor.exe", "");
  for (int s = 0; s < 20; ++s) {
    const std::string slot = "p" + std::to_string(s);
    for (std::size_t e = 0; e < 6; ++e) {
      const std::string ending = orvanta::kModelFileEndings[e];
      const std::string original = Model(kMegabyte + 7, "original " + slot + ending);
      Write(game / "QuillterraBackup/pmodel" / (slot + ending), original);
      const fs::path file = game / "pmodel" / (slot + ending);
      fs::create_directories(file.parent_path());
      if (s < 10) {
        fs::copy_file(library / ("p" + std::to_string(s * 9) + ending), file);
      } else if (s < 15) {
        Write(file, original);
      } else {
        Write(file, Model(same_sizes ? kMegabyte : kMegabyte + 5, "other " + slot + ending));
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool own_folder = argc < 2;
  const fs::path root =
      own_folder ? fs::temp_directory_path() / ("orvanta-slot-states-" + std::to_string(getpid()))
                 : fs::path(argv[1]);
  std::vector<std::string> slots;
  for (int s = 0; s < 20; ++s) slots.push_back(std::to_string(s));
  for (bool same_sizes : {false, true}) {
    LayOut(root, same_sizes);
    const fs::path previous = fs::current_path();
    fs::current_path(root / "game");
    auto host = orvanta::CreatePlatformHost((root / "program").string());
    for (int run = 0; run < 3; ++run) {
      const auto start = std::chrono::steady_clock::now();
      const std::vector<orvanta::SlotState> states = orvanta::FindSlotStates(*host, slots);
      const auto elapsed =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
      int roles = 0, originals = 0, unknown = 0;
      for (const auto& state : states) {
        roles += state.content == orvanta::SlotContent::kRole;
        originals += state.content == orvanta::SlotContent::kOriginal;
        unknown += state.content == orvanta::SlotContent::kUnknown;
      }
      std::printf("%-34s run %d: %7.1f ms  (%d roles, %d originals, %d unknown)\n",
                  same_sizes ? "all files 1 MB (sizes tell nothing)"
                             : "sizes differ by role (1 MB + a few)",
                  run + 1, elapsed.count(), roles, originals, unknown);
    }
    fs::current_path(previous);
  }
  if (own_folder) fs::remove_all(root);
  return 0;
}
