#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "host/host_services.h"
#include "menu/menu_state.h"
#include "menu/menu_texts.h"
#include "menu/slot_scan.h"

namespace orvanta {

/// The buttons beside the role list that act on every slot at once.
enum class SlotsAction {
  /// 全部恢复原版: RestoreAllPressed.
  kRestoreAll,
  /// 应用阵容…: ApplyLineupPressed.
  kApplyLineup,
  /// 保存阵容…: SaveLineupPressed.
  kSaveLineup,
};

/// Each of those buttons with its text, as every window shows them.
struct SlotsButton {
  SlotsAction action;
  const char* text;
};
extern const std::array<SlotsButton, 3> kSlotsButtons;

/// The dialogs a window shows to ask the user, each modal on the window's thread. Each window
/// has its own, given to it when it is made.
class MenuDialogs {
 public:
  virtual ~MenuDialogs() = default;
  /// Asks the user for a game folder with the platform's folder picker; none when cancelled.
  virtual std::optional<std::string> PickGameFolder() = 0;
  /// Lets the user choose one of the found game folders to open; none when cancelled.
  virtual std::optional<std::string> ChooseFoundGame(const std::vector<std::string>& folders) = 0;
  /// Lets the user choose a lineup to apply among the saved ones (their names), or
  /// kLineupFromFile; none when cancelled.
  virtual std::optional<std::string> ChooseLineup(const std::vector<std::string>& saved) = 0;
  /// Asks the user for a lineup file to read with the platform's file picker; none when
  /// cancelled.
  virtual std::optional<std::string> PickLineupFile() = 0;
  /// Shows the question (the lineup's name, then what applying it changes, one line each) with
  /// 应用 and 取消; true for 应用.
  virtual bool ConfirmLineup(const std::string& question) = 0;
  /// Asks the user for the name of the lineup to save; none when cancelled.
  virtual std::optional<std::string> AskLineupName() = 0;
};

/// What a window does for the menu: it draws, moves the keyboard, runs work off its thread and
/// watches folders. It decides nothing itself and runs no command: the session does. What it asks
/// the user goes through its MenuDialogs.
class MenuView {
 public:
  /// Work for a thread other than the window's; what it returns then runs on the window's thread.
  using OffThreadJob = std::function<std::function<void()>()>;

  virtual ~MenuView() = default;
  /// Draws the state as it is now: every text, what is chosen, shown and enabled, and the
  /// search box's text when the menu changed it.
  virtual void ShowState() = 0;
  /// Gives the keyboard to the widget of a place of the menu.
  virtual void Focus(MenuPlace place) = 0;
  /// Runs the job on a thread of its own (more than one may run at a time) and what it returns
  /// on the window's thread, in the window's event loop.
  virtual void RunOffThread(OffThreadJob job) = 0;
  /// Watches these folders (real paths) from now on, in place of those watched before, and calls
  /// MenuSession::FolderChanged on the window's thread when something in one of them changes.
  /// A folder that is not there is left out.
  virtual void WatchFolders(const std::vector<std::string>& folders) = 0;
  /// What the slots hold is known and shown.
  virtual void SlotStatesKnown() = 0;
  /// Closes the window, which ends the tool: it goes on in a new process.
  virtual void CloseWindow() = 0;
};

/// The role menu between a window and its rules: takes what the user did, as the window saw it,
/// changes the MenuState, and tells the window what to show and where the keyboard goes. It runs
/// one command at a time off the window's thread (the menu is busy meanwhile and refuses
/// another), looks at the slots off the window's thread where only the latest look counts, and
/// looks again when something changes in the folders the slots are read from. Lives on the
/// window's thread.
class MenuSession {
 public:
  /// The roles of the name table and the slots of the game folder, read through the host
  /// services; notices and log lines go to the front end's sink; the user is asked through the
  /// dialogs. All must outlive the session, as the view must. The window must have ended every
  /// job it was given before the session ends.
  MenuSession(HostServices& host, NoticeSink& notices, MenuView& view, MenuDialogs& dialogs);

  const MenuState& state() const { return state_; }
  /// The texts of the state as it is now.
  MenuTexts texts() const { return MenuTexts(state_); }

