// orvanta-bare-window: an empty window of the tool's size, started and measured the way the tool's
// window is, as the yardstick for its first frame and memory.

#include <QApplication>
#include <QWidget>

#include "app/qt/first_frame_probe.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setFixedSize(753, 551);
  window.setWindowTitle(QStringLiteral("bare"));
  orvanta::FirstFrameProbe::WatchIfAsked(window);
  window.show();
  return QApplication::exec();
}
