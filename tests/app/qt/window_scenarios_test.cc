// The scenarios both windows run (tests/app/window_scenarios.h), driven through the Qt window's
// widgets, found by their object names, with QTest's keys and clicks on the offscreen platform.

#include "tests/app/window_scenarios.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <memory>

#include "app/qt/form1.h"
#include "app/qt/role_menu.h"
#include "app/qt/role_menu_control.h"

namespace orvanta {
namespace {

// The window as the program makes it, with a host, notices and dialog answers of its own.
struct QtWindow {
  QtWindow(const std::filesystem::path& program, const std::filesystem::path& working_directory,
           const std::vector<std::string>& arguments)
      : working_directory_(working_directory),
        host(program.string()),
        refused(StartInGameFolder(host, arguments)),
        form(host, notices, answers) {}

  testing::ScopedWorkingDirectory working_directory_;
  testing::RecordingHost host;
  testing::RecordingNotices notices;
  testing::DialogAnswers answers;
  std::string refused;
  Form1 form;
};

const char* ObjectName(testing::WindowButton button) {
  switch (button) {
    case testing::WindowButton::kSwap:
      return "swapButton";
    case testing::WindowButton::kRestore:
      return "restoreButton";
    case testing::WindowButton::kRolesFile:
      return "rolesFileButton";
    case testing::WindowButton::kStartGame:
      return "startGameButton";
    case testing::WindowButton::kRestoreAll:
      return "restoreAllButton";
    case testing::WindowButton::kApplyLineup:
      return "applyLineupButton";
    case testing::WindowButton::kSaveLineup:
      return "saveLineupButton";
  }
  return "";
}

const char* ObjectName(testing::WindowText text) {
  switch (text) {
    case testing::WindowText::kSearchBox:
      return "roleFilter";
    case testing::WindowText::kRoleName:
      return "roleName";
    case testing::WindowText::kSlotContent:
      return "slotContent";
    case testing::WindowText::kSwapButton:
      return "swapButton";
    case testing::WindowText::kSwapWarning:
      return "swapWarning";
    case testing::WindowText::kShownCount:
      return "shownCount";
    case testing::WindowText::kReasonLine:
      return "reasonLine";
  }
  return "";
}

constexpr std::pair<MenuPlace, const char*> kPlaces[] = {
    {MenuPlace::kFilter, "roleFilter"},        {MenuPlace::kTiles, "roleGrid"},
    {MenuPlace::kSlots, "slotList"},           {MenuPlace::kRestore, "restoreButton"},
    {MenuPlace::kSwap, "swapButton"},          {MenuPlace::kRolesFile, "rolesFileButton"},
    {MenuPlace::kStartGame, "startGameButton"}};

class QtWindowDriver : public testing::WindowDriver {
 public:
  void OpenWindow(const std::filesystem::path& program,
                  const std::filesystem::path& working_directory,
                  const std::vector<std::string>& arguments) override {
    window_.reset();
    window_ = std::make_unique<QtWindow>(program, working_directory, arguments);
    session().GameFolderRefused(window_->refused);
    window_->form.show();
    window_->form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_->form));
    const MenuState& state = session().state();
    ASSERT_TRUE(
        WaitFor([&] { return !state.ShowsSlotContents() || state.slot_state(0) != nullptr; }));
  }
  testing::RecordingHost& host() override { return window_->host; }
  testing::RecordingNotices& notices() override { return window_->notices; }
  testing::DialogAnswers& answers() override { return window_->answers; }
  MenuSession& session() override { return window_->form.shockwave_flash1()->menu()->session(); }

