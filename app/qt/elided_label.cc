/*
 * Paints the label's text shortened by FitLine to the contents width, measuring each candidate
 * with the widget's font metrics. The result is then drawn left-aligned and vertically centred in
 * the style's colours.
 */
#include "app/qt/elided_label.h"

#include <QPainter>
#include <QStyle>
#include <string>

#include "menu/line_fitting.h"

namespace orvanta {

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = contentsRect();
  const QFontMetrics metrics = fontMetrics();
  const std::u16string shown =
      FitLine(text().toStdU16String(), area.width(), [&metrics](const std::u16string& part) {
        return metrics.horizontalAdvance(QString::fromStdU16String(part));
      });
  style()->drawItemText(&painter, area, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                        QString::fromStdU16String(shown), foregroundRole());
}

}  // namespace orvanta
