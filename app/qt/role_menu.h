#pragma once

#include <QString>
#include <QThreadPool>
#include <QWidget>
#include <optional>

#include "app/qt/key_repeats.h"
#include "app/qt/role_pictures.h"
#include "host/host_services.h"
#include "menu/menu_state.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace orvanta {

/// The character select screen that stands in for the menu movie: a tile for every role of the
/// name table, the game's slots with what each holds now, and the actions that send the movie's
/// commands. The rules live in MenuState; this widget builds, forwards input and draws.
class RoleMenu : public QWidget {
  Q_OBJECT

 public:
  /// Portraits come from the data root, each read and scaled when its tile is first drawn; the
  /// slots and what they hold come from the game folder, the working directory. All is read
  /// through the host services; what the slots hold is looked at on a thread of its own once
  /// the menu has first been drawn, so the menu never waits for it.
  explicit RoleMenu(HostServices& host, QWidget* parent = nullptr);
  /// Waits for a look at the slots still under way: it reads through the host services.
  ~RoleMenu() override;

  const MenuState& state() const { return state_; }
  /// Looks at what the slots hold (again); the chips show "…" until it is known.
  void RefreshSlotStates();

 signals:
  /// One command of the menu: a role key with a slot number, "hfyb" with a slot number, "bzwj"
  /// or "qdyx". Connected directly, it has run when the emission returns.
  void CommandChosen(const QString& command, const QString& argument);
  /// What the slots hold is known and shown: one chip text per slot ("3 · 萧安").
  void SlotStatesShown(const QStringList& chips);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddRoleTiles();
  void AddSlotChips();
  /// Shows the state: hidden tiles, chosen tile and chip, chip texts, the preview and buttons.
  void ShowState();
  /// Moves the keyboard to the widget of the state's stage.
  void FocusStage();
  /// Sends a command and, for a swap or a restore, looks at the slots again once it has run.
  void Send(const std::optional<MenuCommand>& command);
  void ApplyKey(MenuKey key);
  /// Shows what a key did to the state and sends its command.
  void Apply(const KeyOutcome& outcome);
  void ShowSlotStates(int generation, std::vector<SlotState> states);

  HostServices& host_;
  MenuState state_;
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
  QPushButton* swap_button_;
  QPushButton* restore_button_;
  /// One look at the slots at a time, in order.
  QThreadPool slot_state_pool_;
  /// Counts the looks at the slots; only the latest one's result is shown.
  int slot_state_generation_ = 0;
  KeyRepeats key_repeats_;
  /// Whether the first look at the slots has been asked for; it waits for the first paint.
  bool slot_states_asked_ = false;
};

}  // namespace orvanta
