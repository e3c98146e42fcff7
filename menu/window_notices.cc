/*
 * Routes notices by thread. A thread-local pointer names the vector kept by the innermost live
 * HoldNoticesOnThisThread, and ShowMessageBox appends there instead of showing. Log lines from
 * every WindowNotices pass one at a time under a single process-wide mutex.
 */
#include "menu/window_notices.h"

#include <mutex>
#include <utility>

namespace orvanta {
namespace {

// Where this thread keeps its notices; none while they are shown.
thread_local std::vector<HeldNotice>* held_here = nullptr;

std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

// Saves the hold that was active before, so the destructor restores it and holds can nest.
HoldNoticesOnThisThread::HoldNoticesOnThisThread() : outer_(held_here) { held_here = &held_; }

HoldNoticesOnThisThread::~HoldNoticesOnThisThread() { held_here = outer_; }

std::vector<HeldNotice> HoldNoticesOnThisThread::Take() { return std::exchange(held_, {}); }

void WindowNotices::ShowMessageBox(const std::string& text, const std::string& title) {
  if (held_here != nullptr) {
    held_here->push_back({text, title});
    return;
  }
  shown_.ShowMessageBox(text, title);
}

void WindowNotices::Log(const std::string& line) {
  const std::lock_guard<std::mutex> lock(LogMutex());
  shown_.Log(line);
}

}  // namespace orvanta
