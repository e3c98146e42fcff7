#pragma once

#include <thread>

namespace orvanta {

/// Loads fontconfig's setup and font caches on a thread of its own while the toolkit starts: the
/// first text the window lays out needs them, and loading them is the largest single part of the
/// start. Made before the QApplication, waited for once it has started.
class FontWarmUp {
 public:
  FontWarmUp();
  /// Waits for the load if Wait() has not.
  ~FontWarmUp();
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;

  /// Returns once the setup is loaded, so that the toolkit finds it there rather than loading it
  /// again beside the thread.
  void Wait();

 private:
  std::thread loader_;
};

}  // namespace orvanta
