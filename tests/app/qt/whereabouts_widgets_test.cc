// The window where the tool stands, as only this toolkit can show it: the lineup dialogs' colours,
// and a game folder the user may not write. Real files in temporary folders. (What both windows
// show there is in tests/app/window_scenarios.h.)

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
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

  testing::RecordingNotices& notices() { return notices_; }
  RoleMenu& menu() { return *form_.shockwave_flash1()->menu(); }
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
    EXPECT_FALSE(window.Find<QPushButton>("swapButton")->isEnabled());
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
