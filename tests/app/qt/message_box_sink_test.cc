/*
 * Tests MessageBoxSink::ShowMessageBox, which blocks until its modal notice closes. Each test
 * first queues a zero-delay timer. That timer fires inside the box's event loop, finds the box as
 * the active modal widget, drives or measures it, and closes it so ShowMessageBox can return. Held
 * keys must leave the box open while a fresh Return closes it. The box's width must exceed its
 * title's and stay within three quarters of the screen, even for a very long path.
 */
#include "app/qt/message_box_sink.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace orvanta {
namespace {

TEST(MessageBoxSinkTest, AKeyHeldDownDoesNotCloseTheNoticeAndAFreshPressDoes) {
  MessageBoxSink sink;
  bool open_after_held_keys = false;
  bool closed_by_fresh_press = false;
  // Queued before the blocking call, this runs only once the box's own event loop is turning.
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(box));
    QWindow* window = box->windowHandle();
    // Repeated presses and releases of a held key, as the window system reports them.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape}) {
      for (int repeat = 0; repeat < 3; ++repeat) {
        // The final true marks each press and release as autorepeat, as a held key reports them.
        QTest::simulateEvent(window, true, key, Qt::NoModifier, QString(), true);
        QTest::simulateEvent(window, false, key, Qt::NoModifier, QString(), true);
      }
    }
    // The box must still be open after three repeated press and release pairs for each of the four
    // keys.
    open_after_held_keys = box->isVisible();
    QTest::keyClick(window, Qt::Key_Return);
    closed_by_fresh_press = !box->isVisible();
    // Closing here makes the blocking call below return even when a check failed.
    if (box->isVisible()) box->close();  // Never leaves the test waiting on the box.
  });
  sink.ShowMessageBox("更新成功", "Quillterra提示您");

  EXPECT_TRUE(open_after_held_keys);
  EXPECT_TRUE(closed_by_fresh_press);
}

TEST(MessageBoxSinkTest, ANoticeIsWideEnoughForItsTitleAndWrapsALongPathWithinTheScreen) {
  // Over three hundred characters with no spaces, so the box must wrap the path to keep within the
  // width limit.
  const std::string long_path = "/games/" + std::string(300, 'a') + "/pmodel/p0.POS";
  const QString title = QStringLiteral("Quillterra提示您");
  for (const std::string& text :
       {std::string("更新成功"), "程序已中断\r\n目标文件为只读：" + long_path}) {
    MessageBoxSink sink;
    int width = 0;
    int title_width = 0;
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      width = box->width();
      title_width = box->fontMetrics().horizontalAdvance(title);
      box->close();
    });
    sink.ShowMessageBox(text, title.toStdString());
    EXPECT_GT(width, title_width) << text;
    // The cap is three quarters of the primary screen's available width, using integer division.
    EXPECT_LE(width, QApplication::primaryScreen()->availableGeometry().width() * 3 / 4) << text;
  }
}

}  // namespace
}  // namespace orvanta
