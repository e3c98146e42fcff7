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
#include "data/role_names.h"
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
#include "swap/replaced.h"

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
  if (orvanta::GameProgramChanged(host)) {
    orvanta::cli::WriteStandardError(std::string(orvanta::kGameUpdatedLine) + "\n");
  }
  // How much the files another program wrote take, which the player may delete.
  if (const orvanta::ReplacedHoldings held = orvanta::FindReplacedHoldings(host); held.files > 0) {
    orvanta::cli::WriteStandardError(
        orvanta::FillText(
            orvanta::kReplacedHoldingsLine,
            {std::to_string(held.files), std::to_string((held.bytes + 1023) / 1024)}) +
        "\n");
  }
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
  orvanta::cli::WriteStandardOutput(orvanta::FillText(orvanta::kLineupSaved, {lineup->name}) +
                                    "\n");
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

// --adopt SLOT: the slot's current files become its kept originals.
int RunAdopt(Invocation& call) {
  return orvanta::AdoptCurrentFiles(call.host, call.sink, {call.arguments[0]}).ok() ? 0 : 1;
}

// --adopt-all: the same for every slot that holds files of another program (未知).
int RunAdoptAll(Invocation& call) {
  const std::vector<std::string> slots = orvanta::ListGameSlots(call.host);
  const std::vector<orvanta::SlotState> states = orvanta::FindSlotStates(call.host, slots);
  std::vector<std::string> unknown;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (states[i].content == orvanta::SlotContent::kUnknown) unknown.push_back(slots[i]);
  }
  return orvanta::AdoptCurrentFiles(call.host, call.sink, unknown).ok() ? 0 : 1;
}

int RunApplyLineup(Invocation& call) {
  std::string last_role_name;
  return orvanta::ApplyLineup(call.host, call.sink, last_role_name, *call.lineup).ok() ? 0 : 1;
}

// Any number of COMMAND ARGUMENT pairs, at least one, rather than a fixed count.
constexpr std::size_t kCommandPairs = static_cast<std::size_t>(-1);

// One subcommand: its name (empty for the command pairs, which have none), how many arguments
// follow it, whether it works only in a game folder, what it does before the game folder is
// entered (an exit status ends the run there), what it does, and its lines of the usage text in
// Chinese and in English (each line within 80 columns of a console, a Chinese character taking
// two).
struct Subcommand {
  std::string_view name;
  std::size_t arguments;
  bool in_game_folder;
  std::optional<int> (*before_game_folder)(Invocation&);
  int (*run)(Invocation&);
  std::string_view chinese_usage;
  std::string_view usage;
};

