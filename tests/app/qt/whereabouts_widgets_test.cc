// The window where the tool stands: outside a game folder, without its library or part of it, in
// a game folder the user may not write, and the button that puts every slot back. Real files in
// temporary folders; only the folder picker is stood in for.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "app/demo/demo_data.h"
#include "app/qt/form1.h"
#include "app/qt/menu_dialog_boxes.h"
#include "app/qt/role_menu.h"
#include "app/qt/role_menu_control.h"
#include "game_folder/whereabouts.h"
#include "host/host_services.h"
#include "tests/app/dialog_answers.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

using testing::ReadFile;
using testing::SnapshotFolder;

// The window over a program folder and a working directory, as main makes it.
class WhereaboutsWindow {
 public:
  // `arguments` as the program's, "--game DIR" taken as main takes it. The dialogs are answered
  // by answers() unless others are given.
  WhereaboutsWindow(const fs::path& program, const fs::path& working_directory,
                    const std::vector<std::string>& arguments = {}, MenuDialogs* dialogs = nullptr)
      : working_directory_(working_directory),
        host_(program.string()),
        refused_(StartInGameFolder(host_, arguments)),
        form_(host_, notices_, dialogs != nullptr ? *dialogs : answers_) {
    menu().session().GameFolderRefused(refused_);
    form_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form_));
  }

  testing::RecordingHost& host() { return host_; }
  testing::RecordingNotices& notices() { return notices_; }
  RoleMenu& menu() { return *form_.shockwave_flash1()->menu(); }
  testing::DialogAnswers& answers() { return answers_; }
  QWidget* form() { return &form_; }

  // As main starts the session: the settings folder read and written through hosts of its own.
  void StartFindingGames(const fs::path& settings, MenuSession::GameFinder find) {
    menu().session().StartFindingGames(
        settings.string(), [] { return CreatePlatformHost(std::string()); }, std::move(find));
  }

  template <typename T>
  T* Find(const char* name) {
    T* widget = form_.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  // The lines about where the tool stands, as shown.
  QStringList Lines() {
    QStringList lines;
    for (QLabel* line : form_.findChildren<QLabel*>(QStringLiteral("standingLine"))) {
      if (line->isVisibleTo(&form_)) lines << line->text();
    }
    return lines;
  }

  // Clicks the button of a line about where the tool stands.
  void Press(const QString& action) {
    for (QPushButton* button : form_.findChildren<QPushButton*>(QStringLiteral("standingAction"))) {
      if (button->isVisibleTo(&form_) && button->text() == action) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
      }
    }
    ADD_FAILURE() << "no button " << action.toStdString()
                  << " among: " << Lines().join(QLatin1Char('\n')).toStdString();
  }

  // Clicks the button of the line that says the text.
  void PressLine(const QString& text) {
    for (QLabel* line : form_.findChildren<QLabel*>(QStringLiteral("standingLine"))) {
      if (!line->isVisibleTo(&form_) || line->text() != text) continue;
      if (auto* button =
              line->parentWidget()->findChild<QPushButton*>(QStringLiteral("standingAction"))) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
      }
    }
    ADD_FAILURE() << "no line " << text.toStdString()
                  << " among: " << Lines().join(QLatin1Char('\n')).toStdString();
  }

  // Waits until the lines about where the tool stands say the text.
  bool LinesShow(const QString& text) {
    return QTest::qWaitFor([&] { return Lines().contains(text); }, 10000);
  }

  QString Chip(int slot) { return Find<QListWidget>("slotList")->item(slot)->text(); }

  // Chooses the role by its key and the slot, presses the swap button and waits until the swap,
  // run off the window's thread, has ended.
  void Swap(const char* key, int slot) {
    Choose(key);
    Find<QListWidget>("slotList")->setCurrentRow(slot);
    QTest::mouseClick(Find<QPushButton>("swapButton"), Qt::LeftButton);
    EXPECT_TRUE(CommandEnded());
  }

  // Waits until the command the window runs off its thread has ended.
  bool CommandEnded() {
    return QTest::qWaitFor([this] { return !menu().session().busy(); }, 30000);
  }

  void Choose(const char* key) { Find<QLineEdit>("roleFilter")->setText(QString::fromLatin1(key)); }

  bool SwapEnabled() { return Find<QPushButton>("swapButton")->isEnabled(); }

  // Waits until the chip of the slot says the text.
  bool ChipBecomes(int slot, const QString& text) {
    return QTest::qWaitFor([&] { return Chip(slot) == text; }, 10000);
  }

 private:
  testing::ScopedWorkingDirectory working_directory_;
  testing::RecordingHost host_;
  testing::RecordingNotices notices_;
  testing::DialogAnswers answers_;
  std::string refused_;
  Form1 form_;
};

