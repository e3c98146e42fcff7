#include "app/qt/message_box_sink.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QString>
#include <QtGlobal>
#include <iostream>

#include "app/qt/key_repeats.h"
#include "menu/menu_texts.h"

namespace orvanta {
namespace {

// Keeps a key that is held down from closing the box: a repeated Enter that closed it would go on
// to the window below and press its button again. Only a fresh press closes the box.
class HeldKeyFilter : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyRelease) {
      key_repeats_.IsRepeat(*static_cast<QKeyEvent*>(event));
    } else if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
               key_repeats_.IsRepeat(*static_cast<QKeyEvent*>(event))) {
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
  const QString shown = QString::fromStdString(lines);
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), shown, QMessageBox::Ok,
                  dialog_parent_);
  box.setObjectName(QStringLiteral("noticeBox"));
  box.setTextFormat(Qt::PlainText);
  HeldKeyFilter held_keys;
  box.installEventFilter(&held_keys);
  for (QAbstractButton* button : box.buttons()) button->installEventFilter(&held_keys);
  box.exec();
}

void MessageBoxSink::Log(const std::string& line) { std::cerr << line << std::endl; }

}  // namespace orvanta
