#include "app/qt/role_menu.h"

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
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/demo/demo_data.h"
#include "app/qt/form1.h"
#include "app/qt/role_menu_control.h"
#include "host/posix/posix_host.h"
#include "menu/menu_state.h"
#include "tests/app/dialog_answers.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

using Commands = std::vector<std::pair<QString, QString>>;

// The platform's files, but for the copies a command stages into the slots: each set is written
// down as the command it comes from and refused, so that no slot ever changes.
class StagingRecorder : public testing::ForwardingFileSystem<> {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  std::unique_ptr<StagedFiles> StageCopies(const std::vector<FileCopy>& copies) override {
    if (!copies.empty()) {
      const std::string& source = copies[0].source;
      const std::string& destination = copies[0].destination;
      const auto stem = [](const std::string& path) {
        const std::size_t name = path.find_last_of("\\/") + 1;
        return path.substr(name, path.find('.', name) - name);
      };
      // "pmodel\\p3.POS" is slot 3; a kept original put back is a restore.
      const std::string slot = stem(destination).substr(1);
      const bool restore = source.find("QuillterraBackup") != std::string::npos;
      staged.emplace_back(QString::fromStdString(restore ? "hfyb" : stem(source)),
                          QString::fromStdString(slot));
    }
    throw OperationError("copy refused", copies.empty() ? "" : copies[0].source);
  }

  Commands staged;
};

// RecordingHost whose staged copies are recorded and refused (StagingRecorder).
struct StagingParts : testing::RecordingParts {
  using RecordingParts::RecordingParts;
  StagingRecorder files{*platform};
};
class StagingHost : public StagingParts, public testing::ComposedHost {
 public:
  explicit StagingHost(std::string program_folder)
      : StagingParts(std::move(program_folder)),
        ComposedHost(files, *platform, processes, rights, restarts) {}
};

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits until the menu has shown what the slots hold `count` times since it was made.
bool SlotStatesShownTimes(const QSignalSpy& shown, int count) {
  return QTest::qWaitFor([&] { return shown.count() >= count; }, 10000);
}

void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// A shown player over a demo data root, in a game folder holding only the given slot files.
class RoleMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program_folder_.isValid() && game_folder_.isValid());
    WriteDemoDataRoot(program_folder_.path().toStdString());
    // A game folder: the menu offers swaps there only.
    Touch(game_folder_.filePath(QStringLiteral("Meteor.exe")));
    working_directory_ =
        std::make_unique<testing::ScopedWorkingDirectory>(game_folder_.path().toStdString());
    host_ = std::make_unique<StagingHost>(program_folder_.path().toStdString());
  }

  void ShowPlayer() {
    player_ = std::make_unique<RoleMenuControl>(*host_, notices_, dialogs_);
    states_shown_ = std::make_unique<QSignalSpy>(player_->menu(), &RoleMenu::SlotStatesShown);
    player_->resize(753, 551);
    player_->show();
    player_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(player_.get()));
  }

  bool Busy() const { return player_->menu()->session().busy(); }
  // Waits until the command under way, if any, has ended.
  bool Idle() const {
    return QTest::qWaitFor([this] { return !Busy(); }, 10000);
  }
  // The commands run so far, as their staged copies and started programs show them (a test
  // has only one kind).
  Commands Recorded() const {
    Commands commands = host_->files.staged;
    for (const auto& [command_line, window_state] : host_->processes.started) {
      const bool roles_file = command_line.find("roles.ini") != std::string::npos;
      commands.emplace_back(QString::fromLatin1(roles_file ? "bzwj" : "qdyx"), QString());
    }
    return commands;
  }
  void ClearRecorded() {
    host_->files.staged.clear();
    host_->processes.started.clear();
  }

  template <typename T>
  T* Find(const char* name) {
    T* widget = player_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  QTemporaryDir program_folder_;
  QTemporaryDir game_folder_;
  std::unique_ptr<testing::ScopedWorkingDirectory> working_directory_;
  std::unique_ptr<StagingHost> host_;
  testing::RecordingNotices notices_;
  testing::DialogAnswers dialogs_;
  std::unique_ptr<RoleMenuControl> player_;
  std::unique_ptr<QSignalSpy> states_shown_;
};