// A program folder with the demo library and a demo game folder, each in a temporary folder.
class WhereaboutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program_folder_.isValid() && game_folder_.isValid() && elsewhere_.isValid());
    WriteDemoDataRoot(program());
    WriteDemoGameFolder(game());
  }

  fs::path program() const { return program_folder_.path().toStdString(); }
  fs::path game() const { return game_folder_.path().toStdString(); }
  fs::path elsewhere() const { return elsewhere_.path().toStdString(); }

  QTemporaryDir program_folder_;
  QTemporaryDir game_folder_;
  QTemporaryDir elsewhere_;
};

TEST_F(WhereaboutsTest, OutsideAGameFolderNothingIsShownAsTheGamesUntilOneIsChosen) {
  WhereaboutsWindow window(program(), elsewhere());
  std::optional<std::string> answer;
  window.answers().game_folder = [&] { return answer; };

  // No game: no slot is said to hold the game's own files, and nothing can be swapped.
  EXPECT_EQ(window.Chip(3), QStringLiteral("3 · —"));
  window.Choose("p7");
  EXPECT_FALSE(window.SwapEnabled());
  EXPECT_FALSE(window.Find<QPushButton>("restoreAllButton")->isEnabled());
  ASSERT_FALSE(window.Lines().isEmpty());
  EXPECT_EQ(
      window.Lines().first(),
      QString::fromStdString("这里不是游戏文件夹（没有 Meteor.exe）：" + elsewhere().string()));

  // A cancelled picker and a folder without the game leave the tool where it is.
  window.Press(QStringLiteral("选择游戏文件夹…"));
  answer = program().string();
  window.Press(QStringLiteral("选择游戏文件夹…"));
  EXPECT_EQ(window.Chip(3), QStringLiteral("3 · —"));
  EXPECT_FALSE(window.SwapEnabled());
  EXPECT_EQ(window.Find<QLabel>("reasonLine")->text(),
            QString::fromStdString("中断原因：这个文件夹里没有 Meteor.exe：" + program().string()));

  // The game's folder: its slots are looked at and a swap goes there.
  answer = game().string();
  window.Press(QStringLiteral("选择游戏文件夹…"));
  ASSERT_TRUE(window.ChipBecomes(3, QStringLiteral("3 · 原版")));
  EXPECT_EQ(window.Lines().first(), QString::fromStdString("游戏文件夹：" + game().string()));
  window.Swap("p7", 3);
  EXPECT_EQ(window.notices().texts, std::vector<std::string>{"更新成功"});
  EXPECT_EQ(ReadFile(game() / "pmodel/p3.POS"),
            ReadFile(program() / "QuillterraData/ROLES/pmodels/p7.POS"));
  EXPECT_TRUE(fs::is_empty(elsewhere()));
}

