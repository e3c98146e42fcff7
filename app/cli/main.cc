// orvanta-cli: the headless front end. Runs COMMAND ARGUMENT pairs through the dispatcher, in
// order, in one lifetime of the tool; the working directory is the game folder, or the folder
// given by "--game DIR" before them, and nowhere else: outside a game folder it refuses. Notices
// go to standard output, one line per line of their text; why a swap stopped goes to standard
// error.

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/cli/console.h"
#include "app/cli/slot_listing.h"
#include "commands/dispatcher.h"
#include "commands/notice_lines.h"
#include "data/fill_text.h"
#include "data/game_layout.h"
#include "data/lineup.h"
#include "data/tool_path.h"
#include "game_folder/game_choice.h"
#include "game_folder/program_arguments.h"
#include "host/failure_texts.h"
#include "host/game_finder.h"
#include "host/host_services.h"
#include "host/real_path.h"
#include "host/user_settings.h"
#include "lineups/lineup_apply.h"
#include "lineups/lineups.h"
#include "slots/game_slots.h"
#include "slots/slot_states.h"
#include "swap/backup_check.h"
#include "swap/originals.h"

namespace {

// Said on standard error after a reason that names a damaged backup, and after its listing.
constexpr char kBackupDamagedHint[] =
    "查看损坏之处：orvanta-cli --check-backup；修复：orvanta-cli --repair-backup"
    "（把损坏的条目移到 QuillterraBackup\\damaged，不删除任何文件）";
constexpr char kRepairHint[] =
    "修复：orvanta-cli --repair-backup（把这些条目移到 QuillterraBackup\\damaged，不删除任何文件）";

// Said on standard error, after the game folders found, by a command run outside a game folder.
constexpr char kGameOptionHint[] = "请在游戏文件夹中运行，或用 --game 文件夹 指定游戏文件夹";

// A path on one line of output: each control character as "\xHH" (a line break is "\x0A"),
// every other character, backslashes included, as it is, so that Windows paths read as they are.
std::string OneLine(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string line;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      line += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    } else {
      line += c;
    }
  }
  return line;
}

// Prints each notice and log line.
class StandardOutputSink : public orvanta::NoticeSink {
 public:
  void ShowMessageBox(const std::string& text, const std::string&) override {
    orvanta::cli::WriteStandardOutput(orvanta::NoticeLines(text) + "\n");
  }
  void Log(const std::string& line) override {
    orvanta::cli::WriteStandardError(line + "\n");
    if (line.rfind(orvanta::kFailBackupDamaged, 0) == 0) {
      orvanta::cli::WriteStandardError(std::string(kBackupDamagedHint) + "\n");
    }
  }
};

// One line for each thing in the backup folder that cannot be trusted: where, and why.
std::string DamageListing(const std::vector<orvanta::BackupDamage>& damage) {
  std::string listing;
  for (const orvanta::BackupDamage& entry : damage) {
    listing += entry.path;
    if (entry.line > 0) listing += " 第 " + std::to_string(entry.line) + " 行";
    listing += "：" + entry.reason + "\n";
  }
  return listing;
}

// --check-backup: what a command would refuse as damaged, one line each.
int CheckBackupFolder(orvanta::HostServices& host) {
  const std::vector<orvanta::BackupDamage> damage = orvanta::CheckBackup(host);
  if (damage.empty()) {
    orvanta::cli::WriteStandardOutput(std::string(orvanta::kBackupIntactNotice) + "\n");
    return 0;
  }
  orvanta::cli::WriteStandardOutput(DamageListing(damage));
  orvanta::cli::WriteStandardError(std::string(kRepairHint) + "\n");
  return 1;
}

// --repair-backup: the damaged entries moved aside, then listed.
int RepairBackupFolder(orvanta::HostServices& host, orvanta::NoticeSink& sink) {
  std::vector<orvanta::BackupDamage> moved;
  const orvanta::CommandResult result =
      orvanta::RepairBackupFolder(host, host, sink, orvanta::RepairStamp(), moved);
  orvanta::cli::WriteStandardOutput(DamageListing(moved));
  return result.ok() ? 0 : 1;
}

// --slots: one line per slot of the game folder, tab-separated: number, state (原版, 角色, 未知),
// role key and name ("-" for none).
int PrintSlots(orvanta::HostServices& host) {
  const std::vector<std::string> slots = orvanta::ListGameSlots(host);
  // What earlier runs and windows learnt of the files spares reading those that stayed as they
  // were.
  orvanta::SeenFiles seen;
  const std::string settings = orvanta::UserSettingsFolder();
  const std::string seen_file =
      settings.empty() ? std::string() : orvanta::JoinToolPath(settings, orvanta::kSeenFilesFile);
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
  return absolute ? path : orvanta::JoinToolPath(host.GameFolder(), path);
}

