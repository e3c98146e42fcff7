#include "app/win32/notice_box.h"

#include "app/console/console_win32.h"
#include "app/win32/window_support.h"
#include "commands/notice_lines.h"
#include "menu/menu_state.h"

namespace orvanta::win32ui {

bool EnvironmentFlag(const wchar_t* name) {
  wchar_t value[8] = L"";
  const DWORD length = GetEnvironmentVariableW(name, value, 8);
  return length == 1 && value[0] == L'1';
}

// The width a box needs for its title: the text in the caption's font, with room for the
// caption's icon, its buttons and the frame.
int TitleWidth(HWND box) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  GdiObject font(CreateFontIndirectW(&metrics.lfCaptionFont));
  return TextWidth(box, font.font(), Widen(WindowText(box))) + 3 * GetSystemMetrics(SM_CXSIZE) +
         GetSystemMetrics(SM_CXSMICON) + 4 * GetSystemMetrics(SM_CXFRAME) + Scale(16, DpiOf(box));
}

namespace {

// Keeps a key that is held down from closing the box (the menu's NoticeTakesKey): a repeated
// Enter that closed it would go on to the window below and press its button again. Bit 30 of a
// key message: the key was down before.
LRESULT CALLBACK HeldKeyFilter(int code, WPARAM wparam, LPARAM lparam) {
  if (code == MSGF_DIALOGBOX) {
    const MSG& message = *reinterpret_cast<const MSG*>(lparam);
    const bool key = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN ||
                     message.message == WM_CHAR || message.message == WM_SYSCHAR;
    if (key && !NoticeTakesKey((message.lParam & (1 << 30)) != 0)) return TRUE;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// As a notice comes up: a box narrower than its title is widened to it about its centre, its
// button kept in the middle.
LRESULT CALLBACK FitTitle(int code, WPARAM wparam, LPARAM lparam) {
  wchar_t kind[16] = L"";
  const auto box = reinterpret_cast<HWND>(wparam);
  if (code == HCBT_ACTIVATE && GetClassNameW(box, kind, 16) > 0 && lstrcmpW(kind, L"#32770") == 0) {
    RECT frame{};
    GetWindowRect(box, &frame);
    const int width = frame.right - frame.left;
    const int needed = TitleWidth(box);
    if (width < needed) {
      SetWindowPos(box, nullptr, frame.left - (needed - width) / 2, frame.top, needed,
                   frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
      if (HWND button = GetDlgItem(box, IDOK)) {
        RECT place{};
        GetWindowRect(button, &place);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&place), 2);
        RECT client{};
        GetClientRect(box, &client);
        SetWindowPos(button, nullptr, (client.right - (place.right - place.left)) / 2, place.top, 0,
                     0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

void NoticeBoxSink::ShowMessageBox(const std::string& text, const std::string& title) {
  if (EnvironmentFlag(L"ORVANTA_ECHO_NOTICES"))
    console::WriteStandardOutput(NoticeLines(text) + "\n");
  HHOOK held_keys = SetWindowsHookExW(WH_MSGFILTER, HeldKeyFilter, nullptr, GetCurrentThreadId());
  // Long lines broken, so that the box stays within the screen; lines end with CR LF.
  std::string shown;
  for (char c : WrapNoticeLines(NoticeLines(text))) {
    if (c == '\n') shown += '\r';
    shown += c;
  }
  HHOOK fit_title = SetWindowsHookExW(WH_CBT, FitTitle, nullptr, GetCurrentThreadId());
  MessageBoxW(owner_, Widen(shown).c_str(), Widen(title).c_str(), MB_OK);
  if (fit_title != nullptr) UnhookWindowsHookEx(fit_title);
  if (held_keys != nullptr) UnhookWindowsHookEx(held_keys);
}

void NoticeBoxSink::Log(const std::string& line) {
  console::WriteStandardError(line + "\n");
  OutputDebugStringW(Widen(line + "\n").c_str());
}

}  // namespace orvanta::win32ui
