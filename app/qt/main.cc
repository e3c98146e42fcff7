// orvanta: the tool's window. The game folder is the working directory, or the folder after
// "--game"; the data root lies beside the executable.

#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/qt/first_frame_probe.h"
#include "app/qt/font_warm_up.h"
#include "app/qt/form1.h"
#include "app/qt/menu_dialog_boxes.h"
#include "app/qt/message_box_sink.h"
#include "app/qt/role_menu.h"
#include "app/qt/role_menu_control.h"
#include "game_folder/program_arguments.h"
#include "game_folder/whereabouts.h"
#include "host/game_finder.h"
#include "host/user_settings.h"
#include "menu/window_notices.h"

namespace {

// Room for the frame and title bar around the client area, in the screen's logical pixels.
constexpr int kFrameRoom = 40;

// What the window is scaled by so that it fits the primary screen's work area: 1 where it fits at
// the screen's own scale, less where it does not (144 dpi on a 1024 × 768 screen).
double ScaleToFit() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 1;
  const QSize room = screen->availableGeometry().size();
  return std::min({1.0, room.width() / static_cast<double>(orvanta::kClientWidth),
                   room.height() / static_cast<double>(orvanta::kClientHeight + kFrameRoom)});
}

// The arguments as the toolkit takes them, which it may change: a copy for each start.
std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before the toolkit starts, which needs a display.
  if (const std::optional<std::string> shown =
          orvanta::HelpOrVersion(std::vector<std::string>(argv + std::min(argc, 1), argv + argc),
                                 orvanta::kWindowUsage, "orvanta")) {
    std::cout << *shown << std::flush;
    return 0;
  }
  // fontconfig's setup loads beside the toolkit's start.
  orvanta::FontWarmUp font_warm_up;
  // The toolkit scales the window by the screen's dpi. Where that leaves it larger than the
  // screen's work area, the toolkit starts again scaled down to fit (QT_SCALE_FACTOR, read as it
  // starts).
  std::vector<std::string> words(argv, argv + argc);
  std::vector<char*> first_words = Pointers(words);
  int first_count = argc;
  auto application = std::make_unique<QApplication>(first_count, first_words.data());
  std::vector<char*> second_words;
  int second_count = argc;
  if (const double scale = ScaleToFit(); scale < 1) {
    bool valid = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&valid);
    application.reset();
    qputenv("QT_SCALE_FACTOR", QByteArray::number((valid && factor > 0 ? factor : 1.0) * scale));
    second_words = Pointers(words);
    application = std::make_unique<QApplication>(second_count, second_words.data());
  }
  font_warm_up.Wait();
  // The menu's texts are Chinese: they are drawn in the system's Chinese face, Latin letters and
  // digits too, as the Windows window draws them in its Chinese UI face. Beside looking of one
  // piece, this spares the toolkit a Latin face and a fallback at each of the menu's sizes.
  if (!font_warm_up.ChineseFace().empty()) {
    QFont font = QApplication::font();
    font.setFamilies({QString::fromStdString(font_warm_up.ChineseFace())});
    QApplication::setFont(font);
  }
  QApplication::setApplicationName(QStringLiteral("orvanta"));
  QApplication::setDesktopFileName(QStringLiteral("orvanta"));
  try {
    orvanta::MessageBoxSink sink;
    // A command runs off the window's thread; its notices are shown on it once it has run.
    orvanta::WindowNotices notices(sink);
    std::unique_ptr<orvanta::HostServices> host = orvanta::CreatePlatformHost();
    // "--game DIR" makes that folder the game folder for this run (the tool started again as
    // administrator is told its folder so); a folder it cannot take is said in the line about
    // the game folder.
    std::vector<std::string> arguments;
    for (const QString& argument : QApplication::arguments().mid(1)) {
      arguments.push_back(argument.toStdString());
    }
    const std::string refused = orvanta::StartInGameFolder(*host, arguments);
    orvanta::MenuDialogBoxes dialogs;
    orvanta::Form1 window(*host, notices, dialogs);
    // The remembered and installed games are looked for off the window's thread, to open one
    // outside a game folder and to offer the others; the first frame does not wait for them. The
    // settings folder is read and written there through host services of each job's own, which need
    // no program folder.
    window.shockwave_flash1()->menu()->session().Start(
        refused, orvanta::UserSettingsFolder(),
        [] { return orvanta::CreatePlatformHost(std::string()); },
        [program_folder = host->ProgramFolder()] {
          return orvanta::FindInstalledGames({program_folder});
        });
    sink.set_dialog_parent(&window);
    dialogs.set_dialog_parent(&window);
    if (qEnvironmentVariable("ORVANTA_ECHO_SLOTS") == QStringLiteral("1")) {
      // For scripts that drive the window: what the slot chips show, each time it is known.
      const orvanta::RoleMenu* menu = window.shockwave_flash1()->menu();
      QObject::connect(menu, &orvanta::RoleMenu::SlotStatesShown,
                       [menu] { std::cerr << menu->texts().SlotsLine() << std::endl; });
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
