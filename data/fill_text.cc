/*
 * Builds text by scanning the pattern once, putting the Nth value in place of each "%N" whose N is
 * within the values.
 */
#include "data/fill_text.h"

#include <cstddef>

namespace orvanta {

std::string FillText(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string text;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    const size_t number = static_cast<size_t>(next - '0');
    // A "%" at the end, "%0", or "%3" with two values stays as written.
    if (pattern[i] == '%' && next >= '1' && next <= '9' && number <= values.size()) {
      text += *(values.begin() + (number - 1));
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

}  // namespace orvanta
