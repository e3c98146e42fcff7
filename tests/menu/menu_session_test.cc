#include "menu/menu_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <iterator>
#include <utility>

#include "data/tool_path.h"
#include "lineups/lineup_texts.h"
#include "menu/window_notices.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

// What the program gives the session for its settings folder: host services of each job's own.
std::unique_ptr<HostServices> OwnHosts() { return CreatePlatformHost(std::string()); }

using testing::FakeInstall;
using testing::RecordingHost;
using testing::RecordingNotices;
using testing::ScopedWorkingDirectory;

// A window that records what the menu tells it and keeps the jobs it is given (the session's
// commands and looks) until the test runs them; its dialogs answer as the test set them.
class RecordingView : public MenuView, public MenuDialogs {
 public:
  void ShowState() override { ++drawn; }
  void Focus(MenuPlace place) override { focused.push_back(place); }
  void RunOffThread(OffThreadJob job) override { jobs.push_back(std::move(job)); }
  void WatchFolders(const std::vector<std::string>& folders) override { watched = folders; }
  void SlotStatesKnown() override { ++states_known; }
  std::optional<std::string> PickGameFolder() override { return TakeFirst(folders); }
  std::optional<std::string> ChooseFoundGame(const std::vector<std::string>& offered) override {
    found_games_offered.push_back(offered);
    return TakeFirst(found_games_chosen);
  }
  void CloseWindow() override { ++closed; }
  std::optional<std::string> ChooseLineup(const std::vector<std::string>& /*saved*/) override {
    if (!lineups_chosen.empty()) return TakeFirst(lineups_chosen);
    return lineup_file.empty() ? std::nullopt : std::optional<std::string>(kLineupFromFile);
  }
  std::optional<std::string> PickLineupFile() override { return lineup_file; }
  bool ConfirmLineup(const std::string& question) override {
    questions.push_back(question);
    return confirm_lineups;
  }
  std::optional<std::string> AskLineupName() override {
    if (!lineup_names.empty()) return TakeFirst(lineup_names);
    return lineup_name;
  }

  /// Runs the oldest job, then what it hands back, as a window would.
  void FinishJob() {
    ASSERT_FALSE(jobs.empty());
    MenuView::OffThreadJob job = std::move(jobs.front());
    jobs.pop_front();
    job()();
  }
  void FinishAllJobs() {
    while (!jobs.empty()) FinishJob();
  }

  int drawn = 0;
  std::vector<MenuPlace> focused;
  std::deque<MenuView::OffThreadJob> jobs;
  std::vector<std::string> watched;
  int states_known = 0;
  /// What the folder picker gives, in turn; cancelled once they are used up.
  std::deque<std::string> folders;
  /// The found games offered each time the player was asked, and the ones chosen, in turn.
  std::vector<std::vector<std::string>> found_games_offered;
  std::deque<std::string> found_games_chosen;
  int closed = 0;
  /// The lineup file the user picks to apply; none chosen while empty.
  std::string lineup_file;
  /// The questions before a lineup is applied, and the answer to each.
  std::vector<std::string> questions;
  bool confirm_lineups = true;
  /// The name the user gives a lineup to save; cancelled when none.
  std::optional<std::string> lineup_name;
  /// Saved lineups chosen and names to save under, in turn, before the two above.
  std::deque<std::string> lineups_chosen;
  std::deque<std::string> lineup_names;

 private:
  static std::optional<std::string> TakeFirst(std::deque<std::string>& answers) {
    if (answers.empty()) return std::nullopt;
    std::string answer = std::move(answers.front());
    answers.pop_front();
    return answer;
  }
};

// A game folder without slot files: slots 0 to 19, each the game's own.
class MenuSessionTest : public ::testing::Test {
 protected:
  MenuSessionTest() : host_(install_.program().string()), cwd_(install_.game()) {}

  FakeInstall install_;
  RecordingHost host_;
  RecordingNotices notices_;
  ScopedWorkingDirectory cwd_;
  // The library has the roles the tests swap, before the menu looks at where it stands.
  bool roles_added_ = (install_.AddRole("p25"), install_.AddRole("p7"), true);
  RecordingView view_;
  MenuSession session_{host_, notices_, view_, view_};
};

