/*
 * Sets up the fixed-size main window and its one child, the player control, and sizes that child
 * only when the window is first shown. Load runs once from showEvent, guarded by loaded_, because
 * it reads the frame geometry. Each time the window becomes active, the menu session is told.
 */
#include "app/qt/form1.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include "app/qt/app_icon.h"
#include "app/qt/role_menu.h"
#include "app/qt/role_menu_control.h"
#include "data/game_layout.h"

namespace orvanta {

Form1::Form1(HostServices& host, NoticeSink& notices, MenuDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      shockwave_flash1_(new RoleMenuControl(host, notices, dialogs, this)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Form1"));
  setWindowIcon(AppIcon());
  setFixedSize(kClientWidth, kClientHeight);
  shockwave_flash1_->setObjectName(QStringLiteral("ShockwaveFlash1"));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Centres the window in the primary screen's work area; with no screen it stays where the
    // toolkit puts it.
    move(screen->availableGeometry().center() - rect().center());
  }
}

void Form1::showEvent(QShowEvent* event) {
  if (!loaded_) {
    loaded_ = true;
    Load();
  }
  QWidget::showEvent(event);
}

void Form1::changeEvent(QEvent* event) {
  // The player may come back from the game, or have started it meanwhile.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    shockwave_flash1_->menu()->session().WindowActivated();
  }
  QWidget::changeEvent(event);
}

void Form1::Load() {
  setWindowTitle(QString::fromUtf8(kCaption));
  const QRect outer = frameGeometry();
  // The control takes the frame's outer size, not the client size, and sits at the origin.
  shockwave_flash1_->resize(outer.width(), outer.height());
  shockwave_flash1_->move(0, 0);
  shockwave_flash1_->setFocus();
}

}  // namespace orvanta
