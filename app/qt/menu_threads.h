#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QThreadPool>
#include <string>
#include <vector>

#include "menu/menu_session.h"

namespace orvanta {

/// Runs `job` on one of `workers` and what it returns on `receiver`'s thread; that is dropped if
/// `receiver` is gone by then.
void RunOffThread(QThreadPool& workers, QObject& receiver, MenuView::OffThreadJob job);

/// Makes `watcher` watch those of `folders` that are folders now, and nothing else.
void WatchOnly(QFileSystemWatcher& watcher, const std::vector<std::string>& folders);

}  // namespace orvanta