TEST_F(WhereaboutsTest, FoundGamesAreOfferedAndTheOnlyOneIsOpenedAndEachIsRemembered) {
  QTemporaryDir second_game_folder;
  QTemporaryDir settings_folder;
  ASSERT_TRUE(second_game_folder.isValid() && settings_folder.isValid());
  const fs::path second = second_game_folder.path().toStdString();
  WriteDemoGameFolder(second);
  const fs::path settings = fs::path(settings_folder.path().toStdString()) / "orvanta";
  const auto Found = [](std::vector<std::string> folders) { return [folders] { return folders; }; };

  {
    // Two found, none remembered: both offered, and a click opens the one clicked.
    WhereaboutsWindow window(program(), elsewhere());
    window.StartFindingGames(settings, Found({game().string(), second.string()}));
    const QString second_line = QString::fromStdString("找到的游戏：" + second.string());
    ASSERT_TRUE(window.LinesShow(second_line)) << window.Lines().join('\n').toStdString();
    EXPECT_TRUE(window.Lines().contains(QString::fromStdString("找到的游戏：" + game().string())));
    EXPECT_EQ(window.Chip(3), QStringLiteral("3 · —"));
    window.PressLine(second_line);
    ASSERT_TRUE(window.ChipBecomes(3, QStringLiteral("3 · 原版")));
    EXPECT_EQ(window.Lines().first(), QString::fromStdString("游戏文件夹：" + second.string()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(settings / "games.txt"); }, 10000));
    EXPECT_EQ(ReadFile(settings / "games.txt"), second.string() + "\r\n");
  }
  {
    // The folder used last comes before the games found, and is opened straight away.
    WhereaboutsWindow window(program(), elsewhere());
    window.StartFindingGames(settings, Found({game().string(), second.string()}));
    ASSERT_TRUE(window.LinesShow(QString::fromStdString("已打开找到的游戏：" + second.string())))
        << window.Lines().join('\n').toStdString();
    EXPECT_TRUE(window.ChipBecomes(3, QStringLiteral("3 · 原版")));
  }
  {
    // Only one found: opened straight away, and remembered.
    fs::remove(settings / "games.txt");
    WhereaboutsWindow window(program(), elsewhere());
    window.StartFindingGames(settings, Found({game().string()}));
    ASSERT_TRUE(window.LinesShow(QString::fromStdString("已打开找到的游戏：" + game().string())))
        << window.Lines().join('\n').toStdString();
    EXPECT_TRUE(window.ChipBecomes(3, QStringLiteral("3 · 原版")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(settings / "games.txt"); }, 10000));
    EXPECT_EQ(ReadFile(settings / "games.txt"), game().string() + "\r\n");
  }
}

TEST_F(WhereaboutsTest, ALineupShowsWhatItChangesAndOnlyApplyChangesTheFolder) {
  QTemporaryDir settings_folder;
  ASSERT_TRUE(settings_folder.isValid());
  const fs::path settings = settings_folder.path().toStdString();
  const fs::path lineup_file = elsewhere() / "shared.txt";
  WhereaboutsWindow window(program(), game());
  window.StartFindingGames(settings, [] { return std::vector<std::string>{}; });
  ASSERT_TRUE(window.ChipBecomes(3, QStringLiteral("3 · 原版")));

  std::vector<std::string> offered;
  std::string shown_question;
  bool apply = false;
  std::optional<std::string> choice = "从文件…";
  testing::DialogAnswers& answers = window.answers();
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
  auto* apply_button = window.Find<QPushButton>("applyLineupButton");

  // A malformed file is refused with the line that is wrong; nothing is previewed.
  testing::WriteFile(lineup_file, "3 p99\n");
  QTest::mouseClick(apply_button, Qt::LeftButton);
  EXPECT_EQ(window.notices().texts, std::vector<std::string>{"阵容文件第 1 行：未知角色：p99"});
  EXPECT_TRUE(shown_question.empty());
  // A file larger than a lineup can be is refused before any of it is read.
  fs::resize_file(lineup_file, 3ull << 30);
  QTest::mouseClick(apply_button, Qt::LeftButton);
  EXPECT_EQ(window.notices().texts.back(), "阵容文件太大：" + lineup_file.string());
  EXPECT_TRUE(shown_question.empty());

  // 取消: the preview named the changed slot only, and nothing changed.
  testing::WriteFile(lineup_file, "name 分享\n0 原版\n3 p25\n");
  const auto before = SnapshotFolder(game());
  QTest::mouseClick(apply_button, Qt::LeftButton);
  EXPECT_EQ(shown_question, "应用阵容“分享”会改变这些号位：\n3 号位：原版 → 阿卡丽");
  EXPECT_FALSE(window.menu().session().busy());
  EXPECT_EQ(SnapshotFolder(game()), before);

  // 应用: the lineup runs as a command, and the slot shows its new role.
  apply = true;
  QTest::mouseClick(apply_button, Qt::LeftButton);
  ASSERT_TRUE(window.CommandEnded());
  EXPECT_EQ(window.notices().texts.back(), "更新成功");
  EXPECT_EQ(ReadFile(game() / "pmodel/p3.POS"),
            ReadFile(program() / "QuillterraData/ROLES/pmodels/p25.POS"));
  EXPECT_TRUE(window.ChipBecomes(3, QStringLiteral("3 · 阿卡丽")));

  // Saved by name in the settings folder, then offered by that name.
  QTest::mouseClick(window.Find<QPushButton>("saveLineupButton"), Qt::LeftButton);
  const std::string saved = ReadFile(settings / "lineups" / "我的阵容.txt");
  EXPECT_NE(saved.find("name 我的阵容\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("3 p25\r\n"), std::string::npos) << saved;
  choice.reset();
  QTest::mouseClick(apply_button, Qt::LeftButton);
  EXPECT_EQ(offered, std::vector<std::string>{"我的阵容"});
}

// The menu's pale texts are drawn for its dark backdrop: the dialogs it opens keep the
// platform's own colours, readable on their light one.
TEST_F(WhereaboutsTest, TheLineupDialogsKeepThePlatformsColours) {
  QTemporaryDir settings_folder;
  ASSERT_TRUE(settings_folder.isValid());
  const fs::path lineup_file = elsewhere() / "shared.txt";
  testing::WriteFile(lineup_file, "name 分享\n3 p25\n");
  // The file is chosen by stand-ins; the question and the name are the real dialogs.
  class FileChosen : public MenuDialogBoxes {
   public:
    explicit FileChosen(std::string file) : file_(std::move(file)) {}
    std::optional<std::string> ChooseLineup(const std::vector<std::string>&) override {
      return "从文件…";
    }
    std::optional<std::string> PickLineupFile() override { return file_; }

   private:
    std::string file_;
  } dialogs(lineup_file.string());
  WhereaboutsWindow window(program(), game(), {}, &dialogs);
  dialogs.set_dialog_parent(window.form());
  window.StartFindingGames(settings_folder.path().toStdString(),
                           [] { return std::vector<std::string>{}; });
  ASSERT_TRUE(window.ChipBecomes(3, QStringLiteral("3 · 原版")));
  const QColor menu_text(0xe9, 0xe2, 0xff);
  for (const char* button : {"applyLineupButton", "saveLineupButton"}) {
    QStringList pale;
    bool shown = false;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (dialog == nullptr) return;
      shown = true;
      for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->palette().color(label->foregroundRole()) == menu_text) pale << label->text();
      }
      dialog->close();
    });
    QTest::mouseClick(window.Find<QPushButton>(button), Qt::LeftButton);
    EXPECT_TRUE(shown) << button;
    EXPECT_TRUE(pale.isEmpty()) << button << ": " << pale.join('\n').toStdString();
  }
}

