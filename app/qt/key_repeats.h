#pragma once

#include <QKeyEvent>

namespace orvanta {

/// Tells the repeats of a key held down from fresh presses. The toolkit marks most repeats, but an
/// X server sends each one as a release and a press of the key at the same time, which the toolkit
/// does not always pair up; such a pair from the keyboard is a repeat here too.
class KeyRepeats {
 public:
  /// To be given every key press, key release and shortcut override in turn; true for a repeat.
  bool IsRepeat(const QKeyEvent& event) {
    if (event.isAutoRepeat()) return true;
    // Only keys from the keyboard carry a scan code; made-up events may share a time stamp.
    if (event.nativeScanCode() == 0) return false;
    if (event.type() == QEvent::KeyRelease) {
      released_scan_code_ = event.nativeScanCode();
      released_at_ = event.timestamp();
      return false;
    }
    return event.nativeScanCode() == released_scan_code_ && event.timestamp() == released_at_;
  }

 private:
  quint32 released_scan_code_ = 0;
  quint64 released_at_ = 0;
};

}  // namespace orvanta
