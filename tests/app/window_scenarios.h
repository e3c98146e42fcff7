#pragma once

// What both windows must do alike, each scenario stated once over a WindowDriver: what the user
// does (types, presses keys, chooses a slot, clicks a button or a line's button, answers the
// dialogs) and what the window shows (chips, texts, lines about where the tool stands, enabled
// buttons). Each window's test implements the driver with its toolkit and runs every scenario of
// kWindowScenarios on a ScenarioFolders of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "data/game_layout.h"
#include "data/role_names.h"
#include "game_folder/whereabouts.h"
#include "host/host_services.h"
#include "menu/menu_session.h"
#include "menu/menu_state.h"
#include "tests/app/dialog_answers.h"
#include "tests/app/window_steps.h"
#include "tests/test_support.h"

namespace orvanta::testing {

/// The buttons a scenario clicks or looks at.
enum class WindowButton {
  kSwap,
  kRestore,
  kRolesFile,
  kStartGame,
  kRestoreAll,
  kApplyLineup,
  kSaveLineup,
};

/// The texts a scenario reads.
enum class WindowText {
  kSearchBox,
  kRoleName,
  kSlotContent,
  kSwapButton,
  kSwapWarning,
  /// How many tiles show of how many roles.
  kShownCount,
  /// Why the last command stopped, or that one runs.
  kReasonLine,
};

/// A line about where the tool stands, as shown: its text and its button's, empty when it has
/// none.
struct ShownLine {
  std::string text;
  std::string button;

  bool operator==(const ShownLine&) const = default;
};

/// One window driven as a user would, through its toolkit.
class WindowDriver {
 public:
  virtual ~WindowDriver() = default;

  /// Closes the window shown, if any, then makes the window anew as the program starts it: over
  /// the program folder, in the working directory, `arguments` taken as the program takes them,
  /// with a host, notices and dialog answers of its own. Returns once the window is shown and,
  /// in a game folder, once what the slots hold is known.
  void Open(const std::filesystem::path& program, const std::filesystem::path& working_directory,
            const std::vector<std::string>& arguments = {}) {
    OpenWindow(program, working_directory, arguments);
  }
  virtual void OpenWindow(const std::filesystem::path& program,
                          const std::filesystem::path& working_directory,
                          const std::vector<std::string>& arguments) = 0;
  virtual RecordingHost& host() = 0;
  virtual RecordingNotices& notices() = 0;
  virtual DialogAnswers& answers() = 0;
  virtual MenuSession& session() = 0;

  // What the user does.
  /// Types the text where the keyboard is, key by key.
  virtual void Type(const std::string& text) = 0;
  /// Presses the key, afresh, where the keyboard is (Alt+R and the like go to the window).
  virtual void Press(MenuKey key) = 0;
  /// Puts the keyboard in the place.
  virtual void Focus(MenuPlace place) = 0;
  /// Empties the search box, as the user deleting its text would.
  virtual void EmptySearchBox() = 0;
  /// Chooses the chip of the row with the mouse or the list's own keys.
  virtual void ChooseSlot(std::size_t row) = 0;
  virtual void Click(WindowButton button) = 0;
  /// Clicks the button of the shown line that says `text`; fails the test if none does.
  virtual void ClickLine(const std::string& text) = 0;
  /// The user goes to another window, then comes back: the window stops being the active one,
  /// then is again.
  virtual void ComeBack() = 0;
  /// Handles the window's events until the condition holds, for a bounded time.
  virtual bool WaitFor(const std::function<bool()>& condition) = 0;

  // What the window shows.
  virtual std::size_t ChipCount() = 0;
  virtual std::string Chip(std::size_t row) = 0;
  /// The texts a chip is drawn from, besides its whole text.
  virtual std::vector<std::string> ChipParts(std::size_t row) = 0;
  virtual std::string Text(WindowText text) = 0;
  virtual bool Shows(WindowText text) = 0;
  virtual bool Enabled(WindowButton button) = 0;
  virtual std::vector<ShownLine> Lines() = 0;
  /// The names of the tiles shown, in order.
  virtual std::vector<std::string> ShownTiles() = 0;
  /// The name of the tile chosen; empty when none is.
  virtual std::string ChosenTile() = 0;
  /// Where the keyboard is; kElsewhere when in none of the menu's places.
  virtual MenuPlace KeyboardAt() = 0;
  /// Whether the role's tile shows it can be swapped in; the tile must be shown.
  virtual bool TileSwappable(const std::string& key) = 0;
  /// The tile's tool tip, where the toolkit lets a test read it.
  virtual std::optional<std::string> TileToolTip(const std::string& key) = 0;

