#include "app/message_box_sink.h"

#include <QMessageBox>
#include <QString>
#include <QtGlobal>
#include <iostream>

namespace orvanta {

void MessageBoxSink::ShowMessageBox(const std::string& text, const std::string& title) {
  // Notice texts separate their lines with CR LF; the label draws a line per LF.
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (qEnvironmentVariable("ORVANTA_ECHO_NOTICES") == QStringLiteral("1")) {
    std::cout << shown.toStdString() << std::endl;
  }
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), shown, QMessageBox::Ok,
                  dialog_parent_);
  box.setObjectName(QStringLiteral("noticeBox"));
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void MessageBoxSink::Log(const std::string& line) { std::cerr << line << std::endl; }

}  // namespace orvanta
