#include "app/win32/notice_box.h"

#include "app/win32/window_support.h"
#include "menu/menu_texts.h"

namespace orvanta::win32ui {

bool EnvironmentFlag(const wchar_t* name) {
  wchar_t value[8] = L"";
  const DWORD length = GetEnvironmentVariableW(name, value, 8);
  return length == 1 && value[0] == L'1';
}

void NoticeBoxSink::ShowMessageBox(const std::string& text, const std::string& title) {
  if (EnvironmentFlag(L"ORVANTA_ECHO_NOTICES"))
    utf16::WriteStandardOutput(NoticeLines(text) + "\n");
  MessageBoxW(owner_, Widen(text).c_str(), Widen(title).c_str(), MB_OK);
}

void NoticeBoxSink::Log(const std::string& line) {
  utf16::WriteStandardError(line + "\n");
  OutputDebugStringW(Widen(line + "\n").c_str());
}

}  // namespace orvanta::win32ui
