/*
 * Drives the look at what the slots hold. MenuDrawn starts the first look only once; a
 * slot-changing command forgets the states when it starts and starts a new look when it ends. Run
 * reads the slots, and Finish hands the result to the MenuState. A generation counter, raised by
 * each start and by each slot-changing command, lets Finish drop a look that was overtaken after
 * it began.
 */
#include "menu/slot_look.h"

#include <exception>

#include "commands/dispatcher.h"

namespace orvanta {

std::optional<SlotLook::Job> SlotLook::MenuDrawn(MenuState& state) {
  if (first_started_) return std::nullopt;
  return Start(state);
}

void SlotLook::CommandStarting(MenuState& state, const MenuCommand& command) {
  if (!command.ChangesSlots()) return;
  state.ForgetSlotStates();
  // Raised here so that a look still running from before the command is dropped, even before the
  // new look starts.
  ++generation_;
}

std::optional<SlotLook::Job> SlotLook::CommandEnded(MenuState& state, const MenuCommand& command) {
  if (!command.ChangesSlots()) return std::nullopt;
  return Start(state);
}

SlotLook::Job SlotLook::Start(MenuState& state) {
  first_started_ = true;
  state.ForgetSlotStates();
  return Job{++generation_, state.slot_numbers()};
}

SlotLook::Result SlotLook::Run(const Job& job) const {
  Result result{job.generation, {}, {}};
  try {
    result.states = FindSlotStates(host_, job.slot_numbers);
  } catch (const std::exception& failure) {
    // FindSlotStates takes every file it cannot read for absent; anything else ends the look.
    result.failure = FailureNotice(failure);
    // On failure every slot gets a default SlotState, so the list keeps the slot count's length.
    result.states.assign(job.slot_numbers.size(), SlotState{});
  }
  return result;
}

bool SlotLook::Finish(MenuState& state, Result result) {
  // The failure is logged even when the result is then dropped as stale.
  if (!result.failure.empty()) host_.Log(result.failure);
  if (result.generation != generation_) return false;
  state.SetSlotStates(std::move(result.states));
  return true;
}

}  // namespace orvanta