TEST_F(MenuSessionTest, ASwapRunsOffTheWindowsThreadOnceWhileTheMenuIsBusy) {
  std::string table;
  for (int i = 1; i <= 20; ++i) table += "entry " + std::to_string(i) + "\r\n";
  testing::WriteFile(install_.game() / "mgstringtable.ini", table);
  session_.Drawn();
  session_.Drawn();
  ASSERT_EQ(view_.jobs.size(), 1u);  // The first look, once.
  view_.FinishJob();
  EXPECT_EQ(view_.states_known, 1);
  EXPECT_EQ(session_.texts().SlotContentText(0), "原版");

  session_.FilterEdited("p25");
  for (MenuKey key : {MenuKey::kEnter, MenuKey::kEnter, MenuKey::kHome, MenuKey::kEnter}) {
    EXPECT_TRUE(session_.KeyPressed(key, false));
    EXPECT_TRUE(session_.KeyPressed(key, true));  // Held down: used up, nothing more.
  }
  EXPECT_EQ(view_.focused, (std::vector<MenuPlace>{MenuPlace::kTiles, MenuPlace::kSlots,
                                                   MenuPlace::kSlots, MenuPlace::kSwap}));
  EXPECT_TRUE(view_.jobs.empty());
  EXPECT_TRUE(session_.KeyPressed(MenuKey::kEnter, false));
  ASSERT_EQ(view_.jobs.size(), 1u);  // The swap, not yet run.

  // While it runs: busy, the slots unknown, no second command, and the menu answers.
  EXPECT_TRUE(session_.busy());
  EXPECT_EQ(session_.texts().StopReasonText(), "正在执行，请稍候…");
  EXPECT_EQ(session_.state().slot_state(0), nullptr);
  EXPECT_TRUE(session_.KeyPressed(MenuKey::kCtrlEnter, false));
  session_.ButtonPressed(MenuPlace::kSwap);
  EXPECT_FALSE(session_.RunCommand("p7", "3"));
  EXPECT_EQ(view_.jobs.size(), 1u);
  session_.FolderChanged();  // The swap looks once it has run.
  EXPECT_EQ(view_.jobs.size(), 1u);
  session_.FilterEdited("p2");
  EXPECT_EQ(session_.state().filter(), "p2");

  view_.FinishJob();
  EXPECT_FALSE(session_.busy());
  EXPECT_EQ(notices_.texts, std::vector<std::string>{"更新成功"});
  EXPECT_EQ(session_.texts().StopReasonText(), "");
  EXPECT_EQ(session_.last_role_name(), "阿卡丽");
  ASSERT_EQ(view_.jobs.size(), 1u);  // The look after the swap.
  view_.FinishJob();
  EXPECT_EQ(view_.states_known, 2);
  EXPECT_EQ(session_.texts().SlotContentText(0), "阿卡丽");
}

TEST_F(MenuSessionTest, OnlyTheLatestLookIsShownAndOneRunsAtATime) {
  session_.Drawn();
  const std::filesystem::path game = host_.GameFolder();
  const std::vector<std::filesystem::path> watched(view_.watched.begin(), view_.watched.end());
  EXPECT_EQ(watched, (std::vector<std::filesystem::path>{game, game / "pmodel", game / "image",
                                                         game / "QuillterraBackup"}));
  // Changes seen while the first look runs: one more look waits, the latest. The first look's
  // result still shows, so that changes coming one after another never keep the slots unknown.
  session_.FolderChanged();
  session_.FolderChanged();
  ASSERT_EQ(view_.jobs.size(), 1u);
  view_.FinishJob();
  EXPECT_EQ(view_.states_known, 1);
  EXPECT_EQ(session_.texts().SlotContentText(0), "原版");
  ASSERT_EQ(view_.jobs.size(), 1u);
  // What the slots hold stays shown while the look after a change runs.
  session_.FolderChanged();
  EXPECT_EQ(session_.texts().SlotContentText(0), "原版");
  view_.FinishAllJobs();
  EXPECT_EQ(view_.states_known, 3);
  EXPECT_TRUE(view_.jobs.empty());

  // A change made by another program is seen: slot 3 holds p7 after the swap outside the menu.
  RecordingHost other(install_.program().string());
  RecordingNotices other_notices;
  std::string other_state;
  ASSERT_EQ(RunPlayerCommand(other, other_notices, other_state, "p7", "3").outcome,
            CommandOutcome::kDone);
  session_.FolderChanged();
  view_.FinishAllJobs();
  EXPECT_EQ(session_.texts().SlotContentText(3), ShownRoleName("p7"));
}

