#pragma once

#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "host/host_services.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace orvanta {

/// The slot numbers of the game's character slots: the numbers of the files named
/// "p<number>.POS" (any letter case) in the game's model folder, as written in the names, in
/// numeric order; "0" to "19" when the folder holds none or cannot be read.
std::vector<std::string> ListGameSlots(HostServices& host);

/// True when the filter finds the role: a part of its display name, or the start of its key
/// with or without the "p" ("p2" and "2" find p2 and p20 to p29), letter case ignored. Blanks
/// around the filter do not count; an empty filter finds every role.
bool RoleMatchesFilter(const QString& key, const QString& name, const QString& filter);

/// The character select screen that stands in for the menu movie: a tile for every role of the
/// name table, the game's slots, and the actions that send the movie's commands.
class RoleMenu : public QWidget {
  Q_OBJECT

 public:
  /// Portraits come from the data root, each read and scaled once; the slots come from the game
  /// folder, the working directory. Both are read through the host services.
  explicit RoleMenu(HostServices& host, QWidget* parent = nullptr);

 signals:
  /// One command of the menu: a role key with a slot number, "bzwj" or "qdyx".
  void CommandChosen(const QString& command, const QString& argument);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddRoleTiles(HostServices& host);
  void AddSlotChips(HostServices& host);
  void ApplyFilter(const QString& filter);
  void ShowChoice();
  void SendSwap();

  QLineEdit* filter_;
  QListWidget* role_grid_;
  QListWidget* slot_list_;
  QLabel* portrait_;
  QLabel* role_name_;
  QLabel* role_key_;
  QLabel* choice_summary_;
  QLabel* shown_count_;
  QPushButton* swap_button_;
};

}  // namespace orvanta
