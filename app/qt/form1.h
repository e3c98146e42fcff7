#pragma once

#include <QWidget>

#include "commands/dispatcher.h"
#include "host/host_services.h"
#include "menu/menu_layout.h"

namespace orvanta {

class RoleMenuControl;

/// The tool's one window: a fixed-size frame around the player control, whose commands it
/// passes to the dispatcher. It owns the state that lives as long as the tool.
class Form1 : public QWidget {
  Q_OBJECT

 public:
  Form1(HostServices& host, NoticeSink& notices, QWidget* parent = nullptr);

  RoleMenuControl* shockwave_flash1() const { return shockwave_flash1_; }
  const ToolState& state() const { return state_; }

 protected:
  /// The first show loads the window, just before it appears.
  void showEvent(QShowEvent* event) override;

 private:
  /// Caption, then the player's size and position, in that order.
  void Load();
  /// Passes one command of the player to the dispatcher, through the menu's session, which runs
  /// it off the window's thread and shows how it ended.
  void OnFSCommand(const QString& command, const QString& args);

  HostServices& host_;
  ToolState state_;
  RoleMenuControl* shockwave_flash1_;
  bool loaded_ = false;
};

}  // namespace orvanta