TEST_F(WhereaboutsTest, WithoutItsLibraryTheWindowSaysWhereItLookedAndSwapsNothing) {
  QTemporaryDir bare_program;
  const fs::path looked_at = fs::path(bare_program.path().toStdString()) / "QuillterraData";
  WhereaboutsWindow window(bare_program.path().toStdString(), game());

  EXPECT_TRUE(window.Lines().contains(
      QString::fromStdString("找不到角色库 QuillterraData，找过：" + looked_at.string())))
      << window.Lines().join(QLatin1Char('\n')).toStdString();
  window.Choose("p7");
  EXPECT_FALSE(window.SwapEnabled());
  EXPECT_EQ(window.Find<QListWidget>("roleGrid")->currentItem()->toolTip(),
            QStringLiteral("萧安（p7）：角色库缺少它的模型文件，不能替换"));
}

TEST_F(WhereaboutsTest, ARefusedGameOptionIsSaidInTheLineAboutTheGameFolder) {
  const fs::path not_a_folder = elsewhere() / "no-such-folder";
  const struct {
    std::vector<std::string> arguments;
    std::string reason;
  } kCases[] = {
      {{"--game", program().string()}, "这个文件夹里没有 Meteor.exe：" + program().string()},
      {{"--game=" + not_a_folder.string()},
       "这个文件夹里没有 Meteor.exe：" + not_a_folder.string()},
  };
  for (const auto& c : kCases) {
    WhereaboutsWindow window(program(), elsewhere(), c.arguments);
    const QStringList lines = window.Lines();
    ASSERT_GE(lines.size(), 2) << c.reason;
    EXPECT_EQ(lines[0], QString::fromStdString("没有使用 --game 指定的文件夹：" + c.reason));
    EXPECT_EQ(lines[1], QString::fromStdString("这里不是游戏文件夹（没有 Meteor.exe）：" +
                                               elsewhere().string()));
    EXPECT_EQ(window.Chip(3), QStringLiteral("3 · —"));
  }
  // Taken: the game folder's line, and nothing about the option.
  WhereaboutsWindow window(program(), elsewhere(), {"--game", game().string()});
  EXPECT_EQ(window.Lines().first(), QString::fromStdString("游戏文件夹：" + game().string()));
}

