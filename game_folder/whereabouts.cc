/*
 * Gathers what the role menu needs to know about its surroundings, turns it into lines for the
 * window, and answers the menu's questions about swaps, previews and folder choices.
 * FindWhereabouts collects a snapshot in one pass: whether the working folder holds the game,
 * where the role library is and which roles it can supply, and, inside a game folder only, write
 * rights, VirtualStore copies, the slot portrait and a running game. WhereaboutsLines reads only
 * that snapshot, including fields FindWhereabouts leaves unset, such as the refused or opened game
 * folder, the damaged backup and the found games.
 */
#include "game_folder/whereabouts.h"

#include <algorithm>
#include <set>

#include "commands/dispatcher.h"
#include "commands/sequence.h"
#include "data/fill_text.h"
#include "data/game_layout.h"
#include "data/role_names.h"
#include "data/tool_path.h"
#include "game_folder/game_choice.h"
#include "game_folder/program_arguments.h"
#include "game_folder/whereabouts_texts.h"

namespace orvanta {
namespace {

// A list in a line shows this many names at most.
constexpr std::size_t kListedNames = 10;

// The folded names of the files in a folder; nothing when it cannot be listed.
std::optional<std::set<std::string>> FileNamesIn(HostServices& host, const std::string& folder) {
  // Folders are left out and names are folded, so lookups match files whatever their letter case;
  // any listing error gives nullopt, which callers read as no library or no portraits.
  try {
    std::set<std::string> names;
    for (const FolderEntry& entry : host.ListFolder(folder)) {
      if (!entry.is_folder) names.insert(FoldedToolPath(entry.name));
    }
    return names;
  } catch (const OperationError&) {
    return std::nullopt;
  }
}

// The first names of a list, with a mark when there are more.
std::string ShortList(const std::vector<std::string>& names) {
  std::string list;
  // With 13 names, the first 10 are joined by kListSeparator and kListMore follows.
  for (std::size_t i = 0; i < names.size() && i < kListedNames; ++i) {
    list += (i == 0 ? "" : kListSeparator) + names[i];
  }
  if (names.size() > kListedNames) list += kListMore;
  return list;
}

WhereaboutsLine Line(WhereaboutsLevel level, std::string text,
                     WhereaboutsAction action = WhereaboutsAction::kNone,
                     std::string action_text = {}, std::string folder = {}) {
  return {level, std::move(text), action, std::move(action_text), std::move(folder)};
}

// The data root in use: the place looked at that is the program folder's QuillterraData.
std::string DataRootInUse(const std::string& program_folder,
                          const std::vector<std::string>& looked_at) {
  // Cutting one less than kDataRoot's length from a place leaves the folder plus one trailing
  // character. A place matches when that folder equals the program folder, as a root like "C:\"
  // does, or equals it once that last character is dropped. Places no longer than the name are
  // skipped, so both cuts stay in range.
  const std::size_t name_length = std::char_traits<char>::length(kDataRoot) - 1;
  for (const std::string& place : looked_at) {
    if (place.size() <= name_length) continue;
    // The folder with the separator before the name; a root keeps it in its own name ("C:\").
    const std::string folder = place.substr(0, place.size() - name_length);
    if (folder == program_folder || folder.substr(0, folder.size() - 1) == program_folder) {
      return place;
    }
  }
  // With no match, the first place looked at is used, or the program folder's own data root when
  // nothing was looked at.
  return looked_at.empty() ? program_folder + kDataRoot : looked_at.front();
}

// "name（key）" for each role key, as the lines about the library list roles.
std::vector<std::string> NamedRoles(const std::vector<std::string>& keys) {
  std::vector<std::string> named;
  named.reserve(keys.size());
  for (const std::string& key : keys) {
    named.push_back(FillText(kNamedRole, {ShownRoleName(key), key}));
  }
  return named;
}

// A folder without the separator after its name, so that "D:\\Meteor\\" is "D:\\Meteor".
std::string_view WithoutTrailingSeparator(std::string_view folder) {
  // At least one character is kept, so a bare "\" stays as it is; several trailing separators all
  // go.
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) {
    folder.remove_suffix(1);
  }
  return folder;
}

}  // namespace

