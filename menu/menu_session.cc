#include "menu/menu_session.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <utility>

#include "commands/dispatcher.h"
#include "data/game_layout.h"
#include "data/lineup.h"
#include "data/tool_path.h"
#include "game_folder/game_choice.h"
#include "game_folder/whereabouts_texts.h"
#include "host/failure_texts.h"
#include "lineups/lineup_apply.h"
#include "lineups/lineup_texts.h"
#include "lineups/lineups.h"
#include "menu/window_notices.h"
#include "slots/game_slots.h"
#include "swap/replaced.h"

namespace orvanta {
namespace {

// The folders of a game folder whose changes may change what the slots hold: its models, its
// portrait, the folder of its string table, and where the originals are kept.
constexpr const char* kWatchedFolders[] = {"", "pmodel", "image", "QuillterraBackup"};

// A folder of the tool's form ("QuillterraBackup") inside a real folder.
std::string Inside(const std::string& folder, const std::string& name) {
  if (name.empty()) return folder;
  const char separator = folder.find('\\') != std::string::npos ? '\\' : '/';
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
  return folder + separator + name;
}

// The ending of a saved lineup's file.
constexpr char kLineupFileEnding[] = ".txt";

// A lineup's name as a file name: the characters Windows refuses in one become "_".
std::string LineupFileName(const std::string& name) {
  std::string file;
  for (const char c : name) file += IsRefusedInFileName(c) ? '_' : c;
  return file + kLineupFileEnding;
}

}  // namespace

const std::array<SlotsButton, 3> kSlotsButtons = {{
    {SlotsAction::kRestoreAll, kRestoreAllButton},
    {SlotsAction::kApplyLineup, kApplyLineupButton},
    {SlotsAction::kSaveLineup, kSaveLineupButton},
}};

MenuSession::MenuSession(HostServices& host, NoticeSink& notices, MenuView& view,
                         MenuDialogs& dialogs)
    : host_(host),
      notices_(notices),
      view_(view),
      dialogs_(dialogs),
      state_(MenuRoles(), ListGameSlots(host)),
      scan_(host, notices) {
  state_.SetWhereabouts(LookAround());
}

Whereabouts MenuSession::LookAround() {
  Whereabouts whereabouts = FindWhereabouts(host_);
  whereabouts.refused_game_folder = refused_game_folder_;
  whereabouts.found_games = found_games_;
  if (whereabouts.is_game_folder) {
    whereabouts.opened_found_game = opened_found_game_;
    whereabouts.damaged_backup = damaged_backup_;
    whereabouts.game_updated = GameProgramChanged(host_);
  }
  return whereabouts;
}

void MenuSession::GameFolderRefused(std::string reason) {
  // Nothing refused, as nothing was before: the lines already say where the tool stands, and
  // looking around again (the library listed anew) would only delay the first frame.
  if (reason == refused_game_folder_) return;
  refused_game_folder_ = std::move(reason);
  state_.SetWhereabouts(LookAround());
  view_.ShowState();
}

void MenuSession::FilterEdited(std::string text) {
  state_.SetFilter(std::move(text));
  view_.ShowState();
}

void MenuSession::RoleChosen(std::size_t role) {
  state_.ChooseRole(role);
  view_.ShowState();
}

void MenuSession::SlotChosen(std::size_t slot) {
  state_.ChooseSlot(slot);
  view_.ShowState();
}

void MenuSession::Focused(MenuPlace place) { state_.SetPlace(place); }

bool MenuSession::KeyPressed(MenuKey key, bool repeated) {
  const KeyOutcome outcome = state_.PressKey(key, repeated);
  // A repeat changes nothing; it is only kept from the toolkit.
  if (outcome.used && !repeated) Apply(outcome);
  return outcome.used;
}

void MenuSession::ButtonPressed(MenuPlace button) { Send(state_.ButtonCommand(button)); }

void MenuSession::ItemActivated(MenuPlace list) {
  state_.SetPlace(list);
  Apply(state_.PressKey(MenuKey::kEnter, false));
}

void MenuSession::Drawn() {
  // Outside a game folder there are no slots to look at.
  if (!state_.ShowsSlotContents()) return;
  const std::optional<SlotScan::Job> first = scan_.MenuDrawn(state_);
  if (!first) return;
  Watch();
  Look(first);
}

void MenuSession::CommandEnded(const CommandResult& result) {
  if (result.reason.rfind(kFailBackupDamaged, 0) == 0) {
    damaged_backup_ = result.reason;
  } else if (result.ok()) {
    damaged_backup_.clear();
  }
  state_.SetLastResult(result);
  state_.SetWhereabouts(LookAround());
  view_.ShowState();
}

void MenuSession::RestoreAllPressed() {
  // Enabled by what the last look saw; what is put back is decided from the folder itself.
  if (!state_.CanRestoreAll()) return;
  Run({kRestoreSlotCommand, ""}, [this] { return RestoreAll(host_, notices_); });
}

bool MenuSession::RunCommand(std::string command, std::string argument) {
  MenuCommand sent{std::move(command), std::move(argument)};
  // The job is the only one that touches the tool state while it runs: the menu is busy.
  return Run(sent, [this, sent] {
    return RunPlayerCommand(host_, notices_, last_role_name_, sent.command, sent.argument);
  });
}

bool MenuSession::Run(const MenuCommand& command, std::function<CommandResult()> work) {
  if (state_.busy()) return false;
  state_.SetBusy(true);
  scan_.CommandStarting(state_, command);
  view_.ShowState();
  view_.RunOffThread([this, command, work = std::move(work)]() -> std::function<void()> {
    std::vector<HeldNotice> notices;
    CommandResult result;
    {
      HoldNoticesOnThisThread hold;
      try {
        result = work();
      } catch (const std::exception& failure) {
        // The dispatcher shows every failure of its own; anything else stops the command here.
        result = {CommandOutcome::kStopped, FailureNotice(failure)};
      }
      notices = hold.Take();
    }
    return [this, command, result = std::move(result), notices = std::move(notices)] {
      for (const HeldNotice& notice : notices) notices_.ShowMessageBox(notice.text, notice.title);
      state_.SetBusy(false);
      CommandEnded(result);
      Look(scan_.CommandEnded(state_, command));
    };
  });
  return true;
}

void MenuSession::WhereaboutsActionPressed(WhereaboutsAction action) {
  // The game folder and the rights it is used with stay as they are while a command runs.
  if (state_.busy()) return;
  const std::optional<Whereabouts>& whereabouts = state_.whereabouts();
  switch (action) {
    case WhereaboutsAction::kChooseGameFolder:
      if (const std::optional<std::string> folder = dialogs_.PickGameFolder()) {
        ChangeGameFolder(*folder);
      }
      return;
    case WhereaboutsAction::kUseProgramFolder:
      if (whereabouts && whereabouts->program_folder_with_game) {
        ChangeGameFolder(*whereabouts->program_folder_with_game);
      }
      return;
    case WhereaboutsAction::kRestartElevated:
      try {
        host_.RestartElevated(whereabouts ? whereabouts->game_folder : host_.GameFolder());
      } catch (const OperationError& failure) {
        CommandEnded({CommandOutcome::kStopped, FailureNotice(failure)});
        return;
      }
      view_.CloseWindow();
      return;
    case WhereaboutsAction::kMoveVirtualStoreCopiesAside:
      try {
        host_.MoveVirtualStoreCopiesAside();
      } catch (const OperationError& failure) {
        CommandEnded({CommandOutcome::kStopped, FailureNotice(failure)});
        return;
      }
      CommandEnded({});
      return;
    case WhereaboutsAction::kRepairBackup:
      // A command of its own, as one that may change what every slot holds.
      Run({kRestoreSlotCommand, ""}, [this] {
        std::vector<BackupDamage> moved;
        return RepairBackupFolder(host_, host_, notices_, RepairStamp(), moved);
      });
      return;
    case WhereaboutsAction::kAdoptUnknownSlots:
      // The slots as the last look saw them; each is adopted as it is when the command runs.
      if (const std::vector<std::string> unknown = state_.UnknownSlots(); !unknown.empty()) {
        Run({kRestoreSlotCommand, ""},
            [this, unknown] { return AdoptCurrentFiles(host_, notices_, unknown); });
      }
      return;
    case WhereaboutsAction::kOpenFoundGame:
    case WhereaboutsAction::kNone:
      return;
  }
}

void MenuSession::WhereaboutsLinePressed(const WhereaboutsLine& line) {
  if (line.action != WhereaboutsAction::kOpenFoundGame) {
    WhereaboutsActionPressed(line.action);
    return;
  }
  if (state_.busy()) return;
  if (!line.folder.empty()) {
    ChangeGameFolder(line.folder);
    return;
  }
  // A line for several found games: the player says which.
  const std::optional<Whereabouts>& whereabouts = state_.whereabouts();
  if (!whereabouts) return;
  if (const std::optional<std::string> folder =
          dialogs_.ChooseFoundGame(OtherFoundGames(*whereabouts))) {
    ChangeGameFolder(*folder);
  }
}

void MenuSession::Start(std::string refused_reason, std::string settings_folder,
                        FilesMaker settings_files, GameFinder find) {
  GameFolderRefused(std::move(refused_reason));
  StartFindingGames(std::move(settings_folder), std::move(settings_files), std::move(find));
}

void MenuSession::StartFindingGames(std::string settings_folder, FilesMaker settings_files,
                                    GameFinder find) {
  settings_folder_ = std::move(settings_folder);
  settings_files_ = std::move(settings_files);
  scan_.KeepSeenFilesIn(
      settings_folder_.empty() ? std::string() : Inside(settings_folder_, kSeenFilesFile),
      settings_files_);
  if (state_.whereabouts() && state_.whereabouts()->is_game_folder) {
    FindOtherGames(std::move(find));
    return;
  }
  const bool may_open = refused_game_folder_.empty();
  view_.RunOffThread([this, find = std::move(find), may_open]() -> std::function<void()> {
    std::vector<std::string> found;
    try {
      found = find();
    } catch (const std::exception&) {
      // The finder passes over what it cannot read; anything else leaves the list empty.
    }
    GamesAround games = LookForGames(host_, settings_folder_, found);
    std::string open = may_open ? std::move(games.to_open) : std::string();
    return [this, open = std::move(open), offered = std::move(games.offered)] {
      // The player may have chosen a game folder meanwhile.
      if (state_.busy() || (state_.whereabouts() && state_.whereabouts()->is_game_folder)) return;
      found_games_ = offered;
      if (!open.empty()) {
        ChangeGameFolder(open);
        // Said in the lines about where the tool stands, looked at anew below.
        if (state_.whereabouts() && state_.whereabouts()->is_game_folder) {
          opened_found_game_ = host_.GameFolder();
        }
      }
      state_.SetWhereabouts(LookAround());
      view_.ShowState();
    };
  });
}

void MenuSession::FindOtherGames(GameFinder find) {
  if (!settings_files_) return;
  view_.RunOffThread(
      [this, find = std::move(find), folder = host_.GameFolder()]() -> std::function<void()> {
        std::vector<std::string> offered;
        try {
          // Host services of its own: the player may start a command on the game folder meanwhile.
          const std::unique_ptr<HostServices> files = settings_files_();
          // Remembered first, so that the list read below holds it, as the next start reads it.
          try {
            RememberGame(*files, settings_folder_, folder);
          } catch (const OperationError&) {
            // Not remembering a folder costs the player nothing now: no notice.
          }
          std::vector<std::string> found;
          try {
            found = find();
          } catch (const std::exception&) {
            // As on a start outside a game folder: no games found.
          }
          offered = LookForGames(*files, settings_folder_, found).offered;
        } catch (const std::exception&) {
          // Nothing to offer: the game folder open stays the one shown.
        }
        return [this, offered = std::move(offered)] {
          found_games_ = offered;
          // A command under way looks around once it has ended, and sees them then.
          if (state_.busy() || !state_.whereabouts()) return;
          Whereabouts whereabouts = *state_.whereabouts();
          whereabouts.found_games = found_games_;
          state_.SetWhereabouts(std::move(whereabouts));
          view_.ShowState();
        };
      });
}

void MenuSession::WindowActivated() {
  // The game may have been started or ended while another window was the active one.
  if (state_.busy() || !state_.whereabouts() || !state_.whereabouts()->is_game_folder) return;
  const bool running = GameSeenRunning(host_);
  if (running == state_.whereabouts()->game_running) return;
  Whereabouts whereabouts = *state_.whereabouts();
  whereabouts.game_running = running;
  state_.SetWhereabouts(std::move(whereabouts));
  view_.ShowState();
}

std::string MenuSession::LineupsFolder() const {
  return settings_folder_.empty() ? std::string() : Inside(settings_folder_, kLineupsFolder);
}

void MenuSession::SlotsActionPressed(SlotsAction action) {
  switch (action) {
    case SlotsAction::kRestoreAll:
      RestoreAllPressed();
      return;
    case SlotsAction::kApplyLineup:
      ApplyLineupPressed();
      return;
    case SlotsAction::kSaveLineup:
      SaveLineupPressed();
      return;
  }
}

bool MenuSession::CanDo(SlotsAction action) const {
  switch (action) {
    case SlotsAction::kRestoreAll:
      return state_.CanRestoreAll();
    case SlotsAction::kApplyLineup:
      return state_.CanApplyLineup();
    case SlotsAction::kSaveLineup:
      return state_.CanSaveLineup();
  }
  return false;
}

std::vector<std::string> MenuSession::SavedLineups() {
  const std::string folder = LineupsFolder();
  if (folder.empty()) return {};
  std::vector<std::string> names;
  try {
    for (const FolderEntry& entry : host_.ListFolder(folder)) {
      const std::string& file = entry.name;
      if (entry.is_folder) continue;
      const std::string_view ending = kLineupFileEnding;
      if (file.size() > ending.size() && file.ends_with(ending)) {
        names.push_back(file.substr(0, file.size() - ending.size()));
      }
    }
  } catch (const OperationError&) {
    // No lineup saved yet: the folder is not there.
  }
  std::sort(names.begin(), names.end());
  return names;
}

void MenuSession::LineupRefused(const std::string& reason) {
  ShowNotice(notices_, reason);
  CommandEnded({CommandOutcome::kStopped, reason});
}

void MenuSession::ApplyLineupPressed() {
  if (state_.busy() || !state_.ShowsSlotContents()) return;
  const std::optional<std::string> choice = dialogs_.ChooseLineup(SavedLineups());
  if (!choice) return;
  std::optional<std::string> path;
  if (*choice == kLineupFromFile) {
    path = dialogs_.PickLineupFile();
  } else {
    path = Inside(LineupsFolder(), LineupFileName(*choice));
  }
  if (!path) return;
  std::string refusal;
  const std::optional<std::string> text = ReadLineupFile(host_, *path, refusal);
  if (!text) {
    LineupRefused(refusal);
    return;
  }
  LineupError error;
  std::optional<Lineup> lineup = ParseLineup(*text, error);
  if (!lineup) {
    LineupRefused(error.Text());
    return;
  }
  if (lineup->name.empty()) lineup->name = *choice == kLineupFromFile ? *path : *choice;
  std::string question = FillText(kApplyLineupQuestion, {lineup->name});
  const std::vector<LineupChange> changes =
      PreviewLineup(*lineup, state_.slot_numbers(), state_.slot_states());
  // One line each: the changes, or that there are none.
  for (const LineupChange& change : changes) question.append("\n").append(change.Text());
  if (changes.empty()) question.append("\n").append(kLineupChangesNothing);
  // Applying ends the game first: the player hears it before saying yes.
  if (GameSeenRunning(host_)) question.append("\n").append(kWhereaboutsGameRunning);
  if (!dialogs_.ConfirmLineup(question)) return;
  // The slots may have changed while the preview was up: the sequence decides from the folder.
  Run({kApplyLineupCommand, lineup->name},
      [this, lineup = *lineup] { return ApplyLineup(host_, notices_, last_role_name_, lineup); });
}

void MenuSession::SaveLineupPressed() {
  if (state_.busy() || !state_.ShowsSlotContents()) return;
  std::string refusal;
  std::optional<Lineup> lineup =
      LineupFromSlots("", state_.slot_numbers(), state_.slot_states(), refusal);
  if (!lineup) {
    LineupRefused(refusal);
    return;
  }
  const std::optional<std::string> name = dialogs_.AskLineupName();
  if (!name || name->empty()) return;
  lineup->name = *name;
  if (LineupsFolder().empty()) return;
  try {
    host_.CreateFolder(settings_folder_);
    host_.CreateFolder(LineupsFolder());
    host_.WriteFile(Inside(LineupsFolder(), LineupFileName(*name)), FormatLineup(*lineup));
  } catch (const OperationError& failure) {
    LineupRefused(FailureNotice(failure));
    return;
  }
  // Said in the reason line: the name 应用阵容… lists it under.
  CommandEnded({CommandOutcome::kDone, FillText(kLineupSaved, {*name})});
}

void MenuSession::RememberGameFolder() {
  if (settings_folder_.empty()) return;
  view_.RunOffThread([this, folder = host_.GameFolder()]() -> std::function<void()> {
    try {
      // Host services of its own: a command may run meanwhile on another thread, and its host's
      // folder syncs are not to be shared.
      const std::unique_ptr<HostServices> files = settings_files_();
      RememberGame(*files, settings_folder_, folder);
    } catch (const OperationError&) {
      // Not remembering a folder costs the player nothing now: no notice.
    }
    return [] {};
  });
}

void MenuSession::ChangeGameFolder(const std::string& folder) {
  const GameFolderChoice choice = orvanta::ChooseGameFolder(host_, folder);
  if (!choice.switched) {
    CommandEnded({CommandOutcome::kStopped, choice.reason});
    return;
  }
  refused_game_folder_.clear();
  opened_found_game_.clear();
  damaged_backup_.clear();
  RememberGameFolder();
  state_.SetSlotNumbers(ListGameSlots(host_));
  CommandEnded({});
  Watch();
  // The first look, unless the menu had one already in the folder before.
  const std::optional<SlotScan::Job> first = scan_.MenuDrawn(state_);
  Look(first ? first : scan_.Start(state_));
}

void MenuSession::FolderChanged() {
  // A command of this window looks once it has run; outside a game folder nothing is looked at.
  if (state_.busy() || !state_.ShowsSlotContents()) return;
  // A folder made since (the first kept original) is watched from now on.
  Watch();
  Look(scan_.Refresh(state_));
}

void MenuSession::Watch() {
  std::vector<std::string> folders;
  if (state_.ShowsSlotContents()) {
    const std::string game_folder = host_.GameFolder();
    for (const char* name : kWatchedFolders) folders.push_back(Inside(game_folder, name));
  }
  view_.WatchFolders(folders);
}

void MenuSession::Apply(const KeyOutcome& outcome) {
  view_.ShowState();
  view_.Focus(state_.place());
  Send(outcome.command);
}

void MenuSession::Send(const std::optional<MenuCommand>& command) {
  // One command at a time: a key or button meanwhile sends nothing.
  if (!command || state_.busy()) return;
  // Without the roles file its viewer would only offer to make one: the reason line says so.
  if (command->command == kOpenRolesFileCommand) {
    if (std::string missing = RolesFileMissingReason(host_); !missing.empty()) {
      CommandEnded({CommandOutcome::kStopped, std::move(missing)});
      return;
    }
  }
  RunCommand(command->command, command->argument);
}

void MenuSession::Look(const std::optional<SlotScan::Job>& job) {
  if (!job) return;
  view_.ShowState();
  // Only the latest look counts: one asked for while another runs waits for it, in place of any
  // that waited before.
  if (looking_) {
    next_look_ = job;
    return;
  }
  StartLook(*job);
}

void MenuSession::StartLook(const SlotScan::Job& job) {
  looking_ = true;
  view_.RunOffThread([this, job]() -> std::function<void()> {
    return [this, result = scan_.Run(job)]() mutable { LookDone(std::move(result)); };
  });
}

void MenuSession::LookDone(SlotScan::Result result) {
  looking_ = false;
  if (next_look_) {
    const SlotScan::Job next = *std::exchange(next_look_, std::nullopt);
    StartLook(next);
  }
  if (!scan_.Finish(state_, std::move(result))) return;
  // An update of the game shows in the slots it changed: whether the game's program changed
  // too is looked at with them.
  if (std::optional<Whereabouts> whereabouts = state_.whereabouts();
      whereabouts && whereabouts->is_game_folder) {
    whereabouts->game_updated = GameProgramChanged(host_);
    state_.SetWhereabouts(std::move(*whereabouts));
  }
  view_.ShowState();
  view_.SlotStatesKnown();
}

}  // namespace orvanta