constexpr Subcommand kSubcommands[] = {
    {"", kCommandPairs, true, nullptr, RunCommandPairs,
     "用法：orvanta-cli [--game 文件夹] 命令 参数 [命令 参数 ...]\n"
     "  在游戏文件夹（当前文件夹，或 --game 指定的文件夹）里依次执行每个命令：\n"
     "    bzwj -            打开角色列表\n"
     "    qdyx -            启动游戏\n"
     "    角色 号位         把角色（p0 到 p90）换到号位（0 号位名字和头像一起换）\n"
     "    hfyb 号位         把号位恢复成第一次替换前保存的原版文件\n"
     "  退出码：全部成功为 0，有提示说失败为 1，用法有错为 2。\n",
     "usage: orvanta-cli [--game DIR] COMMAND ARGUMENT [COMMAND ARGUMENT ...]\n"
     "  Runs each command of the menu, in order, in the game folder (the working\n"
     "  directory, or DIR):\n"
     "    bzwj -       open the roles file\n"
     "    qdyx -       start the game\n"
     "    ROLE SLOT    swap a role (p0 to p90) into a slot (slot 0 takes its name and\n"
     "                 portrait too)\n"
     "    hfyb SLOT    put the slot's original files back, as kept before its first\n"
     "                 swap\n"
     "  Exit status: 0 when every command succeeded, 1 when a notice reported a\n"
     "  failure, 2 for a usage error.\n"},
    {"--slots", 0, true, nullptr, [](Invocation& call) { return PrintSlots(call.host); },
     "用法：orvanta-cli [--game 文件夹] --slots\n"
     "  列出每个号位现在是谁：号位、状态、角色编号和名字。\n",
     "usage: orvanta-cli [--game DIR] --slots\n"
     "  Lists what each slot of the game folder holds: number, state, role key, name.\n"},
    {"--restore-all", 0, true, nullptr, RunRestoreAll,
     "用法：orvanta-cli [--game 文件夹] --restore-all\n"
     "  把所有不是原版的号位一次恢复原版。\n",
     "usage: orvanta-cli [--game DIR] --restore-all\n"
     "  Puts every slot that holds anything but the game's own files back, at once.\n"},
    {"--adopt", 1, true, nullptr, RunAdopt,
     "用法：orvanta-cli [--game 文件夹] --adopt 号位 | --adopt-all\n"
     "  以当前文件为原版：把号位现在的文件（0 号位连同头像，名字不变）存为它的\n"
     "  原版；--adopt-all 对所有“未知”的号位都这样做。原来保存的原版先移到\n"
     "  QuillterraBackup\\replaced\\日期-时间，不删除任何文件。\n",
     "usage: orvanta-cli [--game DIR] --adopt SLOT | --adopt-all\n"
     "  Makes the slot's current files its originals (slot 0 with its portrait, its\n"
     "  name as it is); --adopt-all does so for every slot shown as 未知. The\n"
     "  originals kept before go to QuillterraBackup\\replaced\\DATE-TIME first;\n"
     "  nothing is deleted.\n"},
    {"--adopt-all", 0, true, nullptr, RunAdoptAll, "", ""},
    {"--check-backup", 0, true, nullptr,
     [](Invocation& call) { return CheckBackupFolder(call.host); },
     "用法：orvanta-cli [--game 文件夹] --check-backup | --repair-backup\n"
     "  列出 QuillterraBackup 里命令会当作损坏的地方和原因；修复把它们移到\n"
     "  QuillterraBackup\\damaged\\日期-时间，不删除任何文件，其余的备份照常可用。\n",
     "usage: orvanta-cli [--game DIR] --check-backup | --repair-backup\n"
     "  Lists what in QuillterraBackup a command would refuse as damaged, and why;\n"
     "  the repair moves it into QuillterraBackup\\damaged\\DATE-TIME, deleting\n"
     "  nothing, so the rest works.\n"},
    {"--repair-backup", 0, true, nullptr,
     [](Invocation& call) { return RepairBackupFolder(call.host, call.sink); }, "", ""},
    {"--save-lineup", 1, true, TakeLineupPath,
     [](Invocation& call) { return SaveLineup(call.host, call.lineup_path, call.arguments[0]); },
     "用法：orvanta-cli [--game 文件夹] --save-lineup 文件\n"
     "  把 0 到 19 号位现在的角色存成阵容文件（UTF-8，每行“号位 角色”，\n"
     "  原版 为游戏自带的文件）；有号位无法识别时不存；不会存到文件夹、链接，\n"
     "  或者游戏和本工具使用的文件上（pmodel、image、QuillterraBackup、\n"
     "  Meteor.exe、mgstringtable.ini）。\n",
     "usage: orvanta-cli [--game DIR] --save-lineup FILE\n"
     "  Writes what each of the slots 0 to 19 holds as a lineup file (UTF-8, one\n"
     "  \"SLOT ROLE\" line per slot, 原版 for the game's own files); refused when a\n"
     "  slot holds something unknown, and over a folder, a link, or a file the game\n"
     "  or the tool uses (pmodel, image, QuillterraBackup, Meteor.exe,\n"
     "  mgstringtable.ini).\n"},
    {"--apply-lineup", 1, true, ReadLineup, RunApplyLineup,
     "用法：orvanta-cli [--game 文件夹] --apply-lineup 文件\n"
     "  一次换上阵容文件里和现在不一样的号位。文件可以是 UTF-8 或 GBK（记事本的\n"
     "  ANSI）；有错或超过 64 KiB 时整个不用，说出是第几行，什么都不改。\n",
     "usage: orvanta-cli [--game DIR] --apply-lineup FILE\n"
     "  Puts every slot of the lineup file that differs on, in one step. The file is\n"
     "  UTF-8 or GBK (Notepad's ANSI); one that is wrong, or larger than 64 KiB, is\n"
     "  refused whole, with its line, before anything changes.\n"},
    {"--find-game", 0, false, nullptr, PrintGamesFound,
     "用法：orvanta-cli --find-game\n"
     "  列出装好的游戏文件夹，一行一个：最近用过的在前，然后是找到的。文件夹名里\n"
     "  的控制字符写成 \\xHH（换行写成 \\x0A），其他字符（包括反斜杠）原样写出。\n"
     "  其他命令只在游戏文件夹里工作：有 Meteor.exe 的当前文件夹，或者 --game\n"
     "  指定的文件夹。在别处什么都不改，并在标准错误里列出 --find-game 找到的\n"
     "  文件夹，供 --game 使用。\n",
     "usage: orvanta-cli --find-game\n"
     "  Prints the installed game folders, one a line: those used last, then those\n"
     "  found. A control character in a folder's name is shown as \\xHH (a line break\n"
     "  as \\x0A); every other character, backslashes included, as it is.\n"
     "  Every other command works only in a game folder: the working directory when\n"
     "  it holds Meteor.exe, or DIR. Elsewhere it refuses, changing nothing, and\n"
     "  names the folders --find-game prints on standard error, for --game.\n"},
};

