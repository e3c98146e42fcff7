#pragma once

// For benchmarks only: with ORVANTA_EXIT_AFTER_FIRST_FRAME=1 in the environment, a program that
// has just shown its window draws it whole at once, prints "first frame" and ends instead of
// running its message loop.

#include <windows.h>

namespace orvanta::win32ui {

/// Called right after `window` is shown. When the environment asks for it, paints every part of
/// the window still to be painted (the window's own paint and its children's, as the message
/// loop would before anything else it does at its start has a turn), prints "first frame" to
/// standard output and returns true: the program then ends. Otherwise does nothing and returns
/// false.
inline bool FirstFrameProbeEnded(HWND window) {
  wchar_t value[4] = L"";
  if (GetEnvironmentVariableW(L"ORVANTA_EXIT_AFTER_FIRST_FRAME", value, 4) != 1 ||
      value[0] != L'1') {
    return false;
  }
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
  constexpr char kLine[] = "first frame\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), kLine, sizeof kLine - 1, &written, nullptr);
  return true;
}

}  // namespace orvanta::win32ui
