#include "app/qt/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace orvanta {

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = contentsRect();
  style()->drawItemText(&painter, area, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                        fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()),
                        foregroundRole());
}

}  // namespace orvanta