  // Built on the above.
  /// Chooses the role by typing its key into an emptied search box.
  void Choose(const std::string& key) {
    Focus(MenuPlace::kFilter);
    EmptySearchBox();
    Type(key);
  }
  /// Waits until the command the window runs off its thread has ended.
  bool CommandEnded() {
    return WaitFor([this] { return !session().busy(); });
  }
  bool ChipBecomes(std::size_t row, const std::string& text) {
    return WaitFor([&] { return row < ChipCount() && Chip(row) == text; });
  }
  /// Chooses the role and the slot, clicks the swap button and waits until the swap has ended.
  void Swap(const std::string& key, std::size_t row) {
    Choose(key);
    ChooseSlot(row);
    Click(WindowButton::kSwap);
    EXPECT_TRUE(CommandEnded());
  }
  /// The shown line that starts with the text; an empty one when none does.
  ShownLine LineStartingWith(const std::string& start) {
    for (const ShownLine& line : Lines()) {
      if (line.text.rfind(start, 0) == 0) return line;
    }
    return {};
  }
  bool LineShown(const std::string& text) {
    for (const ShownLine& line : Lines()) {
      if (line.text == text) return true;
    }
    return false;
  }
  std::string AllLines() {
    std::string all;
    for (const ShownLine& line : Lines()) all += line.text + " [" + line.button + "]\n";
    return all;
  }
};

/// A program folder with every role's model files (no portraits, no roles file), a game folder
/// with slots 0 and 3, a string table and slot 0's portrait, and empty folders beside them: one to
/// start elsewhere in, one for settings.
class ScenarioFolders {
 public:
  ScenarioFolders() {
    for (const RoleRow& role : kRoleNames) install_.AddRole(std::string(role.key));
    install_.AddSlot("p0");
    install_.AddSlot("p3");
    WriteFile(game() / "mgstringtable.ini", std::string(20, '\n'));
    WriteFile(game() / "image" / "P001.JPG", "old P001.JPG");
    std::filesystem::create_directory(elsewhere());
  }

  const FakeInstall& install() const { return install_; }
  std::filesystem::path program() const { return install_.program(); }
  std::filesystem::path game() const { return install_.game(); }
  std::filesystem::path elsewhere() const { return root() / "elsewhere"; }
  std::filesystem::path settings() const { return root() / "settings"; }
  std::filesystem::path root() const { return install_.game().parent_path(); }
  std::filesystem::path Model(const std::string& key, const char* ending = ".POS") const {
    return install_.pmodels() / (key + ending);
  }

