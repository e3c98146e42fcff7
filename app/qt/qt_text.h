#pragma once

#include <QString>
#include <string>

namespace orvanta {

/// A text of the tool, UTF-8 inside, as the toolkit takes it.
inline QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace orvanta
