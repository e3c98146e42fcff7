/*
 * Produces the square, opaque 32-bit pictures of role tiles and the preview. Decode turns encoded
 * image bytes into a centre-cropped square through a WIC factory made on first use; Placeholder
 * paints a coloured figure with GDI; DrawKeyBadge labels a picture in place. Each path ends in
 * MakeOpaque, because GDI drawing leaves alpha at zero. ComPtr releases each WIC interface when a
 * failed step returns early, and the painter holds its factory until it is destroyed.
 */
#include "app/win32/portraits.h"

#include <wincodec.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orvanta::win32ui {
namespace {

// Releases a COM interface at the end of the scope.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  // Only what out() filled is released; a null left by a failed creation is skipped.
  ~ComPtr() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  Interface* operator->() const { return pointer_; }
  Interface* get() const { return pointer_; }
  Interface** out() { return &pointer_; }

 private:
  Interface* pointer_ = nullptr;
};

// GDI leaves the alpha bytes of what it draws at 0; an image list would take those pixels for
// transparent ones.
void MakeOpaque(HBITMAP picture) {
  DIBSECTION section{};
  // Only a DIB section answers with a full DIBSECTION; for any other bitmap the size differs and
  // nothing is changed.
  if (GetObjectW(picture, sizeof section, &section) != sizeof section) return;
  // Batched GDI drawing must reach the bits before they are read and changed.
  GdiFlush();
  auto* pixels = static_cast<std::uint32_t*>(section.dsBm.bmBits);
  // A top-down DIB has a negative height, hence abs: 64 × -64 gives 4096 pixels, and 32-bit rows
  // carry no padding.
  const long count = static_cast<long>(section.dsBm.bmWidth) * std::abs(section.dsBm.bmHeight);
  for (long i = 0; i < count; ++i) pixels[i] |= 0xff000000u;
}

// A colour from hue (0–359), saturation and value (0–255).
COLORREF FromHsv(int hue, int saturation, int value) {
  const double s = saturation / 255.0, v = value / 255.0;
  const double c = v * s;
  // x is the second component, rising and falling across each 60° sector; hue 90 gives fmod(1.5,
  // 2) = 1.5, so x = c × 0.5.
  const double x = c * (1 - std::fabs(std::fmod(hue / 60.0, 2) - 1));
  const double m = v - c;
  double r = 0, g = 0, b = 0;
  switch (hue / 60) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  // m lifts each component to the floor set by value; value 120 and saturation 110 give v ≈ 0.471,
  // c ≈ 0.203 and m ≈ 0.268.
  auto byte = [m](double part) { return static_cast<BYTE>(std::lround((part + m) * 255)); };
  return RGB(byte(r), byte(g), byte(b));
}

}  // namespace

PortraitPainter::PortraitPainter() = default;

PortraitPainter::~PortraitPainter() {
  if (factory_ != nullptr) factory_->Release();
}

IWICImagingFactory* PortraitPainter::Factory() {
  // Made at the first portrait, not with the painter: the imaging component's DLLs load then,
  // after the window's first frame, which draws placeholders only.
  if (factory_ == nullptr && !factory_failed_) {
    // A failure is remembered, so later portraits do not call CoCreateInstance again.
    factory_failed_ =
        FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(&factory_)));
    if (factory_failed_) factory_ = nullptr;
  }
  return factory_;
}

