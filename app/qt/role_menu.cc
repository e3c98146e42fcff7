/*
 * Builds the character select widget: it makes and lays out the header, the choice panel, the tile
 * grid, the slot chips and the footer, sends each widget's signals to the MenuSession, and redraws
 * everything from the session's state in ShowState. The session calls back through the MenuView
 * methods here to redraw, move the keyboard's place, run jobs on the thread pool, watch folders
 * and close the window. The constructor sets the widgets up, lays them out, fills the tiles and
 * chips, connects the signals and only then shows the state. The first paint queues the clear
 * button, the portraits and the session's Drawn call.
 */
#include "app/qt/role_menu.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QFileSystemWatcher>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "app/qt/elided_label.h"
#include "app/qt/menu_threads.h"
#include "app/qt/qt_text.h"
#include "app/qt/role_menu_drawing.h"
#include "app/qt/role_menu_style.h"
#include "menu/menu_layout.h"
#include "menu/menu_texts.h"

namespace orvanta {
namespace {

// How many chips the slot list shows with no scroll bar; the list is fixed at four chip rows high,
// so any more chips must scroll.
constexpr std::size_t kSlotChipsShown = 20;

// The buttons that act on every slot at once, in the footer's order, each with its widget's name;
// their texts are the session's.
std::array<std::pair<SlotsAction, QPushButton*>, 3> MakeSlotsButtons(QWidget* menu) {
  // The actions in footer order, each with its button's object name; the texts are looked up in
  // kSlotsButtons by action, so the two tables need not list the actions in the same order.
  constexpr std::pair<SlotsAction, const char*> kFooterOrder[] = {
      {SlotsAction::kRestoreAll, "restoreAllButton"},
      {SlotsAction::kSaveLineup, "saveLineupButton"},
      {SlotsAction::kApplyLineup, "applyLineupButton"},
  };
  std::array<std::pair<SlotsAction, QPushButton*>, 3> buttons{};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const auto [action, name] = kFooterOrder[i];
    const auto shown = std::find_if(kSlotsButtons.begin(), kSlotsButtons.end(),
                                    [action](const SlotsButton& b) { return b.action == action; });
    // The menu is each button's parent, so each is deleted with the menu; LayOut and
    // ConnectWidgets both walk the returned array in this order.
    auto* button = new QPushButton(Text(shown->text), menu);
    button->setObjectName(QString::fromLatin1(name));
    buttons[i] = {action, button};
  }
  return buttons;
}

}  // namespace

// Members are built in their declaration order, not this list's: session_ comes first because
// pictures_ takes its roles, and status_box_ comes before status_rows_, whose parent it is. Every
// widget made here is a child of the menu and is deleted with it.
RoleMenu::RoleMenu(HostServices& host, NoticeSink& notices, MenuDialogs& dialogs, QWidget* parent)
    : QWidget(parent),
      session_(host, notices, *this, dialogs),
      pictures_(host, session_.state().roles()),
      filter_(new QLineEdit(this)),
      role_grid_(new QListWidget(this)),
      slot_list_(new QListWidget(this)),
      portrait_(new QLabel(this)),
      role_name_(new QLabel(this)),
      role_key_(new QLabel(this)),
      choice_summary_(new QLabel(this)),
      slot_content_(new QLabel(this)),
      shown_count_(new QLabel(this)),
      subtitle_(new QLabel(Text(kMenuSubtitle), this)),
      stop_reason_(new ElidedLabel(this)),
      swap_button_(new QPushButton(this)),
      restore_button_(new QPushButton(Text(kRestoreButton), this)),
      roles_file_button_(new QPushButton(Text(kRolesFileButton), this)),
      start_game_button_(new QPushButton(Text(kStartGameButton), this)),
      slots_buttons_(MakeSlotsButtons(this)),
      swap_warning_(new QLabel(this)),
      status_box_(new QWidget(this)),
      status_rows_(new QVBoxLayout(status_box_)),
      folder_watcher_(new QFileSystemWatcher(this)),
      place_widgets_{{{MenuPlace::kFilter, filter_},
                      {MenuPlace::kTiles, role_grid_},
                      {MenuPlace::kSlots, slot_list_},
                      {MenuPlace::kRestore, restore_button_},
                      {MenuPlace::kSwap, swap_button_},
                      {MenuPlace::kRolesFile, roles_file_button_},
                      {MenuPlace::kStartGame, start_game_button_}}} {
  setObjectName(QStringLiteral("roleMenu"));
  setStyleSheet(QString::fromUtf8(kMenuStyleSheet));
  // A command and a look at the slots may run at once; the session starts no more.
  workers_.setMaxThreadCount(2);
  // Any change in a watched folder goes to the session; the session chooses which folders are
  // watched, through WatchFolders.
  connect(folder_watcher_, &QFileSystemWatcher::directoryChanged, this,
          [this] { session_.FolderChanged(); });

  // The order matters: SetUpWidgets reads the slot count, and the tiles and chips exist before
  // their signals are connected and before ShowState walks them by row.
  SetUpWidgets();
  LayOut();
  AddRoleTiles();
  AddSlotChips();
  ConnectWidgets();
  ShowState();
}

