// orvanta: the tool's window. The working directory is the game folder; the data root lies
// beside the executable.

#include <QApplication>
#include <exception>
#include <iostream>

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
    std::cerr << "orvanta: " << failure.what() << std::endl;
    return 1;
  }
}
