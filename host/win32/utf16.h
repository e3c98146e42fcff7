#pragma once

// Text at the edge of the Windows calls, for the Win32 host and the Win32 front ends alike. Free
// of windows.h, so that its macros reach no header of ours.

#include <string>
#include <string_view>

namespace orvanta::utf16 {

/// UTF-8 to UTF-16; bytes that are not UTF-8 become U+FFFD.
std::wstring Widen(std::string_view text);
/// UTF-16 to UTF-8.
std::string Narrow(std::wstring_view text);

}  // namespace orvanta::utf16
