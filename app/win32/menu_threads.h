#pragma once

#include <windows.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvanta::win32ui {

/// Jobs of a window, each on a thread of its own; more than one may run at a time.
class JobThreads {
 public:
  /// Waits for the jobs under way (WaitForAll).
  ~JobThreads() { WaitForAll(); }

  /// Runs the job on a thread of its own and posts what it returns to the window as `message`,
  /// its LPARAM a new std::function<void()> that the window runs and deletes. Dropped when the
  /// window is gone.
  void Run(HWND window, UINT message, std::function<std::function<void()>()> job);
  /// Returns once no job runs any more.
  void WaitForAll();

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  int running_ = 0;
};

/// Folders watched on a thread of its own, each by a change notification.
class FolderWatch {
 public:
  ~FolderWatch() { Stop(); }

  /// Watches these folders (real paths) from now on, in place of those watched before, and posts
  /// `message` to the window when something in one of them changes. A folder that cannot be
  /// watched (not there) is left out.
  void Watch(const std::vector<std::string>& folders, HWND window, UINT message);
  /// Watches nothing any more; the thread has ended when it returns.
  void Stop();

 private:
  std::vector<HANDLE> watched_;
  HANDLE stop_ = nullptr;
  std::thread watcher_;
};

}  // namespace orvanta::win32ui
