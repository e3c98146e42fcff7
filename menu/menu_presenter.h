#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "commands/dispatcher.h"
#include "host/host_services.h"
#include "menu/menu_state.h"
#include "menu/slot_look.h"

namespace orvanta {

/// What a window does for the menu: it draws, moves the keyboard, sends commands to its player
/// and runs looks at the slots on a thread. It decides nothing itself.
class MenuView {
 public:
  virtual ~MenuView() = default;
  /// Draws the state as it is now: every text, what is chosen, shown and enabled, and the
  /// search box's text when the menu changed it.
  virtual void ShowState() = 0;
  /// Gives the keyboard to the widget of a place of the menu.
  virtual void Focus(MenuStage place) = 0;
  /// Sends a command through the player (its FSCommand) and returns once it has run; how it
  /// ended comes back through MenuPresenter::CommandEnded.
  virtual void SendCommand(const MenuCommand& command) = 0;
  /// Runs MenuPresenter::RunLook(job) on a thread of its own, one look at a time, and hands the
  /// result to MenuPresenter::LookDone on the window's thread.
  virtual void StartLook(const SlotLook::Job& job) = 0;
  /// What the slots hold is known and shown.
  virtual void SlotStatesKnown() = 0;
  /// Asks the user for a game folder with the platform's folder picker; none when cancelled.
  virtual std::optional<std::string> PickGameFolder() = 0;
  /// Closes the window, which ends the tool: it goes on in a new process.
  virtual void CloseWindow() = 0;
};

/// The role menu between a window and its rules: takes what the user did, as the window saw it,
/// changes the MenuState, and tells the window what to show, where the keyboard goes, which
/// command to send and when to look at the slots. Lives on the window's thread.
class MenuPresenter {
 public:
  /// The roles of the name table and the slots of the game folder, read through the host
  /// services, which must outlive the presenter, as the view must.
  MenuPresenter(HostServices& host, MenuView& view);

  const MenuState& state() const { return state_; }

  /// The search box's text changed by the user.
  void FilterEdited(std::string text);
  /// A tile or a chip was chosen (a click, the arrows).
  void RoleChosen(std::size_t role);
  void SlotChosen(std::size_t slot);
  /// A place of the menu took the keyboard by other means (a click).
  void Focused(MenuStage place);
  /// A menu key went down; true when the menu used it, and the toolkit then must not.
  bool KeyPressed(MenuKey key, bool repeated);
  /// A button was pressed (a click, Space).
  void ButtonPressed(MenuStage button);
  /// A tile or chip was activated (a double click): on, as Enter goes.
  void ItemActivated(MenuStage list);
  /// The menu has been drawn (the first time, the slots are first looked at).
  void Drawn();
  /// "全部恢复原版" was pressed: every slot known not to hold the game's own files is restored,
  /// under one stop of the game, then the slots are looked at again.
  void RestoreAllPressed();
  /// The button of a line about where the tool stands was pressed.
  void StandingActionPressed(StandingAction action);
  /// How the command last sent ended.
  void CommandEnded(const CommandResult& result);
  /// The folder the program was told on start (StartInGameFolder) was refused, for this reason:
  /// said in the lines about where the tool stands until another game folder is chosen.
  void GameFolderRefused(std::string reason);
  /// A look's work; any thread may run it.
  SlotLook::Result RunLook(const SlotLook::Job& job) const { return look_.Run(job); }
  /// A look's result, on the window's thread.
  void LookDone(SlotLook::Result result);

 private:
  /// Shows what a key did and sends its command.
  void Apply(const KeyOutcome& outcome);
  /// Sends a command and, when it may change the slots, looks at them again once it has run.
  void Send(const std::optional<MenuCommand>& command);
  void Look(const std::optional<SlotLook::Job>& job);
  /// Makes the folder the game folder when it holds the game, then looks at it anew.
  void ChangeGameFolder(const std::string& folder);
  /// FindStanding, with what the presenter keeps of it.
  Standing LookAround();

  HostServices& host_;
  MenuView& view_;
  MenuState state_;
  SlotLook look_;
  std::string refused_game_folder_;
};

}  // namespace orvanta
