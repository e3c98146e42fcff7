#include "app/win32/notice_box.h"

#include "app/win32/window_support.h"
#include "menu/menu_state.h"
#include "menu/menu_texts.h"

namespace orvanta::win32ui {

bool EnvironmentFlag(const wchar_t* name) {
  wchar_t value[8] = L"";
  const DWORD length = GetEnvironmentVariableW(name, value, 8);
  return length == 1 && value[0] == L'1';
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

}  // namespace

void NoticeBoxSink::ShowMessageBox(const std::string& text, const std::string& title) {
  if (EnvironmentFlag(L"ORVANTA_ECHO_NOTICES"))
    utf16::WriteStandardOutput(NoticeLines(text) + "\n");
  HHOOK held_keys = SetWindowsHookExW(WH_MSGFILTER, HeldKeyFilter, nullptr, GetCurrentThreadId());
  // Long lines broken, so that the box stays within the screen; lines end with CR LF.
  std::string shown;
  for (char c : WrapNoticeLines(NoticeLines(text))) {
    if (c == '\n') shown += '\r';
    shown += c;
  }
  MessageBoxW(owner_, Widen(shown).c_str(), Widen(title).c_str(), MB_OK);
  if (held_keys != nullptr) UnhookWindowsHookEx(held_keys);
}

void NoticeBoxSink::Log(const std::string& line) {
  utf16::WriteStandardError(line + "\n");
  OutputDebugStringW(Widen(line + "\n").c_str());
}

}  // namespace orvanta::win32ui
