#pragma once

#include <string>
#include <vector>

#include "commands/notice_sink.h"

namespace orvanta {

/// A notice kept back, to be shown later in the order it came.
struct HeldNotice {
  std::string text;
  std::string title;
};

/// While it lives, the notices a WindowNotices sink is given on this thread are kept back instead
/// of shown: a command that runs off the window's thread shows its notices once it is back on it.
class HoldNoticesOnThisThread {
 public:
  HoldNoticesOnThisThread();
  ~HoldNoticesOnThisThread();
  HoldNoticesOnThisThread(const HoldNoticesOnThisThread&) = delete;
  HoldNoticesOnThisThread& operator=(const HoldNoticesOnThisThread&) = delete;

  /// The notices kept so far, in order; none are kept afterwards.
  std::vector<HeldNotice> Take();

 private:
  std::vector<HeldNotice> held_;
  std::vector<HeldNotice>* outer_;
};

/// The window's notice sink as the session and its commands are given it: each notice is shown by
/// `shown` (a modal box on the window's thread), unless the thread that gives it holds its notices
/// back. Log lines always go on, one at a time.
class WindowNotices : public NoticeSink {
 public:
  /// `shown` must outlive this sink.
  explicit WindowNotices(NoticeSink& shown) : shown_(shown) {}

  void ShowMessageBox(const std::string& text, const std::string& title) override;
  void Log(const std::string& line) override;

 private:
  NoticeSink& shown_;
};

}  // namespace orvanta
