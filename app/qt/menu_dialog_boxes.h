#pragma once

#include <optional>
#include <string>
#include <vector>

#include "menu/menu_session.h"

class QWidget;

namespace orvanta {

/// The dialogs the role menu asks the user with: the platform's folder and file pickers, a popup
/// of the saved lineups under 应用阵容…, a question box and a name box.
class MenuDialogBoxes : public MenuDialogs {
 public:
  /// The window the dialogs are modal to, which holds the menu; none until the window exists.
  /// The menu's style sheet is drawn for its dark backdrop: a dialog made as the menu's child
  /// would take its pale texts onto the dialog's light one, while the window above the menu has
  /// no sheet, so a dialog of its keeps the platform's colours.
  void set_dialog_parent(QWidget* parent) { dialog_parent_ = parent; }

  std::optional<std::string> PickGameFolder() override;
  std::optional<std::string> ChooseFoundGame(const std::vector<std::string>& folders) override;
  std::optional<std::string> ChooseLineup(const std::vector<std::string>& saved) override;
  std::optional<std::string> PickLineupFile() override;
  bool ConfirmLineup(const std::string& question) override;
  std::optional<std::string> AskLineupName() override;

 private:
  QWidget* dialog_parent_ = nullptr;
};

}  // namespace orvanta