TEST_F(WhereaboutsTest, TheChipsAreThoseOfTheFolderChosen) {
  // Slots p0 to p18 and p20: as many as the demo's twenty, one of them another.
  for (const char* ending : {".POS", ".skc", ".amb", ".bnc", "_300.skc", "_800.skc"}) {
    fs::rename(game() / "pmodel" / (std::string("p19") + ending),
               game() / "pmodel" / (std::string("p20") + ending));
  }
  WhereaboutsWindow window(program(), elsewhere());
  window.answers().game_folder = [&] { return std::optional<std::string>(game().string()); };
  EXPECT_EQ(window.Chip(19), QStringLiteral("19 · —"));
  window.Press(QStringLiteral("选择游戏文件夹…"));
  ASSERT_TRUE(window.ChipBecomes(19, QStringLiteral("20 · 原版"))) << window.Chip(19).toStdString();
  // Nothing the chip is drawn from still says 19.
  const QListWidgetItem* chip = window.Find<QListWidget>("slotList")->item(19);
  for (int role = Qt::UserRole; role < Qt::UserRole + 8; ++role) {
    EXPECT_NE(chip->data(role).toString(), QStringLiteral("19")) << role;
  }
  window.Find<QListWidget>("slotList")->setCurrentRow(19);
  EXPECT_EQ(window.Find<QPushButton>("swapButton")->text(), QStringLiteral("替换到 20 号位"));
  window.Swap("p7", 19);
  EXPECT_EQ(ReadFile(game() / "pmodel/p20.POS"),
            ReadFile(program() / "QuillterraData/ROLES/pmodels/p7.POS"));
}

TEST_F(WhereaboutsTest, WithoutTheRolesFileTheReasonLineSaysWhyAndNothingStarts) {
  const fs::path roles_file = program() / "QuillterraData" / "DATAS" / "roles.ini";
  fs::remove(roles_file);
  WhereaboutsWindow window(program(), game());
  QTest::mouseClick(window.Find<QPushButton>("rolesFileButton"), Qt::LeftButton);
  EXPECT_TRUE(window.host().processes.started.empty());
  EXPECT_TRUE(window.notices().texts.empty());
  EXPECT_EQ(window.Find<QLabel>("reasonLine")->text(),
            QString::fromStdString("中断原因：找不到角色列表：" + roles_file.string()));
  EXPECT_FALSE(fs::exists(roles_file));
}

TEST_F(WhereaboutsTest, WithoutALibrarySwappedSlotsSayTheyCannotBeNamed) {
  {
    WhereaboutsWindow window(program(), game());
    window.Swap("p7", 3);
    ASSERT_TRUE(window.ChipBecomes(3, QStringLiteral("3 · 萧安")));
  }
  // The library gone: slot 3 is no longer 未知, the others still the game's own.
  QTemporaryDir bare_program;
  WhereaboutsWindow window(bare_program.path().toStdString(), game());
  ASSERT_TRUE(window.ChipBecomes(3, QStringLiteral("3 · 未识别")));
  EXPECT_EQ(window.Chip(4), QStringLiteral("4 · 原版"));
  window.Find<QListWidget>("slotList")->setCurrentRow(3);
  EXPECT_EQ(window.Find<QLabel>("slotContent")->text(),
            QStringLiteral("3 号位现在是：未识别（没有角色库）"));
}

TEST_F(WhereaboutsTest, WhatTheLibraryLacksIsSaidBeforeASwap) {
  fs::remove(program() / "QuillterraData/ROLES/pmodels/p25.amb");
  WhereaboutsWindow window(program(), game());

  EXPECT_TRUE(
      window.Lines().contains(QStringLiteral("角色库缺少 1 名角色的模型文件：阿卡丽（p25）")))
      << window.Lines().join(QLatin1Char('\n')).toStdString();
  window.Choose("p25");
  EXPECT_FALSE(window.SwapEnabled());
  window.Choose("p7");
  EXPECT_TRUE(window.SwapEnabled());

  // A role without a portrait takes slot 0's away: said in the preview, for slot 0 only.
  auto* warning = window.Find<QLabel>("swapWarning");
  window.Choose("p20");
  window.Find<QListWidget>("slotList")->setCurrentRow(0);
  EXPECT_TRUE(warning->isVisibleTo(window.Find<QWidget>("roleMenu")));
  EXPECT_EQ(warning->text(), QStringLiteral("0 号位的头像 image\\P001.JPG 将被删除：%1 没有头像")
                                 .arg(window.Find<QLabel>("roleName")->text()));
  window.Find<QListWidget>("slotList")->setCurrentRow(3);
  EXPECT_FALSE(warning->isVisibleTo(window.Find<QWidget>("roleMenu")));
}

