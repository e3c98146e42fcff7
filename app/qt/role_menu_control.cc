/*
 * Holds the RoleMenu and keeps it sized to the part of the control that its parent shows, on every
 * move and resize.
 */
#include "app/qt/role_menu_control.h"

#include "app/qt/role_menu.h"

namespace orvanta {

RoleMenuControl::RoleMenuControl(HostServices& host, NoticeSink& notices, MenuDialogs& dialogs,
                                 QWidget* parent)
    : QWidget(parent), menu_(new RoleMenu(host, notices, dialogs, this)) {
  setFocusProxy(menu_);
}

void RoleMenuControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitMenuToVisibleArea();
}

void RoleMenuControl::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  FitMenuToVisibleArea();
}

void RoleMenuControl::FitMenuToVisibleArea() {
  QRect visible = rect();
  // For a control 600 high at (0,-20) in a parent 500 high, the menu gets rows 20 to 520 of the
  // control.
  if (parentWidget() != nullptr) visible &= parentWidget()->rect().translated(-pos());
  menu_->setGeometry(visible);
}

}  // namespace orvanta