// The jobs on the settings folder run beside commands: they read and write through hosts the
// program makes for them, each job its own.
TEST_F(MenuSessionTest, TheSettingsFolderIsWrittenThroughHostsTheProgramMakes) {
  const std::filesystem::path settings = install_.game().parent_path() / "settings";
  int made = 0;
  session_.StartFindingGames(
      settings.string(),
      [&] {
        ++made;
        return OwnHosts();
      },
      [] { return std::vector<std::string>{}; });
  session_.Drawn();
  view_.FinishAllJobs();
  EXPECT_EQ(made, 2);  // Remembering the game folder, and the look that keeps what it saw.
  EXPECT_EQ(testing::ReadFile(settings / "games.txt"), host_.GameFolder() + "\r\n");
}

TEST_F(MenuSessionTest, NoticesOfACommandOffTheWindowsThreadAreShownOnItInOrder) {
  struct Shown : NoticeSink {
    void ShowMessageBox(const std::string& text, const std::string& title) override {
      notices.push_back(title + ": " + text);
    }
    void Log(const std::string& line) override { log.push_back(line); }
    std::vector<std::string> notices, log;
  } shown;
  WindowNotices window_notices(shown);
  std::vector<HeldNotice> held;
  {
    HoldNoticesOnThisThread hold;
    window_notices.ShowMessageBox("程序已中断", "a");
    window_notices.Log("why");
    window_notices.ShowMessageBox("更新成功", "b");
    EXPECT_TRUE(shown.notices.empty());
    held = hold.Take();
  }
  EXPECT_EQ(shown.log, std::vector<std::string>{"why"});  // Log lines go on at once.
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[0].text, "程序已中断");
  EXPECT_EQ(held[1].title, "b");
  window_notices.ShowMessageBox("shown", "c");  // Nothing held any more.
  EXPECT_EQ(shown.notices, std::vector<std::string>{"c: shown"});
}

TEST_F(MenuSessionTest, ButtonsListsAndTheToolkitsKeys) {
  testing::WriteFile(install_.program() / "QuillterraData/DATAS/roles.ini", "p0=x\n");
  session_.ButtonPressed(MenuPlace::kRolesFile);
  session_.ButtonPressed(MenuPlace::kTiles);  // Not a button: nothing.
  view_.FinishJob();
  ASSERT_EQ(host_.processes.started.size(), 1u);
  EXPECT_NE(host_.processes.started[0].first.find("roles.ini"), std::string::npos);
  EXPECT_TRUE(view_.jobs.empty());  // Opening the roles file changes no slot: no look.

  session_.RoleChosen(7);
  session_.ItemActivated(MenuPlace::kTiles);  // A double click on a tile: on to the slots.
  EXPECT_EQ(view_.focused, std::vector<MenuPlace>{MenuPlace::kSlots});
  session_.SlotChosen(4);
  session_.Focused(MenuPlace::kSwap);
  EXPECT_FALSE(session_.KeyPressed(MenuKey::kDown, false));  // The toolkit's own.
  session_.ButtonPressed(MenuPlace::kSwap);
  ASSERT_EQ(view_.jobs.size(), 1u);
  view_.FinishJob();
  EXPECT_EQ(testing::ReadFile(install_.game() / "pmodel/p4.POS"), "p7.POS");
}

TEST_F(MenuSessionTest, WithoutTheRolesFileNothingIsStartedAndTheReasonLineSaysWhy) {
  const std::string missing =
      "找不到角色列表：" + (install_.program() / "QuillterraData" / "DATAS" / "roles.ini").string();
  session_.ButtonPressed(MenuPlace::kRolesFile);
  EXPECT_TRUE(session_.KeyPressed(MenuKey::kRolesFile, false));
  EXPECT_TRUE(view_.jobs.empty());
  EXPECT_EQ(session_.texts().StopReasonText(), "中断原因：" + missing);
  // Once it is there, the button opens it and the reason goes.
  testing::WriteFile(install_.program() / "QuillterraData/DATAS/roles.ini", "p0=x\n");
  session_.ButtonPressed(MenuPlace::kRolesFile);
  view_.FinishAllJobs();
  EXPECT_EQ(host_.processes.started.size(), 1u);
}