TEST_F(RoleMenuTest, KeyboardAloneSwapsTheRoleFoundByItsKeyIntoSlotZero) {
  ShowPlayer();
  auto* filter = Find<QLineEdit>("roleFilter");
  auto* slot_list = Find<QListWidget>("slotList");
  slot_list->setCurrentRow(5);  // The user had looked at another slot first.
  filter->setFocus();
  QTest::keyClicks(filter, QStringLiteral("p25"));
  QTest::keyClick(filter, Qt::Key_Return);  // On to the tiles, the match chosen.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // On to the slot_list.
  ASSERT_EQ(QApplication::focusWidget(), slot_list);
  QTest::keyClick(slot_list, Qt::Key_Home);
  QTest::keyClick(slot_list, Qt::Key_Return);  // On to the swap button.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

  ASSERT_TRUE(Idle());
  EXPECT_EQ(Recorded(), (Commands{{QStringLiteral("p25"), QStringLiteral("0")}}));
}

TEST_F(RoleMenuTest, FlowKeysReachTheMenuFromItsWidgets) {
  ShowPlayer();
  auto* filter = Find<QLineEdit>("roleFilter");
  auto* grid = Find<QListWidget>("roleGrid");
  filter->setFocus();
  QTest::keyClicks(filter, QStringLiteral("p7"));  // Typing chooses the first match.
  QTest::keyClick(filter, Qt::Key_Escape);         // Empties the filter, keeps the choice.
  EXPECT_TRUE(filter->text().isEmpty());
  EXPECT_EQ(grid->currentItem()->text(), QStringLiteral("萧安"));
  QTest::keyClick(filter, Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), grid);
  QTest::keyClick(grid, Qt::Key_Escape);  // Back to the filter.
  EXPECT_EQ(QApplication::focusWidget(), filter);
  QTest::keyClick(filter, Qt::Key_Return, Qt::ControlModifier);  // Swaps from anywhere.

  ASSERT_TRUE(Idle());
  EXPECT_EQ(Recorded(), (Commands{{QStringLiteral("p7"), QStringLiteral("0")}}));
}

TEST_F(RoleMenuTest, MouseSwapsTheRoleFoundByItsName) {
  ShowPlayer();
  auto* grid = Find<QListWidget>("roleGrid");
  auto* slot_list = Find<QListWidget>("slotList");
  // Chinese text arrives from the input method, not as key presses.
  QInputMethodEvent typed;
  typed.setCommitString(QStringLiteral("阿卡"));
  QApplication::sendEvent(Find<QLineEdit>("roleFilter"), &typed);
  QListWidgetItem* tile = grid->findItems(QStringLiteral("阿卡丽"), Qt::MatchExactly).value(0);
  ASSERT_NE(tile, nullptr);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(tile).center());
  slot_list->setCurrentRow(3);
  QTest::mouseClick(slot_list->viewport(), Qt::LeftButton, {},
                    slot_list->visualItemRect(slot_list->item(0)).center());
  QTest::mouseClick(Find<QPushButton>("swapButton"), Qt::LeftButton);

  ASSERT_TRUE(Idle());
  EXPECT_EQ(Recorded(), (Commands{{QStringLiteral("p25"), QStringLiteral("0")}}));
}

TEST_F(RoleMenuTest, NothingIsSentWhileTheFilterFindsNoRole) {
  ShowPlayer();
  QTest::keyClicks(Find<QLineEdit>("roleFilter"), QStringLiteral("no such role"));
  auto* swap = Find<QPushButton>("swapButton");
  EXPECT_FALSE(swap->isEnabled());
  QTest::keyClick(swap, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(Busy());
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(RoleMenuTest, SlotsComeFromTheGameModelsWhateverTheirLetterCase) {
  const QString models = game_folder_.path() + QStringLiteral("/PModel");
  ASSERT_TRUE(QDir().mkpath(models));
  for (const char* name : {"P3.pos", "p0.POS", "p12.Pos", "p0.skc", "pa.POS", "p.POS", "x1.POS"}) {
    Touch(models + QLatin1Char('/') + QLatin1String(name));
  }
  ShowPlayer();
  EXPECT_EQ(player_->menu()->state().slot_numbers(), (std::vector<std::string>{"0", "3", "12"}));
  EXPECT_EQ(Find<QListWidget>("slotList")->count(), 3);
}

// A game folder (the working directory) whose slot 3 holds role p25 and whose slot 1 is its
// original: both swapped by the tool before, slot 1 then restored, so both originals are kept.
void WriteGameWithSwappedSlot(const std::filesystem::path& program,
                              const std::filesystem::path& game) {
  WriteDemoGameFolder(game);
  testing::RecordingHost host(program.string());
  testing::RecordingNotices notices;
  std::string state;
  for (const auto& [command, slot] : {std::pair{"p25", "1"}, {"hfyb", "1"}, {"p25", "3"}}) {
    ASSERT_EQ(RunPlayerCommand(host, notices, state, command, slot).outcome, CommandOutcome::kDone)
        << command << slot;
  }
}

TEST_F(RoleMenuTest, ChipsShowWhatEachSlotHoldsAndAltRRestoresTheChosenOne) {
  WriteGameWithSwappedSlot(program_folder_.path().toStdString(), game_folder_.path().toStdString());
  ShowPlayer();
  auto* slot_list = Find<QListWidget>("slotList");
  auto* restore = Find<QPushButton>("restoreButton");
  auto* content = Find<QLabel>("slotContent");
  ASSERT_TRUE(SlotStatesShownTimes(*states_shown_, 1));
  EXPECT_EQ(slot_list->item(0)->text(), QStringLiteral("0★ · 原版"));
  EXPECT_EQ(slot_list->item(1)->text(), QStringLiteral("1 · 原版"));
  EXPECT_EQ(slot_list->item(3)->text(), QStringLiteral("3 · 阿卡丽"));
  EXPECT_FALSE(restore->isEnabled());  // Slot 0 is chosen and is the original.

  slot_list->setCurrentRow(3);
  EXPECT_EQ(content->text(), QStringLiteral("3 号位现在是：阿卡丽"));
  EXPECT_TRUE(restore->isEnabled());
  QTest::keyClick(player_->windowHandle(), Qt::Key_R, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !Recorded().empty() && !Busy(); }, 10000));
  EXPECT_EQ(Recorded(), (Commands{{QStringLiteral("hfyb"), QStringLiteral("3")}}));
  // The restore's copies were refused: the chips, looked at again, stay as they were.
  ASSERT_TRUE(SlotStatesShownTimes(*states_shown_, 2));
  EXPECT_EQ(slot_list->item(3)->text(), QStringLiteral("3 · 阿卡丽"));
}

