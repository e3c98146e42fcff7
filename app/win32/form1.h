#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "app/win32/role_menu.h"
#include "commands/notice_sink.h"
#include "host/host_services.h"
#include "menu/menu_layout.h"

namespace orvanta::win32ui {

/// The icon in the program's resources.
inline constexpr int kIconResource = 1;

/// The main window's player control: it holds the role menu, whose session runs the commands the
/// player chooses.
class RoleMenuControl {
 public:
  RoleMenuControl(HostServices& host, NoticeSink& notices, MenuDialogs& dialogs, HWND parent);
  ~RoleMenuControl();
  RoleMenuControl(const RoleMenuControl&) = delete;
  RoleMenuControl& operator=(const RoleMenuControl&) = delete;

  HWND hwnd() const { return hwnd_; }
  RoleMenu& menu() { return *menu_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  /// The control may be larger than the window's client area; the menu keeps to the part of it
  /// that can be seen, so no button is ever cut off.
  void FitMenuToVisibleArea();

  HWND hwnd_ = nullptr;
  std::unique_ptr<RoleMenu> menu_;
};

/// The outer size of the window whose client area is the design's at `layout_dpi`, with the
/// frame and title bar of a monitor of `dpi`.
SIZE FrameSize(UINT layout_dpi, UINT dpi);

/// The dpi the design is laid out at on a monitor of `dpi` whose work area is `work`: the
/// monitor's own, or less where the window would not fit in the work area at it, so that the
/// whole window shows scaled down (never below half the design's size).
UINT FittingDpi(UINT dpi, const RECT& work);

/// The tool's one window: a fixed frame with a close button only around the player control, whose
/// menu's session runs the player's commands and owns the state that lives as long as the tool.
class Form1 {
 public:
  /// Makes and loads the window, not yet shown; what its menu asks the user goes to `dialogs`,
  /// which must outlive it. COM must be initialised on this thread.
  Form1(HostServices& host, NoticeSink& notices, MenuDialogs& dialogs);
  ~Form1();
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  HWND hwnd() const { return hwnd_; }
  RoleMenuControl& shockwave_flash1() { return *shockwave_flash1_; }
  UINT layout_dpi() const { return layout_dpi_; }

  /// Lays the window out for a monitor of `dpi` whose work area is `work`, at FittingDpi, its
  /// top left corner at `where` (screen coordinates).
  void FitToMonitor(UINT dpi, const RECT& work, POINT where);
  /// The menu's keys, before a message of the window's thread is translated; true when used.
  bool PreTranslateMessage(const MSG& message);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  /// Caption, then the player's size and position, in that order.
  void Load();

  HWND hwnd_ = nullptr;
  /// The dpi the menu is laid out at: the monitor's, or less where the window would not fit.
  UINT layout_dpi_ = 96;
  std::unique_ptr<RoleMenuControl> shockwave_flash1_;
};

}  // namespace orvanta::win32ui
