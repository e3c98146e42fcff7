#include <iconv.h>

#include <cerrno>

#include "host/host_services.h"
#include "host/host_services_posix.h"

namespace orvanta {
namespace {

constexpr char kCodePage936[] = "CP936";

// Converts between encodings; `strict` throws on the first character the target cannot hold,
// otherwise a bad input byte becomes U+FFFD (only used when decoding to UTF-8).
std::string Convert(const std::string& input, const char* from, const char* to, bool strict) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    throw OperationError("没有可用的字符编码转换", std::string(from) + " -> " + to);
  }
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
    if (strict) {
      iconv_close(converter);
      throw OperationError("文字无法以GBK编码写入", input);
    }
    output += "\xEF\xBF\xBD";  // U+FFFD for the byte that does not decode.
    ++in;
    --in_left;
  }
  iconv_close(converter);
  return output;
}

}  // namespace

std::string DecodeCodePage936(const std::string& bytes) {
  return Convert(bytes, kCodePage936, "UTF-8", false);
}

std::string EncodeCodePage936(const std::string& text) {
  return Convert(text, "UTF-8", kCodePage936, true);
}

}  // namespace orvanta