// A key held down, as the window system reports it: repeated presses and releases, each marked
// as repeated, going through the shortcuts first as a real key does.
void HoldKey(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
  for (int repeat = 0; repeat < 3; ++repeat) {
    QTest::simulateEvent(window, true, key, modifiers, text, true);
    QTest::simulateEvent(window, false, key, modifiers, text, true);
  }
}

struct HeldKeyCase {
  const char* what;
  const char* focus;  // The object name of the widget that has the keyboard.
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char* text;
  std::pair<const char*, const char*> command;  // What one fresh press sends.
};

TEST_F(RoleMenuTest, AKeyHeldDownNeverSwapsOrRestoresAgain) {
  const HeldKeyCase cases[] = {
      {"Enter on the swap button",
       "swapButton",
       Qt::Key_Return,
       Qt::NoModifier,
       "\r",
       {"p25", "3"}},
      {"Space on the swap button", "swapButton", Qt::Key_Space, Qt::NoModifier, " ", {"p25", "3"}},
      {"Ctrl+Enter in the search box",
       "roleFilter",
       Qt::Key_Return,
       Qt::ControlModifier,
       "\r",
       {"p25", "3"}},
      {"Enter on the restore button",
       "restoreButton",
       Qt::Key_Return,
       Qt::NoModifier,
       "\r",
       {"hfyb", "3"}},
      {"Alt+R in the slots", "slotList", Qt::Key_R, Qt::AltModifier, "r", {"hfyb", "3"}},
      {"Alt+L in the tiles", "roleGrid", Qt::Key_L, Qt::AltModifier, "l", {"bzwj", ""}},
      {"Enter on the start game button",
       "startGameButton",
       Qt::Key_Return,
       Qt::NoModifier,
       "\r",
       {"qdyx", ""}},
  };
  WriteGameWithSwappedSlot(program_folder_.path().toStdString(), game_folder_.path().toStdString());
  ShowPlayer();
  auto* swap = Find<QPushButton>("swapButton");
  auto* restore = Find<QPushButton>("restoreButton");
  Find<QLineEdit>("roleFilter")->setText(QStringLiteral("p25"));
  ASSERT_TRUE(SlotStatesShownTimes(*states_shown_, 1));
  for (const HeldKeyCase& held : cases) {
    SCOPED_TRACE(held.what);
    // Slot 3 holds p25, so both a swap into it and its restore are offered.
    Find<QListWidget>("slotList")->setCurrentRow(3);
    ASSERT_TRUE(swap->isEnabled() && restore->isEnabled());
    ClearRecorded();
    Find<QWidget>(held.focus)->setFocus();
    QWindow* window = player_->windowHandle();
    const QString text = QString::fromLatin1(held.text);

    HoldKey(window, held.key, held.modifiers, text);
    EXPECT_FALSE(Busy());
    EXPECT_TRUE(Recorded().empty());
    EXPECT_FALSE(swap->isDown() || restore->isDown());  // No click under way either.

    // A fresh press of the same key still works.
    QTest::simulateEvent(window, true, held.key, held.modifiers, text, false);
    QTest::simulateEvent(window, false, held.key, held.modifiers, text, false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Recorded().empty() && !Busy(); }, 10000));
    EXPECT_EQ(Recorded(), (Commands{{QString::fromLatin1(held.command.first),
                                     QString::fromLatin1(held.command.second)}}));
    // No slot changed (the copies were refused); the next case waits for the slots' new look.
    const RoleMenu* menu = Find<RoleMenu>("roleMenu");
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->state().slot_state(3) != nullptr; }, 10000));
  }

  // An X server repeats a held key as a release and a press at the same time, which the toolkit
  // may leave unmarked.
  ClearRecorded();
  swap->setFocus();
  const std::pair<QEvent::Type, quint64> keys[] = {
      {QEvent::KeyPress, 1000}, {QEvent::KeyRelease, 1500}, {QEvent::KeyPress, 1500}};
  for (const auto& [type, time] : keys) {
    QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, 36, 0, 0, QStringLiteral("\r"));
    key.setTimestamp(time);
    QApplication::sendEvent(swap, &key);
  }
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Recorded().size(), 1u);  // The first press only.
}

