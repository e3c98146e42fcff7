/*
 * Tests the role menu in a ShockwaveFlash player and in Form1, with real temporary folders. The
 * swap and utility paths, driven by keyboard, mouse and mnemonics, end in the player's FSCommand
 * signal, which a QSignalSpy records. Other tests cover the slot list read from the game's model
 * files, the tiles' portraits, the filter rule, and a full demo swap whose copied files and
 * rewritten string table are compared byte for byte. RoleMenuTest enters the game folder before
 * making the host. Tests that need slot files write them before calling ShowPlayer, which builds
 * the player and its spy.
 */
#include "app/role_menu.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/demo_data.h"
#include "app/form1.h"
#include "app/shockwave_flash.h"
#include "host/host_services_posix.h"
#include "tests/app/window_test_support.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

using Commands = std::vector<std::pair<QString, QString>>;

// Keeps each emission's first two arguments, the command and its argument, as a pair, in the order
// they were emitted.
Commands Recorded(const QSignalSpy& spy) {
  Commands commands;
  for (const QList<QVariant>& arguments : spy) {
    commands.emplace_back(arguments.at(0).toString(), arguments.at(1).toString());
  }
  return commands;
}

// Opening for writing creates an empty file. The ASSERT ends only this helper, so a failure here
// still lets the calling test go on.
void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// A shown player over a demo data root, in a game folder holding only the given slot files.
class RoleMenuTest : public ::testing::Test {
 protected:
  // The working directory must be the game folder before the host is made and before ShowPlayer
  // builds the player.
  void SetUp() override {
    ASSERT_TRUE(program_folder_.isValid() && game_folder_.isValid());
    WriteDemoDataRoot(program_folder_.path().toStdString());
    working_directory_ = std::make_unique<ScopedWorkingDirectory>(game_folder_.path());
    host_ = std::make_unique<testing::RecordingHost>(program_folder_.path().toStdString());
  }

  // The window must be active before the keyboard tests can rely on focus. The spy is made only
  // after the show, so nothing emitted while the player is being built is recorded.
  void ShowPlayer() {
    player_ = std::make_unique<ShockwaveFlash>(*host_);
    player_->resize(753, 551);
    player_->show();
    player_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(player_.get()));
    spy_ = std::make_unique<QSignalSpy>(player_.get(), &ShockwaveFlash::FSCommand);
  }

  // Uses EXPECT, not ASSERT, so a missing widget is named in the failure and the test goes on with
  // a null pointer.
  template <typename T>
  T* Find(const char* name) {
    T* widget = player_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  // Members are destroyed in reverse order. The spy goes before the player it watches, and the
  // working directory is left before the game folder is removed.
  QTemporaryDir program_folder_;
  QTemporaryDir game_folder_;
  std::unique_ptr<ScopedWorkingDirectory> working_directory_;
  std::unique_ptr<testing::RecordingHost> host_;
  std::unique_ptr<ShockwaveFlash> player_;
  std::unique_ptr<QSignalSpy> spy_;
};

TEST_F(RoleMenuTest, KeyboardAloneSwapsTheRoleFoundByItsKeyIntoSlotZero) {
  ShowPlayer();
  auto* filter = Find<QLineEdit>("roleFilter");
  auto* slot_list = Find<QListWidget>("slotList");
  // Row 5 is chosen first, so the expected slot "0" can only come from the Home press below.
  slot_list->setCurrentRow(5);  // The user had looked at another slot first.
  filter->setFocus();
  QTest::keyClicks(filter, QStringLiteral("p25"));
  QTest::keyClick(filter, Qt::Key_Return);  // On to the tiles, the match chosen.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // On to the slot_list.
  ASSERT_EQ(QApplication::focusWidget(), slot_list);
  // Home moves the list from row 5 to row 0, and the recorded command then names slot 0.
  QTest::keyClick(slot_list, Qt::Key_Home);
  QTest::keyClick(slot_list, Qt::Key_Return);  // On to the swap button.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

  EXPECT_EQ(Recorded(*spy_), (Commands{{QStringLiteral("p25"), QStringLiteral("0")}}));
}