void RoleMenu::SetUpWidgets() {
  subtitle_->setObjectName(QStringLiteral("menuSubtitle"));
  // Why the last command stopped, in the subtitle's place while there is a reason.
  stop_reason_->setObjectName(QStringLiteral("reasonLine"));
  // A long reason is elided in the middle and never pushes the search box aside.
  stop_reason_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  filter_->setObjectName(QStringLiteral("roleFilter"));
  filter_->setPlaceholderText(Text(kFilterPlaceholder));
  filter_->setFixedWidth(250);

  role_grid_->setObjectName(QStringLiteral("roleGrid"));
  role_grid_->setViewMode(QListView::IconMode);
  // Static tiles cannot be dragged; with uniform sizes and a fixed grid cell, the view places the
  // tiles without measuring each one.
  role_grid_->setMovement(QListView::Static);
  role_grid_->setResizeMode(QListView::Adjust);
  role_grid_->setUniformItemSizes(true);
  role_grid_->setGridSize(QSize(kTileWidth, kTileHeight));
  role_grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  role_grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  role_grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Mouse tracking gives the view the pointer's moves while no button is pressed, so it knows
  // which tile the pointer is over.
  role_grid_->setMouseTracking(true);
  // The delegate draws each tile and takes its portrait from pictures_; the items themselves hold
  // only texts and data roles.
  role_grid_->setItemDelegate(new RoleTileDelegate(pictures_, role_grid_));

  slot_list_->setObjectName(QStringLiteral("slotList"));
  slot_list_->setViewMode(QListView::IconMode);
  slot_list_->setMovement(QListView::Static);
  slot_list_->setResizeMode(QListView::Adjust);
  slot_list_->setUniformItemSizes(true);
  slot_list_->setGridSize(QSize(kSlotChipWidth, kSlotChipHeight));
  slot_list_->setSelectionMode(QAbstractItemView::SingleSelection);
  slot_list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A list that may scroll keeps room for its scroll bar, which would leave four chips a row.
  slot_list_->setVerticalScrollBarPolicy(state().slot_numbers().size() <= kSlotChipsShown
                                             ? Qt::ScrollBarAlwaysOff
                                             : Qt::ScrollBarAsNeeded);
  slot_list_->setItemDelegate(new SlotChipDelegate(slot_list_));
  // Four chip rows high plus four pixels, whatever the slot count; any rows beyond that are
  // reached by scrolling.
  slot_list_->setFixedHeight(4 * kSlotChipHeight + 4);

  portrait_->setObjectName(QStringLiteral("rolePortrait"));
  portrait_->setFixedSize(kPreviewPortrait, kPreviewPortrait);
  role_name_->setObjectName(QStringLiteral("roleName"));
  role_name_->setWordWrap(true);
  role_key_->setObjectName(QStringLiteral("roleKey"));
  choice_summary_->setObjectName(QStringLiteral("choiceSummary"));
  choice_summary_->setAlignment(Qt::AlignCenter);
  slot_content_->setObjectName(QStringLiteral("slotContent"));
  slot_content_->setWordWrap(true);
  shown_count_->setObjectName(QStringLiteral("shownCount"));

  swap_button_->setObjectName(QStringLiteral("swapButton"));
  // With auto-default on, Enter presses a focused button as well as Space; the other buttons below
  // are set the same way.
  swap_button_->setAutoDefault(true);
  swap_button_->setCursor(Qt::PointingHandCursor);
  swap_button_->setToolTip(Text(kSwapToolTip));
  restore_button_->setObjectName(QStringLiteral("restoreButton"));
  restore_button_->setAutoDefault(true);
  restore_button_->setToolTip(Text(kRestoreToolTip));
  roles_file_button_->setObjectName(QStringLiteral("rolesFileButton"));
  roles_file_button_->setAutoDefault(true);
  start_game_button_->setObjectName(QStringLiteral("startGameButton"));
  start_game_button_->setAutoDefault(true);
  swap_warning_->setObjectName(QStringLiteral("swapWarning"));
  swap_warning_->setWordWrap(true);
  // Stays hidden until ShowState has a warning to show.
  swap_warning_->hide();
  status_box_->setObjectName(QStringLiteral("statusLines"));
  // No margins, so the status rows line up with the edges of the tile grid above them.
  status_rows_->setContentsMargins(0, 0, 0, 0);
  status_rows_->setSpacing(2);
}

