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
#include "commands/lineup_apply.h"
#include "data/game_layout.h"
#include "data/lineup.h"
#include "host/game_finder.h"
#include "host/host_services.h"
#include "host/user_settings.h"
#include "menu/game_choice.h"
#include "menu/game_slots.h"
#include "menu/lineups.h"
#include "menu/menu_texts.h"
#include "menu/program_arguments.h"
#include "menu/slot_states.h"
#include "menu/whereabouts.h"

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
    "usage: orvanta-cli [--game DIR] --save-lineup FILE\n"
    "  Writes what each of the slots 0 to 19 holds as a lineup file (UTF-8, one \"SLOT ROLE\" "
    "line\n"
    "  per slot, 原版 for the game's own files); refused when a slot holds something unknown.\n"
    "usage: orvanta-cli [--game DIR] --apply-lineup FILE\n"
    "  Puts every slot of the lineup file that differs on, in one step; a file that is wrong is\n"
    "  refused whole, with its line, before anything changes.\n"
    "usage: orvanta-cli --find-game\n"
    "  Prints the installed game folders, one a line: those used last, then those found.\n"
    "  Without --game, outside a game folder, the commands work in the folder used last that\n"
    "  still holds the game, else in the only one found.\n"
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
int PrintSlots(orvanta::HostServices& host, orvanta::NoticeSink& notices) {
  if (!host.FileExists(orvanta::kGameExecutable)) {
    orvanta::ShowNotice(notices, orvanta::kNoGameNotice);
    return 1;
  }
  const std::vector<std::string> slots = orvanta::ListGameSlots(host);
  // What earlier runs and windows learnt of the files spares reading those that stayed as they
  // were.
  orvanta::SeenFiles seen;
  const std::string settings = orvanta::UserSettingsFolder();
  const std::string seen_file =
      settings.empty() ? std::string() : settings + "\\" + orvanta::kSeenFilesFile;
  if (!seen_file.empty()) orvanta::LoadSeenFiles(host, seen_file, seen);
  const std::vector<orvanta::SlotState> states = orvanta::FindSlotStates(host, slots, seen);
  if (!seen_file.empty()) orvanta::SaveSeenFiles(host, seen_file, seen);
  std::string listing;
  for (size_t i = 0; i < slots.size(); ++i) {
    listing += orvanta::SlotListingLine(slots[i], states[i]) + "\n";
  }
  orvanta::cli::WriteStandardOutput(listing);
  return 0;
}

// A path the player typed, made absolute against the folder the tool was started in, so that it
// still names the same file once the game folder named by --game is entered.
std::string FromStartingFolder(orvanta::HostServices& host, const std::string& path) {
  const bool absolute =
      (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() > 1 && path[1] == ':');
  return absolute ? path : host.GameFolder() + "\\" + path;
}

// The lineup's name: the file's name without its folder and ending.
std::string LineupName(const std::string& path) {
  std::string name = path.substr(path.find_last_of("\\/") + 1);
  const size_t dot = name.rfind('.');
  return dot == 0 || dot == std::string::npos ? name : name.substr(0, dot);
}

// --save-lineup: the slots 0 to 19 as a lineup file.
int SaveLineup(orvanta::HostServices& host, orvanta::NoticeSink& notices, const std::string& path) {
  if (!host.FileExists(orvanta::kGameExecutable)) {
    orvanta::ShowNotice(notices, orvanta::kNoGameNotice);
    return 1;
  }
  const std::vector<std::string> slots = orvanta::ListGameSlots(host);
  std::string refusal;
  const std::optional<orvanta::Lineup> lineup = orvanta::LineupFromSlots(
      LineupName(path), slots, orvanta::FindSlotStates(host, slots), refusal);
  if (!lineup) {
    orvanta::cli::WriteStandardOutput(refusal + "\n");
    return 1;
  }
  host.WriteFile(path, orvanta::FormatLineup(*lineup));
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
  const bool save_lineup = !arguments.empty() && arguments[0] == "--save-lineup";
  const bool apply_lineup = !arguments.empty() && arguments[0] == "--apply-lineup";
  const bool find_game = !arguments.empty() && arguments[0] == "--find-game";
  const bool with_file = arguments.size() == 2;
  const bool pairs = arguments.size() >= 2 && arguments.size() % 2 == 0;
  if (!parsed.error.empty() || ((list_slots || restore_all || find_game) ? !alone
                                : (save_lineup || apply_lineup)          ? !with_file
                                                                         : !pairs)) {
    if (!parsed.error.empty()) WriteStandardError(parsed.error + "\n");
    WriteStandardError(kUsage);
    return 2;
  }
  StandardOutputSink sink;
  try {
    std::unique_ptr<HostServices> host = CreatePlatformHost();
    std::optional<Lineup> lineup;
    std::string lineup_path;
    if (save_lineup || apply_lineup) lineup_path = FromStartingFolder(*host, arguments[1]);
    if (apply_lineup) {
      // Read whole, and refused whole, before the game folder is even entered.
      LineupError error;
      lineup = ParseLineup(host->ReadFile(lineup_path), error);
      if (!lineup) {
        WriteStandardOutput(error.Text() + "\n");
        return 1;
      }
    }
    const std::string settings = UserSettingsFolder();
    if (find_game) {
      std::string listing;
      for (const std::string& folder :
           GameFoldersToOffer(*host, ReadRememberedGames(*host, settings),
                              FindInstalledGames({host->ProgramFolder()}))) {
        listing += folder + "\n";
      }
      WriteStandardOutput(listing);
      return 0;
    }
    if (const std::string reason = EnterGameFolder(*host, parsed); !reason.empty()) {
      WriteStandardOutput(reason + "\n");
      return 1;
    }
    if (!parsed.game_folder && !host->FileExists(kGameExecutable)) {
      // Started outside a game folder: the folder used last that still holds the game, else the
      // only one installed. With several and none used, the commands refuse as ever, and the
      // player learns where the games are, for --game.
      const std::vector<std::string> remembered = ReadRememberedGames(*host, settings);
      const std::vector<std::string> found = FindInstalledGames({host->ProgramFolder()});
      if (const std::string folder = GameFolderToOpen(*host, remembered, found);
          !folder.empty() && ChooseGameFolder(*host, folder).switched) {
        WriteStandardError(FillText(kOpenedFoundGame, {folder}) + "\n");
      } else {
        for (const std::string& offered : GameFoldersToOffer(*host, remembered, found)) {
          WriteStandardError(std::string(kFoundGamesTitle) + "：" + offered + "\n");
        }
      }
    }
    if (host->FileExists(kGameExecutable)) {
      try {
        RememberGame(*host, settings, host->GameFolder());
      } catch (const std::exception&) {
        // Remembering is a convenience: the command goes on without it, and says nothing.
      }
    }
    if (list_slots) return PrintSlots(*host, sink);
    if (restore_all) return RestoreAll(*host, sink).ok() ? 0 : 1;
    if (save_lineup) return SaveLineup(*host, sink, lineup_path);
    if (apply_lineup) {
      ToolState state;
      return ApplyLineup(*host, sink, state, *lineup).ok() ? 0 : 1;
    }
    ToolState state;
    bool failed = false;
    for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
      if (!RunPlayerCommand(*host, sink, state, arguments[i], arguments[i + 1]).ok()) failed = true;
    }
    return failed ? 1 : 0;
  } catch (const std::exception& failure) {
    WriteStandardOutput(FailureNotice(failure) + "\n");
    return 1;
  }
}

}  // namespace orvanta::cli
