/*
 * Hosts the RoleMenu as a child, forwards its CommandChosen as FSCommand, and refits it whenever
 * the control is resized or moved.
 */
#include "app/qt/shockwave_flash.h"

#include "app/qt/role_menu.h"

namespace orvanta {

ShockwaveFlash::ShockwaveFlash(HostServices& host, QWidget* parent)
    : QWidget(parent), menu_(new RoleMenu(host, this)) {
  connect(menu_, &RoleMenu::CommandChosen, this, &ShockwaveFlash::FSCommand);
  setFocusProxy(menu_);
}

void ShockwaveFlash::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitMenuToVisibleArea();
}

void ShockwaveFlash::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  FitMenuToVisibleArea();
}

void ShockwaveFlash::FitMenuToVisibleArea() {
  QRect visible = rect();
  // The parent's rect is put into this widget's coordinates. At pos (10, 20) in a 900×700 parent,
  // a 1000×800 control gives the menu (0, 0, 890, 680).
  if (parentWidget() != nullptr) visible &= parentWidget()->rect().translated(-pos());
  menu_->setGeometry(visible);
}

}  // namespace orvanta
