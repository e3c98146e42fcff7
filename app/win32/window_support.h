#pragma once

// Small pieces the Win32 window's files share: text conversions, the monitor's scale and the
// fonts. Every Windows call takes UTF-16; texts inside stay UTF-8.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/win32/utf16.h"

namespace orvanta::win32ui {

using utf16::Narrow;
using utf16::Widen;

/// A window's text, UTF-8.
std::string WindowText(HWND window);
void SetWindowTextUtf8(HWND window, const std::string& text);

/// The dots per inch of the monitor the window is on (96 when the system cannot say).
UINT DpiOf(HWND window);
/// The dots per inch of the primary monitor, for a window not yet made.
UINT SystemDpi();
/// A length of the 96-dpi design at this dpi.
int Scale(int design, UINT dpi);
/// AdjustWindowRectEx at the dpi, where the system knows how.
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD ex_style, UINT dpi);

/// The window's face: "Microsoft YaHei UI" where the system has it (Windows 8 and later), else
/// "Microsoft YaHei" (Windows 7), else the face of the default GUI font. `pixels` is at 96 dpi.
HFONT CreateUiFont(int pixels, UINT dpi, bool bold = false);

/// The face for what the window's face draws nothing for ("Segoe UI"), at the same size.
HFONT CreateFallbackFont(int pixels, UINT dpi, bool bold = false);

/// Whether the font selected into the DC leaves a mark for the character: it has a glyph for
/// it, and the glyph is not blank at this size. A face may have a glyph and yet draw nothing
/// with it, from an empty embedded bitmap: WenQuanYi Zen Hei, which Wine draws in place of
/// Microsoft YaHei UI, does so with "—" (U+2014) from 10 to 13 pixels. Spaces count as drawn.
bool DrawsCharacter(HDC dc, wchar_t character);

/// A 32-bit top-down bitmap of width × height and where its pixels are (0x00RRGGBB each);
/// null when it cannot be made.
HBITMAP CreatePixelBitmap(int width, int height, std::uint32_t** pixels);

/// DrawTextW of the text in the rectangle with the font selected into the DC. When that font
/// draws nothing for a character the fallback draws, the text is laid out here instead, each
/// such character in `fallback`, for the formats the window uses (DT_LEFT, DT_CENTER, DT_RIGHT,
/// DT_TOP, DT_VCENTER, DT_BOTTOM, DT_SINGLELINE, DT_WORDBREAK; "&" as it is), and what does not
/// fit is clipped where DT_END_ELLIPSIS would end it with "…".
void DrawTextWithFallback(HDC dc, const std::wstring& text, RECT rect, UINT format, HFONT fallback);

/// How wide the text is in the font, drawn in the window.
int TextWidth(HWND window, HFONT font, const std::wstring& text);

/// The line as it fits `width` pixels in the font selected into the DC (FitLine): whole when it
/// fits; else the path it names gives way last, its middle left out for "…".
std::wstring FitToWidth(HDC dc, const std::wstring& text, int width);

/// Asks the user for a folder with the system's folder picker, titled `title`; none when the
/// user cancelled or the picker could not be shown. COM must be initialised on this thread.
std::optional<std::string> PickFolder(HWND owner, const std::string& title);
/// The system's file picker for an existing file; none when cancelled.
std::optional<std::string> PickFile(HWND owner, const std::string& title);

/// A GDI object deleted with its owner.
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(HGDIOBJ object) : object_(object) {}
  ~GdiObject() { Reset(); }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  GdiObject(GdiObject&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  GdiObject& operator=(GdiObject&& other) noexcept {
    if (this != &other) {
      Reset(other.object_);
      other.object_ = nullptr;
    }
    return *this;
  }

  void Reset(HGDIOBJ object = nullptr) {
    if (object_ != nullptr) DeleteObject(object_);
    object_ = object;
  }
  HGDIOBJ get() const { return object_; }
  HFONT font() const { return static_cast<HFONT>(object_); }
  HBITMAP bitmap() const { return static_cast<HBITMAP>(object_); }

 private:
  HGDIOBJ object_ = nullptr;
};

}  // namespace orvanta::win32ui
