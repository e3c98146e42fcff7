/*
 * Tests Form1 as a whole window: its caption and fixed frame once shown, the RoleMenuControl
 * player that fills it, and player commands passing through the menu session to the host. Each
 * test builds a Form1 over a RecordOnlyHost, RecordingNotices and a DialogAnswers with nothing
 * set, so any dialog the window opens is cancelled. Commands run off the window's thread. Tests
 * therefore wait for the session to stop being busy before they read the recorded copies, started
 * programs and notices.
 */
#include "app/qt/form1.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/qt/role_menu.h"
#include "app/qt/role_menu_control.h"
#include "tests/app/dialog_answers.h"
#include "tests/app/qt/window_test_support.h"

namespace orvanta {
namespace {

TEST(Form1Test, LoadSetsTheCaptionAndKeepsTheDesignedFrame) {
  RecordOnlyHost host;
  testing::RecordingNotices notices;
  testing::DialogAnswers dialogs;
  Form1 form(host, notices, dialogs);
  // Before the window is shown, the caption is still the designed one; the checks after exposure
  // show that showing replaces it.
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Form1"));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  EXPECT_EQ(form.windowTitle().toStdString(), "Orvanta [Quillterra-用心作品] - 2018.08.02");
  // Equal size, minimum and maximum keep the frame from being resized.
  EXPECT_EQ(form.size(), QSize(753, 551));
  EXPECT_EQ(form.minimumSize(), QSize(753, 551));
  EXPECT_EQ(form.maximumSize(), QSize(753, 551));
  const Qt::WindowFlags flags = form.windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::MSWindowsFixedSizeDialogHint);
  EXPECT_FALSE(form.windowIcon().isNull());
}

TEST(Form1Test, PlayerCoversTheWindowFromTheCornerAndItsMenuStaysVisible) {
  RecordOnlyHost host;
  testing::RecordingNotices notices;
  testing::DialogAnswers dialogs;
  Form1 form(host, notices, dialogs);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  // The player is found by its object name, not its type, because that name is what the window
  // gives it.
  RoleMenuControl* player = form.findChild<RoleMenuControl*>(QStringLiteral("ShockwaveFlash1"));
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->pos(), QPoint(0, 0));
  // The player spans the frame geometry rather than the client rect, so it can reach past the
  // client area.
  EXPECT_EQ(player->size(), form.frameGeometry().size());
  // The player may be larger than the client area; every button of the menu can still be seen.
  for (QPushButton* button : player->findChildren<QPushButton*>()) {
    // The button's corner is mapped into form coordinates so its rect can be compared with the
    // form's own rect.
    const QRect in_form(button->mapTo(&form, QPoint(0, 0)), button->size());
    EXPECT_TRUE(form.rect().contains(in_form)) << button->objectName().toStdString();
  }
}

// A command of the player, run by the window's session.
void Choose(Form1& form, const QString& command, const QString& args) {
  // RunCommand returns whether the session took the command; the command then runs on another
  // thread.
  ASSERT_TRUE(form.shockwave_flash1()->menu()->session().RunCommand(command.toStdString(),
                                                                    args.toStdString()));
}

// Waits until the command the window runs off its thread has ended.
bool CommandEnded(const Form1& form) {
  const RoleMenu* menu = form.shockwave_flash1()->menu();
  // Polls for up to ten seconds and returns false on timeout, so a stuck command fails the
  // caller's assertion instead of hanging the test.
  return QTest::qWaitFor([menu] { return !menu->session().busy(); }, 10000);
}

