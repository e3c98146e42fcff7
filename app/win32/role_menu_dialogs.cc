// The dialogs the menu opens: the game folder's picker and the lineups' choice, file, question
// and name.

#include "app/win32/role_menu_dialogs.h"

#include "app/win32/name_dialog.h"
#include "app/win32/window_support.h"
#include "game_folder/whereabouts_texts.h"
#include "lineups/lineup_texts.h"
#include "menu/menu_texts.h"

namespace orvanta::win32ui {

std::optional<std::string> MenuDialogBoxes::PickGameFolder() {
  return PickFolder(owner_, kChooseGameFolderAction);
}

std::optional<std::string> MenuDialogBoxes::ChooseFoundGame(
    const std::vector<std::string>& folders) {
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return std::nullopt;
  // Item ids from 1: TrackPopupMenu returns 0 when nothing was chosen.
  for (std::size_t i = 0; i < folders.size(); ++i) {
    AppendMenuW(menu, MF_STRING, i + 1, Widen(folders[i]).c_str());
  }
  // The popup opens where the line's button was clicked.
  POINT place{};
  GetCursorPos(&place);
  const int chosen = static_cast<int>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, place.x, place.y, 0, owner_, nullptr));
  DestroyMenu(menu);
  if (chosen <= 0) return std::nullopt;
  const auto index = static_cast<std::size_t>(chosen - 1);
  if (index >= folders.size()) return std::nullopt;
  return folders[index];
}

std::optional<std::string> MenuDialogBoxes::ChooseLineup(const std::vector<std::string>& saved) {
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return std::nullopt;
  // Item ids from 1: TrackPopupMenu returns 0 when nothing was chosen.
  for (std::size_t i = 0; i < saved.size(); ++i) {
    AppendMenuW(menu, MF_STRING, i + 1, Widen(saved[i]).c_str());
  }
  if (!saved.empty()) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, saved.size() + 1, Widen(kLineupFromFile).c_str());
  // The popup opens at 应用阵容…, owned by the menu that holds the button.
  const HWND anchor = lineup_button_ != nullptr ? lineup_button_ : owner_;
  const HWND popup_owner = lineup_button_ != nullptr ? GetParent(lineup_button_) : owner_;
  RECT place{};
  GetWindowRect(anchor, &place);
  const int chosen = static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, place.left,
                                                     place.top, 0, popup_owner, nullptr));
  DestroyMenu(menu);
  if (chosen <= 0) return std::nullopt;
  const auto index = static_cast<std::size_t>(chosen - 1);
  return index < saved.size() ? saved[index] : std::string(kLineupFromFile);
}

std::optional<std::string> MenuDialogBoxes::PickLineupFile() {
  return PickFile(owner_, kApplyLineupButton);
}

bool MenuDialogBoxes::ConfirmLineup(const std::string& question) {
  return MessageBoxW(owner_, Widen(question).c_str(), Widen(kNoticeTitle).c_str(),
                     MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

std::optional<std::string> MenuDialogBoxes::AskLineupName() {
  return AskName(owner_, kSaveLineupButton, kLineupNameQuestion);
}

}  // namespace orvanta::win32ui
