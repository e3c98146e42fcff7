/*
 * Draws the tool's icon in code and wraps it in a QIconEngine, so each size is painted when asked
 * for rather than scaled from one bitmap. PaintIcon works in a fixed 64 by 64 coordinate space.
 * The engine's paint maps that space onto the requested rectangle, and pixmap paints a transparent
 * pixmap through the same paint.
 */
#include "app/qt/app_icon.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace orvanta {
namespace {

// Draws the icon on a 64 × 64 canvas, the coordinates of orvanta.svg.
void PaintIcon(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor gold(0xe8, 0xb6, 0x4c);
  const QColor light_gold(0xf6, 0xdc, 0x96);

  QLinearGradient background(0, 0, 0, 64);
  background.setColorAt(0, QColor(0x4a, 0x2a, 0x85));
  background.setColorAt(1, QColor(0x10, 0x1c, 0x3d));
  painter.setPen(QPen(gold, 2.5));
  painter.setBrush(background);
  // The square is inset by 2, so the outer half of the 2.5-wide pen still falls inside the canvas.
  painter.drawRoundedRect(QRectF(2, 2, 60, 60), 13, 13);

  painter.setPen(Qt::NoPen);
  painter.setBrush(light_gold);
  painter.drawEllipse(QPointF(32, 25), 8, 8);
  QPainterPath body;
  body.moveTo(19, 49);
  body.cubicTo(19, 37, 45, 37, 45, 49);
  body.closeSubpath();
  painter.drawPath(body);

  QPen arrow_pen(gold, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(arrow_pen);
  painter.setBrush(Qt::NoBrush);
  QPainterPath arrows;
  // Two curved arrows sit at opposite corners, each a curve plus a two-segment head. Each moveTo
  // starts a new subpath, so the pieces are not joined.
  arrows.moveTo(11, 19);
  arrows.cubicTo(14, 11, 22, 8, 28, 9);
  arrows.moveTo(24, 5);
  arrows.lineTo(28.5, 9);
  arrows.lineTo(24, 13);
  arrows.moveTo(53, 45);
  arrows.cubicTo(50, 53, 42, 56, 36, 55);
  arrows.moveTo(40, 51);
  arrows.lineTo(35.5, 55);
  arrows.lineTo(40, 59);
  painter.drawPath(arrows);
}

// Paints the icon at whatever size is asked for, when it is asked for: a window shows only one
// or two sizes, and some platforms none.
class AppIconEngine : public QIconEngine {
 public:
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
    // save and restore keep the translation and scale from staying on the caller's painter.
    painter->save();
    painter->translate(rect.topLeft());
    // A rectangle that is not square stretches the icon: 32 by 16 scales x by 0.5 and y by 0.25.
    painter->scale(rect.width() / 64.0, rect.height() / 64.0);
    PaintIcon(*painter);
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, pixmap.rect(), mode, state);
    return pixmap;
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    return {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)};
  }

  // The engine holds no state, so a fresh engine draws the same picture.
  QIconEngine* clone() const override { return new AppIconEngine; }
  QString key() const override { return QStringLiteral("orvanta"); }
};

}  // namespace

QIcon AppIcon() { return QIcon(new AppIconEngine); }

}  // namespace orvanta