Whereabouts FindWhereabouts(HostServices& host) {
  Whereabouts whereabouts;
  whereabouts.game_folder = host.GameFolder();
  // The executable is looked for relative to the game folder; only when it is absent is the
  // program folder checked, so it is reported only as an alternative.
  whereabouts.is_game_folder = host.FileExists(kGameExecutable);
  if (!whereabouts.is_game_folder) {
    const std::string program_folder = host.ProgramFolder();
    if (host.FileExists(JoinToolPath(program_folder, kGameExecutable))) {
      whereabouts.program_folder_with_game = program_folder;
    }
  }

  // Asked once: where the library is found may change with the game folder.
  const std::string library_folder = host.ProgramFolder();
  whereabouts.data_roots_looked_at = host.DataRootsLookedAt();
  whereabouts.data_root = DataRootInUse(library_folder, whereabouts.data_roots_looked_at);
  const std::optional<std::set<std::string>> models =
      FileNamesIn(host, library_folder + kRoleModelFolder);
  const std::optional<std::set<std::string>> portraits =
      FileNamesIn(host, library_folder + kRolePortraitFolder);
  // The library counts as present whenever its model folder can be listed, even when it is empty,
  // in which case every role is unavailable.
  whereabouts.library_present = models.has_value();
  // A role is complete only when a model file with each of kModelFileEndings exists, matched on
  // folded names.
  for (const RoleRow& role : kRoleNames) {
    const std::string key(role.key);
    const bool complete =
        models &&
        std::all_of(kModelFileEndings.begin(), kModelFileEndings.end(), [&](const char* ending) {
          return models->count(FoldedToolPath(key + ending)) > 0;
        });
    if (!complete) whereabouts.unavailable_roles.push_back(key);
    // A role that cannot be swapped at all is not listed again for its portrait.
    if (complete && RoleHasPortrait(key) &&
        !(portraits && portraits->count(FoldedToolPath(key + ".bitmap")))) {
      whereabouts.roles_missing_portrait.push_back(key);
    }
  }

  whereabouts.can_restart_elevated = host.CanRestartElevated();
  // These checks run only inside a game folder; outside one the fields keep their defaults.
  if (whereabouts.is_game_folder) {
    for (const char* folder : kFoldersTheToolWrites) {
      if (!host.CanWriteFolder(folder)) whereabouts.unwritable_folders.push_back(folder);
    }
    whereabouts.virtual_store_copies = host.FindVirtualStoreCopies();
    whereabouts.slot_portrait_present = host.FileExists(kSlotPortrait);
    whereabouts.game_running = GameSeenRunning(host);
  }
  return whereabouts;
}

