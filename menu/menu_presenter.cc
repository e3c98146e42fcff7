#include "menu/menu_presenter.h"

#include <utility>

#include "menu/game_slots.h"

namespace orvanta {

MenuPresenter::MenuPresenter(HostServices& host, MenuView& view)
    : view_(view), state_(MenuRoles(), ListGameSlots(host)), look_(host) {}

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
  return outcome.used;
}

void MenuPresenter::ButtonPressed(MenuStage button) { Send(state_.ButtonCommand(button)); }

void MenuPresenter::ItemActivated(MenuStage list) {
  state_.SetStage(list);
  Apply(state_.PressKey(MenuKey::kEnter, false));
}

void MenuPresenter::Drawn() { Look(look_.MenuDrawn(state_)); }

void MenuPresenter::CommandEnded(const CommandResult& result) {
  state_.SetLastResult(result);
  view_.ShowState();
}

void MenuPresenter::LookDone(SlotLook::Result result) {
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
  look_.CommandStarting(state_, *command);
  view_.ShowState();
  view_.SendCommand(*command);
  Look(look_.CommandEnded(state_, *command));
}

void MenuPresenter::Look(const std::optional<SlotLook::Job>& job) {
  if (!job) return;
  view_.ShowState();
  view_.StartLook(*job);
}

}  // namespace orvanta
