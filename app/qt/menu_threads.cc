#include "app/qt/menu_threads.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QStringList>
#include <utility>

#include "app/qt/qt_text.h"

namespace orvanta {

void RunOffThread(QThreadPool& workers, QObject& receiver, MenuView::OffThreadJob job) {
  workers.start([&receiver, job = std::move(job)] {
    // Queued to the receiver's thread, and dropped there if the receiver has gone meanwhile.
    QMetaObject::invokeMethod(&receiver, job(), Qt::QueuedConnection);
  });
}

void WatchOnly(QFileSystemWatcher& watcher, const std::vector<std::string>& folders) {
  if (!watcher.directories().isEmpty()) watcher.removePaths(watcher.directories());
  QStringList shown;
  for (const std::string& folder : folders) {
    const QString path = Text(folder);
    if (QFileInfo(path).isDir()) shown.push_back(path);
  }
  if (!shown.isEmpty()) watcher.addPaths(shown);
}

}  // namespace orvanta
