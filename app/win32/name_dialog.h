#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace orvanta::win32ui {

/// A small modal dialog that asks for a name: the question over an edit box, with 确定 and 取消.
/// The name typed, without the blanks around it; nothing when cancelled or left blank.
std::optional<std::string> AskName(HWND owner, const std::string& title,
                                   const std::string& question);

}  // namespace orvanta::win32ui
