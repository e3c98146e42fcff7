// The temporary files in flight, removed when the process is asked to end by a signal.

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>

#include "host/failure_texts.h"
#include "host/operation_error.h"
#include "host/posix/internal.h"

namespace orvanta::posix {
namespace {

// The temporary files being written or waiting to be moved, for the signal handler: a slot's
// path is only read while its flag is 1, and only changed while it is 0. A swap stages a few
// files at once; one that finds every slot taken is cleaned up by the next command instead.
constexpr int kInFlightSlots = 16;
char in_flight_paths[kInFlightSlots][PATH_MAX];
volatile sig_atomic_t in_flight_set[kInFlightSlots] = {};
std::mutex in_flight_mutex;

extern "C" void RemoveInFlightAndEnd(int signal_number) {
  for (int slot = 0; slot < kInFlightSlots; ++slot) {
    if (in_flight_set[slot]) unlink(in_flight_paths[slot]);
  }
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

int SetInFlight(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;  // Too long to keep: cleaned up next time.
  const std::lock_guard<std::mutex> lock(in_flight_mutex);
  for (int slot = 0; slot < kInFlightSlots; ++slot) {
    if (in_flight_set[slot]) continue;
    std::memcpy(in_flight_paths[slot], path.c_str(), path.size() + 1);
    in_flight_set[slot] = 1;
    return slot;
  }
  return -1;
}

void ClearInFlight(int& slot) {
  if (slot < 0) return;
  const std::lock_guard<std::mutex> lock(in_flight_mutex);
  in_flight_set[slot] = 0;
  slot = -1;
}

void InstallTemporaryFileCleanup() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction current;
      if (sigaction(signal_number, nullptr, &current) != 0) continue;
      if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO) != 0) continue;
      struct sigaction cleanup = {};
      cleanup.sa_handler = RemoveInFlightAndEnd;
      sigemptyset(&cleanup.sa_mask);
      sigaction(signal_number, &cleanup, nullptr);
    }
  });
}

}  // namespace orvanta::posix
