#pragma once

#include <QString>
#include <QThreadPool>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/qt/key_repeats.h"
#include "app/qt/role_pictures.h"
#include "commands/dispatcher.h"
#include "host/host_services.h"
#include "menu/menu_session.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QFileSystemWatcher;
class QPushButton;
class QVBoxLayout;

namespace orvanta {

/// The character select screen that stands in for the menu movie: a tile for every role of the
/// name table, the game's slots with what each holds now, and the actions that send the movie's
/// commands. The rules live in menu/ (MenuSession); this widget builds the widgets, maps their
/// events to the session's calls and draws what it says.
class RoleMenu : public QWidget, private MenuView {
  Q_OBJECT

 public:
  /// Portraits come from the data root, each read and scaled when its tile is first drawn; the
  /// slots and what they hold come from the game folder, the working directory. All is read
  /// through the host services; what the slots hold is looked at on a thread of its own, so the
  /// menu never waits for it. What the menu and its commands tell the player goes to `notices`;
  /// what it asks the user, to `dialogs`, which must outlive the menu.
  RoleMenu(HostServices& host, NoticeSink& notices, MenuDialogs& dialogs,
           QWidget* parent = nullptr);
  /// Waits for a look at the slots still under way: it reads through the host services.
  ~RoleMenu() override;

  const MenuState& state() const { return session_.state(); }
  MenuTexts texts() const { return session_.texts(); }
  /// The session the menu's events go to: the player's commands, start-up, whether it is busy.
  MenuSession& session() { return session_; }
  const MenuSession& session() const { return session_; }

 signals:
  /// What the slots hold is known and shown.
  void SlotStatesShown();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  /// The widgets' names and how each behaves.
  void SetUpWidgets();
  /// Where each widget goes: a header with the filter, the choice panel beside the tiles, a
  /// footer of actions.
  void LayOut();
  /// The widgets' events to the session's calls, and the keyboard's order among them.
  void ConnectWidgets();
  void AddRoleTiles();
  void AddSlotChips();
  /// Whether the chips are those of the slots the menu has now.
  bool SlotChipsMatch() const;
  /// The widget of a place of the menu, or null.
  QWidget* WidgetOf(MenuPlace place) const;
  MenuPlace PlaceOf(const QObject* widget) const;

  // MenuView: hidden tiles, the chosen tile and chip, the chips' texts, the preview and the
  // buttons; the keyboard; a command or a look on the look's thread.
  void ShowState() override;
  void Focus(MenuPlace place) override;
  void RunOffThread(OffThreadJob job) override;
  void WatchFolders(const std::vector<std::string>& folders) override;
  void SlotStatesKnown() override { emit SlotStatesShown(); }
  void CloseWindow() override;
  /// The lines about where the tool stands, each with its button, made again when they change.
  void ShowWhereaboutsLines();

  MenuSession session_;
  RolePictures pictures_;
  QLineEdit* filter_;
  QListWidget* role_grid_;
  QListWidget* slot_list_;
  QLabel* portrait_;
  QLabel* role_name_;
  QLabel* role_key_;
  QLabel* choice_summary_;
  QLabel* slot_content_;
  QLabel* shown_count_;
  QLabel* subtitle_;
  QLabel* stop_reason_;
  QPushButton* swap_button_;
  QPushButton* restore_button_;
  QPushButton* roles_file_button_;
  QPushButton* start_game_button_;
  /// The buttons that act on every slot at once, in the footer's order.
  std::array<std::pair<SlotsAction, QPushButton*>, 3> slots_buttons_;
  QLabel* swap_warning_;
  QWidget* status_box_;
  QVBoxLayout* status_rows_;
  QFileSystemWatcher* folder_watcher_;
  std::vector<WhereaboutsLine> shown_lines_;
  /// The widget of each place the keyboard can be.
  std::array<std::pair<MenuPlace, QWidget*>, 7> place_widgets_;
  KeyRepeats key_repeats_;
  /// Whether the first paint has been reported to the session.
  bool drawn_ = false;
  /// Where the session's jobs run: a command and a look at the slots.
  QThreadPool workers_;
};

}  // namespace orvanta
