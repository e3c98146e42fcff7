#pragma once

#include <QPainter>
#include <QStyledItemDelegate>

#include "app/qt/role_pictures.h"

namespace orvanta {

/// What the menu's tiles and slot chips hold besides their texts, for their delegates to draw.
enum ItemRole {
  kKeyRole = Qt::UserRole,
  // A slot chip's slot number, its number as shown, what it holds, whether it is the named slot.
  kSlotRole,
  kSlotNumberRole,
  kSlotContentRole,
  kNamedSlotRole,
  // Whether the library has a role's model files.
  kAvailableRole,
};

/// Draws a role tile: the portrait in a card, the display name under it, the key in a corner.
/// A tile's picture is made when the tile is first drawn.
class RoleTileDelegate : public QStyledItemDelegate {
 public:
  /// `pictures` must outlive the delegate.
  RoleTileDelegate(RolePictures& pictures, QObject* parent)
      : QStyledItemDelegate(parent), pictures_(pictures) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  RolePictures& pictures_;
};

/// Draws a slot chip: its number (the named slot with a star) over what it holds now.
class SlotChipDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

/// The menu's background over `size`: a night sky with a soft light behind the header and a gold
/// rule under it.
void PaintMenuBackground(QPainter& painter, const QSize& size);

}  // namespace orvanta
