#include <iconv.h>

#include <cerrno>

#include "host/code_page_936.h"
#include "host/failure_texts.h"
#include "host/host_services.h"
#include "host/posix/posix_host.h"

namespace orvanta {
namespace {

constexpr char kCodePage936[] = "CP936";

iconv_t OpenConverter(const char* from, const char* to) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    throw OperationError(kFailNoConverter, std::string(from) + " -> " + to);
  }
  return converter;
}

// Converts with an open converter, which starts from its initial state; `strict` throws on the
// first character the target cannot hold, otherwise a bad input byte becomes U+FFFD (only used
// when decoding to UTF-8).
std::string Convert(iconv_t converter, const std::string& input, bool strict) {
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  std::string output;
  char* in = const_cast<char*>(input.data());
  size_t in_left = input.size();
  char buffer[4096];
  while (in_left > 0) {
    char* out = buffer;
    size_t out_left = sizeof buffer;
    size_t result = iconv(converter, &in, &in_left, &out, &out_left);
    output.append(buffer, sizeof buffer - out_left);
    if (result != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    if (strict) throw OperationError(kFailCannotEncode, input);
    output += "\xEF\xBF\xBD";  // U+FFFD for the byte that does not decode.
    ++in;
    --in_left;
  }
  return output;
}

}  // namespace

CodePage936Decoder::CodePage936Decoder() : converter_(OpenConverter(kCodePage936, "UTF-8")) {}

CodePage936Decoder::~CodePage936Decoder() { iconv_close(static_cast<iconv_t>(converter_)); }

std::string CodePage936Decoder::Decode(const std::string& bytes) {
  return Convert(static_cast<iconv_t>(converter_), bytes, false);
}

std::string DecodeCodePage936(const std::string& bytes) {
  return CodePage936Decoder().Decode(bytes);
}

std::optional<std::string> DecodeCodePage936Strictly(const std::string& bytes) {
  iconv_t converter = OpenConverter(kCodePage936, "UTF-8");
  std::optional<std::string> text;
  try {
    text = Convert(converter, bytes, true);
  } catch (const OperationError&) {
    // A byte that does not decode: not text of this code page.
  }
  iconv_close(converter);
  return text;
}

std::string EncodeCodePage936(const std::string& text) {
  iconv_t converter = OpenConverter("UTF-8", kCodePage936);
  try {
    std::string bytes = Convert(converter, text, true);
    iconv_close(converter);
    return bytes;
  } catch (...) {
    iconv_close(converter);
    throw;
  }
}

}  // namespace orvanta
