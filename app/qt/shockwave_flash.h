#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "host/host_services.h"

namespace orvanta {

class RoleMenu;

/// The player control of the main window. It keeps the path of the menu movie it was pointed
/// at, and in place of playing it shows the native role menu, which sends the same commands the
/// movie sent through FSCommand.
class ShockwaveFlash : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString Movie READ Movie WRITE SetMovie)

 public:
  /// The menu reads its portraits from the data root and its slots from the game folder
  /// through the host services.
  explicit ShockwaveFlash(HostServices& host, QWidget* parent = nullptr);

  QString Movie() const { return movie_; }
  /// Only recorded: the menu shows whether or not the file exists.
  void SetMovie(const QString& movie) { movie_ = movie; }

  RoleMenu* menu() const { return menu_; }

 signals:
  void FSCommand(const QString& command, const QString& args);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  /// The control may be larger than the window's client area; the menu keeps to the part of
  /// it that can be seen, so no button is ever cut off.
  void FitMenuToVisibleArea();

  QString movie_;
  RoleMenu* menu_;
};

}  // namespace orvanta
