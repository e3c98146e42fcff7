#include <windows.h>
#undef CopyFile
#undef DeleteFile
#undef ReplaceFile

#include "host/code_page_936.h"
#include "host/failure_texts.h"
#include "host/host_services.h"
#include "host/win32/internal.h"
#include "host/win32/utf16.h"

namespace orvanta::win32 {
namespace {

// The game's string table is in code page 936 (GBK), whatever the system's ANSI code page.
constexpr UINT kCodePage936 = 936;
constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8.

// The UTF-16 of `bytes` in the code page, or nothing when any byte does not decode.
bool DecodeStrictly(UINT code_page, const char* bytes, int size, std::wstring& out) {
  out.clear();
  if (size == 0) return true;
  const int length = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes, size, nullptr, 0);
  if (length <= 0) return false;
  out.resize(static_cast<std::size_t>(length));
  return MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes, size, out.data(), length) ==
         length;
}

}  // namespace

std::wstring Widen(const std::string& text, const char* what_failed) {
  std::wstring wide;
  if (!DecodeStrictly(CP_UTF8, text.data(), static_cast<int>(text.size()), wide)) {
    throw OperationError(what_failed, text);
  }
  return wide;
}

std::string Narrow(const std::wstring& text) { return utf16::Narrow(text); }

std::string DecodeCodePage936(const std::string& bytes) {
  std::wstring wide;
  if (DecodeStrictly(kCodePage936, bytes.data(), static_cast<int>(bytes.size()), wide)) {
    return Narrow(wide);
  }
  // Character by character: a valid pair of bytes, else a valid single byte, else U+FFFD for
  // the one byte, and on with the next.
  std::string text;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      text += bytes[i++];
      continue;
    }
    if (i + 1 < bytes.size() && DecodeStrictly(kCodePage936, &bytes[i], 2, wide)) {
      text += Narrow(wide);
      i += 2;
    } else if (DecodeStrictly(kCodePage936, &bytes[i], 1, wide)) {
      text += Narrow(wide);
      i += 1;
    } else {
      text += kReplacementCharacter;
      i += 1;
    }
  }
  return text;
}

std::string EncodeCodePage936(const std::string& text) {
  const std::wstring wide = Widen(text, kFailCannotEncode);
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  // Without best-fit mapping and with the used-default flag, a character that the code page
  // cannot hold is reported instead of silently becoming another one.
  BOOL used_default = FALSE;
  const int length = WideCharToMultiByte(kCodePage936, WC_NO_BEST_FIT_CHARS, wide.data(), size,
                                         nullptr, 0, nullptr, &used_default);
  if (length <= 0 || used_default) throw OperationError(kFailCannotEncode, text);
  std::string encoded(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(kCodePage936, WC_NO_BEST_FIT_CHARS, wide.data(), size, encoded.data(), length,
                      nullptr, &used_default);
  if (used_default) throw OperationError(kFailCannotEncode, text);
  return encoded;
}

}  // namespace orvanta::win32

namespace orvanta {

std::optional<std::string> DecodeCodePage936Strictly(const std::string& bytes) {
  std::wstring wide;
  if (!win32::DecodeStrictly(win32::kCodePage936, bytes.data(), static_cast<int>(bytes.size()),
                             wide)) {
    return std::nullopt;
  }
  return utf16::Narrow(wide);
}

}  // namespace orvanta

namespace orvanta::utf16 {

std::wstring Widen(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

}  // namespace orvanta::utf16
