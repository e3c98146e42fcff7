#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "menu/menu_session.h"

namespace orvanta::win32ui {

/// The dialogs the role menu asks the user with: the system's folder and file pickers, a popup
/// of the saved lineups at 应用阵容…, a question box and a name box.
class MenuDialogBoxes : public MenuDialogs {
 public:
  /// The window the dialogs are modal to, which holds the menu, and the menu's 应用阵容… button,
  /// where the saved lineups pop up; none until the window exists.
  void set_window(HWND owner, HWND lineup_button) {
    owner_ = owner;
    lineup_button_ = lineup_button;
  }

  std::optional<std::string> PickGameFolder() override;
  std::optional<std::string> ChooseFoundGame(const std::vector<std::string>& folders) override;
  std::optional<std::string> ChooseLineup(const std::vector<std::string>& saved) override;
  std::optional<std::string> PickLineupFile() override;
  bool ConfirmLineup(const std::string& question) override;
  std::optional<std::string> AskLineupName() override;

 private:
  HWND owner_ = nullptr;
  HWND lineup_button_ = nullptr;
};

}  // namespace orvanta::win32ui