TEST_F(RoleMenuTest, MouseSwapsTheRoleFoundByItsName) {
  ShowPlayer();
  auto* grid = Find<QListWidget>("roleGrid");
  auto* slot_list = Find<QListWidget>("slotList");
  // Chinese text arrives from the input method, not as key presses.
  QInputMethodEvent typed;
  // Typing "阿卡" leaves 阿卡丽 among the tiles. That role's key is p25, so the command expected below
  // is ("p25", "0").
  typed.setCommitString(QStringLiteral("阿卡"));
  QApplication::sendEvent(Find<QLineEdit>("roleFilter"), &typed);
  QListWidgetItem* tile = grid->findItems(QStringLiteral("阿卡丽"), Qt::MatchExactly).value(0);
  ASSERT_NE(tile, nullptr);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(tile).center());
  // Row 3 is set in code and then replaced by the click on item 0, so the command names the
  // clicked row.
  slot_list->setCurrentRow(3);
  QTest::mouseClick(slot_list->viewport(), Qt::LeftButton, {},
                    slot_list->visualItemRect(slot_list->item(0)).center());
  QTest::mouseClick(Find<QPushButton>("swapButton"), Qt::LeftButton);

  EXPECT_EQ(Recorded(*spy_), (Commands{{QStringLiteral("p25"), QStringLiteral("0")}}));
}