void RoleMenu::LayOut() {
  // A header with the filter, the choice panel beside the tiles, a footer of actions.
  auto* title = new QLabel(Text(kMenuTitle), this);
  title->setObjectName(QStringLiteral("menuTitle"));
  auto* header = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  titles->addWidget(title);
  titles->addWidget(subtitle_);
  titles->addWidget(stop_reason_);
  // The titles take the spare width, which keeps the fixed-width filter at the header's right
  // edge.
  header->addLayout(titles, 1);
  header->addSpacing(12);
  header->addWidget(filter_, 0, Qt::AlignVCenter);

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("previewPanel"));
  // The panel keeps this width whatever the window's size; the tile column takes the rest.
  panel->setFixedWidth(kPanelWidth);
  auto* panel_layout = new QVBoxLayout(panel);
  panel_layout->setContentsMargins(12, 10, 12, 12);
  panel_layout->setSpacing(5);
  auto* role_row = new QHBoxLayout;
  role_row->setSpacing(10);
  role_row->addWidget(portrait_);
  auto* role_text = new QVBoxLayout;
  // The stretches above and below centre the name and key vertically beside the portrait.
  role_text->addStretch();
  role_text->addWidget(role_name_);
  role_text->addWidget(role_key_);
  role_text->addStretch();
  role_row->addLayout(role_text, 1);
  panel_layout->addLayout(role_row);
  auto* slot_header = new QHBoxLayout;
  auto* slot_label = new QLabel(Text(kSlotSectionLabel), this);
  slot_label->setObjectName(QStringLiteral("sectionLabel"));
  auto* slot_note = new QLabel(Text(kNamedSlotNote), this);
  slot_note->setObjectName(QStringLiteral("slotNote"));
  slot_header->addWidget(slot_label);
  slot_header->addStretch();
  slot_header->addWidget(slot_note);
  panel_layout->addSpacing(2);
  panel_layout->addLayout(slot_header);
  panel_layout->addWidget(slot_list_);
  auto* content_row = new QHBoxLayout;
  content_row->addWidget(slot_content_, 1);
  content_row->addWidget(restore_button_);
  panel_layout->addLayout(content_row);
  // This stretch pushes the warning, the summary and the swap button to the bottom of the panel.
  panel_layout->addStretch();
  panel_layout->addWidget(swap_warning_);
  panel_layout->addWidget(choice_summary_);
  panel_layout->addWidget(swap_button_);

  // The lines about where the tool stands go under the tiles, which may scroll, so that the
  // choice panel keeps its height whatever they say.
  auto* tiles_column = new QVBoxLayout;
  tiles_column->setSpacing(6);
  tiles_column->addWidget(role_grid_, 1);
  tiles_column->addWidget(status_box_);

  auto* body = new QHBoxLayout;
  body->setSpacing(14);
  body->addWidget(panel);
  body->addLayout(tiles_column, 1);

  auto* footer = new QHBoxLayout;
  footer->addWidget(roles_file_button_);
  for (const auto& [action, button] : slots_buttons_) footer->addWidget(button);
  // The stretches on both sides centre the shown count between the buttons on the left and the
  // start button.
  footer->addStretch();
  footer->addWidget(shown_count_);
  footer->addStretch();
  footer->addWidget(start_game_button_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 12);
  layout->setSpacing(10);
  layout->addLayout(header);
  layout->addLayout(body, 1);
  layout->addLayout(footer);
}

