// orvanta-cli: the headless front end. Runs COMMAND ARGUMENT pairs through the dispatcher, in
// order, in one lifetime of the tool; the working directory is the game folder, or the folder
// given by "--game DIR" before them. Notices go to
// standard output, one line per line of their text; why a swap stopped goes to standard error.

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/console.h"
#include "app/cli/slot_listing.h"
#include "commands/dispatcher.h"
#include "data/game_layout.h"
#include "host/host_services.h"
#include "menu/game_slots.h"
#include "menu/menu_state.h"
#include "menu/menu_texts.h"
#include "menu/program_arguments.h"
#include "menu/slot_states.h"

namespace {

constexpr char kUsage[] =
    "usage: orvanta-cli [--game DIR] COMMAND ARGUMENT [COMMAND ARGUMENT ...]\n"
    "  Runs each command of the menu in the game folder (the working directory, or DIR):\n"
    "    bzwj -            open the roles file\n"
    "    qdyx -            start the game\n"
    "    ROLE SLOT         swap a role (p0 to p90) into a slot (0 is the one named in the game)\n"
    "    hfyb SLOT         put the slot's original files back, as kept before the first swap\n"
    "  Exit status: 0 when every command succeeded, 1 when a notice reported a failure.\n"
    "usage: orvanta-cli [--game DIR] --slots\n"
    "  Lists what each slot of the game folder holds: number, state, role key and name.\n"
    "usage: orvanta-cli [--game DIR] --restore-all\n"
    "  Puts every slot that holds anything but the game's own files back, in one step.\n"
    "usage: orvanta-cli --help | --version\n";

// Prints each notice and log line.
class StandardOutputSink : public orvanta::NoticeSink {
 public:
  void ShowMessageBox(const std::string& text, const std::string&) override {
    orvanta::cli::WriteStandardOutput(orvanta::NoticeLines(text) + "\n");
  }
  void Log(const std::string& line) override { orvanta::cli::WriteStandardError(line + "\n"); }
};

// --slots: one line per slot of the game folder, tab-separated: number, state (原版, 角色, 未知),
// role key and name ("-" for none).
int PrintSlots(orvanta::HostServices& host) {
  if (!host.FileExists(orvanta::kGameExecutable)) {
    orvanta::ShowNotice(host, orvanta::kNoGameNotice);
    return 1;
  }
  const std::vector<std::string> slots = orvanta::ListGameSlots(host);
  const std::vector<orvanta::SlotState> states = orvanta::FindSlotStates(host, slots);
  std::string listing;
  for (size_t i = 0; i < slots.size(); ++i) {
    listing += orvanta::SlotListingLine(slots[i], states[i]) + "\n";
  }
  orvanta::cli::WriteStandardOutput(listing);
  return 0;
}

}  // namespace

namespace orvanta::cli {

int Run(const std::vector<std::string>& all_arguments) {
  if (const std::optional<std::string> shown =
          HelpOrVersion(all_arguments, kUsage, "orvanta-cli")) {
    WriteStandardOutput(*shown);
    return 0;
  }
  const ProgramArguments parsed = TakeGameFolderOption(all_arguments);
  const std::vector<std::string>& arguments = parsed.rest;
  const bool alone = arguments.size() == 1;
  const bool list_slots = !arguments.empty() && arguments[0] == "--slots";
  const bool restore_all = !arguments.empty() && arguments[0] == "--restore-all";
  const bool pairs = arguments.size() >= 2 && arguments.size() % 2 == 0;
  if (!parsed.error.empty() || ((list_slots || restore_all) ? !alone : !pairs)) {
    if (!parsed.error.empty()) WriteStandardError(parsed.error + "\n");
    WriteStandardError(kUsage);
    return 2;
  }
  StandardOutputSink sink;
  try {
    std::unique_ptr<HostServices> host = CreatePlatformHost(sink);
    if (const std::string reason = EnterGameFolder(*host, parsed); !reason.empty()) {
      WriteStandardOutput(reason + "\n");
      return 1;
    }
    if (list_slots) return PrintSlots(*host);
    if (restore_all) return RestoreAll(*host).ok() ? 0 : 1;
    ToolState state;
    bool failed = false;
    for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
      if (!RunPlayerCommand(*host, state, arguments[i], arguments[i + 1]).ok()) failed = true;
    }
    return failed ? 1 : 0;
  } catch (const std::exception& failure) {
    WriteStandardOutput(FailureNotice(failure) + "\n");
    return 1;
  }
}

}  // namespace orvanta::cli
