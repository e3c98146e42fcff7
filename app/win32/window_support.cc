/*
 * Helpers shared by the Win32 window: UTF-8 window text, the dpi and scaling, font creation, the
 * glyph check, text drawing with a fallback font, line fitting and the shell's pickers. Functions
 * of newer user32 versions are found by name once per call site and give way to older calls where
 * absent. DrawTextWithFallback asks DrawsCharacter, character by character, whether the selected
 * font leaves ink, and switches a character to the fallback font only when that font does;
 * DrawsCharacter keeps its answers in a map that lives for the process. PickFolder and PickFile
 * both go through PickPath, each adding its own dialog options.
 */
#include "app/win32/window_support.h"

#include <shobjidl.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "menu/line_fitting.h"

namespace orvanta::win32ui {
namespace {

// The faces the window's texts ask for, in order: the UI face of Windows 8 and later, then the
// face Windows 7 has (the same letters, taller line spacing).
constexpr const wchar_t* kPreferredFaces[] = {L"Microsoft YaHei UI", L"Microsoft YaHei"};
// Used by CreateFallbackFont whatever face UiFace settled on.
constexpr wchar_t kFallbackFace[] = L"Segoe UI";
// The design dpi: Scale divides by it, and SystemDpi returns it when the screen gives no answer.
constexpr UINT kDefaultDpi = 96;

// Functions of newer Windows versions, looked up once; null where the system has none.
template <typename Function>
Function User32Function(const char* name) {
  // GetProcAddress gives null for a missing export; the cast through void* turns that FARPROC into
  // the typed pointer, and callers keep the result in a static local.
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// Setting the flag and returning 0 ends the enumeration at the first match.
int CALLBACK NoteFaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// The face the window's texts use, decided once: the first of kPreferredFaces installed, else
// the default GUI font's.
const std::wstring& UiFace() {
  // A static local initialised from a lambda, so the font enumeration runs only on the first call.
  static const std::wstring face = [] {
    HDC screen = GetDC(nullptr);
    for (const wchar_t* preferred : kPreferredFaces) {
      bool found = false;
      LOGFONTW wanted{};
      // With DEFAULT_CHARSET and a face name, the face is enumerated in any character set, and any
      // match counts as installed.
      wanted.lfCharSet = DEFAULT_CHARSET;
      lstrcpynW(wanted.lfFaceName, preferred, LF_FACESIZE);
      EnumFontFamiliesExW(screen, &wanted, NoteFaceFound, reinterpret_cast<LPARAM>(&found), 0);
      if (found) {
        // The screen DC is released on both the found and the not-found paths.
        ReleaseDC(nullptr, screen);
        return std::wstring(preferred);
      }
    }
    ReleaseDC(nullptr, screen);
    LOGFONTW fallback{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof fallback, &fallback);
    return std::wstring(fallback.lfFaceName);
  }();
  return face;
}

}  // namespace

std::string WindowText(HWND window) {
  // One more than the length, for the terminating null GetWindowTextW writes; the resize to the
  // copied count drops it. An empty text gives a buffer of 1 and an empty result.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return Narrow(text);
}

void SetWindowTextUtf8(HWND window, const std::string& text) {
  SetWindowTextW(window, Widen(text).c_str());
}

UINT DpiOf(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto get_dpi = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  // A null window, a system without the function, or a 0 answer all fall through to SystemDpi.
  if (get_dpi != nullptr && window != nullptr) {
    const UINT dpi = get_dpi(window);
    if (dpi != 0) return dpi;
  }
  return SystemDpi();
}

UINT SystemDpi() {
  HDC screen = GetDC(nullptr);
  // LOGPIXELSY, the vertical dpi; a failed DC or a 0 answer ends as 96.
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

// MulDiv rounds to nearest: Scale(8, 144) is 12, and Scale(3, 120) is 3.75, rounded to 4.
int Scale(int design, UINT dpi) { return MulDiv(design, static_cast<int>(dpi), kDefaultDpi); }

void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD ex_style, UINT dpi) {
  using AdjustFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjust = User32Function<AdjustFunction>("AdjustWindowRectExForDpi");
  // Without the dpi-aware function, or when it fails, the rectangle is adjusted at the system's
  // dpi.
  if (adjust == nullptr || !adjust(&rect, style, FALSE, ex_style, dpi)) {
    AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  }
}

HFONT CreateUiFont(int pixels, UINT dpi, bool bold) {
  // A negative height asks for the character height rather than the cell height: 12 pixels at 144
  // dpi become -18.
  return CreateFontW(-Scale(pixels, dpi), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, UiFace().c_str());
}

HFONT CreateFallbackFont(int pixels, UINT dpi, bool bold) {
  return CreateFontW(-Scale(pixels, dpi), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, kFallbackFace);
}

bool DrawsCharacter(HDC dc, wchar_t character) {
  // Blank by nature, so the ink test below would otherwise report them as not drawn.
  if (character == L' ' || character == L'\u3000') return true;
  WORD glyph = 0;
  // With GGI_MARK_NONEXISTING_GLYPHS a glyph the font lacks comes back as 0xffff.
  if (GetGlyphIndicesW(dc, &character, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR ||
      glyph == 0xffff) {
    return false;
  }
  // Whether the glyph is blank is seen only by drawing it; the answer is kept for each font
  // (by what it is, not its handle, which a new font may reuse) and character.
  HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
  LOGFONTW described{};
  GetObjectW(font, sizeof described, &described);
  // The cache key joins face, height, weight and the character, e.g. face|-18|400|X.
  const std::wstring key = std::wstring(described.lfFaceName) + L'|' +
                           std::to_wstring(described.lfHeight) + L'|' +
                           std::to_wstring(described.lfWeight) + L'|' + character;
  static std::map<std::wstring, bool> known;
  if (auto found = known.find(key); found != known.end()) return found->second;

  SIZE size{};
  GetTextExtentPoint32W(dc, &character, 1, &size);
  // The margin keeps parts of the glyph that overhang its advance inside the bitmap.
  const int margin = 4;
  const int width = size.cx + 2 * margin;
  const int height = size.cy + 2 * margin;
  std::uint32_t* pixels = nullptr;
  HBITMAP bitmap = CreatePixelBitmap(width, height, &pixels);
  // This answer is not cached, so a later call tries again.
  if (bitmap == nullptr) return true;  // Nothing to tell by: taken as drawn.
  HDC canvas = CreateCompatibleDC(dc);
  HGDIOBJ old_bitmap = SelectObject(canvas, bitmap);
  HGDIOBJ old_font = SelectObject(canvas, font);
  // White ground and black text: any pixel that is not white means the glyph left ink.
  PatBlt(canvas, 0, 0, width, height, WHITENESS);
  SetTextColor(canvas, RGB(0, 0, 0));
  SetBkMode(canvas, TRANSPARENT);
  TextOutW(canvas, margin, margin, &character, 1);
  // GDI may batch drawing; the flush makes sure the DIB's bits hold the text before they are read.
  GdiFlush();
  bool marked = false;
  // The mask ignores the unused top byte of each 0x00RRGGBB pixel.
  for (int i = 0; i < width * height && !marked; ++i) marked = (pixels[i] & 0xffffff) != 0xffffff;
  SelectObject(canvas, old_font);
  SelectObject(canvas, old_bitmap);
  DeleteDC(canvas);
  DeleteObject(bitmap);
  known.emplace(key, marked);
  return marked;
}

HBITMAP CreatePixelBitmap(int width, int height, std::uint32_t** pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down, with row 0 first in memory.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  *pixels = static_cast<std::uint32_t*>(bits);
  return bitmap;
}

void DrawTextWithFallback(HDC dc, const std::wstring& text, RECT rect, UINT format,
                          HFONT fallback) {
  HFONT main = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
  // Every character starts in the main font; it moves to the fallback only when the main font
  // draws nothing and the fallback does, so a character neither draws stays in the main font.
  std::vector<HFONT> fonts(text.size(), main);
  bool mixed = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (DrawsCharacter(dc, text[i])) continue;
    SelectObject(dc, fallback);
    if (DrawsCharacter(dc, text[i])) {
      fonts[i] = fallback;
      mixed = true;
    }
    SelectObject(dc, main);
  }
  // With no character moved, DrawTextW does the whole job, keeping all its own format handling.
  if (!mixed) {
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
    return;
  }

  // Laid out here, each character in its font, on common baselines; lines break where the next
  // character would pass the right side (with DT_WORDBREAK), and what passes the rectangle is
  // clipped.
  std::vector<int> widths(text.size());
  int ascent = 0;
  int descent = 0;
  // Ascent and descent are the larger of both fonts so that the two share baselines; each width is
  // measured in the font that will draw that character.
  for (HFONT font : {main, fallback}) {
    SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    ascent = std::max<int>(ascent, metrics.tmAscent);
    descent = std::max<int>(descent, metrics.tmDescent);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (fonts[i] != font) continue;
      SIZE size{};
      GetTextExtentPoint32W(dc, &text[i], 1, &size);
      widths[i] = size.cx;
    }
  }
  const int room = rect.right - rect.left;
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  std::size_t start = 0;
  int line_width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Breaks fall between any two characters, not only between words; i > start puts at least one
    // character on each line even if it is wider than the room. With room 100 and widths of 40,
    // characters 0 and 1 make 80, and character 2 would make 120, so a new line starts at 2.
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE) && i > start &&
        line_width + widths[i] > room) {
      lines.emplace_back(start, i);
      start = i;
      line_width = 0;
    }
    line_width += widths[i];
  }
  // The last line is always added; an empty text gives a single empty line.
  lines.emplace_back(start, text.size());

  const int line_height = ascent + descent;
  int y = rect.top;
  // Vertical centring and bottom alignment apply only to a single line; otherwise drawing starts
  // at the top.
  if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) {
    y = (rect.top + rect.bottom - line_height) / 2;
  } else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM)) {
    y = rect.bottom - line_height;
  }
  // Baseline alignment makes y + ascent the baseline for both fonts.
  const UINT old_align = SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
  for (const auto& [begin, end] : lines) {
    int width = 0;
    for (std::size_t i = begin; i < end; ++i) width += widths[i];
    int x = rect.left;
    if (format & DT_CENTER) x = (rect.left + rect.right - width) / 2;
    if (format & DT_RIGHT) x = rect.right - width;
    for (std::size_t i = begin; i < end;) {
      std::size_t run_end = i;
      int run_width = 0;
      while (run_end < end && fonts[run_end] == fonts[i]) run_width += widths[run_end++];
      SelectObject(dc, fonts[i]);
      // ETO_CLIPPED cuts at the rectangle; no ellipsis is added.
      ExtTextOutW(dc, x, y + ascent, ETO_CLIPPED, &rect, &text[i], static_cast<UINT>(run_end - i),
                  nullptr);
      x += run_width;
      i = run_end;
    }
    y += line_height;
  }
  SetTextAlign(dc, old_align);
  // The main font is left selected, as the caller had it.
  SelectObject(dc, main);
}

