// orvanta-bare-window: an empty window of the tool's size, started and measured the way the tool's
// window is, as the yardstick for its first frame and memory. With --text it shows the Chinese
// text the tool's first frame shows (a title, the buttons' words, the names of the roles whose
// tiles are in view), so that the font the tool needs is found, loaded and shaped here too.

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>
#include <cstring>

#include "app/qt/first_frame_probe.h"
#include "data/role_names.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setFixedSize(753, 551);
  window.setWindowTitle(QStringLiteral("bare"));
  if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
    auto* grid = new QGridLayout(&window);
    grid->addWidget(new QLabel(QStringLiteral("角色选择 替换到 0 号位 恢复原版 全部恢复原版 "
                                              "查看角色列表 启动游戏 应用阵容… 保存阵容…")),
                    0, 0, 1, 6);
    // The tiles in view: five rows of six.
    for (int role = 0; role < 30; ++role) {
      const std::string_view name = orvanta::kRoleNames[role].display_name;
      grid->addWidget(
          new QLabel(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))),
          1 + role / 6, role % 6);
    }
  }
  orvanta::FirstFrameProbe::WatchIfAsked(window);
  window.show();
  return QApplication::exec();
}