  void Type(const std::string& text) override {
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(text));
  }
  void Press(MenuKey key) override {
    const struct {
      MenuKey key;
      Qt::Key qt_key;
      Qt::KeyboardModifiers modifiers;
      bool to_window;
    } kKeys[] = {
        {MenuKey::kEnter, Qt::Key_Return, Qt::NoModifier, false},
        {MenuKey::kCtrlEnter, Qt::Key_Return, Qt::ControlModifier, false},
        {MenuKey::kEscape, Qt::Key_Escape, Qt::NoModifier, false},
        {MenuKey::kDown, Qt::Key_Down, Qt::NoModifier, false},
        {MenuKey::kPageDown, Qt::Key_PageDown, Qt::NoModifier, false},
        {MenuKey::kHome, Qt::Key_Home, Qt::NoModifier, false},
        {MenuKey::kTab, Qt::Key_Tab, Qt::NoModifier, false},
        {MenuKey::kShiftTab, Qt::Key_Backtab, Qt::ShiftModifier, false},
        // Mnemonics go through the window, as a real key press does.
        {MenuKey::kRestore, Qt::Key_R, Qt::AltModifier, true},
        {MenuKey::kRolesFile, Qt::Key_L, Qt::AltModifier, true},
        {MenuKey::kStartGame, Qt::Key_G, Qt::AltModifier, true},
    };
    for (const auto& k : kKeys) {
      if (k.key != key) continue;
      if (k.to_window) {
        QTest::keyClick(window_->form.windowHandle(), k.qt_key, k.modifiers);
      } else {
        QWidget* at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr);
        QTest::keyClick(at, k.qt_key, k.modifiers);
      }
      // A button pressed by a key clicks after a short animation: wait for it to land.
      EXPECT_TRUE(WaitFor([this] {
        for (QPushButton* button : window_->form.findChildren<QPushButton*>()) {
          if (button->isDown()) return false;
        }
        return true;
      }));
      return;
    }
    ADD_FAILURE() << "no Qt key for the menu's key " << static_cast<int>(key);
  }
  void Focus(MenuPlace place) override {
    for (const auto& [shown, name] : kPlaces) {
      if (shown == place) Find<QWidget>(name)->setFocus();
    }
  }
  void EmptySearchBox() override { Find<QLineEdit>("roleFilter")->clear(); }
  void ChooseSlot(std::size_t row) override {
    Find<QListWidget>("slotList")->setCurrentRow(static_cast<int>(row));
  }
  void Click(testing::WindowButton button) override {
    QTest::mouseClick(Find<QPushButton>(ObjectName(button)), Qt::LeftButton);
  }
  void ClickLine(const std::string& text) override {
    for (QLabel* line : window_->form.findChildren<QLabel*>(QStringLiteral("standingLine"))) {
      if (!line->isVisibleTo(&window_->form) || line->text().toStdString() != text) continue;
      if (auto* button =
              line->parentWidget()->findChild<QPushButton*>(QStringLiteral("standingAction"))) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
      }
    }
    ADD_FAILURE() << "no line " << text << " among:\n" << AllLines();
  }
  bool WaitFor(const std::function<bool()>& condition) override {
    return QTest::qWaitFor(condition, 30000);
  }
  void ComeBack() override {
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window_->form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_->form));
  }

  std::size_t ChipCount() override {
    return static_cast<std::size_t>(Find<QListWidget>("slotList")->count());
  }
  std::string Chip(std::size_t row) override {
    const QListWidgetItem* chip = Find<QListWidget>("slotList")->item(static_cast<int>(row));
    return chip != nullptr ? chip->text().toStdString() : "(no chip)";
  }
  std::vector<std::string> ChipParts(std::size_t row) override {
    const QListWidgetItem* chip = Find<QListWidget>("slotList")->item(static_cast<int>(row));
    std::vector<std::string> parts;
    for (int role = Qt::UserRole; chip != nullptr && role < Qt::UserRole + 8; ++role) {
      parts.push_back(chip->data(role).toString().toStdString());
    }
    return parts;
  }
  std::string Text(testing::WindowText text) override {
    QWidget* widget = Find<QWidget>(ObjectName(text));
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
    if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text().toStdString();
    return "(no text)";
  }
  bool Shows(testing::WindowText text) override {
    return Find<QWidget>(ObjectName(text))->isVisibleTo(&window_->form);
  }
  bool Enabled(testing::WindowButton button) override {
    return Find<QPushButton>(ObjectName(button))->isEnabled();
  }
  std::vector<testing::ShownLine> Lines() override {
    std::vector<testing::ShownLine> lines;
    for (QLabel* text : window_->form.findChildren<QLabel*>(QStringLiteral("standingLine"))) {
      if (!text->isVisibleTo(&window_->form)) continue;
      testing::ShownLine line{text->text().toStdString(), ""};
      if (auto* button =
              text->parentWidget()->findChild<QPushButton*>(QStringLiteral("standingAction"))) {
        line.button = button->text().toStdString();
      }
      lines.push_back(line);
    }
    return lines;
  }
  std::vector<std::string> ShownTiles() override {
    auto* grid = Find<QListWidget>("roleGrid");
    std::vector<std::string> names;
    for (int row = 0; row < grid->count(); ++row) {
      if (!grid->item(row)->isHidden()) names.push_back(grid->item(row)->text().toStdString());
    }
    return names;
  }
  std::string ChosenTile() override {
    const QListWidgetItem* tile = Find<QListWidget>("roleGrid")->currentItem();
    return tile != nullptr ? tile->text().toStdString() : "";
  }
  MenuPlace KeyboardAt() override {
    const QWidget* at = QApplication::focusWidget();
    for (const auto& [place, name] : kPlaces) {
      if (at != nullptr && at->objectName() == QLatin1String(name)) return place;
    }
    return MenuPlace::kElsewhere;
  }
  bool TileSwappable(const std::string& key) override {
    return !TileToolTip(key).value_or("").ends_with("不能替换");
  }
  std::optional<std::string> TileToolTip(const std::string& key) override {
    auto* grid = Find<QListWidget>("roleGrid");
    for (int row = 0; row < grid->count(); ++row) {
      // A tile's first datum is its role's key.
      if (grid->item(row)->data(Qt::UserRole).toString().toStdString() == key) {
        return grid->item(row)->toolTip().toStdString();
      }
    }
    ADD_FAILURE() << "no tile of " << key;
    return std::nullopt;
  }

 private:
  template <typename T>
  T* Find(const char* name) {
    T* widget = window_->form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  std::unique_ptr<QtWindow> window_;
};

class QtWindowScenarioTest : public ::testing::TestWithParam<testing::WindowScenario> {};

TEST_P(QtWindowScenarioTest, Runs) {
  testing::ScenarioFolders folders;
  QtWindowDriver window;
  GetParam().run(window, folders);
}

INSTANTIATE_TEST_SUITE_P(BothWindows, QtWindowScenarioTest,
                         ::testing::ValuesIn(testing::kWindowScenarios), testing::ScenarioName);

}  // namespace
}  // namespace orvanta