void RoleMenu::ConnectWidgets() {
  // Focus given to the menu goes on to the search box.
  setFocusProxy(filter_);
  // The toolkit's own focus chain in the menu's Tab order; keys and the keyboard's place go
  // through the menu.
  for (std::size_t i = 0; i + 1 < kTabOrder.size(); ++i) {
    // Each neighbouring pair in kTabOrder is chained, so Tab moves from each place to the next.
    setTabOrder(WidgetOf(kTabOrder[i]), WidgetOf(kTabOrder[i + 1]));
  }
  // The events of every place widget go through the menu's eventFilter before the widget itself
  // gets them.
  for (const auto& [place, widget] : place_widgets_) widget->installEventFilter(this);

  connect(filter_, &QLineEdit::textChanged, this,
          [this](const QString& text) { session_.FilterEdited(text.toStdString()); });
  // A tile's row is its role's index, because AddRoleTiles adds one tile per role in order and
  // filtering only hides tiles; row -1 means nothing is current and is not passed on.
  connect(role_grid_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) session_.RoleChosen(static_cast<std::size_t>(row));
  });
  // A chip's row is its slot's index in slot_numbers, as AddSlotChips builds them.
  connect(slot_list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) session_.SlotChosen(static_cast<std::size_t>(row));
  });
  for (QListWidget* list : {role_grid_, slot_list_}) {
    // Both lists lead to the same call; PlaceOf tells the session which list was activated.
    connect(list, &QListWidget::itemActivated, this,
            [this, list] { session_.ItemActivated(PlaceOf(list)); });
  }
  for (QPushButton* button :
       {swap_button_, restore_button_, roles_file_button_, start_game_button_}) {
    connect(button, &QPushButton::clicked, this,
            [this, button] { session_.ButtonPressed(PlaceOf(button)); });
  }
  for (const auto& [action, button] : slots_buttons_) {
    // The action is copied into the lambda by an init-capture, so each button reports its own
    // action.
    connect(button, &QPushButton::clicked, this,
            [this, action = action] { session_.SlotsActionPressed(action); });
  }
}

RoleMenu::~RoleMenu() {
  // Jobs not yet started are dropped and a running one is waited for here, before any member of
  // the menu is destroyed.
  workers_.clear();
  workers_.waitForDone();
}

void RoleMenu::AddRoleTiles() {
  // The tiles hold texts only; their pictures are made when they are drawn.
  for (std::size_t role = 0; role < state().roles().size(); ++role) {
    // Row i holds role i, which the row signals and ShowState rely on; the role's key goes in its
    // own data role beside the shown name.
    auto* item = new QListWidgetItem(Text(state().roles()[role].shown_name), role_grid_);
    item->setData(kKeyRole, Text(state().roles()[role].key));
    item->setToolTip(Text(texts().RoleToolTip(role)));
  }
}

void RoleMenu::AddSlotChips() {
  // Clearing first lets ShowState call this again to rebuild the chips when the game folder's
  // slots change.
  slot_list_->clear();
  for (std::size_t i = 0; i < state().slot_numbers().size(); ++i) {
    auto* item = new QListWidgetItem(slot_list_);
    item->setData(kSlotRole, Text(state().slot_numbers()[i]));
    item->setData(kSlotNumberRole, Text(texts().SlotNumberText(i)));
    // Each chip keeps its slot number, its number text and whether the slot is named, in data
    // roles the chip delegate can read.
    item->setData(kNamedSlotRole, state().IsNamedSlot(i));
    item->setToolTip(Text(texts().SlotToolTip(i)));
  }
}

bool RoleMenu::SlotChipsMatch() const {
  const std::vector<std::string>& numbers = state().slot_numbers();
  // Example: chips for slots 1, 2 and 3 against slots 1, 2 and 4 pass the count check but fail at
  // the third row, so the chips are made again.
  if (slot_list_->count() != static_cast<int>(numbers.size())) return false;
  for (int i = 0; i < slot_list_->count(); ++i) {
    if (slot_list_->item(i)->data(kSlotRole).toString() !=
        Text(numbers[static_cast<std::size_t>(i)])) {
      return false;
    }
  }
  return true;
}

