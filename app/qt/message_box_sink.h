#pragma once

#include <string>

#include "commands/notice_sink.h"

class QWidget;

namespace orvanta {

/// The window's notices: modal message boxes. Log lines go to standard error.
class MessageBoxSink : public NoticeSink {
 public:
  /// The window the boxes are centred on and modal to; none until the window exists.
  void set_dialog_parent(QWidget* parent) { dialog_parent_ = parent; }

  /// Shows a modal box with exactly this title and text, an OK button only and no icon, and
  /// returns when the user closes it with a fresh key press or a click (a key held down does not
  /// close it). With ORVANTA_ECHO_NOTICES=1 in the environment the text
  /// is also printed to standard output first, one line per line, for scripts that drive the
  /// window.
  void ShowMessageBox(const std::string& text, const std::string& title) override;
  void Log(const std::string& line) override;

 private:
  QWidget* dialog_parent_ = nullptr;
};

}  // namespace orvanta
