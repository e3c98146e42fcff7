#pragma once

#include <windows.h>

#include <string>

#include "commands/notice_sink.h"

namespace orvanta::win32ui {

/// The window's notices: MessageBoxW with exactly the title and an OK button only and no icon,
/// modal to the main window, at least as wide as its title; the text's lines wider than the
/// menu's width for notices are broken (WrapNoticeLines), and a held key does not close it
/// (NoticeTakesKey). Log lines go to standard error and the debugger.
class NoticeBoxSink : public NoticeSink {
 public:
  /// The window the boxes are modal to; none until the window exists.
  void set_owner(HWND owner) { owner_ = owner; }

  /// With ORVANTA_ECHO_NOTICES=1 in the environment the text is also written to standard
  /// output first, one line per line, for scripts that drive the window.
  void ShowMessageBox(const std::string& text, const std::string& title) override;
  void Log(const std::string& line) override;

 private:
  HWND owner_ = nullptr;
};

/// The width a notice box needs for its title, in its caption's font with room for the caption's
/// icon and buttons.
int TitleWidth(HWND box);

/// True when the environment variable holds "1".
bool EnvironmentFlag(const wchar_t* name);

}  // namespace orvanta::win32ui
