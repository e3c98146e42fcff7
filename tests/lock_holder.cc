// orvanta-hold-lock: holds the game folder's lock through the platform's own host until told to
// let go, so that a test can run another build of the tool against the same game folder
// meanwhile (scripts/cross_lock_test.sh):
//
//   orvanta-hold-lock SIGNAL_FOLDER
//
// Run in the game folder, it locks it (waiting up to a minute for another holder), writes the
// file SIGNAL_FOLDER/held, waits until SIGNAL_FOLDER/release exists (ten minutes at most) and
// lets go. Exits with 0 when it held the lock until told to let go, else with 1 and the reason on
// standard error.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "data/game_layout.h"
#include "host/host_services.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: orvanta-hold-lock SIGNAL_FOLDER\n";
    return 2;
  }
  const std::filesystem::path signals = argv[1];
  try {
    const std::unique_ptr<orvanta::HostServices> host = orvanta::CreatePlatformHost(".");
    const std::unique_ptr<orvanta::GameFolderLock> lock =
        host->LockGameFolder(orvanta::kGameFolderLock, std::chrono::minutes(1));
    std::ofstream(signals / "held") << "held\n";
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (!std::filesystem::exists(signals / "release")) {
      if (std::chrono::steady_clock::now() >= give_up) {
        std::cerr << "orvanta-hold-lock: never told to let go\n";
        return 1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  } catch (const std::exception& failure) {
    std::cerr << "orvanta-hold-lock: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
