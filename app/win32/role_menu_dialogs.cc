// The dialogs the menu opens: the game folder's picker and the lineups' choice, file, question
// and name.

#include "app/win32/name_dialog.h"
#include "app/win32/role_menu.h"
#include "game_folder/whereabouts_texts.h"
#include "lineups/lineup_texts.h"
#include "menu/menu_texts.h"

namespace orvanta::win32ui {

std::optional<std::string> RoleMenu::PickGameFolder() {
  if (folder_picker_) return folder_picker_();
  return PickFolder(GetAncestor(hwnd_, GA_ROOT), kChooseGameFolderAction);
}

std::optional<std::string> RoleMenu::ChooseLineup(const std::vector<std::string>& saved) {
  if (lineup_dialogs_.choose) return lineup_dialogs_.choose(saved);
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return std::nullopt;
  // Item ids from 1: TrackPopupMenu returns 0 when nothing was chosen.
  for (std::size_t i = 0; i < saved.size(); ++i) {
    AppendMenuW(menu, MF_STRING, i + 1, Widen(saved[i]).c_str());
  }
  if (!saved.empty()) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, saved.size() + 1, Widen(kLineupFromFile).c_str());
  RECT button{};
  GetWindowRect(control(kApplyLineupButtonControl), &button);
  const int chosen = static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY,
                                                     button.left, button.top, 0, hwnd_, nullptr));
  DestroyMenu(menu);
  if (chosen <= 0) return std::nullopt;
  const auto index = static_cast<std::size_t>(chosen - 1);
  return index < saved.size() ? saved[index] : std::string(kLineupFromFile);
}

std::optional<std::string> RoleMenu::PickLineupFile() {
  if (lineup_dialogs_.pick_file) return lineup_dialogs_.pick_file();
  return PickFile(GetAncestor(hwnd_, GA_ROOT), kApplyLineupButton);
}

bool RoleMenu::ConfirmLineup(const std::string& question) {
  if (lineup_dialogs_.confirm) return lineup_dialogs_.confirm(question);
  return MessageBoxW(GetAncestor(hwnd_, GA_ROOT), Widen(question).c_str(),
                     Widen(kNoticeTitle).c_str(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

std::optional<std::string> RoleMenu::AskLineupName() {
  if (lineup_dialogs_.ask_name) return lineup_dialogs_.ask_name();
  return AskName(GetAncestor(hwnd_, GA_ROOT), kSaveLineupButton, kLineupNameQuestion);
}

}  // namespace orvanta::win32ui