// The lineup's name: the file's name without its folder and ending.
std::string LineupName(const std::string& path) {
  std::string name = path.substr(path.find_last_of("\\/") + 1);
  const size_t dot = name.rfind('.');
  return dot == 0 || dot == std::string::npos ? name : name.substr(0, dot);
}

// A full path cleaned for comparing: parts joined by "/", "." parts dropped, ".." taking the part
// before it, ASCII letters folded (the game's names match whatever their letter case).
std::string ComparablePath(const std::string& path) {
  const std::string folded = orvanta::FoldedToolPath(path);
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= folded.size()) {
    const size_t end = std::min(folded.find('\\', start), folded.size());
    const std::string part = folded.substr(start, end - start);
    start = end + 1;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
  }
  std::string comparable = !path.empty() && (path[0] == '/' || path[0] == '\\') ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) comparable += (i == 0 ? "" : "/") + parts[i];
  return comparable;
}

// The path relative to the folder when it lies inside it (both full paths); nothing otherwise.
std::optional<std::string> PathInside(const std::string& folder, const std::string& path) {
  std::string prefix = ComparablePath(folder);
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  const std::string inside = ComparablePath(path);
  if (inside.rfind(prefix, 0) != 0) return std::nullopt;
  return inside.substr(prefix.size());
}

// Where --save-lineup would write, as the game folder sees it.
struct LineupTarget {
  bool in_game_folder = false;
  /// Why it may not be written there; empty when it may.
  std::string refusal;
};

// Looks at a lineup file's full path twice: as written, and as it really lies (its folder's, or
// the existing file's, links resolved), so that neither another spelling nor a link into the game
// folder lets a lineup replace a file the game or the tool uses. `shown` is the path as the
// player gave it. Throws OperationError when the folder it would lie in is not there.
LineupTarget LocateLineupTarget(orvanta::HostServices& host, const std::string& path,
                                const std::string& shown) {
  using orvanta::PathKind;
  const orvanta::PathStatus status = host.Inspect(path);
  if (status.kind != PathKind::kNothing && status.kind != PathKind::kFile) {
    return {false, orvanta::FillText(orvanta::kLineupOverFolderOrLink, {shown})};
  }
  const size_t separator = path.find_last_of("\\/");
  const std::string folder = path.substr(0, separator + 1);
  std::string real = orvanta::RealPath(status.kind == PathKind::kFile ? path : folder);
  if (real.empty()) throw orvanta::OperationError(orvanta::kFailTargetFolderMissing, shown);
  if (status.kind != PathKind::kFile) real.append("/").append(path, separator + 1);
  const std::string game = host.GameFolder();
  LineupTarget target;
  for (const auto& [where, game_folder] :
       {std::pair{path, game}, {real, orvanta::RealPath(game)}}) {
    const std::optional<std::string> inside =
        game_folder.empty() ? std::nullopt : PathInside(game_folder, where);
    if (!inside) continue;
    target.in_game_folder = true;
    if (orvanta::IsGameOrToolFile(*inside)) {
      target.refusal = orvanta::FillText(orvanta::kLineupOverGameFile, {shown});
    }
  }
  return target;
}

