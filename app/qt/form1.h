#pragma once

#include <QWidget>

#include "commands/notice_sink.h"
#include "host/host_services.h"
#include "menu/menu_layout.h"
#include "menu/menu_session.h"

namespace orvanta {

class RoleMenuControl;

/// The tool's one window: a fixed-size frame around the player control, whose menu's session
/// runs the player's commands and owns the state that lives as long as the tool.
class Form1 : public QWidget {
  Q_OBJECT

 public:
  /// What the menu asks the user goes to `dialogs`, which must outlive the window.
  Form1(HostServices& host, NoticeSink& notices, MenuDialogs& dialogs, QWidget* parent = nullptr);

  RoleMenuControl* shockwave_flash1() const { return shockwave_flash1_; }

 protected:
  /// The first show loads the window, just before it appears.
  void showEvent(QShowEvent* event) override;
  /// Becoming the active window looks again at whether the game runs.
  void changeEvent(QEvent* event) override;

 private:
  /// Caption, then the player's size and position, in that order.
  void Load();

  RoleMenuControl* shockwave_flash1_;
  bool loaded_ = false;
};

}  // namespace orvanta
