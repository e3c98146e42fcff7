#pragma once

#include <QWidget>
#include <string>

#include "commands/notice_sink.h"
#include "host/host_services.h"
#include "menu/menu_session.h"

namespace orvanta {

class RoleMenu;

/// The main window's player control: it holds the role menu, whose session runs the commands the
/// player chooses.
class RoleMenuControl : public QWidget {
  Q_OBJECT

 public:
  /// The menu reads its portraits from the data root and its slots from the game folder
  /// through the host services; it asks the user through `dialogs`.
  RoleMenuControl(HostServices& host, NoticeSink& notices, MenuDialogs& dialogs,
                  QWidget* parent = nullptr);

  RoleMenu* menu() const { return menu_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  /// The control may be larger than the window's client area; the menu keeps to the part of
  /// it that can be seen, so no button is ever cut off.
  void FitMenuToVisibleArea();

  RoleMenu* menu_;
};

}  // namespace orvanta