TEST(MenuSessionWhereaboutsTest, ARefusedGameOptionIsSaidUntilAGameFolderIsChosen) {
  FakeInstall install;
  RecordingHost host(install.program().string());
  RecordingNotices notices;
  const std::filesystem::path elsewhere = install.game().parent_path();
  ScopedWorkingDirectory cwd(elsewhere);
  const std::string reason = StartInGameFolder(host, {"--game", elsewhere.string()});
  EXPECT_EQ(reason, "这个文件夹里没有 Meteor.exe：" + elsewhere.string());
  EXPECT_EQ(StartInGameFolder(host, {}), "");
  RecordingView view;
  MenuSession presenter(host, notices, view, view);
  presenter.GameFolderRefused(reason);
  std::vector<WhereaboutsLine> lines = presenter.state().WhereaboutsLines(3);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], (WhereaboutsLine{WhereaboutsLevel::kProblem,
                                       "没有使用 --game 指定的文件夹：" + reason}));
  EXPECT_EQ(lines[1].action, WhereaboutsAction::kChooseGameFolder);
  // Still said after a command has ended; gone once the game's folder is chosen.
  presenter.CommandEnded({});
  EXPECT_EQ(presenter.state().WhereaboutsLines(3)[0].text, lines[0].text);
  view.folders = {install.game().string()};
  presenter.WhereaboutsActionPressed(WhereaboutsAction::kChooseGameFolder);
  EXPECT_EQ(presenter.state().WhereaboutsLines(3)[0].text, "游戏文件夹：" + host.GameFolder());
}

TEST(MenuSessionWhereaboutsTest, AnyFoundGameOpensFromOneLineAndAnotherWhileOneIsOpen) {
  FakeInstall install;
  install.AddRole("p25");
  const std::filesystem::path elsewhere = install.game().parent_path();
  std::vector<std::string> games = {install.game().string()};
  for (const char* name : {"second", "第三"}) {
    std::filesystem::copy(install.game(), elsewhere / name,
                          std::filesystem::copy_options::recursive);
    games.push_back((elsewhere / name).string());
  }
  RecordingHost host(install.program().string());
  RecordingNotices notices;
  ScopedWorkingDirectory cwd(elsewhere);
  RecordingView view;
  MenuSession presenter(host, notices, view, view);
  presenter.StartFindingGames((elsewhere / "settings").string(), OwnHosts, [&] { return games; });
  presenter.Drawn();
  view.FinishAllJobs();
  auto found_line = [&] {
    // Room for every line: the library's own lines would push the found games out of three.
    for (const WhereaboutsLine& line : presenter.state().WhereaboutsLines(10)) {
      if (line.action == WhereaboutsAction::kOpenFoundGame) return line;
    }
    return WhereaboutsLine{};
  };
  EXPECT_EQ(found_line(), (WhereaboutsLine{WhereaboutsLevel::kWarning, "找到的游戏：3 个",
                                           WhereaboutsAction::kOpenFoundGame, "打开…"}));

  // Cancelled: nothing changes; then the third is chosen and opened.
  presenter.WhereaboutsLinePressed(found_line());
  EXPECT_FALSE(presenter.state().whereabouts()->is_game_folder);
  view.found_games_chosen = {games[2]};
  presenter.WhereaboutsLinePressed(found_line());
  view.FinishAllJobs();
  EXPECT_EQ(view.found_games_offered, (std::vector<std::vector<std::string>>{games, games}));
  EXPECT_TRUE(SameToolPath(host.GameFolder(), games[2])) << host.GameFolder();
  EXPECT_EQ(presenter.texts().SlotContentText(0), "原版");

  // With a game open the picker stays beside its line, and the other two are offered.
  const std::vector<WhereaboutsLine> lines = presenter.state().WhereaboutsLines(3);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].action, WhereaboutsAction::kChooseGameFolder);
  EXPECT_EQ(lines[0].action_text, "选择游戏文件夹…");
  EXPECT_EQ(found_line().text, "找到的游戏：2 个");
  view.found_games_chosen = {games[0]};
  presenter.WhereaboutsLinePressed(found_line());
  view.FinishAllJobs();
  EXPECT_EQ(view.found_games_offered.back(), (std::vector<std::string>{games[0], games[1]}));
  EXPECT_TRUE(SameToolPath(host.GameFolder(), games[0])) << host.GameFolder();
  EXPECT_EQ(presenter.texts().SlotContentText(0), "原版");
}

