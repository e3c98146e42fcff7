/*
 * Paints the role menu's own look. Two item delegates draw the role tiles and slot chips straight
 * from their model index, and a free function paints the stage behind the menu. The tile delegate
 * takes its portrait from the shared RolePictures by the item's row, so that row must be the
 * role's index in the list the pictures were made from. Its key, availability and name come from
 * item data, while the chip delegate reads only item data. Each paint is bracketed by save and
 * restore, so its pen, font, opacity and clip do not carry into the next item the view draws.
 */
#include "app/qt/role_menu_drawing.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStyle>

#include "menu/menu_layout.h"

namespace orvanta {
namespace {

const QColor kGold(0xe8, 0xb6, 0x4c);
const QColor kLightGold(0xf6, 0xdc, 0x96);
const QColor kInk(0x1a, 0x10, 0x30);

QPainterPath RoundedRect(const QRectF& rect, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

}  // namespace

QSize RoleTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return QSize(kTileWidth, kTileHeight);
}

void RoleTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const bool selected = option.state & QStyle::State_Selected;
  const bool hovered = option.state & QStyle::State_MouseOver;
  // The card sits 4 px in from each side and 3 px from top and bottom, which leaves a gap between
  // neighbouring tiles; everything below is placed relative to it.
  const QRectF card = QRectF(option.rect).adjusted(4, 3, -4, -3);
  // A role the library lacks shows faded.
  if (!index.data(kAvailableRole).toBool()) painter->setOpacity(0.35);

  QLinearGradient fill(card.topLeft(), card.bottomLeft());
  fill.setColorAt(0, selected ? QColor(0x5a, 0x3f, 0x1a) : QColor(0x2a, 0x22, 0x52));
  fill.setColorAt(1, selected ? QColor(0x2a, 0x1a, 0x08) : QColor(0x14, 0x10, 0x2e));
  painter->setPen(QPen(selected  ? kGold
                       : hovered ? QColor(0xb7, 0xa9, 0xdc)
                                 : QColor(0x4a, 0x3e, 0x7a),
                       selected ? 2.5 : 1));
  painter->setBrush(fill);
  painter->drawPath(RoundedRect(card, 8));

  // The portrait is centred across the card, 4 px below its top; a card 80 wide with a 74 px
  // portrait starts it 3 px in.
  const QRectF picture(card.left() + (card.width() - kTilePortrait) / 2, card.top() + 4,
                       kTilePortrait, kTilePortrait);
  // The inner save keeps the rounded clip to the portrait alone; without its restore the badge and
  // name would be cut to the picture.
  painter->save();
  painter->setClipPath(RoundedRect(picture, 6));
  painter->drawPixmap(picture.topLeft(), pictures_.Picture(index.row(), kTilePortrait));
  painter->restore();

  QFont key_font = option.font;
  key_font.setPixelSize(10);
  key_font.setBold(true);
  // The key font is set before fontMetrics() is asked for the badge width, because the painter's
  // metrics follow its current font.
  painter->setFont(key_font);
  const QString key = index.data(kKeyRole).toString();
  const QRectF badge(picture.left() + 2, picture.top() + 2,
                     painter->fontMetrics().horizontalAdvance(key) + 8, 14);
  painter->setPen(Qt::NoPen);
  painter->setBrush(QColor(0, 0, 0, 150));
  painter->drawRoundedRect(badge, 4, 4);
  painter->setPen(kLightGold);
  painter->drawText(badge, Qt::AlignCenter, key);

  QFont name_font = option.font;
  name_font.setPixelSize(13);
  name_font.setBold(selected);
  painter->setFont(name_font);
  painter->setPen(selected ? kLightGold : QColor(0xe9, 0xe2, 0xff));
  // The name fills the strip from 2 px under the portrait to 1 px above the card's bottom, and is
  // cut with an ellipsis to that width in the name font.
  const QRectF name_area(card.left() + 3, picture.bottom() + 2, card.width() - 6,
                         card.bottom() - picture.bottom() - 3);
  painter->drawText(name_area, Qt::AlignCenter,
                    painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(),
                                                      Qt::ElideRight, name_area.width()));
  painter->restore();
}

