#pragma once

// For benchmarks only: with ORVANTA_EXIT_AFTER_FIRST_FRAME=1 in the environment, the window
// prints "first frame" once it has been painted for the first time, then the application quits.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace orvanta {

class FirstFrameProbe : public QObject {
 public:
  /// Watches `window` when the environment asks for it; does nothing otherwise.
  static void WatchIfAsked(QWidget& window) {
    if (qEnvironmentVariableIntValue("ORVANTA_EXIT_AFTER_FIRST_FRAME") != 1) return;
    window.installEventFilter(new FirstFrameProbe(&window));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // Runs once this paint, the children's and the flush to the screen are done.
      QTimer::singleShot(0, [] {
        std::puts("first frame");
        std::fflush(stdout);
        QCoreApplication::quit();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  explicit FirstFrameProbe(QObject* parent) : QObject(parent) {}
  bool seen_ = false;
};

}  // namespace orvanta
