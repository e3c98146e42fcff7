// orvanta: the tool's window. The working directory is the game folder; the data root lies
// beside the executable.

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
#include "menu/program_arguments.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("orvanta"));
  QApplication::setDesktopFileName(QStringLiteral("orvanta"));
  try {
    orvanta::MessageBoxSink sink;
    std::unique_ptr<orvanta::HostServices> host = orvanta::CreatePlatformHost(sink);
    // "--game DIR" first, as every program of the tool takes it (an elevated restart gives it).
    std::vector<std::string> arguments;
    for (const QString& argument : QApplication::arguments().mid(1)) {
      arguments.push_back(argument.toStdString());
    }
    const std::string reason =
        orvanta::EnterGameFolder(*host, orvanta::TakeGameFolderOption(arguments));
    if (!reason.empty()) orvanta::ShowNotice(*host, reason);
    orvanta::Form1 window(*host);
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
