// orvanta: the tool's window. The working directory is the game folder; the data root lies
// beside the executable.

#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "app/form1.h"
#include "app/qt_host_services.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("orvanta"));
  QApplication::setDesktopFileName(QStringLiteral("orvanta"));
  try {
    orvanta::QtHostServices host;
    orvanta::Form1 window(host);
    host.set_dialog_parent(&window);
    window.show();
    return QApplication::exec();
  } catch (const std::exception& failure) {
    // Nothing the window can do without its host services: say why, then end.
    QMessageBox::critical(nullptr, QString::fromUtf8(orvanta::kNoticeTitle),
                          QString::fromStdString(orvanta::FailureNotice(failure)));
    return 1;
  }
}