TEST(Form1Test, PlayerCommandsReachTheDispatcherUnchanged) {
  struct Case {
    QString command;
    QString args;
    std::string copied_from;
    std::string copied_to;
  };
  const Case cases[] = {
      {QStringLiteral(" p25 "), QStringLiteral("0 "),
       "/opt/orvanta\\QuillterraData\\ROLES\\pmodels\\ p25 .POS", "pmodel\\p0 .POS"},
      {QStringLiteral("阿卡丽"), QStringLiteral("３"),
       "/opt/orvanta\\QuillterraData\\ROLES\\pmodels\\阿卡丽.POS", "pmodel\\p３.POS"},
      {QStringLiteral("Qdyx"), QString(), "/opt/orvanta\\QuillterraData\\ROLES\\pmodels\\Qdyx.POS",
       "pmodel\\p.POS"},
  };
  for (const Case& c : cases) {
    // A fresh host and notices for each case, so copies and notices never build up across cases.
    RecordOnlyHost host;
    testing::RecordingNotices notices;
    testing::DialogAnswers dialogs;
    Form1 form(host, notices, dialogs);
    Choose(form, c.command, c.args);
    ASSERT_TRUE(CommandEnded(form));
    // The swap stops after its first copy, so exactly one copy is recorded.
    ASSERT_EQ(host.files.copies.size(), 1u) << c.copied_from;
    EXPECT_EQ(host.files.copies[0].source, c.copied_from);
    EXPECT_EQ(host.files.copies[0].destination, c.copied_to);
    EXPECT_EQ(notices.texts, std::vector<std::string>{"程序已中断"});
  }
}

TEST(Form1Test, WhyASwapStoppedShowsUntilTheNextCommandEnds) {
  RecordOnlyHost host;
  testing::RecordingNotices notices;
  testing::DialogAnswers dialogs;
  Form1 form(host, notices, dialogs);
  auto* reason = form.findChild<QLabel*>(QStringLiteral("reasonLine"));
  auto* subtitle = form.findChild<QLabel*>(QStringLiteral("menuSubtitle"));
  ASSERT_TRUE(reason != nullptr && subtitle != nullptr);
  // Nothing has stopped yet, so no reason is shown.
  EXPECT_TRUE(reason->isHidden());

  Choose(form, QStringLiteral("p25"), QStringLiteral("0"));
  ASSERT_TRUE(CommandEnded(form));
  EXPECT_EQ(notices.texts, std::vector<std::string>{"程序已中断"});
  ASSERT_FALSE(notices.log.empty());  // The reason the dispatcher gives.
  // The label shows a fixed prefix followed by the last log line the notices received.
  EXPECT_EQ(reason->text().toStdString(), "中断原因：" + notices.log.back());
  EXPECT_FALSE(reason->isHidden());
  // The reason line takes the subtitle's place while it shows.
  EXPECT_TRUE(subtitle->isHidden());

  // A later command that ends normally hides the reason and brings the subtitle back.
  Choose(form, QStringLiteral("qdyx"), QString());
  ASSERT_TRUE(CommandEnded(form));
  EXPECT_TRUE(reason->isHidden());
  EXPECT_FALSE(subtitle->isHidden());
}

TEST(Form1Test, AProgramThatCannotStartBecomesANoticeAndTheWindowGoesOn) {
  RecordOnlyHost host;
  // Every program start then fails, but each attempt is still recorded.
  host.processes.fail_to_start = true;
  testing::RecordingNotices notices;
  testing::DialogAnswers dialogs;
  Form1 form(host, notices, dialogs);
  Choose(form, QStringLiteral("qdyx"), QString());
  ASSERT_TRUE(CommandEnded(form));
  // A second command still runs after the first failed, showing the window goes on.
  Choose(form, QStringLiteral("bzwj"), QString());
  ASSERT_TRUE(CommandEnded(form));
  EXPECT_EQ(host.processes.started.size(), 2u);
  ASSERT_EQ(notices.texts.size(), 2u);
  // The notice is FailureNotice of the error built from the command line of the first attempted
  // start.
  EXPECT_EQ(notices.texts[0],
            FailureNotice(OperationError("无法启动程序", host.processes.started[0].first)));
  EXPECT_EQ(notices.titles[0], "Quillterra提示您");
}

}  // namespace
}  // namespace orvanta