// --save-lineup: the slots 0 to 19 as a lineup file.
int SaveLineup(orvanta::HostServices& host, const std::string& path, const std::string& shown) {
  const LineupTarget target = LocateLineupTarget(host, path, shown);
  if (!target.refusal.empty()) {
    orvanta::cli::WriteStandardOutput(target.refusal + "\n");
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
  // In the game folder, one run at a time writes: never while a swap of another run is under way.
  std::unique_ptr<orvanta::GameFolderLock> lock;
  if (target.in_game_folder) {
    orvanta::RequireTrustedBackupFolder(host);
    lock = host.LockGameFolder(orvanta::kGameFolderLock, orvanta::kGameFolderLockWait);
  }
  host.WriteFile(path, orvanta::FormatLineup(*lineup));
  if (lock) lock->SyncChanges();
  return 0;
}

// The game folders --find-game prints and a command outside a game folder names: those
// remembered that still hold the game, then those found, each once.
std::vector<std::string> GamesFound(orvanta::HostServices& host, const std::string& settings) {
  return orvanta::LookForGames(host, settings, orvanta::FindInstalledGames({host.ProgramFolder()}))
      .offered;
}

// What a command run outside a game folder says on standard error: where the games are, for
// --game.
void NameTheGamesFound(orvanta::HostServices& host, const std::string& settings) {
  std::string hints;
  for (const std::string& folder : GamesFound(host, settings)) {
    hints += std::string(orvanta::kFoundGamesTitle) + "：" + OneLine(folder) + "\n";
  }
  hints += std::string(kGameOptionHint) + "\n";
  orvanta::cli::WriteStandardError(hints);
}

// What one run of a subcommand works with.
struct Invocation {
  orvanta::HostServices& host;
  orvanta::NoticeSink& sink;
  // The arguments after the subcommand's name (all of them for the command pairs).
  const std::vector<std::string>& arguments;
  std::string settings;
  // The lineup file named, made absolute before the game folder is entered, and the lineup read.
  std::string lineup_path;
  std::optional<orvanta::Lineup> lineup;
};

// Before the game folder is entered: the lineup file's path taken where the player stands.
std::optional<int> TakeLineupPath(Invocation& call) {
  call.lineup_path = FromStartingFolder(call.host, call.arguments[0]);
  return std::nullopt;
}

// Before the game folder is entered: the lineup read whole, and refused whole.
std::optional<int> ReadLineup(Invocation& call) {
  TakeLineupPath(call);
  std::string refusal;
  const std::optional<std::string> text =
      orvanta::ReadLineupFile(call.host, call.lineup_path, refusal);
  orvanta::LineupError error;
  if (text) call.lineup = orvanta::ParseLineup(*text, error);
  if (call.lineup) return std::nullopt;
  orvanta::cli::WriteStandardOutput((text ? error.Text() : refusal) + "\n");
  return 1;
}

// --find-game: the game folders to offer, one a line.
int PrintGamesFound(Invocation& call) {
  std::string listing;
  for (const std::string& folder : GamesFound(call.host, call.settings)) {
    listing += OneLine(folder) + "\n";
  }
  orvanta::cli::WriteStandardOutput(listing);
  return 0;
}

// COMMAND ARGUMENT pairs through the dispatcher, in order, in one lifetime of the tool.
int RunCommandPairs(Invocation& call) {
  std::string last_role_name;
  bool failed = false;
  for (std::size_t i = 0; i + 1 < call.arguments.size(); i += 2) {
    if (!orvanta::RunPlayerCommand(call.host, call.sink, last_role_name, call.arguments[i],
                                   call.arguments[i + 1])
             .ok()) {
      failed = true;
    }
  }
  return failed ? 1 : 0;
}

int RunRestoreAll(Invocation& call) {
  return orvanta::RestoreAll(call.host, call.sink).ok() ? 0 : 1;
}

int RunApplyLineup(Invocation& call) {
  std::string last_role_name;
  return orvanta::ApplyLineup(call.host, call.sink, last_role_name, *call.lineup).ok() ? 0 : 1;
}

// Any number of COMMAND ARGUMENT pairs, at least one, rather than a fixed count.
constexpr std::size_t kCommandPairs = static_cast<std::size_t>(-1);

// One subcommand: its name (empty for the command pairs, which have none), how many arguments
// follow it, whether it works only in a game folder, what it does before the game folder is
// entered (an exit status ends the run there), what it does, and its lines of the usage text.
struct Subcommand {
  std::string_view name;
  std::size_t arguments;
  bool in_game_folder;
  std::optional<int> (*before_game_folder)(Invocation&);
  int (*run)(Invocation&);
  std::string_view usage;
};

constexpr Subcommand kSubcommands[] = {
    {"", kCommandPairs, true, nullptr, RunCommandPairs,
     "usage: orvanta-cli [--game DIR] COMMAND ARGUMENT [COMMAND ARGUMENT ...]\n"
     "  Runs each command of the menu in the game folder (the working directory, or DIR):\n"
     "    bzwj -            open the roles file\n"
     "    qdyx -            start the game\n"
     "    ROLE SLOT         swap a role (p0 to p90) into a slot (0 is the one named in the game)\n"
     "    hfyb SLOT         put the slot's original files back, as kept before the first swap\n"
     "  Exit status: 0 when every command succeeded, 1 when a notice reported a failure.\n"},
    {"--slots", 0, true, nullptr, [](Invocation& call) { return PrintSlots(call.host); },
     "usage: orvanta-cli [--game DIR] --slots\n"
     "  Lists what each slot of the game folder holds: number, state, role key and name.\n"},
    {"--restore-all", 0, true, nullptr, RunRestoreAll,
     "usage: orvanta-cli [--game DIR] --restore-all\n"
     "  Puts every slot that holds anything but the game's own files back, in one step.\n"},
    {"--check-backup", 0, true, nullptr,
     [](Invocation& call) { return CheckBackupFolder(call.host); },
     "usage: orvanta-cli [--game DIR] --check-backup | --repair-backup\n"
     "  Lists what in QuillterraBackup a command would refuse as damaged, and why; the repair\n"
     "  moves it into QuillterraBackup\\damaged\\DATE-TIME, deleting nothing, so the rest "
     "works.\n"},
    {"--repair-backup", 0, true, nullptr,
     [](Invocation& call) { return RepairBackupFolder(call.host, call.sink); }, ""},
    {"--save-lineup", 1, true, TakeLineupPath,
     [](Invocation& call) { return SaveLineup(call.host, call.lineup_path, call.arguments[0]); },
     "usage: orvanta-cli [--game DIR] --save-lineup FILE\n"
     "  Writes what each of the slots 0 to 19 holds as a lineup file (UTF-8, one \"SLOT ROLE\" "
     "line\n"
     "  per slot, 原版 for the game's own files); refused when a slot holds something unknown, "
     "and\n"
     "  over a folder, a link, or a file the game or the tool uses (pmodel, image,\n"
     "  QuillterraBackup, Meteor.exe, mgstringtable.ini).\n"},
    {"--apply-lineup", 1, true, ReadLineup, RunApplyLineup,
     "usage: orvanta-cli [--game DIR] --apply-lineup FILE\n"
     "  Puts every slot of the lineup file that differs on, in one step; a file that is wrong, or\n"
     "  larger than 64 KiB, is refused whole, with its line, before anything changes.\n"},
    {"--find-game", 0, false, nullptr, PrintGamesFound,
     "usage: orvanta-cli --find-game\n"
     "  Prints the installed game folders, one a line: those used last, then those found. A\n"
     "  control character in a folder's name is shown as \\xHH (a line break as \\x0A); every\n"
     "  other character, backslashes included, as it is.\n"
     "  Every other command works only in a game folder: the working directory when it holds\n"
     "  Meteor.exe, or DIR. Elsewhere it refuses, changing nothing, and names the folders\n"
     "  --find-game prints on standard error, for --game.\n"},
};

// The usage text: each subcommand's lines, then help and version.
std::string Usage() {
  std::string usage;
  for (const Subcommand& subcommand : kSubcommands) usage += subcommand.usage;
  return usage + "usage: orvanta-cli --help | --version\n";
}

// The subcommand the arguments call for, when they are as it takes them.
const Subcommand* ChooseSubcommand(const std::vector<std::string>& arguments) {
  for (const Subcommand& subcommand : kSubcommands) {
    if (subcommand.name.empty()) continue;
    if (!arguments.empty() && arguments[0] == subcommand.name) {
      return arguments.size() == subcommand.arguments + 1 ? &subcommand : nullptr;
    }
  }
  const bool pairs = arguments.size() >= 2 && arguments.size() % 2 == 0;
  return pairs ? &kSubcommands[0] : nullptr;
}

}  // namespace

