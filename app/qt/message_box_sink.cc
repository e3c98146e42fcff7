#include "app/qt/message_box_sink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QString>
#include <QtGlobal>
#include <iostream>

#include "app/qt/key_repeats.h"
#include "commands/notice_lines.h"
#include "menu/menu_state.h"

namespace orvanta {
namespace {

// The width of a title bar's icon and buttons beside its text.
constexpr int kTitleBarButtonsRoom = 120;

// Keeps a key that is held down from closing the box: a repeated Enter that closed it would go on
// to the window below and press its button again. Only a fresh press closes the box.
class HeldKeyFilter : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyRelease) {
      key_repeats_.IsRepeat(*static_cast<QKeyEvent*>(event));
    } else if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
               !NoticeTakesKey(key_repeats_.IsRepeat(*static_cast<QKeyEvent*>(event)))) {
      event->accept();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  KeyRepeats key_repeats_;
};

}  // namespace

void MessageBoxSink::ShowMessageBox(const std::string& text, const std::string& title) {
  const std::string lines = NoticeLines(text);
  if (qEnvironmentVariable("ORVANTA_ECHO_NOTICES") == QStringLiteral("1")) {
    std::cout << lines << std::endl;
  }
  const QString shown = QString::fromStdString(WrapNoticeLines(lines));
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), shown, QMessageBox::Ok,
                  dialog_parent_);
  box.setObjectName(QStringLiteral("noticeBox"));
  box.setTextFormat(Qt::PlainText);
  // At least as wide as its title with room for the frame's buttons, which the box itself does
  // not count.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const int title_width = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar"))
                                .horizontalAdvance(box.windowTitle());
    grid->addItem(new QSpacerItem(title_width + kTitleBarButtonsRoom, 0, QSizePolicy::Minimum,
                                  QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  HeldKeyFilter held_keys;
  box.installEventFilter(&held_keys);
  for (QAbstractButton* button : box.buttons()) button->installEventFilter(&held_keys);
  box.exec();
}

void MessageBoxSink::Log(const std::string& line) { std::cerr << line << std::endl; }

}  // namespace orvanta
