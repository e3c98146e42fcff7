#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "app/win32/window_support.h"

struct IWICImagingFactory;

namespace orvanta::win32ui {

/// The pictures of the role tiles and the preview: portraits decoded with the Windows Imaging
/// Component, and a drawn figure for a role without one. Every picture is a 32-bit top-down
/// bitmap, opaque. Made and used on one thread, which has COM initialised when the first
/// portrait is decoded.
class PortraitPainter {
 public:
  PortraitPainter();
  ~PortraitPainter();
  PortraitPainter(const PortraitPainter&) = delete;
  PortraitPainter& operator=(const PortraitPainter&) = delete;

  /// The image in `bytes` (any format the system decodes: JPEG, PNG, BMP…) scaled to fill a
  /// `size` × `size` square and cut to its middle; an empty object when the bytes do not decode.
  GdiObject Decode(const std::string& bytes, int size);

  /// A hooded figure with a question mark, on a colour of the role's own.
  static GdiObject Placeholder(int role_number, int size);

  /// Writes the role key into the picture's top left corner, on a dark label.
  static void DrawKeyBadge(HBITMAP picture, std::string_view key, HFONT font);

 private:
  /// The imaging factory, made at the first call; null when it cannot be made.
  IWICImagingFactory* Factory();

  IWICImagingFactory* factory_ = nullptr;
  bool factory_failed_ = false;
};

}  // namespace orvanta::win32ui