void RoleMenu::ShowState() {
  const MenuState& state = session_.state();
  const MenuTexts texts = session_.texts();
  const std::optional<std::size_t> role = state.chosen_role();
  const std::optional<std::size_t> slot = state.chosen_slot();
  {
    // While the widgets are set to the session's state their signals are blocked, so these changes
    // do not come back to the session as if the user had made them.
    const QSignalBlocker block_filter(filter_);
    const QSignalBlocker block_grid(role_grid_);
    const QSignalBlocker block_slots(slot_list_);
    // The text is set only when it differs, so a box the user is typing in keeps its cursor.
    if (filter_->text().toStdString() != state.filter()) filter_->setText(Text(state.filter()));
    for (int i = 0; i < role_grid_->count(); ++i) {
      // Hiding a tile lays out the whole grid again, even when it was hidden already.
      QListWidgetItem* tile = role_grid_->item(i);
      const bool hidden = !state.IsShown(static_cast<std::size_t>(i));
      if (tile->isHidden() != hidden) tile->setHidden(hidden);
      const bool available = state.IsAvailable(static_cast<std::size_t>(i));
      // The availability data starts unset, so the first pass stores it on every tile; after that
      // the tooltip is made again only when availability changes.
      if (tile->data(kAvailableRole) != QVariant(available)) {
        tile->setData(kAvailableRole, available);
        tile->setToolTip(Text(texts.RoleToolTip(static_cast<std::size_t>(i))));
      }
    }
    // Another game folder may have other slots, as many as before or not.
    if (!SlotChipsMatch()) AddSlotChips();
    // With no chosen role, row -1 clears the grid's current tile.
    const int role_row = role ? static_cast<int>(*role) : -1;
    if (role_grid_->currentRow() != role_row) {
      role_grid_->setCurrentRow(role_row);
      // Scrolls only when the chosen tile changes, so the user's own scrolling is otherwise left
      // alone.
      if (role_row >= 0) role_grid_->scrollToItem(role_grid_->item(role_row));
    }
    const int slot_row = slot ? static_cast<int>(*slot) : -1;
    if (slot_list_->currentRow() != slot_row) slot_list_->setCurrentRow(slot_row);
    // The chips' texts and contents are written on every call, since they follow what the slots
    // hold and not just which slots there are.
    for (int i = 0; i < slot_list_->count(); ++i) {
      QListWidgetItem* chip = slot_list_->item(i);
      chip->setText(Text(texts.SlotChipText(static_cast<std::size_t>(i))));
      chip->setData(kSlotContentRole, Text(texts.SlotContentText(static_cast<std::size_t>(i))));
    }
  }
  const std::optional<std::size_t> preview = state.PreviewRole();
  // With no preview role the portrait is cleared rather than left showing the last one.
  if (preview) {
    portrait_->setPixmap(pictures_.Picture(static_cast<int>(*preview), kPreviewPortrait));
  } else {
    portrait_->clear();
  }
  role_name_->setText(Text(texts.PreviewName()));
  role_key_->setText(Text(texts.PreviewKey()));
  choice_summary_->setText(Text(texts.ChoiceSummary()));
  slot_content_->setText(Text(texts.ChosenSlotText()));
  slot_content_->setToolTip(slot_content_->text());
  shown_count_->setText(Text(texts.ShownCountText()));
  swap_button_->setText(Text(texts.SwapButtonText()));
  swap_button_->setEnabled(state.CanSwap());
  restore_button_->setEnabled(state.CanRestore());
  // The session enables each footer button for its own action.
  for (const auto& [action, button] : slots_buttons_) button->setEnabled(session_.CanDo(action));
  const QString warning = Text(texts.SwapWarning());
  swap_warning_->setText(warning);
  // An empty warning hides the label, so it takes no room in the panel.
  swap_warning_->setVisible(!warning.isEmpty());
  ShowWhereaboutsLines();
  const QString reason = Text(texts.StopReasonText());
  stop_reason_->setText(reason);
  stop_reason_->setToolTip(reason);
  // Exactly one of the reason line and the subtitle is visible: a non-empty reason takes the
  // subtitle's place, and an empty one brings the subtitle back.
  stop_reason_->setVisible(!reason.isEmpty());
  subtitle_->setVisible(reason.isEmpty());
}