// The usage text: each subcommand's lines in Chinese, then in English, each with help and version.
std::string Usage() {
  std::string usage;
  for (const Subcommand& subcommand : kSubcommands) usage += subcommand.chinese_usage;
  usage += "用法：orvanta-cli --help | --version\n\n";
  for (const Subcommand& subcommand : kSubcommands) usage += subcommand.usage;
  return usage + "usage: orvanta-cli --help | --version\n";
}

// What was wrong with the arguments, in Chinese and in English, naming the argument.
struct UsageError {
  std::string chinese;
  std::string english;
};

UsageError Unrecognised(const std::string& argument) {
  return {"无法识别的参数：" + argument, "unrecognised argument: " + argument};
}

UsageError MissingArgument(const std::string& after) {
  return {after + " 后面缺少参数", "missing argument after " + after};
}

// An option the tool does not know: never a role key or a slot, which never start so.
bool IsOption(const std::string& argument) { return argument.rfind("--", 0) == 0; }

// The subcommand the arguments call for, when they are as it takes them; otherwise nothing, with
// `error` naming the first argument that is not understood or the one that lacks its argument.
const Subcommand* ChooseSubcommand(const std::vector<std::string>& arguments, UsageError& error) {
  if (arguments.empty()) {
    error = {"缺少命令", "no command given"};
    return nullptr;
  }
  for (const Subcommand& subcommand : kSubcommands) {
    if (subcommand.name.empty() || arguments[0] != subcommand.name) continue;
    if (arguments.size() == subcommand.arguments + 1) return &subcommand;
    error = arguments.size() < subcommand.arguments + 1
                ? MissingArgument(arguments.back())
                : Unrecognised(arguments[subcommand.arguments + 1]);
    return nullptr;
  }
  for (const std::string& argument : arguments) {
    if (IsOption(argument)) {
      error = Unrecognised(argument);
      return nullptr;
    }
  }
  if (arguments.size() % 2 != 0) {
    // A command or a role of the menu lacks its argument; any other word is not understood.
    const std::string& last = arguments.back();
    const bool command = last == orvanta::kOpenRolesFileCommand ||
                         last == orvanta::kStartGameCommand ||
                         last == orvanta::kRestoreSlotCommand ||
                         std::any_of(orvanta::kRoleNames.begin(), orvanta::kRoleNames.end(),
                                     [&](const orvanta::RoleRow& row) { return row.key == last; });
    error = command ? MissingArgument(last) : Unrecognised(last);
    return nullptr;
  }
  return &kSubcommands[0];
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
  UsageError error{parsed.chinese_error, parsed.error};
  const Subcommand* subcommand =
      error.english.empty() ? ChooseSubcommand(parsed.rest, error) : nullptr;
  if (subcommand == nullptr) {
    WriteStandardError(error.chinese + "\n" + error.english + "\n\n" + usage);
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