std::vector<WhereaboutsLine> WhereaboutsLines(const Whereabouts& whereabouts) {
  std::vector<WhereaboutsLine> lines;
  // Lines come in a fixed order: refused option, game folder, found games, library, write rights,
  // running game, VirtualStore copies.
  if (!whereabouts.refused_game_folder.empty()) {
    lines.push_back(Line(WhereaboutsLevel::kProblem, FillText(kWhereaboutsGameOptionRefused,
                                                              {whereabouts.refused_game_folder})));
  }
  if (whereabouts.is_game_folder) {
    const bool opened = !whereabouts.opened_found_game.empty();
    // The folder picker stays beside the line so that another game can be chosen at any time.
    lines.push_back(
        Line(WhereaboutsLevel::kInfo,
             FillText(opened ? kOpenedFoundGame : kWhereaboutsGameFolder,
                      {opened ? whereabouts.opened_found_game : whereabouts.game_folder}),
             WhereaboutsAction::kChooseGameFolder, kChooseGameFolderAction));
    if (!whereabouts.damaged_backup.empty()) {
      lines.push_back(Line(WhereaboutsLevel::kProblem,
                           FillText(kWhereaboutsBackupDamaged, {whereabouts.damaged_backup}),
                           WhereaboutsAction::kRepairBackup, kRepairBackupAction));
    }
  } else {
    lines.push_back(Line(WhereaboutsLevel::kProblem,
                         FillText(kWhereaboutsNotGameFolder, {whereabouts.game_folder}),
                         WhereaboutsAction::kChooseGameFolder, kChooseGameFolderAction));
    if (whereabouts.program_folder_with_game) {
      lines.push_back(
          Line(WhereaboutsLevel::kProblem,
               FillText(kWhereaboutsProgramFolderHasGame, {*whereabouts.program_folder_with_game}),
               WhereaboutsAction::kUseProgramFolder, kUseProgramFolderAction));
    }
  }
  // The found games take one line however many there are: one is opened by its button, several
  // are chosen from when the button is pressed.
  const std::vector<std::string> others = OtherFoundGames(whereabouts);
  // Found games are only information when a game is already open, but a warning when none is.
  const WhereaboutsLevel found_level =
      whereabouts.is_game_folder ? WhereaboutsLevel::kInfo : WhereaboutsLevel::kWarning;
  // A single other game carries its folder in the line, so its button can open it directly;
  // several carry only their count and no folder.
  if (others.size() == 1) {
    lines.push_back(Line(found_level, FillText(kWhereaboutsFoundGame, {others.front()}),
                         WhereaboutsAction::kOpenFoundGame, kOpenFoundGameAction, others.front()));
  } else if (others.size() > 1) {
    lines.push_back(Line(found_level,
                         FillText(kWhereaboutsFoundGames, {std::to_string(others.size())}),
                         WhereaboutsAction::kOpenFoundGame, kOpenFoundGamesAction));
  }

  if (!whereabouts.library_present) {
    std::string places;
    for (const std::string& place : whereabouts.data_roots_looked_at) {
      places += (places.empty() ? "" : kPlaceSeparator) + place;
    }
    lines.push_back(Line(WhereaboutsLevel::kProblem, FillText(kWhereaboutsNoLibrary, {places})));
  } else {
    // The library found elsewhere than beside the program says so: another copy may be meant.
    const bool beside_program = whereabouts.data_roots_looked_at.empty() ||
                                whereabouts.data_root == whereabouts.data_roots_looked_at.front();
    lines.push_back(
        Line(WhereaboutsLevel::kInfo,
             FillText(beside_program ? kWhereaboutsLibrary : kWhereaboutsLibraryElsewhere,
                      {whereabouts.data_root})));
    // The count covers all the roles, while the list shows at most ten, each as name and key.
    if (!whereabouts.unavailable_roles.empty()) {
      lines.push_back(Line(WhereaboutsLevel::kWarning,
                           FillText(kWhereaboutsLibraryIncomplete,
                                    {std::to_string(whereabouts.unavailable_roles.size()),
                                     ShortList(NamedRoles(whereabouts.unavailable_roles))})));
    }
    if (!whereabouts.roles_missing_portrait.empty()) {
      lines.push_back(Line(WhereaboutsLevel::kWarning,
                           FillText(kWhereaboutsPortraitsMissing,
                                    {std::to_string(whereabouts.roles_missing_portrait.size()),
                                     ShortList(NamedRoles(whereabouts.roles_missing_portrait))})));
    }
  }

  if (!whereabouts.unwritable_folders.empty()) {
    // Only the first unwritable folder is named; an empty entry means the game folder itself,
    // whose full path is shown instead.
    const std::string& folder = whereabouts.unwritable_folders.front();
    WhereaboutsLine line = Line(
        WhereaboutsLevel::kProblem,
        FillText(kWhereaboutsNotWritable, {folder.empty() ? whereabouts.game_folder : folder}));
    // The restart action is attached only when the platform can restart elevated; otherwise the
    // line has no button.
    if (whereabouts.can_restart_elevated) {
      line.action = WhereaboutsAction::kRestartElevated;
      line.action_text = kRestartElevatedAction;
    }
    lines.push_back(line);
  }
  if (whereabouts.game_running) {
    lines.push_back(Line(WhereaboutsLevel::kWarning, kWhereaboutsGameRunning));
  }
  if (!whereabouts.virtual_store_copies.empty()) {
    lines.push_back(Line(
        WhereaboutsLevel::kWarning,
        FillText(kWhereaboutsVirtualStore, {std::to_string(whereabouts.virtual_store_copies.size()),
                                            ShortList(whereabouts.virtual_store_copies)}),
        WhereaboutsAction::kMoveVirtualStoreCopiesAside, kMoveVirtualStoreAction));
  }
  return lines;
}