QSize SlotChipDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return QSize(kSlotChipWidth, kSlotChipHeight);
}

void SlotChipDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const bool selected = option.state & QStyle::State_Selected;
  const bool named = index.data(kNamedSlotRole).toBool();
  const QRectF chip = QRectF(option.rect).adjusted(2, 2, -2, -2);
  // The named slot keeps its gold border whether or not it is selected; selection changes only the
  // fill and the text colours.
  painter->setPen(QPen(named ? kGold : QColor(0x6b, 0x5a, 0xa6), named ? 1.5 : 1));
  painter->setBrush(selected ? QBrush(kGold) : QBrush(QColor(255, 255, 255, 20)));
  painter->drawRoundedRect(chip, 7, 7);
  QFont font = option.font;
  font.setPixelSize(13);
  font.setBold(selected || named);
  painter->setFont(font);
  painter->setPen(selected ? kInk : named ? kLightGold : QColor(0xe9, 0xe2, 0xff));
  // The top half holds the number, from 2 px under the chip's top to its middle; the bottom half
  // below holds the content in the 10 px font.
  const QRectF number_area(chip.left(), chip.top() + 2, chip.width(), chip.height() * 0.5 - 2);
  painter->drawText(number_area, Qt::AlignCenter, index.data(kSlotNumberRole).toString());
  QFont small = option.font;
  small.setPixelSize(10);
  painter->setFont(small);
  painter->setPen(selected ? kInk : QColor(0xc9, 0xbd, 0xe8));
  const QRectF content_area(chip.left() + 2, chip.center().y(), chip.width() - 4,
                            chip.height() * 0.5 - 2);
  painter->drawText(content_area, Qt::AlignCenter,
                    painter->fontMetrics().elidedText(index.data(kSlotContentRole).toString(),
                                                      Qt::ElideRight, content_area.width()));
  painter->restore();
}

void PaintMenuBackground(QPainter& painter, const QSize& size) {
  const QRect area(QPoint(0, 0), size);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0, QColor(0x2b, 0x17, 0x55));
  sky.setColorAt(0.55, QColor(0x16, 0x12, 0x3a));
  sky.setColorAt(1, QColor(0x08, 0x0d, 0x22));
  painter.fillRect(area, sky);
  QRadialGradient glow(size.width() * 0.3, 0, size.width() * 0.7);
  glow.setColorAt(0, QColor(0xe8, 0xb6, 0x4c, 55));
  glow.setColorAt(1, QColor(0xe8, 0xb6, 0x4c, 0));
  painter.fillRect(area, glow);
  painter.setPen(Qt::NoPen);
  // Stars fall only in the upper half. x and y come from fixed multipliers taken modulo the width
  // and half the height, so equal sizes give the same sky. qMax keeps the modulus at least 1 on an
  // empty or very short area. For i = 1 on an 800×600 area, x = 214, y = 110, alpha 25 + 37 = 62
  // and radius 1.4.
  for (int i = 0; i < 40; ++i) {
    // Fixed scattered stars: the same picture every time.
    const int x = (i * 173 + 41) % qMax(1, size.width());
    const int y = (i * 97 + 13) % qMax(1, size.height() / 2);
    painter.setBrush(QColor(255, 255, 255, 25 + (i * 37) % 60));
    painter.drawEllipse(QPointF(x, y), 1.0 + (i % 3) * 0.4, 1.0 + (i % 3) * 0.4);
  }
  // The rule is transparent at both ends and strongest at the middle; it is 1.5 px tall at y = 66.
  QLinearGradient rule(16, 0, size.width() - 16, 0);
  rule.setColorAt(0, QColor(0xe8, 0xb6, 0x4c, 0));
  rule.setColorAt(0.5, QColor(0xe8, 0xb6, 0x4c, 200));
  rule.setColorAt(1, QColor(0xe8, 0xb6, 0x4c, 0));
  painter.fillRect(QRectF(16, 66, size.width() - 32, 1.5), rule);
}

}  // namespace orvanta