void RoleMenu::ShowWhereaboutsLines() {
  std::vector<WhereaboutsLine> lines =
      session_.state().WhereaboutsLines(static_cast<std::size_t>(kWhereaboutsLineRoom));
  // When the lines equal those shown, nothing is rebuilt, so repeated ShowState calls keep the
  // same row widgets and buttons.
  if (lines == shown_lines_) return;
  shown_lines_ = std::move(lines);
  // The old rows go once the event under way is done: a button of one may have changed them.
  while (QLayoutItem* item = status_rows_->takeAt(0)) {
    if (QWidget* row = item->widget()) {
      // Hidden at once, so the old row is not seen while its deletion waits.
      row->hide();
      row->deleteLater();
    }
    // Deleting the layout item leaves its widget alone; deleteLater removes that.
    delete item;
  }
  for (const WhereaboutsLine& line : shown_lines_) {
    auto* row = new QWidget(status_box_);
    auto* row_layout = new QHBoxLayout(row);
    row_layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new ElidedLabel(Text(line.text), row);
    text->setObjectName(QStringLiteral("standingLine"));
    // The level is a dynamic property the style sheet can select on.
    text->setProperty("level", static_cast<int>(line.level));
    text->setToolTip(text->text());
    // A long path must not widen the fixed window.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row_layout->addWidget(text, 1);
    if (line.action != WhereaboutsAction::kNone) {
      auto* button = new QPushButton(Text(line.action_text), row);
      button->setObjectName(QStringLiteral("standingAction"));
      // The line is copied into the lambda, so the button still reports it after shown_lines_ has
      // been replaced.
      connect(button, &QPushButton::clicked, this,
              [this, line] { session_.WhereaboutsLinePressed(line); });
      row_layout->addWidget(button);
    }
    status_rows_->addWidget(row);
  }
}

void RoleMenu::CloseWindow() {
  // Queued, so the window closes only after the session's call that asked for it has returned.
  QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection);
}

QWidget* RoleMenu::WidgetOf(MenuPlace place) const {
  // A linear search over the seven places; null for a place that has no widget.
  for (const auto& [shown_place, widget] : place_widgets_) {
    if (shown_place == place) return widget;
  }
  return nullptr;
}

MenuPlace RoleMenu::PlaceOf(const QObject* widget) const {
  for (const auto& [place, place_widget] : place_widgets_) {
    if (place_widget == widget) return place;
  }
  // Any widget not in place_widgets_ maps to kElsewhere.
  return MenuPlace::kElsewhere;
}

void RoleMenu::RunOffThread(OffThreadJob job) {
  // Qualified, because the member of the same name would otherwise hide the free function.
  orvanta::RunOffThread(workers_, *this, std::move(job));
}

void RoleMenu::WatchFolders(const std::vector<std::string>& folders) {
  // Replaces the watched set with those of the folders that are folders now.
  WatchOnly(*folder_watcher_, folders);
}

void RoleMenu::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Lays the tiles out now, for the grid's new size, and shows or hides its scroll bar at once
  // rather than from a queued call: otherwise the grid lays its tiles out again while it is
  // first painted, and paints them all twice.
  role_grid_->doItemsLayout();
  // The layout request lets the grid show or hide its scroll bar now; the second layout pass uses
  // the width left after that.
  QEvent layout_request(QEvent::LayoutRequest);
  QCoreApplication::sendEvent(role_grid_, &layout_request);
  role_grid_->doItemsLayout();
}

void RoleMenu::paintEvent(QPaintEvent*) {
  // drawn_ is set before the callback is queued, so later paints queue nothing more.
  if (!drawn_) {
    // Told once this paint is done.
    drawn_ = true;
    // Then what the first frame does not show: the search box's clear button (shown only once
    // something is typed; its icon is read and decoded when it is made), the portraits in view,
    // read and drawn; and the slots are first looked at.
    QTimer::singleShot(0, this, [this] {
      filter_->setStyleSheet(QString::fromLatin1(kClearButtonStyle));
      filter_->setClearButtonEnabled(true);
      pictures_.ShowPortraits();
      ShowState();
      role_grid_->viewport()->update();
      // The session hears of the first paint last, after the portraits and the state are shown.
      session_.Drawn();
    });
  }
  QPainter painter(this);
  // The backdrop is painted every time; the queued work follows only the first paint.
  PaintMenuBackground(painter, size());
}

}  // namespace orvanta
