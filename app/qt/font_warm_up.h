#pragma once

#include <string>
#include <thread>

namespace orvanta {

/// Loads fontconfig's setup and font caches on a thread of its own while the toolkit starts: the
/// first text the window lays out needs them, and loading them is the largest single part of the
/// start. On the same thread it finds the face the system gives Simplified Chinese text. Made
/// before the QApplication, waited for once it has started.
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

  /// After Wait(): the family of the sans-serif face the system gives Simplified Chinese text,
  /// if it has Chinese glyphs; empty if none has, or nothing could be asked.
  const std::string& ChineseFace() const { return chinese_face_; }

 private:
  std::thread loader_;
  std::string chinese_face_;
};

}  // namespace orvanta
