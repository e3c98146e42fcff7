#pragma once

#include <QIcon>

namespace orvanta {

/// The tool's icon, the picture of orvanta.svg, drawn at each size when that size is first shown.
QIcon AppIcon();

}  // namespace orvanta