TEST(MenuSessionWhereaboutsTest, StartedInAGameFolderTheOtherGamesAreOfferedAndItStaysOpen) {
  FakeInstall install;
  install.AddRole("p25");
  const std::filesystem::path elsewhere = install.game().parent_path();
  std::vector<std::string> games = {install.game().string()};
  for (const char* name : {"second", "第三"}) {
    std::filesystem::copy(install.game(), elsewhere / name,
                          std::filesystem::copy_options::recursive);
    games.push_back((elsewhere / name).string());
  }
  RecordingHost host(install.program().string());
  RecordingNotices notices;
  ScopedWorkingDirectory cwd(install.game());
  RecordingView view;
  MenuSession presenter(host, notices, view, view);
  const std::string game_folder = host.GameFolder();
  presenter.StartFindingGames((elsewhere / "settings").string(), OwnHosts, [&] { return games; });
  presenter.Drawn();
  view.FinishAllJobs();

  EXPECT_EQ(host.GameFolder(), game_folder);
  EXPECT_EQ(testing::ReadFile(elsewhere / "settings/games.txt"), game_folder + "\r\n");
  const std::vector<WhereaboutsLine> lines = presenter.state().WhereaboutsLines(10);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].text, "游戏文件夹：" + game_folder);
  const auto found = std::find_if(lines.begin(), lines.end(), [](const WhereaboutsLine& line) {
    return line.action == WhereaboutsAction::kOpenFoundGame;
  });
  ASSERT_NE(found, lines.end());
  EXPECT_EQ(found->text, "找到的游戏：2 个");
  view.found_games_chosen = {games[2]};
  presenter.WhereaboutsLinePressed(*found);
  view.FinishAllJobs();
  EXPECT_EQ(view.found_games_offered,
            (std::vector<std::vector<std::string>>{{games[1], games[2]}}));
  EXPECT_TRUE(SameToolPath(host.GameFolder(), games[2])) << host.GameFolder();
}

TEST(MenuSessionWhereaboutsTest, OutsideAGameFolderTheSlotsWaitUntilOneIsChosen) {
  FakeInstall install;
  install.AddRole("p25");
  RecordingHost host(install.program().string());
  RecordingNotices notices;
  const std::filesystem::path elsewhere = install.game().parent_path();
  ScopedWorkingDirectory cwd(elsewhere);
  RecordingView view;
  MenuSession presenter(host, notices, view, view);
  presenter.Drawn();
  EXPECT_TRUE(view.jobs.empty());  // No slots to look at.
  EXPECT_TRUE(view.watched.empty());
  EXPECT_EQ(presenter.texts().SlotContentText(0), "—");
  presenter.FilterEdited("p25");
  EXPECT_FALSE(presenter.state().CanSwap());
  std::vector<WhereaboutsLine> lines = presenter.state().WhereaboutsLines(3);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].action, WhereaboutsAction::kChooseGameFolder);
  EXPECT_EQ(lines[0].action_text, "选择游戏文件夹…");

  // Cancelled; then a folder without the game, refused with its reason; then the game's.
  presenter.WhereaboutsActionPressed(WhereaboutsAction::kChooseGameFolder);
  EXPECT_EQ(presenter.texts().StopReasonText(), "");
  view.folders = {elsewhere.string(), install.game().string()};
  presenter.WhereaboutsActionPressed(WhereaboutsAction::kChooseGameFolder);
  EXPECT_NE(presenter.texts().StopReasonText().find("Meteor.exe"), std::string::npos)
      << presenter.texts().StopReasonText();
  EXPECT_TRUE(view.jobs.empty());
  presenter.WhereaboutsActionPressed(WhereaboutsAction::kChooseGameFolder);
  EXPECT_EQ(presenter.texts().StopReasonText(), "");
  ASSERT_EQ(view.jobs.size(), 1u);
  EXPECT_EQ(view.watched.size(), 4u);
  view.FinishJob();
  EXPECT_EQ(presenter.texts().SlotContentText(0), "原版");
  EXPECT_TRUE(presenter.state().CanSwap());
  lines = presenter.state().WhereaboutsLines(3);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].text, "游戏文件夹：" + host.GameFolder());
  presenter.Drawn();  // Drawn again: no second first look.
  EXPECT_TRUE(view.jobs.empty());
}

