// orvanta: the tool's window. The working directory is the game folder; the data root lies
// beside the executable.

#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <memory>

#include "app/first_frame_probe.h"
#include "app/form1.h"
#include "app/message_box_sink.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("orvanta"));
  QApplication::setDesktopFileName(QStringLiteral("orvanta"));
  try {
    orvanta::MessageBoxSink sink;
    std::unique_ptr<orvanta::HostServices> host = orvanta::CreatePlatformHost(sink);
    orvanta::Form1 window(*host);
    sink.set_dialog_parent(&window);
    orvanta::FirstFrameProbe::WatchIfAsked(window);
    window.show();
    return QApplication::exec();
  } catch (const std::exception& failure) {
    // Nothing the window can do without its host services: say why, then end.
    QMessageBox::critical(nullptr, QString::fromUtf8(orvanta::kNoticeTitle),
                          QString::fromStdString(orvanta::FailureNotice(failure)));
    return 1;
  }
}
