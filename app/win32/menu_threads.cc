/*
 * Runs window jobs and folder watches on background threads that report back only by posting
 * messages to a window. JobThreads counts running jobs under a mutex, so WaitForAll can block
 * until every detached thread has let go of the object. FolderWatch keeps its change handles and a
 * stop event, and Stop ends and joins the watcher thread before it closes the handles that thread
 * waits on.
 */
#include "app/win32/menu_threads.h"

#include <utility>

#include "app/win32/window_support.h"

namespace orvanta::win32ui {

void JobThreads::Run(HWND window, UINT message, std::function<std::function<void()>()> job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++running_;
  }
  std::thread([this, window, message, job = std::move(job)] {
    // Only an LPARAM travels with the message, so the result is boxed on the heap: the window owns
    // it after a successful post, and otherwise it is freed here.
    auto* then = new std::function<void()>(job());
    if (!PostMessageW(window, message, 0, reinterpret_cast<LPARAM>(then))) delete then;
    // Told under the lock, so that the jobs' owner is not gone before this thread lets go of it.
    std::lock_guard<std::mutex> lock(mutex_);
    --running_;
    ended_.notify_all();
  }).detach();
}

void JobThreads::WaitForAll() {
  std::unique_lock<std::mutex> lock(mutex_);
  ended_.wait(lock, [this] { return running_ == 0; });
}

void FolderWatch::Watch(const std::vector<std::string>& folders, HWND window, UINT message) {
  Stop();
  std::vector<HANDLE> waited;
  for (const std::string& folder : folders) {
    const HANDLE change =
        FindFirstChangeNotificationW(Widen(folder).c_str(), FALSE,
                                     FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                         FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
    if (change != INVALID_HANDLE_VALUE) waited.push_back(change);
  }
  if (waited.empty()) return;
  // Manual-reset and unsignalled, so once Stop sets it, every later wait of the watcher sees it.
  stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (stop_ == nullptr) {
    for (HANDLE change : waited) FindCloseChangeNotification(change);
    return;
  }
  watched_ = waited;
  // The stop event goes last, so it is index count - 1; two folders give indices 0 and 1 for
  // changes and 2 for stop.
  waited.push_back(stop_);
  watcher_ = std::thread([window, message, waited] {
    const DWORD count = static_cast<DWORD>(waited.size());
    for (;;) {
      const DWORD woken = WaitForMultipleObjects(count, waited.data(), FALSE, INFINITE);
      // The stop event, or a failure to wait: the watch ends.
      if (woken >= WAIT_OBJECT_0 + count - 1) return;
      PostMessageW(window, message, 0, 0);
      if (!FindNextChangeNotification(waited[woken - WAIT_OBJECT_0])) return;
    }
  });
}

void FolderWatch::Stop() {
  if (watcher_.joinable()) {
    SetEvent(stop_);
    watcher_.join();
  }
  for (HANDLE change : watched_) FindCloseChangeNotification(change);
  watched_.clear();
  if (stop_ != nullptr) CloseHandle(stop_);
  stop_ = nullptr;
}

}  // namespace orvanta::win32ui
