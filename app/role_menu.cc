/*
 * Builds the whole role-choice screen as one widget: a filter box, a grid of role tiles, a panel
 * with the chosen role's preview, the slot chips and swap button, and a footer with two buttons.
 * The constructor reads every role's portrait and scales it to both tile and preview size. It
 * stores the results in item data, which the two delegates and ShowChoice read back. Filtering
 * hides tiles and may move the current tile, and ShowChoice then refreshes the panel from the
 * current tile and chip. Every outcome leaves as CommandChosen: either a role key with a slot
 * number, or one of two fixed commands.
 */
#include "app/role_menu.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFont>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cctype>

#include "commands/dispatcher.h"
#include "data/game_layout.h"
#include "data/role_names.h"

namespace orvanta {
namespace {

// With an 88×112 tile the delegate's card is 80×106. The 74 px portrait then starts 3 px in, and
// the name strip under it is 25 px tall.
constexpr int kTileWidth = 88;
constexpr int kTileHeight = 112;
constexpr int kTilePortrait = 74;
constexpr int kPreviewPortrait = 104;
// Twenty slots show as four rows of five chips.
constexpr int kSlotChipWidth = 40;
constexpr int kSlotChipHeight = 34;

// Item data beyond the display text. Tiles carry their key, untrimmed name, both prebuilt pixmaps
// and whether a portrait was read; chips carry the bare slot number in kSlotRole.
enum ItemRole {
  kKeyRole = Qt::UserRole,
  kNameRole,
  kTilePixmapRole,
  kPreviewPixmapRole,
  kHasPortraitRole,
  kSlotRole,
};

const QColor kGold(0xe8, 0xb6, 0x4c);
const QColor kLightGold(0xf6, 0xdc, 0x96);
const QColor kInk(0x1a, 0x10, 0x30);

// Every look of the menu's own widgets; the tiles and slot chips are drawn by their delegates.
constexpr char kStyleSheet[] = R"(
QLabel { color: #e9e2ff; background: transparent; }
QLabel#menuTitle { color: #f6dc96; font-size: 26px; font-weight: bold; }
QLabel#menuSubtitle { color: #b7a9dc; font-size: 12px; }
QLabel#roleName { color: #ffffff; font-size: 22px; font-weight: bold; }
QLabel#roleKey { color: #e8b64c; font-size: 13px; }
QLabel#sectionLabel { color: #f6dc96; font-size: 13px; font-weight: bold; }
QLabel#slotNote { color: #c9bde8; font-size: 11px; }
QLabel#choiceSummary { color: #ffffff; font-size: 13px; }
QLabel#shownCount { color: #9d90c4; font-size: 12px; }
QFrame#previewPanel {
  background: rgba(10, 6, 30, 150); border: 1px solid rgba(232, 182, 76, 110);
  border-radius: 12px;
}
QLineEdit {
  background: rgba(255, 255, 255, 20); color: #ffffff; border: 1px solid #6b5aa6;
  border-radius: 15px; padding: 5px 12px; font-size: 13px;
  selection-background-color: #e8b64c; selection-color: #1a1030;
}
QLineEdit:focus { border: 1px solid #e8b64c; background: rgba(255, 255, 255, 32); }
QListWidget { background: transparent; border: none; outline: none; }
QScrollBar:vertical { background: rgba(255, 255, 255, 12); width: 8px; border-radius: 4px; }
QScrollBar::handle:vertical { background: #6b5aa6; border-radius: 4px; min-height: 30px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
QPushButton {
  color: #e9e2ff; background: rgba(255, 255, 255, 18); border: 1px solid #6b5aa6;
  border-radius: 8px; padding: 7px 16px; font-size: 13px;
}
QPushButton:hover { background: rgba(255, 255, 255, 34); }
QPushButton:focus { border: 1px solid #e8b64c; }
QPushButton#swapButton {
  color: #1a1030; font-size: 17px; font-weight: bold; border: 2px solid #fff0c2;
  border-radius: 10px; padding: 9px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffe29a, stop:1 #d99a2b);
}
QPushButton#swapButton:hover {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff0c2, stop:1 #e8b64c);
}
QPushButton#swapButton:focus { border: 2px solid #ffffff; }
QPushButton#swapButton:disabled { color: #6b6285; background: #3a3456; border-color: #4a4466; }
QPushButton#startGameButton { border: 1px solid #e8b64c; color: #f6dc96; }
)";

// A portrait scaled to fill a square, cut to the middle.
QPixmap SquarePortrait(const QImage& image, int size) {
  // KeepAspectRatioByExpanding scales until the shorter side equals size, then the middle square
  // is copied out. A 200×100 image at size 74 becomes 148×74 and is cut from x = 37.
  QImage filled =
      image.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  return QPixmap::fromImage(
      filled.copy((filled.width() - size) / 2, (filled.height() - size) / 2, size, size));
}

// The picture for a role without a portrait: a hooded figure on a colour of its own.
QPixmap PlaceholderPortrait(int role_number, int size) {
  // The pixmap starts uninitialised; the gradient fill below covers every pixel before the figure
  // is drawn.
  QPixmap pixmap(size, size);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The hue steps by 47 degrees per role and wraps at 360, so neighbouring roles differ; role 8
  // gives 16.
  const int hue = (role_number * 47) % 360;
  QRadialGradient background(size / 2.0, size * 0.35, size * 0.8);
  background.setColorAt(0, QColor::fromHsv(hue, 110, 120));
  background.setColorAt(1, QColor::fromHsv(hue, 150, 40));
  painter.fillRect(pixmap.rect(), background);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 120));
  painter.drawEllipse(QPointF(size * 0.5, size * 0.4), size * 0.17, size * 0.19);
  QPainterPath body;
  body.moveTo(size * 0.18, size);
  body.cubicTo(size * 0.2, size * 0.6, size * 0.8, size * 0.6, size * 0.82, size);
  body.closeSubpath();
  painter.drawPath(body);
  QFont mark = painter.font();
  mark.setPixelSize(size * 0.26);
  mark.setBold(true);
  painter.setFont(mark);
  painter.setPen(QColor(255, 255, 255, 150));
  painter.drawText(QRectF(0, size * 0.26, size, size * 0.3), Qt::AlignCenter, QStringLiteral("?"));
  return pixmap;
}

