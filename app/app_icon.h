#pragma once

#include <QIcon>

namespace orvanta {

/// The tool's icon, drawn in several sizes: the picture of orvanta.svg.
QIcon AppIcon();

}  // namespace orvanta