GdiObject PortraitPainter::Decode(const std::string& bytes, int size) {
  if (bytes.empty() || size <= 0) return GdiObject();
  IWICImagingFactory* factory = Factory();
  if (factory == nullptr) return GdiObject();
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  UINT width = 0, height = 0;
  // The chain stops at the first failing call, and the ComPtrs release whatever was made; only the
  // first frame is used.
  if (FAILED(factory->CreateStream(stream.out())) ||
      FAILED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                          static_cast<DWORD>(bytes.size()))) ||
      FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.out())) ||
      FAILED(decoder->GetFrame(0, frame.out())) || FAILED(frame->GetSize(&width, &height)) ||
      width == 0 || height == 0) {
    return GdiObject();
  }
  // Scaled so that the shorter side fills the square, then the middle cut out.
  const double factor =
      std::max(static_cast<double>(size) / width, static_cast<double>(size) / height);
  // A 200 × 100 image at size 64 gives factor max(0.32, 0.64) = 0.64 and 128 × 64; ceil and max
  // keep both sides at least size.
  const UINT scaled_width = std::max<UINT>(size, static_cast<UINT>(std::ceil(width * factor)));
  const UINT scaled_height = std::max<UINT>(size, static_cast<UINT>(std::ceil(height * factor)));
  ComPtr<IWICBitmapScaler> scaler;
  ComPtr<IWICFormatConverter> converter;
  if (FAILED(factory->CreateBitmapScaler(scaler.out())) ||
      FAILED(scaler->Initialize(frame.get(), scaled_width, scaled_height,
                                WICBitmapInterpolationModeFant)) ||
      FAILED(factory->CreateFormatConverter(converter.out())) ||
      FAILED(converter->Initialize(scaler.get(), GUID_WICPixelFormat32bppPBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom))) {
    return GdiObject();
  }
  std::uint32_t* pixels = nullptr;
  GdiObject picture(CreatePixelBitmap(size, size, &pixels));
  if (picture.get() == nullptr) return GdiObject();
  // The offsets centre the crop: 128 × 64 at size 64 gives x = 32, y = 0.
  const WICRect middle{static_cast<INT>(scaled_width - size) / 2,
                       static_cast<INT>(scaled_height - size) / 2, size, size};
  const UINT stride = static_cast<UINT>(size) * 4;
  if (FAILED(converter->CopyPixels(&middle, stride, stride * static_cast<UINT>(size),
                                   reinterpret_cast<BYTE*>(pixels)))) {
    return GdiObject();
  }
  MakeOpaque(picture.bitmap());
  return picture;
}

GdiObject PortraitPainter::Placeholder(int role_number, int size) {
  std::uint32_t* pixels = nullptr;
  GdiObject picture(CreatePixelBitmap(size, size, &pixels));
  if (picture.get() == nullptr) return picture;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old_bitmap = SelectObject(dc, picture.get());
  // Role 8 gives 376 % 360 = 16.
  const int hue = (role_number * 47) % 360;
  // Two bands of the role's colour, a dark figure, and a question mark over its head.
  GdiObject light(CreateSolidBrush(FromHsv(hue, 110, 120)));
  GdiObject dark(CreateSolidBrush(FromHsv(hue, 150, 60)));
  GdiObject figure(CreateSolidBrush(FromHsv(hue, 150, 30)));
  RECT top{0, 0, size, size / 2};
  RECT bottom{0, size / 2, size, size};
  FillRect(dc, &top, static_cast<HBRUSH>(light.get()));
  FillRect(dc, &bottom, static_cast<HBRUSH>(dark.get()));
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
  HGDIOBJ old_brush = SelectObject(dc, figure.get());
  // Coordinates are hundredths of size; size 64 puts the head at (21,13)-(42,37).
  Ellipse(dc, size * 33 / 100, size * 21 / 100, size * 67 / 100, size * 59 / 100);
  // The ellipse runs past the bottom edge, and both radials end on that edge, so only the part
  // above the bottom is filled, as shoulders.
  Chord(dc, size * 18 / 100, size * 62 / 100, size * 82 / 100, size * 138 / 100, size, size, 0,
        size);
  // A negative height asks for a character height in pixels: size 64 gives 16.
  GdiObject mark_font(CreateFontW(-size * 26 / 100, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                                  DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial"));
  HGDIOBJ old_font = SelectObject(dc, mark_font.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0xdd, 0xdd, 0xdd));
  RECT mark{0, size * 26 / 100, size, size * 56 / 100};
  DrawTextW(dc, L"?", 1, &mark, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The original objects go back before DeleteDC, so none of the made brush, font or bitmap is
  // still selected when its GdiObject deletes it.
  SelectObject(dc, old_font);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_bitmap);
  DeleteDC(dc);
  MakeOpaque(picture.bitmap());
  return picture;
}

void PortraitPainter::DrawKeyBadge(HBITMAP picture, std::string_view key, HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old_bitmap = SelectObject(dc, picture);
  HGDIOBJ old_font = SelectObject(dc, font);
  const std::wstring text = Widen(key);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  // The label sits 2 px in, 6 px wider and 1 px taller than the text; a 20 × 13 extent gives {2,
  // 2, 28, 16}.
  RECT badge{2, 2, 2 + extent.cx + 6, 2 + extent.cy + 1};
  GdiObject shade(CreateSolidBrush(RGB(0x1a, 0x10, 0x30)));
  FillRect(dc, &badge, static_cast<HBRUSH>(shade.get()));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0xf6, 0xdc, 0x96));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &badge,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old_font);
  SelectObject(dc, old_bitmap);
  DeleteDC(dc);
  // The fill and the text leave alpha at 0 like any GDI drawing, so the picture is made opaque
  // again.
  MakeOpaque(picture);
}

}  // namespace orvanta::win32ui