TEST_F(MenuSessionTest, ARunningGameIsSaidInTheLinesBeforeALineupAndClosedByACommand) {
  const std::string running = "游戏正在运行：替换、恢复和应用阵容会先关闭游戏";
  view_.lineup_file = (install_.program() / "lineup.txt").string();
  testing::WriteFile(view_.lineup_file, "name 一队\n3 p7\n");
  view_.confirm_lineups = false;
  const auto shows_running = [&] {
    const std::vector<WhereaboutsLine> lines = session_.state().WhereaboutsLines(10);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const WhereaboutsLine& line) { return line.text == running; });
  };
  session_.Drawn();
  view_.FinishJob();
  EXPECT_FALSE(shows_running());
  session_.ApplyLineupPressed();

  // Started while the player was elsewhere: seen when the window is active again.
  host_.processes.game_running = true;
  session_.WindowActivated();
  EXPECT_TRUE(shows_running());
  session_.ApplyLineupPressed();
  ASSERT_EQ(view_.questions.size(), 2u);
  EXPECT_EQ(view_.questions[0].find(running), std::string::npos) << view_.questions[0];
  EXPECT_NE(view_.questions[1].find("\n" + running), std::string::npos) << view_.questions[1];

  // A swap ends it first (the stand-in game ends as the real one would) and says so after; the
  // notice stays the one the player knows.
  ASSERT_TRUE(session_.RunCommand("p25", "3"));
  view_.FinishAllJobs();
  EXPECT_EQ(host_.processes.games_stopped, 1);
  EXPECT_FALSE(shows_running());
  EXPECT_EQ(session_.texts().StopReasonText(), "已关闭正在运行的游戏");
  EXPECT_EQ(notices_.texts, std::vector<std::string>{"更新成功"});
  // The next command finds no game to close: nothing said.
  ASSERT_TRUE(session_.RunCommand("p7", "4"));
  view_.FinishAllJobs();
  EXPECT_EQ(session_.texts().StopReasonText(), "");
  // Ended by the player meanwhile: the line goes when the window is active again.
  host_.processes.game_running = true;
  session_.WindowActivated();
  EXPECT_TRUE(shows_running());
  host_.processes.game_running = false;
  session_.WindowActivated();
  EXPECT_FALSE(shows_running());
}

TEST_F(MenuSessionTest, ALineupAndALaterSwapCarryTheSameLastName) {
  install_.AddRole("x9");  // In the library, not in the name table.
  testing::WriteFile(install_.game() / "mgstringtable.ini", std::string(20, '\n'));
  view_.lineup_file = (install_.program() / "lineup.txt").string();
  testing::WriteFile(view_.lineup_file, "name 一队\n0 p25\n");
  session_.Drawn();
  view_.FinishJob();
  session_.ApplyLineupPressed();
  EXPECT_EQ(view_.questions,
            std::vector<std::string>{"应用阵容“一队”会改变这些号位：\n0 号位：原版 → 阿卡丽"});
  view_.FinishAllJobs();
  ASSERT_TRUE(session_.state().last_result().ok()) << session_.state().last_result().reason;

  ASSERT_TRUE(session_.RunCommand("x9", "0"));
  view_.FinishAllJobs();
  ASSERT_TRUE(session_.state().last_result().ok()) << session_.state().last_result().reason;
  EXPECT_EQ(testing::ReadFile(install_.game() / "pmodel/p0.POS"), "x9.POS");
  // Entry 17 names the lineup's role (GBK), as a swap of p25 before would have left it.
  std::string lines;
  for (int i = 0; i < 16; ++i) lines += "\r\n";
  lines += "16 \xb0\xa2\xbf\xa8\xc0\xf6\r\n\r\n\r\n\r\n";
  EXPECT_EQ(testing::ReadFile(install_.game() / "mgstringtable.ini"), lines);
}

