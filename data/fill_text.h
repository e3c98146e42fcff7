#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace orvanta {

/// The pattern with "%1" to "%9" replaced by the values, in order; a number beyond the values,
/// and every other character, stays as it is.
std::string FillText(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace orvanta
