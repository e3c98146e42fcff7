/*
 * Looks at what the slots hold through the SeenFiles in seen_; when the job names a file, seen_ is
 * loaded from it once and saved back after each look. Two counters decide which results Finish
 * keeps: counted_from_ is the generation of the last start or slot-changing command, and shown_ is
 * the generation last shown. Refresh starts a look without forgetting the states or moving
 * counted_from_.
 */
#include "menu/slot_scan.h"

#include <exception>
#include <utility>

#include "commands/dispatcher.h"

namespace orvanta {

std::optional<SlotScan::Job> SlotScan::MenuDrawn(MenuState& state) {
  if (first_started_) return std::nullopt;
  return Start(state);
}

void SlotScan::CommandStarting(MenuState& state, const MenuCommand& command) {
  if (!command.ChangesSlots()) return;
  state.ForgetSlotStates();
  // Results of looks begun before this command now fall below counted_from_ and are dropped.
  counted_from_ = ++generation_;
}

std::optional<SlotScan::Job> SlotScan::CommandEnded(MenuState& state, const MenuCommand& command) {
  if (!command.ChangesSlots()) return std::nullopt;
  return Start(state);
}

SlotScan::Job SlotScan::Start(MenuState& state) {
  first_started_ = true;
  state.ForgetSlotStates();
  counted_from_ = ++generation_;
  // The job carries the generation, the slot numbers as they are now and the seen-files file, so
  // Run reads nothing from the state.
  return Job{generation_, state.slot_numbers(), seen_files_file_};
}

SlotScan::Job SlotScan::Refresh(const MenuState& state) {
  // With counted_from_ at 4, refreshes 5 and 6 both count, but a 5 that arrives after 6 is shown
  // is dropped through shown_.
  return Job{++generation_, state.slot_numbers(), seen_files_file_};
}

SlotScan::Result SlotScan::Run(const Job& job) {
  Result result{job.generation, {}, {}};
  if (!job.seen_files_file.empty() && !settings_files_) {
    // The first look with a file: what earlier runs kept there.
    settings_files_ = make_settings_files_();
    LoadSeenFiles(*settings_files_, job.seen_files_file, seen_);
  }
  try {
    result.states = FindSlotStates(host_, job.slot_numbers, seen_);
  } catch (const std::exception& failure) {
    // FindSlotStates takes every file it cannot read for absent; anything else ends the look.
    result.failure = FailureNotice(failure);
    result.states.assign(job.slot_numbers.size(), SlotState{});
  }
  // Saved after every look, failed ones too, so what was learnt before a failure is kept.
  if (settings_files_ && !job.seen_files_file.empty()) {
    SaveSeenFiles(*settings_files_, job.seen_files_file, seen_);
  }
  return result;
}

bool SlotScan::Finish(MenuState& state, Result result) {
  if (!result.failure.empty()) log_.Log(result.failure);
  // For example, with counted_from_ 4 and shown_ 5, a result of generation 3 or 5 is dropped and
  // one of 6 is shown.
  if (result.generation < counted_from_ || result.generation <= shown_) return false;
  shown_ = result.generation;
  state.SetSlotStates(std::move(result.states));
  return true;
}

}  // namespace orvanta