namespace orvanta::cli {

int Run(const std::vector<std::string>& all_arguments) {
  const std::string usage = Usage();
  if (const std::optional<std::string> shown = HelpOrVersion(all_arguments, usage, "orvanta-cli")) {
    WriteStandardOutput(*shown);
    return 0;
  }
  const ProgramArguments parsed = TakeGameFolderOption(all_arguments);
  const Subcommand* subcommand = ChooseSubcommand(parsed.rest);
  if (!parsed.error.empty() || subcommand == nullptr) {
    if (!parsed.error.empty()) WriteStandardError(parsed.error + "\n");
    WriteStandardError(usage);
    return 2;
  }
  const std::vector<std::string> arguments(parsed.rest.begin() + (subcommand->name.empty() ? 0 : 1),
                                           parsed.rest.end());
  StandardOutputSink sink;
  try {
    std::unique_ptr<HostServices> host = CreatePlatformHost();
    Invocation call{*host, sink, arguments, UserSettingsFolder(), {}, std::nullopt};
    if (subcommand->before_game_folder) {
      if (const std::optional<int> status = subcommand->before_game_folder(call)) return *status;
    }
    if (!subcommand->in_game_folder) return subcommand->run(call);
    if (const std::string reason = EnterGameFolder(*host, parsed); !reason.empty()) {
      WriteStandardOutput(reason + "\n");
      return 1;
    }
    // Only the folder the player stands in or named: a command never goes to another game on
    // its own, however sure the guess. Elsewhere nothing is written, not even the remembered list.
    if (!host->FileExists(kGameExecutable)) {
      ShowNotice(sink, kNoGameNotice);
      NameTheGamesFound(*host, call.settings);
      return 1;
    }
    try {
      RememberGame(*host, call.settings, host->GameFolder());
    } catch (const std::exception&) {
      // Remembering is a convenience: the command goes on without it, and says nothing.
    }
    return subcommand->run(call);
  } catch (const std::exception& failure) {
    WriteStandardOutput(FailureNotice(failure) + "\n");
    return 1;
  }
}

}  // namespace orvanta::cli