TEST_F(MenuSessionTest, ALineupIsRefusedWithItsReasonOrSavedUnderAFileNameWindowsTakes) {
  const std::filesystem::path settings = install_.game().parent_path() / "settings";
  session_.StartFindingGames(settings.string(), OwnHosts,
                             [] { return std::vector<std::string>{}; });
  session_.Drawn();
  view_.FinishAllJobs();

  view_.lineup_file = (install_.program() / "lineup.txt").string();
  testing::WriteFile(view_.lineup_file, "3 p99\n");
  session_.ApplyLineupPressed();
  EXPECT_EQ(notices_.texts, std::vector<std::string>{"阵容文件第 1 行：未知角色：p99"});
  EXPECT_EQ(session_.texts().StopReasonText(), "中断原因：阵容文件第 1 行：未知角色：p99");
  EXPECT_TRUE(view_.questions.empty());
  EXPECT_TRUE(view_.jobs.empty());

  // The characters a Windows file name cannot hold become "_"; the name itself is kept inside.
  view_.lineup_name = "a/b:c*";
  session_.SaveLineupPressed();
  const std::string saved = testing::ReadFile(settings / "lineups" / "a_b_c_.txt");
  EXPECT_NE(saved.find("name a/b:c*"), std::string::npos) << saved;
  EXPECT_EQ(session_.texts().StopReasonText(), "已保存阵容：a/b:c*");
  EXPECT_EQ(session_.SavedLineups(), std::vector<std::string>{"a_b_c_"});
}

TEST_F(MenuSessionTest, RestoreAllRunsAsACommandAndTheWhereaboutsButtons) {
  session_.RestoreAllPressed();  // Nothing known yet: nothing to restore.
  EXPECT_TRUE(view_.jobs.empty());
  session_.Drawn();
  view_.FinishJob();
  EXPECT_FALSE(session_.state().CanRestoreAll());
  ASSERT_TRUE(session_.RunCommand("p25", "2"));
  view_.FinishAllJobs();
  ASSERT_TRUE(session_.state().CanRestoreAll());
  notices_.texts.clear();

  session_.RestoreAllPressed();
  EXPECT_TRUE(session_.busy());
  EXPECT_FALSE(session_.state().CanRestoreAll());  // Unknown until the look after it.
  session_.RestoreAllPressed();                    // Nothing more while it runs.
  ASSERT_EQ(view_.jobs.size(), 1u);
  view_.FinishJob();
  EXPECT_EQ(notices_.texts.size(), 1u);  // One notice for the whole restore.
  ASSERT_EQ(view_.jobs.size(), 1u);      // And the slots are looked at again.
  view_.FinishJob();
  EXPECT_EQ(session_.texts().SlotContentText(2), "原版");
  EXPECT_FALSE(session_.state().CanRestoreAll());

  session_.WhereaboutsActionPressed(WhereaboutsAction::kRestartElevated);
  EXPECT_EQ(host_.restarts.elevated_restarts, std::vector<std::string>{host_.GameFolder()});
  EXPECT_EQ(view_.closed, 1);
}

TEST_F(MenuSessionTest, ADamagedBackupOffersTheRepairWhichMovesItAsideAndClearsTheLine) {
  install_.AddSlot("p2");
  session_.Drawn();
  view_.FinishJob();
  ASSERT_TRUE(session_.RunCommand("p25", "2"));
  view_.FinishAllJobs();
  testing::WriteFile(install_.game() / "QuillterraBackup/pmodel/p2.amb", "not what was kept");
  auto repair_line = [&]() -> std::optional<WhereaboutsLine> {
    for (const WhereaboutsLine& line : session_.state().WhereaboutsLines(5)) {
      if (line.action == WhereaboutsAction::kRepairBackup) return line;
    }
    return std::nullopt;
  };
  EXPECT_FALSE(repair_line());

  ASSERT_TRUE(session_.RunCommand("hfyb", "2"));
  view_.FinishAllJobs();
  const std::optional<WhereaboutsLine> line = repair_line();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text,
            "备份已损坏：QuillterraBackup\\pmodel\\p2.amb（修复会把损坏的条目移到 "
            "QuillterraBackup\\damaged，不删除任何文件）");
  EXPECT_EQ(line->action_text, "修复备份");

  notices_.texts.clear();
  session_.WhereaboutsLinePressed(*line);
  view_.FinishAllJobs();
  ASSERT_EQ(notices_.texts.size(), 1u);
  EXPECT_EQ(notices_.texts[0].rfind("已把损坏的备份条目移到 QuillterraBackup\\damaged\\", 0), 0u)
      << notices_.texts[0];
  EXPECT_FALSE(repair_line());
  EXPECT_FALSE(std::filesystem::is_empty(install_.game() / "QuillterraBackup/damaged"));
  ASSERT_TRUE(session_.RunCommand("hfyb", "2"));
  view_.FinishAllJobs();
  EXPECT_TRUE(session_.state().last_result().ok()) << session_.state().last_result().reason;
}