 private:
  FakeInstall install_;
};

/// The chips' rows in the game folder of ScenarioFolders.
inline constexpr std::size_t kSlot0Row = 0;
inline constexpr std::size_t kSlot3Row = 1;

/// Starts finding games as the program does, read and written through hosts of their own.
inline void StartFindingGames(WindowDriver& window, const std::filesystem::path& settings,
                              std::vector<std::string> found) {
  window.session().StartFindingGames(
      settings.string(), [] { return CreatePlatformHost(std::string()); },
      [found] { return found; });
}

inline void KeyboardFlow(WindowDriver& window, ScenarioFolders& folders) {
  window.Open(folders.program(), folders.game());
  const auto as_made = SnapshotFolder(folders.game());
  window.ChooseSlot(kSlot3Row);
  window.Focus(MenuPlace::kFilter);
  for (const WindowStep& step : kKeyboardFlow) {
    SCOPED_TRACE(step.what);
    if (step.typed != nullptr) {
      window.Type(step.typed);
    } else {
      window.Press(step.key);
    }
    EXPECT_EQ(window.KeyboardAt(), step.focus_after);
    EXPECT_EQ(window.Text(WindowText::kSearchBox), step.filter_after);
    if (step.slot_after) EXPECT_EQ(window.session().state().chosen_slot(), step.slot_after);
  }
  // No step runs a command.
  EXPECT_FALSE(window.session().busy());
  EXPECT_TRUE(window.notices().texts.empty());
  EXPECT_TRUE(window.host().processes.started.empty());
  EXPECT_EQ(SnapshotFolder(folders.game()), as_made);
}

inline void TabGoesRound(WindowDriver& window, ScenarioFolders& folders) {
  window.Open(folders.program(), folders.game());
  window.Focus(MenuPlace::kFilter);
  // Slot 0, chosen, holds its original: the restore button cannot act and is passed.
  for (MenuPlace next : {MenuPlace::kTiles, MenuPlace::kSlots, MenuPlace::kSwap,
                         MenuPlace::kRolesFile, MenuPlace::kStartGame, MenuPlace::kFilter}) {
    window.Press(MenuKey::kTab);
    EXPECT_EQ(window.KeyboardAt(), next);
  }
  window.Press(MenuKey::kShiftTab);
  EXPECT_EQ(window.KeyboardAt(), MenuPlace::kStartGame);
}

inline void UtilityButtons(WindowDriver& window, ScenarioFolders& folders) {
  WriteFile(folders.program() / "QuillterraData" / "DATAS" / "roles.ini", "p0=x\n");
  window.Open(folders.program(), folders.game());
  // By click, by Enter on the button and by mnemonic; one command at a time, each let end
  // before the next.
  const std::function<void()> presses[] = {
      [&] { window.Click(WindowButton::kRolesFile); },
      [&] { window.Click(WindowButton::kStartGame); },
      [&] {
        window.Focus(MenuPlace::kRolesFile);
        window.Press(MenuKey::kEnter);
      },
      [&] {
        window.Focus(MenuPlace::kStartGame);
        window.Press(MenuKey::kEnter);
      },
      [&] { window.Press(MenuKey::kStartGame); },
      [&] { window.Press(MenuKey::kRolesFile); },
  };
  for (const auto& press : presses) {
    press();
    ASSERT_TRUE(window.CommandEnded());
  }
  std::vector<std::string> started;
  for (const auto& [command_line, window_state] : window.host().processes.started) {
    if (command_line.rfind("taskkill", 0) == 0) continue;  // Stopping the game, where it runs.
    started.push_back(command_line.find("roles.ini") != std::string::npos ? "roles file" : "game");
  }
  EXPECT_EQ(started, (std::vector<std::string>{"roles file", "game", "roles file", "game", "game",
                                               "roles file"}));
  EXPECT_TRUE(window.notices().texts.empty());
}

inline void Lineup(WindowDriver& window, ScenarioFolders& folders) {
  const std::filesystem::path lineup_file = folders.elsewhere() / "shared.txt";
  window.Open(folders.program(), folders.game());
  StartFindingGames(window, folders.settings(), {});
  ASSERT_TRUE(window.ChipBecomes(kSlot3Row, "3 · 原版"));

  std::vector<std::string> offered;
  std::string shown_question;
  bool apply = false;
  std::optional<std::string> choice = "从文件…";
  DialogAnswers& answers = window.answers();
  answers.lineup = [&](const std::vector<std::string>& saved) {
    offered = saved;
    return choice;
  };
  answers.lineup_file = [&] { return std::optional<std::string>(lineup_file.string()); };
  answers.confirm = [&](const std::string& question) {
    shown_question = question;
    return apply;
  };
  answers.lineup_name = [] { return std::optional<std::string>("我的阵容"); };
  ASSERT_TRUE(window.Enabled(WindowButton::kApplyLineup));

  // A malformed file is refused with the line that is wrong; nothing is previewed.
  WriteFile(lineup_file, "3 p99\n");
  window.Click(WindowButton::kApplyLineup);
  EXPECT_EQ(window.notices().texts, std::vector<std::string>{"阵容文件第 1 行：未知角色：p99"});
  EXPECT_TRUE(shown_question.empty());
  // A file larger than a lineup can be is refused before any of it is read.
  std::filesystem::resize_file(lineup_file, 3ull << 30);
  window.Click(WindowButton::kApplyLineup);
  ASSERT_FALSE(window.notices().texts.empty());
  EXPECT_EQ(window.notices().texts.back(), "阵容文件太大：" + lineup_file.string());
  EXPECT_TRUE(shown_question.empty());

  // 取消: the preview named the changed slot only, and nothing changed.
  WriteFile(lineup_file, "name 分享\r\n0 原版\r\n3 p25\r\n");
  const auto before = SnapshotFolder(folders.game());
  window.Click(WindowButton::kApplyLineup);
  EXPECT_EQ(shown_question, "应用阵容“分享”会改变这些号位：\n3 号位：原版 → 阿卡丽");
  EXPECT_FALSE(window.session().busy());
  EXPECT_EQ(SnapshotFolder(folders.game()), before);

  // 应用: the lineup runs as a command, and the slot shows its new role.
  apply = true;
  window.Click(WindowButton::kApplyLineup);
  ASSERT_TRUE(window.CommandEnded());
  EXPECT_EQ(window.notices().texts.back(), "更新成功");
  EXPECT_EQ(ReadFile(folders.game() / "pmodel" / "p3.POS"), "p25.POS");
  EXPECT_TRUE(window.ChipBecomes(kSlot3Row, "3 · 阿卡丽")) << window.Chip(kSlot3Row);
  EXPECT_EQ(window.Chip(kSlot0Row), "0★ · 原版");

  // 保存阵容…: saved by name in the settings folder, then offered by that name.
  ASSERT_TRUE(window.Enabled(WindowButton::kSaveLineup));
  window.Click(WindowButton::kSaveLineup);
  const std::string saved =
      ReadFile(folders.settings() / "lineups" / std::filesystem::path(u8"我的阵容.txt"));
  EXPECT_NE(saved.find("name 我的阵容\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("3 p25\r\n"), std::string::npos) << saved;
  choice.reset();
  window.Click(WindowButton::kApplyLineup);
  EXPECT_EQ(offered, std::vector<std::string>{"我的阵容"});
}

inline void FoundGames(WindowDriver& window, ScenarioFolders& folders) {
  const std::filesystem::path game = folders.game();
  const std::filesystem::path other = folders.root() / "other";
  std::filesystem::copy(game, other, std::filesystem::copy_options::recursive);
  const std::filesystem::path settings = folders.settings();
  const std::filesystem::path remembered = settings / "games.txt";

  // Two found, none remembered: one line offers both, its button asks which, and the one chosen
  // is opened and remembered.
  window.Open(folders.program(), folders.elsewhere());
  StartFindingGames(window, settings, {game.string(), other.string()});
  const ShownLine both{"找到的游戏：2 个", "打开…"};
  ASSERT_TRUE(window.WaitFor([&] { return window.LineShown(both.text); })) << window.AllLines();
  EXPECT_EQ(window.LineStartingWith("找到的游戏："), both);
  EXPECT_EQ(window.Chip(3), "3 · —");
  std::vector<std::string> offered;
  window.answers().found_game = [&](const std::vector<std::string>& folders_offered) {
    offered = folders_offered;
    return std::optional<std::string>(other.string());
  };
  window.ClickLine(both.text);
  ASSERT_TRUE(window.ChipBecomes(kSlot3Row, "3 · 原版"));
  EXPECT_EQ(offered, (std::vector<std::string>{game.string(), other.string()}));
  EXPECT_EQ(window.Lines().at(0), (ShownLine{"游戏文件夹：" + other.string(), "选择游戏文件夹…"}));
  ASSERT_TRUE(window.WaitFor([&] { return std::filesystem::exists(remembered); }));
  EXPECT_EQ(ReadFile(remembered), other.string() + "\r\n");

  // The folder used last comes before the games found, and is opened straight away.
  window.Open(folders.program(), folders.elsewhere());
  StartFindingGames(window, settings, {game.string(), other.string()});
  EXPECT_TRUE(window.WaitFor([&] {
    return window.LineShown("已打开找到的游戏：" + other.string());
  })) << window.AllLines();
  EXPECT_TRUE(window.ChipBecomes(kSlot3Row, "3 · 原版"));

  // Only one found: opened straight away, and remembered.
  std::filesystem::remove(remembered);
  window.Open(folders.program(), folders.elsewhere());
  StartFindingGames(window, settings, {game.string()});
  EXPECT_TRUE(window.WaitFor([&] {
    return window.LineShown("已打开找到的游戏：" + game.string());
  })) << window.AllLines();
  EXPECT_TRUE(window.ChipBecomes(kSlot3Row, "3 · 原版"));
  ASSERT_TRUE(window.WaitFor([&] { return std::filesystem::exists(remembered); }));
  EXPECT_EQ(ReadFile(remembered), game.string() + "\r\n");
}

inline void BusyWhileLocked(WindowDriver& window, ScenarioFolders& folders) {
  window.Open(folders.program(), folders.game());
  // Another holder of the game folder's lock, through a host of its own.
  RecordingHost other(folders.program().string());
  std::unique_ptr<GameFolderLock> held =
      other.LockGameFolder(kGameFolderLock, std::chrono::seconds(10));
  window.Choose("p25");
  window.ChooseSlot(kSlot3Row);
  window.Click(WindowButton::kSwap);

  // The swap waits for the lock off the window's thread: the window says it is busy, sends
  // nothing more, and keeps what is typed.
  EXPECT_TRUE(window.session().busy());
  EXPECT_EQ(window.Text(WindowText::kReasonLine), "正在执行，请稍候…");
  for (MenuPlace place : {MenuPlace::kFilter, MenuPlace::kTiles}) {
    window.Focus(place);
    window.Press(MenuKey::kCtrlEnter);
  }
  window.Choose("p7");
  EXPECT_EQ(window.Text(WindowText::kSearchBox), "p7");
  EXPECT_TRUE(window.session().busy());

  ASSERT_TRUE(window.CommandEnded());
  EXPECT_EQ(window.notices().texts, std::vector<std::string>{"程序已中断"});
  EXPECT_EQ(window.Text(WindowText::kReasonLine),
            "中断原因：另一个程序正在修改这个游戏文件夹：QuillterraBackup\\orvanta.lock");
  EXPECT_EQ(window.Text(WindowText::kSearchBox), "p7");
  EXPECT_EQ(ReadFile(folders.game() / "pmodel" / "p3.POS"), "old p3.POS");
}

inline void SwapMadeOutside(WindowDriver& window, ScenarioFolders& folders) {
  window.Open(folders.program(), folders.game());
  EXPECT_EQ(window.Chip(kSlot3Row), "3 · 原版");
  // As the command line tool would, in another host.
  RecordingHost other(folders.program().string());
  RecordingNotices other_notices;
  std::string last_role_name;
  ASSERT_EQ(RunPlayerCommand(other, other_notices, last_role_name, "p7", "3").outcome,
            CommandOutcome::kDone);
  EXPECT_TRUE(window.ChipBecomes(kSlot3Row, "3 · 萧安")) << window.Chip(kSlot3Row);
  EXPECT_TRUE(window.notices().texts.empty());
}

inline void RunningGame(WindowDriver& window, ScenarioFolders& folders) {
  const std::string running = "游戏正在运行：替换、恢复和应用阵容会先关闭游戏";
  window.Open(folders.program(), folders.game());
  EXPECT_FALSE(window.LineShown(running)) << window.AllLines();
  // Started while the player was in another window: said once the tool's is active again.
  window.host().processes.game_running = true;
  window.ComeBack();
  EXPECT_TRUE(window.WaitFor([&] { return window.LineShown(running); })) << window.AllLines();
  // A swap ends it first (the stand-in game ends as the real one would), and says so after.
  window.Swap("p25", kSlot3Row);
  EXPECT_EQ(window.notices().texts, std::vector<std::string>{"更新成功"});
  EXPECT_EQ(window.Text(WindowText::kReasonLine), "已关闭正在运行的游戏");
  EXPECT_FALSE(window.LineShown(running)) << window.AllLines();
  // No game to end the next time: nothing said.
  window.Swap("p7", kSlot3Row);
  EXPECT_EQ(window.Text(WindowText::kReasonLine), "");
  EXPECT_EQ(window.host().processes.games_stopped, 2);
}

inline void WithoutTheRolesFile(WindowDriver& window, ScenarioFolders& folders) {
  const std::filesystem::path roles_file =
      folders.program() / "QuillterraData" / "DATAS" / "roles.ini";
  window.Open(folders.program(), folders.game());
  window.Click(WindowButton::kRolesFile);
  EXPECT_EQ(window.Text(WindowText::kReasonLine),
            "中断原因：找不到角色列表：" + roles_file.string());
  EXPECT_TRUE(window.Shows(WindowText::kReasonLine));
  // Its key and its mnemonic start nothing either.
  window.Focus(MenuPlace::kRolesFile);
  window.Press(MenuKey::kEnter);
  window.Press(MenuKey::kRolesFile);
  EXPECT_TRUE(window.CommandEnded());
  EXPECT_TRUE(window.host().processes.started.empty());
  EXPECT_TRUE(window.notices().texts.empty());
  EXPECT_FALSE(std::filesystem::exists(roles_file));
}

inline void RefusedGameOption(WindowDriver& window, ScenarioFolders& folders) {
  const std::string program = folders.program().string();
  const std::string not_a_folder = (folders.elsewhere() / "no-such-folder").string();
  const struct {
    std::vector<std::string> arguments;
    std::string reason;
  } kCases[] = {
      {{"--game", program}, "这个文件夹里没有 Meteor.exe：" + program},
      {{"--game=" + not_a_folder}, "这个文件夹里没有 Meteor.exe：" + not_a_folder},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.reason);
    window.Open(folders.program(), folders.elsewhere(), c.arguments);
    const std::vector<ShownLine> lines = window.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "没有使用 --game 指定的文件夹：" + c.reason);
    EXPECT_EQ(lines[1],
              (ShownLine{"这里不是游戏文件夹（没有 Meteor.exe）：" + folders.elsewhere().string(),
                         "选择游戏文件夹…"}));
    EXPECT_EQ(window.Chip(3), "3 · —");
  }
  // Taken: the game folder's line, and nothing about the option.
  window.Open(folders.program(), folders.elsewhere(), {"--game", folders.game().string()});
  EXPECT_EQ(window.Lines().at(0).text, "游戏文件夹：" + folders.game().string());
  EXPECT_EQ(window.LineStartingWith("没有使用 --game").text, "");
}

inline void ChipsOfTheFolderChosen(WindowDriver& window, ScenarioFolders& folders) {
  // Slots p0 to p18 and p20: as many as the twenty the window starts with, one of them another.
  for (int slot = 1; slot <= 20; ++slot) {
    if (slot != 19) folders.install().AddSlot("p" + std::to_string(slot));
  }
  window.Open(folders.program(), folders.elsewhere());
  window.answers().game_folder = [&] {
    return std::optional<std::string>(folders.game().string());
  };
  ASSERT_EQ(window.ChipCount(), 20u);
  EXPECT_EQ(window.Chip(19), "19 · —");
  window.ClickLine(window.LineStartingWith("这里不是游戏文件夹").text);
  ASSERT_TRUE(window.ChipBecomes(19, "20 · 原版")) << window.Chip(19);
  // Nothing the chip is drawn from still says 19.
  const std::vector<std::string> parts = window.ChipParts(19);
  EXPECT_NE(std::find(parts.begin(), parts.end(), "20"), parts.end());
  EXPECT_EQ(std::find(parts.begin(), parts.end(), "19"), parts.end());
  window.ChooseSlot(19);
  EXPECT_EQ(window.Text(WindowText::kSwapButton), "替换到 20 号位");
  window.Swap("p7", 19);
  EXPECT_EQ(ReadFile(folders.game() / "pmodel" / "p20.POS"), "p7.POS");
}

inline void OutsideAGameFolder(WindowDriver& window, ScenarioFolders& folders) {
  window.Open(folders.program(), folders.elsewhere());
  std::optional<std::string> picked;
  int picks = 0;
  window.answers().game_folder = [&] {
    ++picks;
    return picked;
  };

  // No game: no slot is said to hold the game's own files, and nothing can be swapped.
  ASSERT_EQ(window.ChipCount(), 20u);
  for (std::size_t row = 0; row < 20; ++row) {
    EXPECT_EQ(window.Chip(row), (row == 0 ? "0★" : std::to_string(row)) + " · —");
  }
  EXPECT_EQ(window.Text(WindowText::kSlotContent), "0 号位现在是：—");
  window.Choose("p7");
  EXPECT_FALSE(window.Enabled(WindowButton::kSwap));
  EXPECT_FALSE(window.Enabled(WindowButton::kRestoreAll));
  const std::string not_here =
      "这里不是游戏文件夹（没有 Meteor.exe）：" + folders.elsewhere().string();
  ASSERT_FALSE(window.Lines().empty());
  EXPECT_EQ(window.Lines().at(0), (ShownLine{not_here, "选择游戏文件夹…"}));

  // A cancelled picker and a folder without the game leave the tool where it is, and the window
  // says why.
  window.ClickLine(not_here);
  EXPECT_EQ(picks, 1);
  EXPECT_FALSE(window.Shows(WindowText::kReasonLine));
  picked = folders.program().string();
  window.ClickLine(not_here);
  EXPECT_EQ(picks, 2);
  EXPECT_EQ(window.host().GameFolder(), folders.elsewhere().string());
  EXPECT_EQ(window.Chip(3), "3 · —");
  EXPECT_FALSE(window.Enabled(WindowButton::kSwap));
  EXPECT_EQ(window.Text(WindowText::kReasonLine),
            "中断原因：这个文件夹里没有 Meteor.exe：" + *picked);
  EXPECT_TRUE(window.Shows(WindowText::kReasonLine));

  // The game's folder: its slots are looked at, and a swap goes there.
  picked = folders.game().string();
  window.ClickLine(not_here);
  EXPECT_EQ(picks, 3);
  ASSERT_TRUE(window.WaitFor(
      [&] { return window.ChipCount() == 2 && window.Chip(kSlot0Row) == "0★ · 原版"; }));
  EXPECT_EQ(window.Chip(kSlot3Row), "3 · 原版");
  EXPECT_EQ(window.Text(WindowText::kSlotContent), "0 号位现在是：原版");
  EXPECT_TRUE(window.Enabled(WindowButton::kSwap));
  EXPECT_EQ(window.Lines().at(0).text, "游戏文件夹：" + folders.game().string());
  EXPECT_EQ(window.LineStartingWith("这里不是游戏文件夹").text, "");
  EXPECT_FALSE(window.Shows(WindowText::kReasonLine));
  window.Swap("p7", kSlot3Row);
  EXPECT_EQ(window.notices().texts, std::vector<std::string>{"更新成功"});
  EXPECT_EQ(ReadFile(folders.game() / "pmodel" / "p3.POS"), "p7.POS");
  EXPECT_TRUE(std::filesystem::is_empty(folders.elsewhere()));
}

inline void RestoreAll(WindowDriver& window, ScenarioFolders& folders) {
  const auto as_made = SnapshotFolder(folders.game());
  window.Open(folders.program(), folders.game());
  ASSERT_TRUE(window.ChipBecomes(kSlot3Row, "3 · 原版"));
  EXPECT_FALSE(window.Enabled(WindowButton::kRestoreAll));  // Every slot holds the game's own.

  window.Swap("p7", kSlot3Row);
  window.Swap("p25", kSlot0Row);
  ASSERT_TRUE(window.WaitFor([&] {
    return window.Chip(kSlot0Row) == "0★ · 阿卡丽" && window.Chip(kSlot3Row) == "3 · 萧安";
  }));
  ASSERT_TRUE(window.WaitFor([&] { return window.Enabled(WindowButton::kRestoreAll); }));
  ASSERT_EQ(ReadFile(folders.game() / "pmodel" / "p3.POS"), "p7.POS");

  window.Click(WindowButton::kRestoreAll);
  ASSERT_TRUE(window.CommandEnded());
  EXPECT_EQ(window.notices().texts, (std::vector<std::string>{"更新成功", "更新成功", "更新成功"}));
  EXPECT_EQ(Differences(as_made, SnapshotFolder(folders.game(), "QuillterraBackup")),
            std::vector<std::string>{});
  EXPECT_TRUE(window.WaitFor([&] {
    return window.Chip(kSlot0Row) == "0★ · 原版" && window.Chip(kSlot3Row) == "3 · 原版";
  }));
  EXPECT_FALSE(window.Enabled(WindowButton::kRestoreAll));
}

// Chooses each role and says whether the window offers to swap it in, by its tile and by the
// swap button alike.
inline void ExpectSwappable(WindowDriver& window,
                            const std::vector<std::pair<std::string, bool>>& roles) {
  for (const auto& [key, swappable] : roles) {
    SCOPED_TRACE(key);
    window.Choose(key);
    const auto chosen = window.session().state().chosen_role();
    ASSERT_TRUE(chosen.has_value());
    ASSERT_EQ(window.session().state().roles().at(*chosen).key, key);
    EXPECT_EQ(window.TileSwappable(key), swappable);
    EXPECT_EQ(window.Enabled(WindowButton::kSwap), swappable);
  }
}

inline void WithoutALibrary(WindowDriver& window, ScenarioFolders& folders) {
  std::filesystem::remove_all(folders.program() / "QuillterraData");
  window.Open(folders.program(), folders.game());
  EXPECT_EQ(window.LineStartingWith("找不到角色库").text,
            "找不到角色库 QuillterraData，找过：" + (folders.program() / "QuillterraData").string())
      << window.AllLines();
  ExpectSwappable(window, {{"p0", false}, {"p25", false}, {"p7", false}});
  if (const auto tip = window.TileToolTip("p7")) {
    EXPECT_EQ(*tip, "萧安（p7）：角色库缺少它的模型文件，不能替换");
  }
}

inline void WhatTheLibraryLacks(WindowDriver& window, ScenarioFolders& folders) {
  std::filesystem::remove(folders.Model("p25", ".amb"));
  window.Open(folders.program(), folders.game());
  EXPECT_TRUE(window.LineShown("角色库缺少 1 名角色的模型文件：阿卡丽（p25）"))
      << window.AllLines();
  ExpectSwappable(window, {{"p25", false}, {"p0", true}, {"p7", true}});

  // A role without a portrait takes slot 0's away: said before the swap, for slot 0 only.
  window.Choose("p20");
  window.ChooseSlot(kSlot0Row);
  EXPECT_TRUE(window.Shows(WindowText::kSwapWarning));
  EXPECT_EQ(
      window.Text(WindowText::kSwapWarning),
      "0 号位的头像 image\\P001.JPG 将被删除：" + window.Text(WindowText::kRoleName) + " 没有头像");
  window.ChooseSlot(kSlot3Row);
  EXPECT_FALSE(window.Shows(WindowText::kSwapWarning));
}

inline void SwappedSlotsWithoutALibrary(WindowDriver& window, ScenarioFolders& folders) {
  window.Open(folders.program(), folders.game());
  window.Swap("p7", kSlot3Row);
  ASSERT_TRUE(window.ChipBecomes(kSlot3Row, "3 · 萧安"));
  // The library gone: slot 3 is no longer known, slot 0 still the game's own.
  const std::filesystem::path bare_program = folders.root() / "bare";
  std::filesystem::create_directory(bare_program);
  window.Open(bare_program, folders.game());
  ASSERT_TRUE(window.ChipBecomes(kSlot3Row, "3 · 未识别")) << window.Chip(kSlot3Row);
  EXPECT_EQ(window.Chip(kSlot0Row), "0★ · 原版");
  window.ChooseSlot(kSlot3Row);
  EXPECT_EQ(window.Text(WindowText::kSlotContent), "3 号位现在是：未识别（没有角色库）");
}

inline void SwapAndRestore(WindowDriver& window, ScenarioFolders& folders) {
  const std::filesystem::path slot_file = folders.game() / "pmodel" / "p3.POS";
  window.Open(folders.program(), folders.game());
  // Typing a key chooses that role: its tile, its name, the swap button.
  window.Choose("p25");
  EXPECT_EQ(window.ShownTiles(), std::vector<std::string>{"阿卡丽"});
  EXPECT_EQ(window.ChosenTile(), "阿卡丽");
  EXPECT_EQ(window.Text(WindowText::kRoleName), "阿卡丽");
  EXPECT_EQ(window.Text(WindowText::kShownCount), "显示 1 / 91 名角色");
  // The slots of the game folder, each saying what it holds; choosing one names it.
  ASSERT_EQ(window.ChipCount(), 2u);
  EXPECT_EQ(window.Chip(kSlot3Row), "3 · 原版");
  window.ChooseSlot(kSlot3Row);
  EXPECT_EQ(window.Text(WindowText::kSwapButton), "替换到 3 号位");
  EXPECT_EQ(window.Text(WindowText::kSlotContent), "3 号位现在是：原版");
  EXPECT_FALSE(window.Enabled(WindowButton::kRestore));

  // The swap button swaps; the slot then says it holds the role, and can be restored, by its
  // button and by Alt+R alike.
  std::vector<std::string> notices;
  for (const bool by_key : {false, true}) {
    SCOPED_TRACE(by_key ? "Alt+R" : "the restore button");
    window.Click(WindowButton::kSwap);
    ASSERT_TRUE(window.CommandEnded());
    notices.push_back("更新成功");
    EXPECT_EQ(window.notices().texts, notices);
    EXPECT_EQ(ReadFile(slot_file), "p25.POS");
    // A look the window starts by itself after the change (its folders watched) may come before
    // or after the command's own: wait for the one that shows the swap.
    ASSERT_TRUE(window.ChipBecomes(kSlot3Row, "3 · 阿卡丽"));
    EXPECT_EQ(window.Text(WindowText::kSlotContent), "3 号位现在是：阿卡丽");
    ASSERT_TRUE(window.Enabled(WindowButton::kRestore));

    if (by_key) {
      window.Press(MenuKey::kRestore);
    } else {
      window.Click(WindowButton::kRestore);
    }
    ASSERT_TRUE(window.CommandEnded());
    notices.push_back("更新成功");
    EXPECT_EQ(window.notices().texts, notices);
    EXPECT_EQ(ReadFile(slot_file), "old p3.POS");
    ASSERT_TRUE(window.ChipBecomes(kSlot3Row, "3 · 原版"));
    EXPECT_EQ(window.Text(WindowText::kSlotContent), "3 号位现在是：原版");
    EXPECT_FALSE(window.Enabled(WindowButton::kRestore));
  }
  EXPECT_EQ(window.notices().titles, std::vector<std::string>(4, "Quillterra提示您"));
}

struct WindowScenario {
  const char* name;
  void (*run)(WindowDriver& window, ScenarioFolders& folders);
};

inline void PrintTo(const WindowScenario& scenario, std::ostream* out) { *out << scenario.name; }

/// Every scenario both windows run, by the name its test takes.
inline const WindowScenario kWindowScenarios[] = {
    {"TheKeyboardTakesTheSameSteps", &KeyboardFlow},
    {"TabGoesRoundTheMenuPastAButtonThatCannotAct", &TabGoesRound},
    {"ChipsFollowASwapAndARestore", &SwapAndRestore},
    {"UtilityButtonsStartTheirProgramsByClickByEnterAndByMnemonic", &UtilityButtons},
    {"ALineupShowsWhatItChangesAndOnlyApplyChangesTheFolder", &Lineup},
    {"FoundGamesAreOfferedOnOneLineOpenedFromItAndRemembered", &FoundGames},
    {"WhileAnotherProgramHoldsTheLockTheWindowIsBusyAndAnswers", &BusyWhileLocked},
    {"ASwapMadeOutsideTheWindowShowsInTheChips", &SwapMadeOutside},
    {"ARunningGameIsSaidWhenTheWindowIsActiveAgainAndItsClosingAfterASwap", &RunningGame},
    {"WithoutTheRolesFileTheReasonLineSaysWhyAndNothingStarts", &WithoutTheRolesFile},
    {"ARefusedGameOptionIsSaidInTheLineAboutTheGameFolder", &RefusedGameOption},
    {"TheChipsAreThoseOfTheFolderChosen", &ChipsOfTheFolderChosen},
    {"OutsideAGameFolderNoSlotSaysWhatItHoldsUntilAGameFolderIsChosen", &OutsideAGameFolder},
    {"RestoreAllPutsBackEverySlotAndIsOnlyOfferedWhenOneIsSwapped", &RestoreAll},
    {"WithoutItsLibraryTheWindowSaysWhereItLookedAndSwapsNothing", &WithoutALibrary},
    {"WhatTheLibraryLacksIsSaidBeforeASwap", &WhatTheLibraryLacks},
    {"WithoutALibrarySwappedSlotsSayTheyCannotBeNamed", &SwappedSlotsWithoutALibrary},
};

/// The test name of a scenario, for INSTANTIATE_TEST_SUITE_P.
inline std::string ScenarioName(const ::testing::TestParamInfo<WindowScenario>& info) {
  return info.param.name;
}

}  // namespace orvanta::testing