TEST_F(WhereaboutsTest, RestoreAllPutsBackEverySlotAndIsOnlyOfferedWhenOneIsSwapped) {
  const auto as_made = SnapshotFolder(game());
  WhereaboutsWindow window(program(), game());
  auto* restore_all = window.Find<QPushButton>("restoreAllButton");
  ASSERT_TRUE(window.ChipBecomes(3, QStringLiteral("3 · 原版")));
  EXPECT_FALSE(restore_all->isEnabled());

  window.Swap("p7", 3);
  window.Swap("p8", 0);
  ASSERT_TRUE(window.ChipBecomes(3, QStringLiteral("3 · 萧安")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return restore_all->isEnabled(); }, 10000));

  QTest::mouseClick(restore_all, Qt::LeftButton);
  ASSERT_TRUE(window.CommandEnded());
  EXPECT_EQ(window.notices().texts, (std::vector<std::string>{"更新成功", "更新成功", "更新成功"}));
  ASSERT_TRUE(window.ChipBecomes(3, QStringLiteral("3 · 原版")));
  EXPECT_FALSE(restore_all->isEnabled());
  EXPECT_EQ(SnapshotFolder(game(), "QuillterraBackup"), as_made);
}

// The window run by a user who may not write the game folder, which belongs to root: run as
// `nobody` through runuser by the test itself, which hands over the folder in
// ORVANTA_ROOTS_GAME_FOLDER.
TEST(WhereaboutsAsAnotherUserTest, AGameFolderTheUserMayNotWriteIsSaidAndNothingIsTouched) {
  const char* roots_game = std::getenv("ORVANTA_ROOTS_GAME_FOLDER");
  if (roots_game != nullptr) {
    QTemporaryDir program_folder;
    ASSERT_TRUE(program_folder.isValid());
    WriteDemoDataRoot(program_folder.path().toStdString());
    WhereaboutsWindow window(program_folder.path().toStdString(), roots_game);
    ASSERT_TRUE(window.ChipBecomes(3, QStringLiteral("3 · 原版")));
    EXPECT_TRUE(window.Lines().filter(QStringLiteral("没有写入权限：")).size() > 0)
        << window.Lines().join(QLatin1Char('\n')).toStdString();

    // No swap is offered into folders the user may not write: the line above says why.
    window.Swap("p7", 3);
    EXPECT_FALSE(window.SwapEnabled());
    EXPECT_EQ(window.notices().texts, std::vector<std::string>{});
    return;
  }
  if (geteuid() != 0 || std::system("command -v runuser >/dev/null") != 0) {
    GTEST_SKIP() << "needs root and runuser to run the window as another user";
  }
  // Root's game folder and a copy of this program that nobody may read and run.
  QTemporaryDir game_folder;
  QTemporaryDir copy_folder;
  ASSERT_TRUE(game_folder.isValid() && copy_folder.isValid());
  const fs::path game = game_folder.path().toStdString();
  WriteDemoGameFolder(game);
  const auto as_made = SnapshotFolder(game);
  const fs::path copy = fs::path(copy_folder.path().toStdString()) / "window_tests";
  fs::copy_file(QCoreApplication::applicationFilePath().toStdString(), copy);
  for (const fs::path& folder : {game, copy.parent_path()}) {
    fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  }
  const std::string test_name =
      std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) + "." +
      ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const fs::path output = copy.parent_path() / "output";
  const std::string command =
      "cd / && runuser -u nobody -- env QT_QPA_PLATFORM=offscreen "
      "ORVANTA_ROOTS_GAME_FOLDER='" +
      game.string() + "' '" + copy.string() + "' --gtest_filter=" + test_name + " >'" +
      output.string() + "' 2>&1";

  const int status = std::system(command.c_str());

  EXPECT_EQ(status, 0) << "the window as nobody:\n" << ReadFile(output);
  EXPECT_EQ(ReadFile(output).find("[  SKIPPED ]"), std::string::npos) << ReadFile(output);
  EXPECT_EQ(SnapshotFolder(game), as_made);
}

}  // namespace
}  // namespace orvanta