TEST_F(RoleMenuTest, WhenNoRoleIsFoundThePreviewShowsNoPicture) {
  ShowPlayer();
  auto* portrait = Find<QLabel>("rolePortrait");
  EXPECT_FALSE(portrait->pixmap().isNull());
  Find<QLineEdit>("roleFilter")->setText(QStringLiteral("no such role"));
  EXPECT_EQ(Find<QLabel>("roleName")->text(), QStringLiteral("没有找到"));
  EXPECT_TRUE(portrait->pixmap().isNull());
}

TEST_F(RoleMenuTest, TilesShowTheDataRootPortraitsAndPlaceholdersForTheRest) {
  ShowPlayer();
  auto* grid = Find<QListWidget>("roleGrid");
  ASSERT_EQ(grid->count(), 91);
  auto* filter = Find<QLineEdit>("roleFilter");
  auto* key_label = Find<QLabel>("roleKey");
  filter->setText(QStringLiteral("p19"));
  EXPECT_EQ(key_label->text(), QStringLiteral("p19"));
  filter->setText(QStringLiteral("p20"));
  EXPECT_EQ(key_label->text(), QStringLiteral("p20 · 无头像"));
}

TEST(DemoSwapTest, AChoiceInTheMenuSwapsTheDemoGame) {
  QTemporaryDir program_folder;
  QTemporaryDir game_folder;
  const std::filesystem::path program = program_folder.path().toStdString();
  const std::filesystem::path game = game_folder.path().toStdString();
  WriteDemoDataRoot(program);
  WriteDemoGameFolder(game);
  testing::ScopedWorkingDirectory working_directory(game);
  testing::RecordingHost host(program.string());
  testing::RecordingNotices notices;
  testing::DialogAnswers dialogs;
  Form1 form(host, notices, dialogs);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  form.findChild<QLineEdit*>(QStringLiteral("roleFilter"))->setText(QStringLiteral("p7"));
  form.findChild<QListWidget*>(QStringLiteral("slotList"))->setCurrentRow(0);
  QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("swapButton")), Qt::LeftButton);
  // The swap runs off the window's thread; the menu is busy until it has ended.
  ASSERT_TRUE(QTest::qWaitFor(
      [&form] { return !form.shockwave_flash1()->menu()->session().busy(); }, 10000));
  EXPECT_EQ(notices.texts, std::vector<std::string>{"更新成功"});
  EXPECT_EQ(form.shockwave_flash1()->menu()->session().last_role_name(), "萧安 ");
  const std::filesystem::path models = program / "QuillterraData" / "ROLES" / "pmodels";
  for (const char* ending : {".POS", ".skc", ".amb", ".bnc", "_300.skc", "_800.skc"}) {
    EXPECT_EQ(ReadBytes(game / "pmodel" / (std::string("p0") + ending)),
              ReadBytes(models / (std::string("p7") + ending)))
        << ending;
  }
  const std::string table = ReadBytes(game / "mgstringtable.ini");
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = table.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(table.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(DecodeCodePage936(lines[16]), "16 萧安 ");
  EXPECT_EQ(DecodeCodePage936(lines[0]), "0 流星蝴蝶剑");
  EXPECT_EQ(ReadBytes(game / "image" / "P001.JPG"),
            ReadBytes(program / "QuillterraData" / "ROLES" / "bitmaps" / "p7.bitmap"));
  EXPECT_FALSE(
      QImageReader(QString::fromStdString((game / "image" / "P001.JPG").string())).read().isNull());
}

}  // namespace
}  // namespace orvanta
