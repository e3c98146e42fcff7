#pragma once

// What the windows' tests answer the menu's dialogs with, in place of a user.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "menu/menu_session.h"

namespace orvanta::testing {

/// Each dialog answers with its function; one left unset is cancelled (no folder, no file, no
/// lineup, 取消, no name).
class DialogAnswers : public MenuDialogs {
 public:
  std::function<std::optional<std::string>()> game_folder;
  std::function<std::optional<std::string>(const std::vector<std::string>&)> found_game;
  std::function<std::optional<std::string>(const std::vector<std::string>&)> lineup;
  std::function<std::optional<std::string>()> lineup_file;
  std::function<bool(const std::string&)> confirm;
  std::function<std::optional<std::string>()> lineup_name;

  std::optional<std::string> PickGameFolder() override {
    return game_folder ? game_folder() : std::nullopt;
  }
  std::optional<std::string> ChooseFoundGame(const std::vector<std::string>& folders) override {
    return found_game ? found_game(folders) : std::nullopt;
  }
  std::optional<std::string> ChooseLineup(const std::vector<std::string>& saved) override {
    return lineup ? lineup(saved) : std::nullopt;
  }
  std::optional<std::string> PickLineupFile() override {
    return lineup_file ? lineup_file() : std::nullopt;
  }
  bool ConfirmLineup(const std::string& question) override {
    return confirm ? confirm(question) : false;
  }
  std::optional<std::string> AskLineupName() override {
    return lineup_name ? lineup_name() : std::nullopt;
  }
};

}  // namespace orvanta::testing