// The role's portrait from the data root, or a null image when it has none that reads.
QImage ReadPortrait(HostServices& host, std::string_view key) {
  std::string bytes;
  try {
    // Any OperationError from the host yields a null image. Bytes that are read but do not decode
    // also come back null from QImage::fromData.
    bytes = host.ReadFile(RolePortraitPath(host.ProgramFolder(), key));
  } catch (const OperationError&) {
    return QImage();
  }
  return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                          static_cast<int>(bytes.size()));
}

QPainterPath RoundedRect(const QRectF& rect, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

// Draws a role tile: the portrait in a card, the display name under it, the key in a corner.
class RoleTileDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(kTileWidth, kTileHeight);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    const QRectF card = QRectF(option.rect).adjusted(4, 3, -4, -3);

    QLinearGradient fill(card.topLeft(), card.bottomLeft());
    fill.setColorAt(0, selected ? QColor(0x5a, 0x3f, 0x1a) : QColor(0x2a, 0x22, 0x52));
    fill.setColorAt(1, selected ? QColor(0x2a, 0x1a, 0x08) : QColor(0x14, 0x10, 0x2e));
    painter->setPen(QPen(selected  ? kGold
                         : hovered ? QColor(0xb7, 0xa9, 0xdc)
                                   : QColor(0x4a, 0x3e, 0x7a),
                         selected ? 2.5 : 1));
    painter->setBrush(fill);
    painter->drawPath(RoundedRect(card, 8));

    const QRectF picture(card.left() + (card.width() - kTilePortrait) / 2, card.top() + 4,
                         kTilePortrait, kTilePortrait);
    painter->save();
    painter->setClipPath(RoundedRect(picture, 6));
    // The tile's pixmap was built when the item was added, so painting does no file reading or
    // scaling.
    painter->drawPixmap(picture.topLeft(), index.data(kTilePixmapRole).value<QPixmap>());
    painter->restore();

    QFont key_font = option.font;
    key_font.setPixelSize(10);
    key_font.setBold(true);
    painter->setFont(key_font);
    const QString key = index.data(kKeyRole).toString();
    const QRectF badge(picture.left() + 2, picture.top() + 2,
                       painter->fontMetrics().horizontalAdvance(key) + 8, 14);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, 150));
    painter->drawRoundedRect(badge, 4, 4);
    painter->setPen(kLightGold);
    painter->drawText(badge, Qt::AlignCenter, key);

    QFont name_font = option.font;
    name_font.setPixelSize(13);
    name_font.setBold(selected);
    painter->setFont(name_font);
    painter->setPen(selected ? kLightGold : QColor(0xe9, 0xe2, 0xff));
    const QRectF name_area(card.left() + 3, picture.bottom() + 2, card.width() - 6,
                           card.bottom() - picture.bottom() - 3);
    painter->drawText(name_area, Qt::AlignCenter,
                      painter->fontMetrics().elidedText(index.data(kNameRole).toString().trimmed(),
                                                        Qt::ElideRight, name_area.width()));
    painter->restore();
  }
};