TEST_F(RoleMenuTest, NothingIsSentWhileTheFilterFindsNoRole) {
  ShowPlayer();
  QTest::keyClicks(Find<QLineEdit>("roleFilter"), QStringLiteral("no such role"));
  auto* swap = Find<QPushButton>("swapButton");
  EXPECT_FALSE(swap->isEnabled());
  // Ctrl+Return goes straight to the disabled button and must still send nothing.
  QTest::keyClick(swap, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(spy_->isEmpty());
}

TEST_F(RoleMenuTest, UtilityButtonsSendTheirCommandsByClickAndByMnemonic) {
  ShowPlayer();
  QTest::mouseClick(Find<QPushButton>("rolesFileButton"), Qt::LeftButton);
  QTest::mouseClick(Find<QPushButton>("startGameButton"), Qt::LeftButton);
  // Mnemonics go through the window, as a real key press does.
  QTest::keyClick(player_->windowHandle(), Qt::Key_G, Qt::AltModifier);
  QTest::keyClick(player_->windowHandle(), Qt::Key_L, Qt::AltModifier);
  // A mnemonic presses its button with a short animation; wait for both clicks to land.
  ASSERT_TRUE(QTest::qWaitFor([this] { return spy_->count() >= 4; }, 10000));

  // The two clicks and the two mnemonics make four commands in this order. This shows that
  // rolesFileButton and Alt+L send "bzwj", and that startGameButton and Alt+G send "qdyx".
  EXPECT_EQ(Recorded(*spy_), (Commands{{QStringLiteral("bzwj"), QString()},
                                       {QStringLiteral("qdyx"), QString()},
                                       {QStringLiteral("qdyx"), QString()},
                                       {QStringLiteral("bzwj"), QString()}}));
}

TEST_F(RoleMenuTest, SlotsComeFromTheGameModelsWhateverTheirLetterCase) {
  const QString models = game_folder_.path() + QStringLiteral("/PModel");
  ASSERT_TRUE(QDir().mkpath(models));
  // Only P3.pos, p0.POS and p12.Pos make slots. p0.skc has another ending, pa.POS and p.POS have
  // no digits, and x1.POS starts with another letter. The folder's own mixed case "PModel" is
  // still found.
  for (const char* name : {"P3.pos", "p0.POS", "p12.Pos", "p0.skc", "pa.POS", "p.POS", "x1.POS"}) {
    Touch(models + QLatin1Char('/') + QLatin1String(name));
  }
  ShowPlayer();
  auto* slot_list = Find<QListWidget>("slotList");
  QStringList shown;
  for (int i = 0; i < slot_list->count(); ++i)
    shown << slot_list->item(i)->data(Qt::UserRole + 5).toString();
  // The slots come out in numeric order (0, 3, 12), not in the order the files were written.
  EXPECT_EQ(shown, (QStringList{"0", "3", "12"}));
}

TEST_F(RoleMenuTest, TilesShowTheDataRootPortraitsAndPlaceholdersForTheRest) {
  ShowPlayer();
  auto* grid = Find<QListWidget>("roleGrid");
  // The demo data root gives 91 tiles.
  ASSERT_EQ(grid->count(), 91);
  auto* filter = Find<QLineEdit>("roleFilter");
  auto* key_label = Find<QLabel>("roleKey");
  filter->setText(QStringLiteral("p19"));
  EXPECT_EQ(key_label->text(), QStringLiteral("p19"));
  filter->setText(QStringLiteral("p20"));
  // p20 has no portrait in the demo data, so its key is shown with the placeholder suffix. p19 has
  // one, so its key is shown alone.
  EXPECT_EQ(key_label->text(), QStringLiteral("p20 · 无头像"));
}

TEST(ListGameSlotsTest, NumbersOfTheSlotModelFiles) {
  QTemporaryDir game;
  ScopedWorkingDirectory working_directory(game.path());
  testing::RecordingHost host("/opt/orvanta");
  std::vector<std::string> default_slots;
  for (int i = 0; i < 20; ++i) default_slots.push_back(std::to_string(i));
  // With no model folder, and also with an empty one, the twenty default slots "0" to "19" are
  // listed.
  EXPECT_EQ(ListGameSlots(host), default_slots);  // No model folder.
  ASSERT_TRUE(QDir(game.path()).mkdir(QStringLiteral("PMODEL")));
  EXPECT_EQ(ListGameSlots(host), default_slots);  // An empty one.
  // p1.bnc has another ending and p1x.POS has a letter after the digits, so neither counts. "P02"
  // keeps its leading zero as a separate slot from "2".
  for (const char* name : {"p10.POS", "p2.pos", "P02.POS", "p0.POS", "p1.bnc", "p1x.POS"}) {
    Touch(game.filePath(QStringLiteral("PMODEL/") + QLatin1String(name)));
  }
  // The slots are ordered by number. Here "2" comes before "02", which has the same value.
  EXPECT_EQ(ListGameSlots(host), (std::vector<std::string>{"0", "2", "02", "10"}));
}

TEST(RoleMatchesFilterTest, FindsByNameOrKey) {
  struct Case {
    const char* key;
    const char* name;
    const char* filter;
    bool found;
  };
  // "25" matches p25 but "5" does not, so digits match the key's number only from its start. " p2
  // " matches once its spaces are dropped, and keys and Latin names match whatever their letter
  // case. An empty filter matches every role.
  const Case cases[] = {
      {"p25", "阿卡丽", "阿卡", true}, {"p25", "阿卡丽", "P25", true},
      {"p25", "阿卡丽", "25", true},   {"p25", "阿卡丽", " p2 ", true},
      {"p25", "阿卡丽", "p3", false},  {"p25", "阿卡丽", "5", false},
      {"p21", "zero", "ZER", true},    {"p1", "冷燕 ", "", true},
      {"p1", "冷燕 ", "燕子", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoleMatchesFilter(QString::fromUtf8(c.key), QString::fromUtf8(c.name),
                                QString::fromUtf8(c.filter)),
              c.found)
        << c.key << " / " << c.filter;
  }
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file gives an empty string, so a comparison against it still fails
  // with the other side's bytes.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DemoSwapTest, AChoiceInTheMenuSwapsTheDemoGame) {
  QTemporaryDir program_folder;
  QTemporaryDir game_folder;
  const std::filesystem::path program = program_folder.path().toStdString();
  const std::filesystem::path game = game_folder.path().toStdString();
  WriteDemoDataRoot(program);
  WriteDemoGameFolder(game);
  ScopedWorkingDirectory working_directory(game_folder.path());
  testing::RecordingHost host(program.string());
  Form1 form(host);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  // Setting the filter to "p7" chooses that role without any key presses, and row 0 picks slot 0.
  form.findChild<QLineEdit*>(QStringLiteral("roleFilter"))->setText(QStringLiteral("p7"));
  form.findChild<QListWidget*>(QStringLiteral("slotList"))->setCurrentRow(0);
  QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("swapButton")), Qt::LeftButton);

  EXPECT_EQ(host.notices, std::vector<std::string>{"更新成功"});
  EXPECT_EQ(form.state().last_role_name, "萧安 ");
  const std::filesystem::path models = program / "QuillterraData" / "ROLES" / "pmodels";
  // Each of the six model files of p7 in the data root must now be the game's file of the same
  // ending for p0.
  for (const char* ending : {".POS", ".skc", ".amb", ".bnc", "_300.skc", "_800.skc"}) {
    EXPECT_EQ(ReadBytes(game / "pmodel" / (std::string("p0") + ending)),
              ReadBytes(models / (std::string("p7") + ending)))
        << ending;
  }
  const std::string table = ReadBytes(game / "mgstringtable.ini");
  std::vector<std::string> lines;
  // Splits the table on CRLF. Text after the last CRLF is not collected, so the count of 20 also
  // requires the file to end with CRLF.
  for (size_t start = 0, end; (end = table.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(table.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(DecodeCodePage936(lines[16]), "16 萧安 ");
  EXPECT_EQ(DecodeCodePage936(lines[0]), "0 流星蝴蝶剑");
  // The portrait is copied byte for byte and must still read as an image under the .JPG name.
  EXPECT_EQ(ReadBytes(game / "image" / "P001.JPG"),
            ReadBytes(program / "QuillterraData" / "ROLES" / "bitmaps" / "p7.bitmap"));
  EXPECT_FALSE(
      QImageReader(QString::fromStdString((game / "image" / "P001.JPG").string())).read().isNull());
}

}  // namespace
}  // namespace orvanta
