#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/notice_sink.h"
#include "host/host_services.h"
#include "menu/menu_state.h"
#include "slots/slot_states.h"

namespace orvanta {

/// Makes host services of their own, for work on the settings folder off the window's thread:
/// a command may run meanwhile on another thread, and its host's folder syncs are not to be
/// shared.
using FilesMaker = std::function<std::unique_ptr<HostServices>()>;

/// When a window looks at what the slots hold, and which look's result it shows. The first look
/// starts once the menu has been drawn, so that it never delays the first frame; every command
/// that may change the slots makes what they hold unknown while it runs and starts a new look
/// once it has run, whose result alone is shown; a change made outside the tool starts a look
/// that leaves what is shown until its result, and voids no look under way, so that changes
/// coming one after another never keep the slots unknown. The window runs each look it is
/// given on a thread of its own, one at a time (Run), and hands the result back on its own
/// thread (Finish).
class SlotScan {
 public:
  struct Job {
    int generation = 0;
    std::vector<std::string> slot_numbers;
    /// Where what looks learnt is kept between runs; none when empty.
    std::string seen_files_file;
  };
  struct Result {
    int generation = 0;
    std::vector<SlotState> states;
    /// Why nothing could be looked at; every slot is then unknown.
    std::string failure;
  };

  /// Reads through the host services and logs to the front end's sink, which must outlive the
  /// look.
  SlotScan(HostServices& host, NoticeSink& log) : host_(host), log_(log) {}

  /// The menu has been drawn: the first time, the first look.
  std::optional<Job> MenuDrawn(MenuState& state);
  /// A command is about to run: when it may change the slots, what they hold is unknown from now
  /// on, and a look under way no longer counts.
  void CommandStarting(MenuState& state, const MenuCommand& command);
  /// The command has run: a new look when it may have changed the slots.
  std::optional<Job> CommandEnded(MenuState& state, const MenuCommand& command);
  /// A new look: what the slots hold is unknown until its result.
  Job Start(MenuState& state);
  /// A new look after a change made outside the tool: what the slots hold stays shown until its
  /// result, and a look under way still counts.
  Job Refresh(const MenuState& state);

  /// From now on, what the looks learnt is read from and written to this file (none when empty),
  /// so that a later run need not read again the files that stayed as they were; through host
  /// services of the look's own, which `files` makes.
  void KeepSeenFilesIn(std::string file, FilesMaker files) {
    seen_files_file_ = std::move(file);
    make_settings_files_ = std::move(files);
  }

  /// Runs a look; only reads through the host services, so any thread may run it. What it reads
  /// is kept for the looks after it (while each file stays as it was listed), so that after a
  /// change only what changed is read again.
  Result Run(const Job& job);
  /// A look's result, on the window's thread: shown, and true, unless a command or a Start
  /// has voided it since, or a later look's result is shown already. A failure is logged
  /// either way.
  bool Finish(MenuState& state, Result result);

 private:
  HostServices& host_;
  NoticeSink& log_;
  /// Counts the looks started.
  int generation_ = 0;
  /// The first look whose result counts: those started before the last command or Start do not.
  int counted_from_ = 0;
  /// The look whose result is shown; an earlier one's never replaces it.
  int shown_ = 0;
  bool first_started_ = false;
  /// What the looks have read, for the session's life; shared with the look's thread.
  SeenFiles seen_;
  std::string seen_files_file_;
  FilesMaker make_settings_files_;
  /// Reads and writes seen_files_file_, made by the first look that has one: host services of
  /// their own, so that a look's write never shares the folder syncs of a command running at the
  /// same time on another thread. Only looks (one at a time) touch it.
  std::unique_ptr<HostServices> settings_files_;
};

}  // namespace orvanta