// Draws a slot chip: its number, the named slot with a star.
class SlotChipDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(kSlotChipWidth, kSlotChipHeight);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool selected = option.state & QStyle::State_Selected;
    // Whether the slot is named is decided from the bare number in kSlotRole, not from the shown
    // text, which carries a star for the named slot.
    const bool named = index.data(kSlotRole).toString() == QLatin1String(kNamedSlot);
    const QRectF chip = QRectF(option.rect).adjusted(3, 3, -3, -3);
    painter->setPen(QPen(named ? kGold : QColor(0x6b, 0x5a, 0xa6), named ? 1.5 : 1));
    painter->setBrush(selected ? QBrush(kGold) : QBrush(QColor(255, 255, 255, 20)));
    painter->drawRoundedRect(chip, 7, 7);
    QFont font = option.font;
    font.setPixelSize(13);
    font.setBold(selected || named);
    painter->setFont(font);
    painter->setPen(selected ? kInk : named ? kLightGold : QColor(0xe9, 0xe2, 0xff));
    // The display text already holds the star that AddSlotChips adds to the named slot.
    painter->drawText(chip, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
    painter->restore();
  }
};

// Accepts p, one or more digits, then .pos, with the p and the ending matched in any case.
// "P07.POS" passes, "p.pos" fails the length check, and "p7a.pos" fails on the digits.
bool IsSlotModelName(const std::string& name) {
  constexpr std::string_view kEnding = ".pos";
  if (name.size() < 2 + kEnding.size() || std::tolower(name[0]) != 'p') return false;
  for (size_t i = 0; i < kEnding.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(name[name.size() - kEnding.size() + i])) !=
        kEnding[i]) {
      return false;
    }
  }
  return std::all_of(name.begin() + 1, name.end() - kEnding.size(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<std::string> ListGameSlots(HostServices& host) {
  std::vector<std::string> slot_numbers;
  std::vector<FolderEntry> entries;
  try {
    entries = host.ListFolder(kGameModelFolder);
  } catch (const OperationError&) {
    // No slot files to go by: the default slots below.
  }
  for (const FolderEntry& entry : entries) {
    if (!entry.is_folder && IsSlotModelName(entry.name)) {
      // Drops the leading letter and the four-character ending and keeps only the digits, so
      // "p25.pos" gives "25".
      slot_numbers.push_back(entry.name.substr(1, entry.name.size() - 5));
    }
  }
  // Numeric order; among numbers written with leading zeros, the shorter text first.
  auto value = [](const std::string& digits) {
    // Strips leading zeros. A number of only zeros becomes empty, so it sorts ahead of every other
    // number.
    const size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
  };
  std::sort(slot_numbers.begin(), slot_numbers.end(),
            [&](const std::string& a, const std::string& b) {
              const std::string va = value(a);
              const std::string vb = value(b);
              // Fewer significant digits means a smaller number, so "9" sorts before "10" without
              // any parsing. Equal values fall back to the raw text, which puts "7" before "007".
              if (va.size() != vb.size()) return va.size() < vb.size();
              if (va != vb) return va < vb;
              return a.size() != b.size() ? a.size() < b.size() : a < b;
            });
  // std::unique drops only adjacent equal strings. After sorting, this removes repeats such as
  // "25" coming from both p25.pos and P25.POS.
  slot_numbers.erase(std::unique(slot_numbers.begin(), slot_numbers.end()), slot_numbers.end());
  // When the folder cannot be listed or holds no slot files, the slots are 0 to kDefaultSlotCount
  // − 1.
  if (slot_numbers.empty()) {
    for (int i = 0; i < kDefaultSlotCount; ++i) slot_numbers.push_back(std::to_string(i));
  }
  return slot_numbers;
}

// A blank or whitespace-only filter shows every role. Otherwise a role matches on its name
// anywhere, ignoring case, or on the start of its key. A filter that starts with a digit also
// matches the start of the key after its first character, so "25" finds keys such as p25 and p250.
bool RoleMatchesFilter(const QString& key, const QString& name, const QString& filter) {
  const QString wanted = filter.trimmed();
  if (wanted.isEmpty()) return true;
  if (name.contains(wanted, Qt::CaseInsensitive)) return true;
  if (key.startsWith(wanted, Qt::CaseInsensitive)) return true;
  return wanted.at(0).isDigit() && key.mid(1).startsWith(wanted);
}

RoleMenu::RoleMenu(HostServices& host, QWidget* parent)
    : QWidget(parent),
      filter_(new QLineEdit(this)),
      role_grid_(new QListWidget(this)),
      slot_list_(new QListWidget(this)),
      portrait_(new QLabel(this)),
      role_name_(new QLabel(this)),
      role_key_(new QLabel(this)),
      choice_summary_(new QLabel(this)),
      shown_count_(new QLabel(this)),
      swap_button_(new QPushButton(this)) {
  setObjectName(QStringLiteral("roleMenu"));
  // Set on the menu, the style sheet reaches every child widget, and the object names below pick
  // out their looks.
  setStyleSheet(QString::fromUtf8(kStyleSheet));

  auto* title = new QLabel(QStringLiteral("角色选择"), this);
  title->setObjectName(QStringLiteral("menuTitle"));
  auto* subtitle = new QLabel(QStringLiteral("挑一名角色，换进游戏的角色槽位"), this);
  subtitle->setObjectName(QStringLiteral("menuSubtitle"));
  filter_->setObjectName(QStringLiteral("roleFilter"));
  filter_->setPlaceholderText(QStringLiteral("搜索名字或编号，如 阿卡丽、p25"));
  filter_->setClearButtonEnabled(true);
  filter_->setFixedWidth(250);
  // The menu watches the box's key presses in eventFilter, to move on with Down or clear with
  // Escape.
  filter_->installEventFilter(this);

  role_grid_->setObjectName(QStringLiteral("roleGrid"));
  role_grid_->setViewMode(QListView::IconMode);
  role_grid_->setMovement(QListView::Static);
  role_grid_->setResizeMode(QListView::Adjust);
  // Uniform sizes with a fixed grid let the view place every tile in the same cell without asking
  // the delegate about each item.
  role_grid_->setUniformItemSizes(true);
  role_grid_->setGridSize(QSize(kTileWidth, kTileHeight));
  role_grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  role_grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  role_grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  role_grid_->setMouseTracking(true);
  role_grid_->setItemDelegate(new RoleTileDelegate(role_grid_));

  slot_list_->setObjectName(QStringLiteral("slotList"));
  slot_list_->setViewMode(QListView::IconMode);
  slot_list_->setMovement(QListView::Static);
  slot_list_->setResizeMode(QListView::Adjust);
  slot_list_->setUniformItemSizes(true);
  slot_list_->setGridSize(QSize(kSlotChipWidth, kSlotChipHeight));
  slot_list_->setSelectionMode(QAbstractItemView::SingleSelection);
  slot_list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  slot_list_->setItemDelegate(new SlotChipDelegate(slot_list_));
  // Four rows of 34 px chips, plus 4 px to spare, so all twenty default slots show without
  // scrolling.
  slot_list_->setFixedHeight(4 * kSlotChipHeight + 4);

  portrait_->setObjectName(QStringLiteral("rolePortrait"));
  portrait_->setFixedSize(kPreviewPortrait, kPreviewPortrait);
  role_name_->setObjectName(QStringLiteral("roleName"));
  role_name_->setWordWrap(true);
  role_key_->setObjectName(QStringLiteral("roleKey"));
  choice_summary_->setObjectName(QStringLiteral("choiceSummary"));
  choice_summary_->setAlignment(Qt::AlignCenter);
  shown_count_->setObjectName(QStringLiteral("shownCount"));

  swap_button_->setObjectName(QStringLiteral("swapButton"));
  swap_button_->setAutoDefault(true);
  swap_button_->setCursor(Qt::PointingHandCursor);
  swap_button_->setToolTip(QStringLiteral("把选中的角色换进选中的槽位（Ctrl+Enter）"));
  auto* roles_file_button = new QPushButton(QStringLiteral("查看角色列表(&L)"), this);
  roles_file_button->setObjectName(QStringLiteral("rolesFileButton"));
  roles_file_button->setAutoDefault(true);
  auto* start_game_button = new QPushButton(QStringLiteral("启动游戏(&G)"), this);
  start_game_button->setObjectName(QStringLiteral("startGameButton"));
  start_game_button->setAutoDefault(true);

  // Layout: a header with the filter, the choice panel beside the tiles, a footer of actions.
  auto* header = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  titles->addWidget(title);
  titles->addWidget(subtitle);
  header->addLayout(titles);
  header->addStretch();
  header->addWidget(filter_, 0, Qt::AlignVCenter);

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("previewPanel"));
  panel->setFixedWidth(238);
  auto* panel_layout = new QVBoxLayout(panel);
  panel_layout->setContentsMargins(12, 12, 12, 12);
  panel_layout->setSpacing(6);
  auto* role_row = new QHBoxLayout;
  role_row->setSpacing(10);
  role_row->addWidget(portrait_);
  auto* role_text = new QVBoxLayout;
  role_text->addStretch();
  role_text->addWidget(role_name_);
  role_text->addWidget(role_key_);
  role_text->addStretch();
  role_row->addLayout(role_text, 1);
  panel_layout->addLayout(role_row);
  auto* slot_label = new QLabel(QStringLiteral("目标槽位"), this);
  slot_label->setObjectName(QStringLiteral("sectionLabel"));
  panel_layout->addSpacing(4);
  panel_layout->addWidget(slot_label);
  panel_layout->addWidget(slot_list_);
  auto* slot_note = new QLabel(QStringLiteral("★ 0 号位是主角：名字和头像也会一起换"), this);
  slot_note->setObjectName(QStringLiteral("slotNote"));
  slot_note->setWordWrap(true);
  panel_layout->addWidget(slot_note);
  panel_layout->addStretch();
  panel_layout->addWidget(choice_summary_);
  panel_layout->addWidget(swap_button_);

  auto* body = new QHBoxLayout;
  body->setSpacing(14);
  body->addWidget(panel);
  body->addWidget(role_grid_, 1);

  auto* footer = new QHBoxLayout;
  footer->addWidget(roles_file_button);
  footer->addStretch();
  footer->addWidget(shown_count_);
  footer->addStretch();
  footer->addWidget(start_game_button);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 12);
  layout->setSpacing(10);
  layout->addLayout(header);
  layout->addLayout(body, 1);
  layout->addLayout(footer);

  // Tiles and chips are added before any signal is connected, so setCurrentRow in AddSlotChips
  // does not yet reach ShowChoice; the ApplyFilter call at the end fills the panel instead.
  AddRoleTiles(host);
  AddSlotChips(host);

  // Focusing the menu focuses the filter box. Tab then walks filter, tiles, slots, swap button,
  // role list button and start button.
  setFocusProxy(filter_);
  setTabOrder(filter_, role_grid_);
  setTabOrder(role_grid_, slot_list_);
  setTabOrder(slot_list_, swap_button_);
  setTabOrder(swap_button_, roles_file_button);
  setTabOrder(roles_file_button, start_game_button);

  connect(filter_, &QLineEdit::textChanged, this, &RoleMenu::ApplyFilter);
  connect(filter_, &QLineEdit::returnPressed, role_grid_, [this] { role_grid_->setFocus(); });
  // ShowChoice takes no arguments, and Qt drops the two item pointers that currentItemChanged
  // passes.
  connect(role_grid_, &QListWidget::currentItemChanged, this, &RoleMenu::ShowChoice);
  connect(slot_list_, &QListWidget::currentItemChanged, this, &RoleMenu::ShowChoice);
  // Enter walks on: from a role to the slot_numbers, from a slot to the swap button.
  connect(role_grid_, &QListWidget::itemActivated, slot_list_, [this] { slot_list_->setFocus(); });
  connect(slot_list_, &QListWidget::itemActivated, swap_button_,
          [this] { swap_button_->setFocus(); });
  connect(swap_button_, &QPushButton::clicked, this, &RoleMenu::SendSwap);
  for (QKeySequence keys :
       {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
    // These shortcuts call SendSwap directly, skipping the swap button's enabled state, so
    // SendSwap repeats the checks. WidgetWithChildrenShortcut lets them fire while focus is
    // anywhere inside the menu. Ctrl+Return and Ctrl+Enter cover both the main and the keypad
    // Enter key.
    auto* shortcut = new QShortcut(keys, this, this, &RoleMenu::SendSwap);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
  }
  connect(roles_file_button, &QPushButton::clicked, this,
          [this] { emit CommandChosen(QString::fromLatin1(kOpenRolesFileCommand), QString()); });
  connect(start_game_button, &QPushButton::clicked, this,
          [this] { emit CommandChosen(QString::fromLatin1(kStartGameCommand), QString()); });

  // An empty filter shows every tile, selects the first one and fills the panel for the first
  // time.
  ApplyFilter(QString());
}

void RoleMenu::AddRoleTiles(HostServices& host) {
  // Counts in kRoleNames order, so a role's placeholder colour follows its position in that table.
  int role_number = 0;
  for (const RoleRow& row : kRoleNames) {
    const QString key = QString::fromUtf8(row.key.data(), row.key.size());
    const QString name = QString::fromUtf8(row.display_name.data(), row.display_name.size());
    // Each portrait is read here, one file per role, while the menu is being built.
    const QImage image = ReadPortrait(host, row.key);
    // The display text is trimmed, while kNameRole keeps the name as listed; the filter searches
    // that stored name.
    auto* item = new QListWidgetItem(name.trimmed(), role_grid_);
    item->setData(kKeyRole, key);
    item->setData(kNameRole, name);
    item->setData(kHasPortraitRole, !image.isNull());
    // Both sizes are prepared up front, so neither the delegate nor ShowChoice scales anything
    // later.
    item->setData(kTilePixmapRole, image.isNull() ? PlaceholderPortrait(role_number, kTilePortrait)
                                                  : SquarePortrait(image, kTilePortrait));
    item->setData(kPreviewPixmapRole, image.isNull()
                                          ? PlaceholderPortrait(role_number, kPreviewPortrait)
                                          : SquarePortrait(image, kPreviewPortrait));
    item->setToolTip(name.trimmed() + QStringLiteral("（") + key + QStringLiteral("）"));
    ++role_number;
  }
}

void RoleMenu::AddSlotChips(HostServices& host) {
  for (const std::string& slot : ListGameSlots(host)) {
    const QString number = QString::fromStdString(slot);
    // The named slot is the one whose number text equals kNamedSlot. Its chip text gains a star
    // and its tooltip differs.
    const bool named = slot == kNamedSlot;
    auto* item = new QListWidgetItem(named ? number + QStringLiteral("★") : number, slot_list_);
    item->setData(kSlotRole, number);
    item->setToolTip(named ? QStringLiteral("0 号位：换模型，也换名字和头像")
                           : number + QStringLiteral(" 号位：只换模型"));
  }
  // Starts on the first slot in sorted order. With signals not yet connected, this only sets the
  // current chip.
  slot_list_->setCurrentRow(0);
}

void RoleMenu::ApplyFilter(const QString& filter) {
  int shown = 0;
  QListWidgetItem* first_shown = nullptr;
  for (int i = 0; i < role_grid_->count(); ++i) {
    QListWidgetItem* item = role_grid_->item(i);
    const bool match = RoleMatchesFilter(item->data(kKeyRole).toString(),
                                         item->data(kNameRole).toString(), filter);
    item->setHidden(!match);
    if (match && first_shown == nullptr) first_shown = item;
    shown += match ? 1 : 0;
  }
  QListWidgetItem* current = role_grid_->currentItem();
  // An empty filter keeps the current tile while it stays visible, so clearing the box does not
  // lose the choice. A non-empty filter moves to the first match, or to no tile when nothing
  // matches.
  if (current == nullptr || current->isHidden() || !filter.trimmed().isEmpty()) {
    role_grid_->setCurrentItem(first_shown);
  }
  // Hiding tiles shifts the grid, so the current tile is scrolled back into view.
  if (role_grid_->currentItem() != nullptr) role_grid_->scrollToItem(role_grid_->currentItem());
  shown_count_->setText(QStringLiteral("显示 %1 / %2 名角色").arg(shown).arg(role_grid_->count()));
  ShowChoice();
}

void RoleMenu::ShowChoice() {
  QListWidgetItem* role = role_grid_->currentItem();
  QListWidgetItem* slot = slot_list_->currentItem();
  // A current tile that is hidden counts as no role.
  const bool has_role = role != nullptr && !role->isHidden();
  if (has_role) {
    portrait_->setPixmap(role->data(kPreviewPixmapRole).value<QPixmap>());
    role_name_->setText(role->data(kNameRole).toString().trimmed());
    role_key_->setText(role->data(kKeyRole).toString() + (role->data(kHasPortraitRole).toBool()
                                                              ? QString()
                                                              : QStringLiteral(" · 无头像")));
  } else {
    // With no role, the panel shows role 0's placeholder and asks the user to try another name or
    // number.
    portrait_->setPixmap(PlaceholderPortrait(0, kPreviewPortrait));
    role_name_->setText(QStringLiteral("没有找到"));
    role_key_->setText(QStringLiteral("换个名字或编号试试"));
  }
  const QString slot_number = slot != nullptr ? slot->data(kSlotRole).toString() : QString();
  // The swap needs both a visible role and a slot.
  swap_button_->setEnabled(has_role && slot != nullptr);
  swap_button_->setText(slot != nullptr ? QStringLiteral("替换到 %1 号位").arg(slot_number)
                                        : QStringLiteral("替换"));
  // The summary reuses the name just set on role_name_, so it must come after the role branch
  // above; for slot 25 it ends in "→  p25".
  choice_summary_->setText(has_role && slot != nullptr
                               ? role_name_->text() + QStringLiteral("  →  ") +
                                     QStringLiteral("p") + slot_number
                               : QString());
}

void RoleMenu::SendSwap() {
  QListWidgetItem* role = role_grid_->currentItem();
  QListWidgetItem* slot = slot_list_->currentItem();
  // These checks repeat ShowChoice's, because the Ctrl+Enter shortcuts reach this slot even while
  // the button is disabled.
  if (role == nullptr || role->isHidden() || slot == nullptr) return;
  // The role's key becomes the command, and the bare slot number becomes its argument.
  emit CommandChosen(role->data(kKeyRole).toString(), slot->data(kSlotRole).toString());
}

bool RoleMenu::eventFilter(QObject* watched, QEvent* event) {
  // From the filter box, Down goes on to the tiles; Escape empties the box.
  if (watched == filter_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Down and PageDown both hand focus to the grid and swallow the key.
    if (key == Qt::Key_Down || key == Qt::Key_PageDown) {
      role_grid_->setFocus();
      return true;
    }
    // Escape on an empty box is not swallowed and goes on to the base filter.
    if (key == Qt::Key_Escape && !filter_->text().isEmpty()) {
      filter_->clear();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void RoleMenu::paintEvent(QPaintEvent*) {
  // A night-sky stage: a deep gradient, a soft light behind the header and a gold rule.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Layers in order: a sky gradient over the widget's height, then a gold glow centred 30% across
  // the top edge with a radius of 70% of the width, then forty fixed stars in the upper half, and
  // last a 1.5 px rule at y = 66 that fades out towards 16 px from each side.
  QLinearGradient sky(0, 0, 0, height());
  sky.setColorAt(0, QColor(0x2b, 0x17, 0x55));
  sky.setColorAt(0.55, QColor(0x16, 0x12, 0x3a));
  sky.setColorAt(1, QColor(0x08, 0x0d, 0x22));
  painter.fillRect(rect(), sky);
  QRadialGradient glow(width() * 0.3, 0, width() * 0.7);
  glow.setColorAt(0, QColor(0xe8, 0xb6, 0x4c, 55));
  glow.setColorAt(1, QColor(0xe8, 0xb6, 0x4c, 0));
  painter.fillRect(rect(), glow);
  painter.setPen(Qt::NoPen);
  for (int i = 0; i < 40; ++i) {
    // Fixed scattered stars: the same picture every time.
    const int x = (i * 173 + 41) % qMax(1, width());
    // qMax keeps the modulus at least 1 for a zero-size or very short widget. For i = 2 on an
    // 800×600 widget, x = 387, y = 207, alpha 25 + 14 = 39 and radius 1.8.
    const int y = (i * 97 + 13) % qMax(1, height() / 2);
    painter.setBrush(QColor(255, 255, 255, 25 + (i * 37) % 60));
    painter.drawEllipse(QPointF(x, y), 1.0 + (i % 3) * 0.4, 1.0 + (i % 3) * 0.4);
  }
  QLinearGradient rule(16, 0, width() - 16, 0);
  rule.setColorAt(0, QColor(0xe8, 0xb6, 0x4c, 0));
  rule.setColorAt(0.5, QColor(0xe8, 0xb6, 0x4c, 200));
  rule.setColorAt(1, QColor(0xe8, 0xb6, 0x4c, 0));
  painter.fillRect(QRectF(16, 66, width() - 32, 1.5), rule);
}

}  // namespace orvanta