std::vector<std::string> OtherFoundGames(const Whereabouts& whereabouts) {
  std::vector<std::string> others;
  for (const std::string& folder : whereabouts.found_games) {
    // Inside a game folder, a found folder equal to it, ignoring ASCII case, '/' against '\' and
    // trailing separators, is left out: "D:\Meteor\" and "d:/meteor" count as the same. Outside
    // one, every found folder is kept.
    if (!whereabouts.is_game_folder ||
        !SameToolPath(WithoutTrailingSeparator(folder),
                      WithoutTrailingSeparator(whereabouts.game_folder))) {
      others.push_back(folder);
    }
  }
  return others;
}

bool GameSeenRunning(GameProcesses& processes) {
  try {
    // A failed check counts as not running, so an error never shows the warning line.
    return processes.GameRunning();
  } catch (const OperationError&) {
    return false;
  }
}

bool ShowsSlotContents(const Whereabouts& whereabouts) { return whereabouts.is_game_folder; }

bool CanSwapRole(const Whereabouts& whereabouts, const std::string& role_key,
                 const std::string& slot_number) {
  // A swap is refused outside a game folder, for a role lacking any model file, or when any folder
  // the swap writes matches an unwritable one, ignoring case and separator form.
  if (!whereabouts.is_game_folder) return false;
  const auto& unavailable = whereabouts.unavailable_roles;
  if (std::find(unavailable.begin(), unavailable.end(), role_key) != unavailable.end()) {
    return false;
  }
  // A swap that would stop at a folder it may not write is not offered: the line about the
  // rights says why.
  for (const std::string& folder : FoldersWritten(SequenceKind::kSwap, slot_number)) {
    for (const std::string& unwritable : whereabouts.unwritable_folders) {
      if (SameToolPath(folder, unwritable)) return false;
    }
  }
  return true;
}

std::string SwapPreviewWarning(const Whereabouts& whereabouts, const MenuRole& role,
                               const std::string& slot_number) {
  // Only the named slot gets portrait warnings: a role without a portrait warns that the slot's
  // present portrait will go, and a role whose library portrait is missing warns about that.
  if (slot_number != kNamedSlot) return {};
  if (!role.has_portrait) {
    return whereabouts.slot_portrait_present ? FillText(kPortraitWillBeRemoved, {role.shown_name})
                                             : std::string();
  }
  const auto& missing = whereabouts.roles_missing_portrait;
  if (std::find(missing.begin(), missing.end(), role.key) != missing.end()) {
    return FillText(kPortraitMissingInLibrary, {role.shown_name});
  }
  return {};
}

GameFolderChoice ChooseGameFolder(HostServices& host, const std::string& folder) {
  // The chosen folder must hold the game executable before the game folder is changed, so a wrong
  // choice leaves the current one in place.
  if (!host.FileExists(JoinToolPath(folder, kGameExecutable))) {
    return {false, FillText(kChosenFolderHasNoGame, {folder})};
  }
  try {
    host.ChangeGameFolder(folder);
  } catch (const OperationError& failure) {
    return {false, FailureNotice(failure)};
  }
  return {true, {}};
}

std::string RolesFileMissingReason(HostServices& host) {
  const std::string program_folder = host.ProgramFolder();
  const std::string roles_file = program_folder + kRolesFile;
  if (host.FileExists(roles_file)) return {};
  // Said in the platform's form: a program folder written with '/' takes '/' after it too.
  std::string shown = roles_file;
  // Only a program folder with '/' and no '\' changes the shown path: "/opt/tool" turns every '\'
  // in the joined path into '/', while "C:\tool" is shown as built.
  if (program_folder.find('/') != std::string::npos &&
      program_folder.find('\\') == std::string::npos) {
    std::replace(shown.begin(), shown.end(), '\\', '/');
  }
  return FillText(kRolesFileMissing, {shown});
}

std::string StartInGameFolder(HostServices& host, const std::vector<std::string>& arguments) {
  const ProgramArguments options = TakeGameFolderOption(arguments);
  // Without a folder option the result is the parse error, empty when the arguments were
  // understood; with one, it is why the folder could not be chosen, or empty on success.
  if (!options.game_folder) return options.error;
  return ChooseGameFolder(host, *options.game_folder).reason;
}

}  // namespace orvanta