  /// The search box's text changed by the user.
  void FilterEdited(std::string text);
  /// A tile or a chip was chosen (a click, the arrows).
  void RoleChosen(std::size_t role);
  void SlotChosen(std::size_t slot);
  /// A place of the menu took the keyboard by other means (a click).
  void Focused(MenuPlace place);
  /// A menu key went down; true when the menu used it, and the toolkit then must not.
  bool KeyPressed(MenuKey key, bool repeated);
  /// A button was pressed (a click, Space).
  void ButtonPressed(MenuPlace button);
  /// A tile or chip was activated (a double click): on, as Enter goes.
  void ItemActivated(MenuPlace list);
  /// The menu has been drawn (the first time, the slots are first looked at).
  void Drawn();
  /// "全部恢复原版" was pressed: every slot the folder shows not to hold the game's own files is
  /// restored, under one stop of the game, as a command.
  void RestoreAllPressed();
  /// The button of a line about where the tool stands was pressed.
  void WhereaboutsActionPressed(WhereaboutsAction action);
  /// The button of this line was pressed: its action, with its folder for a found game.
  void WhereaboutsLinePressed(const WhereaboutsLine& line);
  /// 应用阵容…: the user chooses a saved lineup or a file, sees what applying it would change and
  /// confirms; the lineup then runs as a command (ApplyLineup). A file that cannot be read or is
  /// malformed is refused with its reason, in a notice and the reason line, before anything
  /// changes.
  void ApplyLineupPressed();
  /// 保存阵容…: the slots as they were last looked at, saved under the name the user gives in the
  /// lineups folder of the settings folder (one file a name, written beside and renamed over). A
  /// slot the tool cannot name refuses the save, with its reason in a notice.
  void SaveLineupPressed();
  /// The button of that action was pressed.
  void SlotsActionPressed(SlotsAction action);
  /// Whether the button of that action is enabled now.
  bool CanDo(SlotsAction action) const;
  /// The names of the saved lineups, in the order of their file names.
  std::vector<std::string> SavedLineups();
  /// The installed games, as the platform finds them (blocking; run off the window's thread).
  using GameFinder = std::function<std::vector<std::string>()>;
  /// A window's start, before its first frame: GameFolderRefused with `refused_reason` (empty
  /// when none), then StartFindingGames.
  void Start(std::string refused_reason, std::string settings_folder, FilesMaker settings_files,
             GameFinder find);
  /// Called once on start, after GameFolderRefused. Reads the remembered folders and finds the
  /// installed games off the window's thread, and offers the others than the game folder open.
  /// In a game folder, remembers it first and keeps it open; outside one, opens the folder used
  /// last that still holds the game, else the only one found (unless the folder named on start
  /// was refused), saying so; otherwise the player chooses among them.
  /// Every game folder the session switches to from then on is remembered too.
  /// `settings_folder` is UserSettingsFolder(); empty remembers nothing. What is read and written
  /// there off the window's thread goes through host services that `settings_files` makes.
  void StartFindingGames(std::string settings_folder, FilesMaker settings_files, GameFinder find);
  /// A command of the player (a role key with a slot number, "bzwj", "qdyx", ...): run by
  /// RunPlayerCommand (DispatchPlayerCommand) with the session's tool state off the window's
  /// thread; its notices are shown on the window's thread once it has run, then the menu says
  /// how it ended. False, and nothing runs, while another command runs.
  bool RunCommand(std::string command, std::string argument);
  /// The role name last found, for the window's lifetime: every command and lineup of this
  /// session reads and writes this one.
  const std::string& last_role_name() const { return last_role_name_; }
  /// Whether a command runs now.
  bool busy() const { return state_.busy(); }
  /// How a command ended that ran elsewhere than through RunCommand.
  void CommandEnded(const CommandResult& result);
  /// The folder the program was told on start (StartInGameFolder) was refused, for this reason:
  /// said in the lines about where the tool stands until another game folder is chosen.
  void GameFolderRefused(std::string reason);
  /// The window became the active one (the player came back from the game, perhaps): whether the
  /// game runs is looked at again, and the lines change when it changed.
  void WindowActivated();
  /// Something changed in a watched folder (a swap by another program): the slots are looked at
  /// again, unless a command of this window is under way, which looks once it has run.
  void FolderChanged();

 private:
  /// Shows what a key did and sends its command.
  void Apply(const KeyOutcome& outcome);
  /// Runs a command the menu chose, unless the menu is busy.
  void Send(const std::optional<MenuCommand>& command);
  /// Runs a command's work off the window's thread: the menu is busy until it has ended, and
  /// the slots are looked at again when it may have changed them.
  bool Run(const MenuCommand& command, std::function<CommandResult()> work);
  void Look(const std::optional<SlotScan::Job>& job);
  /// Starts a look off the window's thread.
  void StartLook(const SlotScan::Job& job);
  /// A look's result, on the window's thread.
  void LookDone(SlotScan::Result result);
  /// Makes the folder the game folder when it holds the game, then looks at it anew.
  void ChangeGameFolder(const std::string& folder);
  /// FindWhereabouts, with what the session keeps of it.
  Whereabouts LookAround();
  /// Tells the window which folders to watch: those the slots are read from, in this game
  /// folder.
  void Watch();
  /// The folder of the saved lineups; empty without a settings folder.
  std::string LineupsFolder() const;
  /// Says why a lineup could not be read, applied or saved: a notice, then the reason line.
  void LineupRefused(const std::string& reason);
  /// Puts the game folder first among the remembered ones, off the window's thread.
  void RememberGameFolder();
  /// Started in a game folder: RememberGameFolder, then the installed games found and offered
  /// beside it, off the window's thread.
  void FindOtherGames(GameFinder find);

  HostServices& host_;
  NoticeSink& notices_;
  MenuView& view_;
  MenuDialogs& dialogs_;
  MenuState state_;
  SlotScan scan_;
  std::string refused_game_folder_;
  /// Why the last command found the backup damaged, until a command succeeds.
  std::string damaged_backup_;
  std::string settings_folder_;
  FilesMaker settings_files_;
  std::vector<std::string> found_games_;
  std::string opened_found_game_;
  /// The role name last found, shared by commands and lineups.
  std::string last_role_name_;
  /// Whether a look runs off the window's thread, and the latest one asked for meanwhile.
  bool looking_ = false;
  std::optional<SlotScan::Job> next_look_;
};

}  // namespace orvanta
