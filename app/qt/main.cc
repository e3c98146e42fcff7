// orvanta: the tool's window. The game folder is the working directory, or the folder after
// "--game"; the data root lies beside the executable.

#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/qt/first_frame_probe.h"
#include "app/qt/form1.h"
#include "app/qt/message_box_sink.h"
#include "app/qt/role_menu.h"
#include "app/qt/shockwave_flash.h"
#include "menu/standing.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("orvanta"));
  QApplication::setDesktopFileName(QStringLiteral("orvanta"));
  try {
    orvanta::MessageBoxSink sink;
    std::unique_ptr<orvanta::HostServices> host = orvanta::CreatePlatformHost(sink);
    // "--game DIR" makes that folder the game folder for this run (the tool started again as
    // administrator is told its folder so); a folder it cannot take is said in the window.
    std::vector<std::string> arguments;
    for (const QString& argument : QApplication::arguments().mid(1)) {
      arguments.push_back(argument.toStdString());
    }
    const std::string refused = orvanta::StartInGameFolder(*host, arguments);
    orvanta::Form1 window(*host);
    if (!refused.empty()) {
      window.shockwave_flash1()->menu()->ShowCommandResult(
          {orvanta::CommandOutcome::kFailed, refused});
    }
    sink.set_dialog_parent(&window);
    if (qEnvironmentVariable("ORVANTA_ECHO_SLOTS") == QStringLiteral("1")) {
      // For scripts that drive the window: what the slot chips show, each time it is known.
      const orvanta::RoleMenu* menu = window.shockwave_flash1()->menu();
      QObject::connect(menu, &orvanta::RoleMenu::SlotStatesShown,
                       [menu] { std::cerr << menu->state().SlotsLine() << std::endl; });
    }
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
