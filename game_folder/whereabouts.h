#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/host_services.h"
#include "slots/role_list.h"

namespace orvanta {

/// Where the tool stands, as the window says it on start and after each command: the game folder
/// it works on and whether it is one, the role library and what it lacks, whether the game's
/// folders may be written and the copies that file virtualization keeps. Worked out from the host
/// services alone (listings, existence, rights).
struct Whereabouts {
  /// The game folder (the working directory), as the platform writes it.
  std::string game_folder;
  /// Whether it holds Meteor.exe. Without it the slots are not looked at, nor shown as 原版.
  bool is_game_folder = false;
  /// The program's own folder when it holds Meteor.exe and the game folder does not: the
  /// folder to offer.
  std::optional<std::string> program_folder_with_game;

  /// Where the data root was looked for, in order (HostServices::DataRootsLookedAt), and the
  /// one the tool uses (in its program folder).
  std::vector<std::string> data_roots_looked_at;
  std::string data_root;
  /// Whether the library's model folder is there.
  bool library_present = false;
  /// The roles that lack any of their six model files in the library, in the role table's
  /// order: every role when there is no library. Their tiles are unavailable.
  std::vector<std::string> unavailable_roles;
  /// The roles with a portrait (p0 to p19) and their six model files whose portrait the library
  /// lacks.
  std::vector<std::string> roles_missing_portrait;

  /// The game's folders (tool form, "" for the game folder itself) that this user may not
  /// write; looked at only in a game folder.
  std::vector<std::string> unwritable_folders;
  /// Whether the tool can start itself again as administrator here (Windows).
  bool can_restart_elevated = false;
  /// The game paths of the copies that file virtualization keeps of the game's files.
  std::vector<std::string> virtual_store_copies;
  /// Whether slot 0's portrait (image\P001.JPG) is there: a role without a portrait removes it.
  bool slot_portrait_present = false;
  /// Whether the game runs (a process the commands would end first); looked at only in a game
  /// folder.
  bool game_running = false;
  /// Why the folder the program was told on start ("--game DIR") was refused: the tool then
  /// works where it was started. Empty when there was none or it was taken; FindWhereabouts leaves
  /// it empty, the session keeps it (MenuSession::GameFolderRefused).
  std::string refused_game_folder;
  /// The installed game folders the tool remembers or found, to offer beside the game folder's
  /// line (OtherFoundGames); the session fills them once it has looked.
  std::vector<std::string> found_games;
  /// Why the last command found the game's backup folder damaged ("备份已损坏：…"): a line offers
  /// the repair. FindWhereabouts leaves it empty; the session keeps it until a command succeeds
  /// or another game folder is opened.
  std::string damaged_backup;
  /// The game folder the session opened by itself on start (the one remembered or found); empty
  /// when the player or the start chose it.
  std::string opened_found_game;
  /// Whether the game's program differs from the one recorded with the kept originals (an
  /// update); FindWhereabouts leaves it false, the session looks.
  bool game_updated = false;
};

/// Looks at everything a Whereabouts holds.
Whereabouts FindWhereabouts(HostServices& host);

/// What a line about where the tool stands offers to do.
enum class WhereaboutsAction {
  kNone,
  /// Opens a folder picker; the chosen folder goes to ChooseGameFolder.
  kChooseGameFolder,
  /// ChooseGameFolder with Whereabouts::program_folder_with_game.
  kUseProgramFolder,
  /// HostServices::RestartElevated with the game folder; the window then closes.
  kRestartElevated,
  /// HostServices::MoveVirtualStoreCopiesAside, then FindWhereabouts again.
  kMoveVirtualStoreCopiesAside,
  /// ChooseGameFolder with the line's folder, one of Whereabouts::found_games; with no folder
  /// on the line, the player is asked which of OtherFoundGames to open.
  kOpenFoundGame,
  /// RepairBackupFolder, as a command: what is damaged in the backup folder is moved aside.
  kRepairBackup,
  /// AdoptCurrentFiles, as a command, for every slot that holds files of another program.
  kAdoptUnknownSlots,
};

enum class WhereaboutsLevel {
  /// Where things are.
  kInfo,
  /// Something works less than it should (a role unavailable, old copies).
  kWarning,
  /// Swaps cannot be done until it is mended (no game, no library, no rights).
  kProblem,
};

/// One line the window shows about where the tool stands, with the button beside it, if any.
struct WhereaboutsLine {
  WhereaboutsLevel level = WhereaboutsLevel::kInfo;
  std::string text;
  WhereaboutsAction action = WhereaboutsAction::kNone;
  /// The button's text; empty without an action.
  std::string action_text;
  /// The folder the action opens (kOpenFoundGame).
  std::string folder;

  bool operator==(const WhereaboutsLine&) const = default;
};

/// The lines to show, most important first: the game folder (or that it is none, with a folder
/// to choose), the library (where it is, or where it was looked for; what it lacks), the rights
/// to write, the old copies. Why the last command stopped has a line of its own
/// (MenuTexts::StopReasonText).
std::vector<WhereaboutsLine> WhereaboutsLines(const Whereabouts& whereabouts);

/// The found games other than the game folder open now, in their order: the ones to offer.
std::vector<std::string> OtherFoundGames(const Whereabouts& whereabouts);

/// Whether the game is seen running, as a command would stop it; false when the processes cannot
/// be listed, since this only decides whether a warning is shown.
bool GameSeenRunning(GameProcesses& processes);

/// Whether the slots are looked at and shown with what they hold; otherwise each shows
/// kNoGameSlotContent.
bool ShowsSlotContents(const Whereabouts& whereabouts);

/// Whether a swap of the role into the slot can be tried: in a game folder, with the role's six
/// model files, and with the right to write every folder that swap writes.
bool CanSwapRole(const Whereabouts& whereabouts, const std::string& role_key,
                 const std::string& slot_number);

/// What the swap of the role into the slot does beyond its models that the player should know
/// before: for slot 0 and a role without a portrait, that slot 0's portrait will be removed;
/// for a role whose portrait the library lacks, that the swap will stop there. Empty otherwise.
std::string SwapPreviewWarning(const Whereabouts& whereabouts, const MenuRole& role,
                               const std::string& slot_number);

/// The outcome of choosing a game folder.
struct GameFolderChoice {
  bool switched = false;
  /// Why not, in plain words; empty when switched.
  std::string reason;
};

/// Makes a folder that holds Meteor.exe the game folder for the rest of this run (nothing is
/// stored). A folder without the game, or one that cannot be entered, is refused with its reason
/// and the game folder stays.
GameFolderChoice ChooseGameFolder(HostServices& host, const std::string& folder);

/// A window's start: its arguments' "--game DIR" chosen as ChooseGameFolder does. Returns why the
/// option or its folder was refused, for the line about the game folder
/// (MenuSession::GameFolderRefused); empty when all is well.
std::string StartInGameFolder(HostServices& host, const std::vector<std::string>& arguments);

/// Why 查看角色列表 cannot open the roles file: it is not in the library ("找不到角色列表：…").
/// Empty when it is there.
std::string RolesFileMissingReason(HostServices& host);

}  // namespace orvanta