TEST_F(MenuSessionTest,
       SlotsAnotherProgramWroteAreOfferedAsTheNewOriginalsAndTheReasonSaysWhatWasKept) {
  install_.AddSlot("p2");
  install_.AddSlot("p4");
  session_.Drawn();
  view_.FinishJob();
  ASSERT_TRUE(session_.RunCommand("p25", "2"));
  view_.FinishAllJobs();
  ASSERT_TRUE(session_.RunCommand("p7", "4"));
  view_.FinishAllJobs();
  auto adopt_line = [&]() -> std::optional<WhereaboutsLine> {
    for (const WhereaboutsLine& line : session_.state().WhereaboutsLines(5)) {
      if (line.action == WhereaboutsAction::kAdoptUnknownSlots) return line;
    }
    return std::nullopt;
  };
  EXPECT_FALSE(adopt_line());
  // Another program writes into slots 2 and 4; the watch starts a look.
  testing::WriteFile(install_.game() / "pmodel/p2.amb", "another program's p2.amb");
  testing::WriteFile(install_.game() / "pmodel/p4.skc", "another program's p4.skc");
  session_.FolderChanged();
  view_.FinishAllJobs();
  const std::optional<WhereaboutsLine> line = adopt_line();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, "这些号位存有其他程序写入的文件（未知）：2、4");
  EXPECT_EQ(line->action_text, "以当前文件为原版");
  // An update of the game besides: the line says so.
  testing::WriteFile(install_.game() / "Meteor.exe", "version 2");
  session_.FolderChanged();
  view_.FinishAllJobs();
  ASSERT_TRUE(adopt_line());
  EXPECT_EQ(adopt_line()->text, "游戏已更新：保存的原版可能来自旧版本（2 个号位未知）");

  notices_.texts.clear();
  session_.WhereaboutsLinePressed(*adopt_line());
  view_.FinishAllJobs();
  EXPECT_EQ(notices_.texts, std::vector<std::string>{"更新成功"});
  EXPECT_FALSE(adopt_line());
  EXPECT_EQ(session_.texts().SlotContentText(2), "原版");
  EXPECT_EQ(session_.texts().SlotContentText(4), "原版");
  // The copies kept before the first swaps went to replaced\, as the reason line says.
  EXPECT_EQ(session_.texts().StopReasonText().rfind(
                "已把 12 个其他程序写入的文件保存到 QuillterraBackup\\replaced\\", 0),
            0u)
      << session_.texts().StopReasonText();
  EXPECT_EQ(testing::ReadFile(install_.game() / "QuillterraBackup/pmodel/p2.amb"),
            "another program's p2.amb");
}

TEST_F(MenuSessionTest, ALineupsFileIsNamedAfterItWithWhatAFileNameCannotHoldReplaced) {
  const std::filesystem::path settings = install_.game().parent_path() / "settings";
  session_.StartFindingGames(settings.string(), OwnHosts,
                             [] { return std::vector<std::string>{}; });
  session_.Drawn();
  view_.FinishAllJobs();
  const struct {
    std::string name;
    std::string file;  // Without its ending, ".txt".
  } kCases[] = {
      {"我的阵容", "我的阵容"},
      {"a/b\\c", "a_b_c"},
      {"../up", ".._up"},  // Never out of the lineups folder.
      {"a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
      {"tab\there\x01", "tab_here_"},
  };
  view_.confirm_lineups = false;
  for (const auto& c : kCases) {
    view_.lineup_names = {c.name};
    session_.SaveLineupPressed();
    const std::vector<std::string> saved = session_.SavedLineups();
    EXPECT_EQ(std::count(saved.begin(), saved.end(), c.file), 1) << c.name;
    // Chosen by its name, the same file is read back, its name inside it as given.
    view_.lineups_chosen = {c.name};
    view_.questions.clear();
    session_.ApplyLineupPressed();
    ASSERT_EQ(view_.questions.size(), 1u) << c.name;
    EXPECT_NE(view_.questions[0].find("“" + c.name + "”"), std::string::npos) << view_.questions[0];
  }
  EXPECT_TRUE(notices_.texts.empty()) << notices_.texts.front();
  EXPECT_EQ(session_.SavedLineups().size(), std::size(kCases));
}

}  // namespace
}  // namespace orvanta