int TextWidth(HWND window, HFONT font, const std::wstring& text) {
  // The font is selected into the window's DC only to measure, and the old font is restored before
  // release.
  HDC dc = GetDC(window);
  HGDIOBJ old_font = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old_font);
  ReleaseDC(window, dc);
  return static_cast<int>(size.cx);
}

std::wstring FitToWidth(HDC dc, const std::wstring& text, int width) {
  // wchar_t is 16 bits on Windows, so the text copies element by element into the u16string
  // FitLine takes, with a measure that uses the DC's font.
  const std::u16string fitted =
      FitLine(std::u16string(text.begin(), text.end()), width, [dc](const std::u16string& part) {
        SIZE size{};
        GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(part.c_str()),
                              static_cast<int>(part.size()), &size);
        return static_cast<int>(size.cx);
      });
  return std::wstring(fitted.begin(), fitted.end());
}

namespace {

// The system's file open dialog with these options added; the path chosen, none when cancelled.
std::optional<std::string> PickPath(HWND owner, const std::string& title,
                                    FILEOPENDIALOGOPTIONS added) {
  IFileOpenDialog* dialog = nullptr;
  // Creation fails when COM is not initialised on the thread, among other causes; the result is
  // then none.
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&dialog)))) {
    return std::nullopt;
  }
  std::optional<std::string> chosen;
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // The added options go on top of the dialog's defaults; FOS_FORCEFILESYSTEM keeps the choice to
  // items that have a file system path for SIGDN_FILESYSPATH.
  dialog->SetOptions(options | added | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(Widen(title).c_str());
  IShellItem* item = nullptr;
  // Cancelling makes Show fail, which leaves the result empty.
  if (SUCCEEDED(dialog->Show(owner)) && SUCCEEDED(dialog->GetResult(&item))) {
    PWSTR path = nullptr;
    if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
      chosen = Narrow(path);
      // The path from GetDisplayName is COM-allocated and freed here once copied to UTF-8.
      CoTaskMemFree(path);
    }
    item->Release();
  }
  dialog->Release();
  return chosen;
}

}  // namespace

std::optional<std::string> PickFolder(HWND owner, const std::string& title) {
  // FOS_PICKFOLDERS makes the open dialog choose folders.
  return PickPath(owner, title, FOS_PICKFOLDERS);
}

std::optional<std::string> PickFile(HWND owner, const std::string& title) {
  // FOS_FILEMUSTEXIST accepts only a file that exists.
  return PickPath(owner, title, FOS_FILEMUSTEXIST);
}

}  // namespace orvanta::win32ui
