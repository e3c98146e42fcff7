/*
 * Connects the window to MenuState: each user event changes the state, the view redraws, and any
 * command or slot look follows from what the state returns. Commands go out through Send, which
 * tells SlotLook before the view runs them and asks SlotLook for a look afterwards. Each look runs
 * on the view's thread and comes back through LookDone. refused_game_folder_ lives here and is
 * copied into every Standing, since FindStanding does not know it.
 */
#include "menu/menu_presenter.h"

#include <utility>

#include "commands/dispatcher.h"
#include "menu/game_slots.h"

namespace orvanta {

// Slot numbers are listed before the first Standing is found; no look starts here, and Drawn asks
// for the first one.
MenuPresenter::MenuPresenter(HostServices& host, MenuView& view)
    : host_(host), view_(view), state_(MenuRoles(), ListGameSlots(host)), look_(host) {
  state_.SetStanding(LookAround());
}

Standing MenuPresenter::LookAround() {
  Standing standing = FindStanding(host_);
  standing.refused_game_folder = refused_game_folder_;
  return standing;
}

// The reason is stored before looking around, so the new Standing carries it.
void MenuPresenter::GameFolderRefused(std::string reason) {
  refused_game_folder_ = std::move(reason);
  state_.SetStanding(LookAround());
  view_.ShowState();
}

void MenuPresenter::FilterEdited(std::string text) {
  state_.SetFilter(std::move(text));
  view_.ShowState();
}

void MenuPresenter::RoleChosen(std::size_t role) {
  state_.ChooseRole(role);
  view_.ShowState();
}

void MenuPresenter::SlotChosen(std::size_t slot) {
  state_.ChooseSlot(slot);
  view_.ShowState();
}

void MenuPresenter::Focused(MenuStage place) { state_.SetStage(place); }

bool MenuPresenter::KeyPressed(MenuKey key, bool repeated) {
  const KeyOutcome outcome = state_.PressKey(key, repeated);
  // A repeat changes nothing; it is only kept from the toolkit.
  if (outcome.used && !repeated) Apply(outcome);
  // Returned for repeats too, so the toolkit does not act on a key the menu holds.
  return outcome.used;
}

void MenuPresenter::ButtonPressed(MenuStage button) { Send(state_.ButtonCommand(button)); }

// The place is set first, so Enter acts on this list rather than wherever the keyboard was.
void MenuPresenter::ItemActivated(MenuStage list) {
  state_.SetStage(list);
  Apply(state_.PressKey(MenuKey::kEnter, false));
}

void MenuPresenter::Drawn() {
  // Outside a game folder there are no slots to look at.
  if (state_.ShowsSlotContents()) Look(look_.MenuDrawn(state_));
}

void MenuPresenter::CommandEnded(const CommandResult& result) {
  state_.SetLastResult(result);
  // Found anew after every command, since a command may change the folder or the rights it is used
  // with.
  state_.SetStanding(LookAround());
  view_.ShowState();
}

void MenuPresenter::RestoreAllPressed() {
  // Enabled by what the last look saw; what is put back is decided from the folder itself.
  if (!state_.CanRestoreAll()) return;
  const MenuCommand command{kRestoreSlotCommand, ""};
  // RestoreAll runs here on the window's thread, not through the player, yet SlotLook hears of it
  // before and after, so the look that follows covers it.
  look_.CommandStarting(state_, command);
  view_.ShowState();
  CommandEnded(RestoreAll(host_));
  Look(look_.CommandEnded(state_, command));
}

void MenuPresenter::StandingActionPressed(StandingAction action) {
  const std::optional<Standing>& standing = state_.standing();
  switch (action) {
    case StandingAction::kChooseGameFolder:
      if (const std::optional<std::string> folder = view_.PickGameFolder()) {
        ChangeGameFolder(*folder);
      }
      return;
    case StandingAction::kUseProgramFolder:
      if (standing && standing->program_folder_with_game) {
        ChangeGameFolder(*standing->program_folder_with_game);
      }
      return;
    case StandingAction::kRestartElevated:
      try {
        // The folder handed on is the one the standing names, or the host's when there is none; on
        // failure the window stays open and shows the reason, on success it closes for the new
        // process.
        host_.RestartElevated(standing ? standing->game_folder : host_.GameFolder());
      } catch (const OperationError& failure) {
        CommandEnded({CommandOutcome::kStopped, FailureNotice(failure)});
        return;
      }
      view_.CloseWindow();
      return;
    case StandingAction::kMoveVirtualStoreCopiesAside:
      try {
        host_.MoveVirtualStoreCopiesAside();
      } catch (const OperationError& failure) {
        CommandEnded({CommandOutcome::kStopped, FailureNotice(failure)});
        return;
      }
      // An empty result still looks around, so the lines about where the tool stands update.
      CommandEnded({});
      return;
    case StandingAction::kNone:
      return;
  }
}

void MenuPresenter::ChangeGameFolder(const std::string& folder) {
  const GameFolderChoice choice = orvanta::ChooseGameFolder(host_, folder);
  // On refusal the current folder stays and only the reason shows.
  if (!choice.switched) {
    CommandEnded({CommandOutcome::kStopped, choice.reason});
    return;
  }
  // The refusal is forgotten and the slots listed anew before CommandEnded, so the standing and
  // the chips describe the new folder before its first look.
  refused_game_folder_.clear();
  state_.SetSlotNumbers(ListGameSlots(host_));
  CommandEnded({});
  // The first look, unless the menu had one already in the folder before.
  const std::optional<SlotLook::Job> first = look_.MenuDrawn(state_);
  // Falls back to Start when MenuDrawn gives no job for this folder.
  Look(first ? first : look_.Start(state_));
}

void MenuPresenter::LookDone(SlotLook::Result result) {
  // When Finish declines the result, nothing is redrawn and the view is not told the states are
  // known.
  if (!look_.Finish(state_, std::move(result))) return;
  view_.ShowState();
  view_.SlotStatesKnown();
}

void MenuPresenter::Apply(const KeyOutcome& outcome) {
  view_.ShowState();
  view_.Focus(state_.stage());
  Send(outcome.command);
}

void MenuPresenter::Send(const std::optional<MenuCommand>& command) {
  if (!command) return;
  // Without the roles file its viewer would only offer to make one: the reason line says so.
  if (command->command == kOpenRolesFileCommand) {
    if (std::string missing = RolesFileMissingReason(host_); !missing.empty()) {
      CommandEnded({CommandOutcome::kStopped, std::move(missing)});
      return;
    }
  }
  // SlotLook is told before the command runs; SendCommand returns once it has run, so the look
  // asked for afterwards sees the folder as the command left it.
  look_.CommandStarting(state_, *command);
  view_.ShowState();
  view_.SendCommand(*command);
  Look(look_.CommandEnded(state_, *command));
}

void MenuPresenter::Look(const std::optional<SlotLook::Job>& job) {
  if (!job) return;
  // Redraws before handing the job to the view's thread, so the window shows the state as it was
  // when the job was made.
  view_.ShowState();
  view_.StartLook(*job);
}

}  // namespace orvanta
