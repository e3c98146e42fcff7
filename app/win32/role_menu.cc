#include "app/win32/role_menu.h"

#include <windowsx.h>

#include <algorithm>
#include <array>
#include <memory>

#include "menu/menu_layout.h"
#include "menu/menu_texts.h"

namespace orvanta::win32ui {
namespace {

constexpr wchar_t kMenuClass[] = L"OrvantaRoleMenu";
// Posted by a job's thread with what is to run on the window's thread (a new std::function).
constexpr UINT kJobDone = WM_APP + 1;
// Posted by the watching thread when something changed in a watched folder.
constexpr UINT kFoldersChanged = WM_APP + 2;
// Posted by the menu's first paint: once the first frame is drawn, the first look at the slots
// starts, the tool tips are made and the portraits are read and drawn.
constexpr UINT kShowPortraits = WM_APP + 3;

// The role grid shows whole rows of tiles only, so no row of names is ever cut off.
constexpr int kTileRowsShown = 3;
// The slots are chips in rows of five: twenty slots show as four rows, all at once.
constexpr int kSlotChipColumns = 5;
constexpr int kSlotChipRowsShown = 4;
// A list view's client edge, on each side.
constexpr int kListEdge = 2;
// The lines about where the tool stands, under the role grid.
constexpr int kStatusTop = 70 + kTileRowsShown * kTileHeight + 2 * kListEdge + 4;
constexpr int kStatusRowHeight = 28;
constexpr int kStatusLeft = 266;
constexpr int kStatusWidth = 471;
// A button beside a line is as wide as its text and this on each side, within these bounds.
constexpr int kWhereaboutsButtonPadding = 12;
constexpr int kWhereaboutsButtonMinWidth = 96;
// The choice panel on the left, framed by an etched line.
constexpr RECT kPanel{16, 70, 16 + kPanelWidth, 70 + 428};

struct Placement {
  MenuControl id;
  int x, y, width, height;
};

constexpr std::array kPlacements = {
    Placement{kTitleControl, 16, 8, 240, 32},
    Placement{kSubtitleControl, 16, 42, 320, 18},
    // Why the last command stopped, in the subtitle's place while there is a reason.
    Placement{kStopReasonControl, 16, 42, 460, 18},
    Placement{kFilterControl, 487, 22, 250, 28},
    Placement{kPortraitControl, 26, 80, kPreviewPortrait, kPreviewPortrait},
    Placement{kRoleNameControl, 134, 98, 112, 48},
    Placement{kRoleKeyControl, 134, 148, 112, 20},
    Placement{kSlotLabelControl, 26, 186, 80, 18},
    Placement{kSlotNoteControl, 88, 188, 158, 16},
    Placement{kSlotListControl, 26, 206, 218,
              kSlotChipRowsShown* kSlotChipHeight + 2 * kListEdge + 2},
    Placement{kSlotContentControl, 26, 370, 136, 34},
    Placement{kRestoreButtonControl, 166, 370, 78, 28},
    Placement{kChoiceSummaryControl, 26, 418, 218, 20},
    // What the swap does beyond the models, in the summary's place while there is something.
    Placement{kSwapWarningControl, 26, 404, 218, 36},
    Placement{kSwapButtonControl, 26, 442, 218, 44},
    Placement{kRoleGridControl, 266, 70, 471, kTileRowsShown* kTileHeight + 2 * kListEdge},
    Placement{kRolesFileButtonControl, 16, 510, 116, 30},
    Placement{kRestoreAllButtonControl, 140, 510, 100, 30},
    Placement{kApplyLineupButtonControl, 248, 510, 96, 30},
    Placement{kSaveLineupButtonControl, 352, 510, 96, 30},
    Placement{kShownCountControl, 456, 516, 149, 20},
    Placement{kStartGameButtonControl, 613, 510, 124, 30},
};

// The control of each button that acts on every slot at once.
constexpr std::array<std::pair<SlotsAction, MenuControl>, 3> kSlotsControls = {{
    {SlotsAction::kRestoreAll, kRestoreAllButtonControl},
    {SlotsAction::kApplyLineup, kApplyLineupButtonControl},
    {SlotsAction::kSaveLineup, kSaveLineupButtonControl},
}};

MenuControl ControlOf(SlotsAction action) {
  for (const auto& [control_action, control] : kSlotsControls) {
    if (control_action == action) return control;
  }
  return kRestoreAllButtonControl;
}

std::optional<SlotsAction> SlotsActionOf(int id) {
  for (const auto& [action, control] : kSlotsControls) {
    if (control == id) return action;
  }
  return std::nullopt;
}

// The menu's key that a key going down is, if any: the key and the modifiers held, as the menu's
// rule takes them (Alt comes with WM_SYSKEYDOWN).
std::optional<MenuKey> MenuKeyOf(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return std::nullopt;
  KeyChord chord;
  chord.control = GetKeyState(VK_CONTROL) < 0;
  chord.shift = GetKeyState(VK_SHIFT) < 0;
  chord.alt = message.message == WM_SYSKEYDOWN || GetKeyState(VK_MENU) < 0;
  chord.logo = GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0;
  constexpr std::pair<WPARAM, KeyCap> kKeyCaps[] = {
      {VK_RETURN, KeyCap::kEnter}, {VK_ESCAPE, KeyCap::kEscape},
      {VK_DOWN, KeyCap::kDown},    {VK_NEXT, KeyCap::kPageDown},
      {VK_HOME, KeyCap::kHome},    {VK_TAB, KeyCap::kTab},
      {'R', KeyCap::kR},           {'L', KeyCap::kL},
      {'G', KeyCap::kG},
  };
  for (const auto& [key, cap] : kKeyCaps) {
    if (message.wParam == key) chord.key = cap;
  }
  return orvanta::MenuKeyOf(chord);
}

void SetTextIfChanged(HWND control, const std::string& text) {
  if (WindowText(control) != text) SetWindowTextUtf8(control, text);
}

void SetFont(HWND control, const GdiObject& font) {
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
}

void CopyToolTip(const std::string& text, wchar_t* buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0) return;
  lstrcpynW(buffer, Widen(text).c_str(), capacity);
}

}  // namespace

// The control of each place of the menu.
constexpr std::array<std::pair<MenuPlace, MenuControl>, 7> kPlaceControls = {{
    {MenuPlace::kFilter, kFilterControl},
    {MenuPlace::kTiles, kRoleGridControl},
    {MenuPlace::kSlots, kSlotListControl},
    {MenuPlace::kRestore, kRestoreButtonControl},
    {MenuPlace::kSwap, kSwapButtonControl},
    {MenuPlace::kRolesFile, kRolesFileButtonControl},
    {MenuPlace::kStartGame, kStartGameButtonControl},
}};

MenuPlace PlaceOfControl(int id) {
  for (const auto& [place, control] : kPlaceControls) {
    if (control == id) return place;
  }
  return MenuPlace::kElsewhere;
}

std::optional<MenuControl> ControlOfPlace(MenuPlace place) {
  for (const auto& [control_place, control] : kPlaceControls) {
    if (control_place == place) return control;
  }
  return std::nullopt;
}

RoleMenu::RoleMenu(HostServices& host, NoticeSink& notices, MenuDialogs& dialogs, HWND parent)
    : host_(host), session_(host, notices, *this, dialogs), dpi_(DpiOf(parent)) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  if (!GetClassInfoExW(instance, kMenuClass, &window_class)) {
    window_class.lpfnWndProc = WindowProc;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = kMenuClass;
    RegisterClassExW(&window_class);
  }
  hwnd_ =
      CreateWindowExW(WS_EX_CONTROLPARENT, kMenuClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                      0, 0, 0, 0, parent, nullptr, instance, this);
  CreateControls();
  SetDpi(dpi_);
  ShowState();
}

RoleMenu::~RoleMenu() {
  folder_watch_.Stop();
  // The jobs under way read through the host services and post to this window.
  jobs_.WaitForAll();
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  if (tile_images_ != nullptr) ImageList_Destroy(tile_images_);
  if (slot_cells_ != nullptr) ImageList_Destroy(slot_cells_);
}

void RoleMenu::CreateControls() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  auto make = [&](MenuControl id, const wchar_t* window_class, const std::string& text, DWORD style,
                  DWORD ex_style = 0) {
    HWND made = CreateWindowExW(
        ex_style, window_class, Widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
        hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    controls_[id] = made;
    return made;
  };
  const DWORD label = SS_LEFT | SS_NOPREFIX;
  make(kTitleControl, WC_STATICW, kMenuTitle, label);
  make(kSubtitleControl, WC_STATICW, kMenuSubtitle, label);
  // The lines that may be longer than their room are drawn here, elided in the middle, with
  // the whole line as their tool tip (SS_NOTIFY lets the tip see the mouse).
  const DWORD elided_line = SS_OWNERDRAW | SS_NOTIFY;
  ShowWindow(make(kStopReasonControl, WC_STATICW, "", elided_line), SW_HIDE);
  HWND filter = make(kFilterControl, WC_EDITW, "", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
  SendMessageW(filter, EM_SETCUEBANNER, TRUE,
               reinterpret_cast<LPARAM>(Widen(kFilterPlaceholder).c_str()));
  make(kPortraitControl, WC_STATICW, "", SS_OWNERDRAW);
  make(kRoleNameControl, WC_STATICW, "", label);
  make(kRoleKeyControl, WC_STATICW, "", label);
  make(kSlotLabelControl, WC_STATICW, kSlotSectionLabel, label);
  make(kSlotNoteControl, WC_STATICW, kNamedSlotNote, SS_RIGHT | SS_NOPREFIX);
  // The slot chips: an icon view laid out in cells of a chip's size, each chip drawn by the
  // menu (custom draw) with the item's text as what it says. All of them show at once, so the
  // list never scrolls: a scroll bar, once shown while the cells change size with the dpi, would
  // take the room of a column, and the chips would stay in four.
  HWND slots = make(kSlotListControl, WC_LISTVIEWW, "",
                    WS_TABSTOP | LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE |
                        LVS_ALIGNTOP | LVS_NOLABELWRAP | LVS_NOSCROLL,
                    WS_EX_CLIENTEDGE);
  ListView_SetExtendedListViewStyle(slots, LVS_EX_INFOTIP | LVS_EX_DOUBLEBUFFER);
  make(kSlotContentControl, WC_STATICW, "", SS_OWNERDRAW);
  make(kRestoreButtonControl, WC_BUTTONW, kRestoreButton, WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY);
  make(kChoiceSummaryControl, WC_STATICW, "", SS_CENTER | SS_NOPREFIX);
  make(kSwapButtonControl, WC_BUTTONW, "", WS_TABSTOP | BS_DEFPUSHBUTTON | BS_NOTIFY);
  HWND grid = make(
      kRoleGridControl, WC_LISTVIEWW, "",
      WS_TABSTOP | LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE | LVS_ALIGNTOP,
      WS_EX_CLIENTEDGE);
  ListView_SetExtendedListViewStyle(grid, LVS_EX_INFOTIP | LVS_EX_DOUBLEBUFFER);
  make(kRolesFileButtonControl, WC_BUTTONW, kRolesFileButton,
       WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY);
  make(kShownCountControl, WC_STATICW, "", SS_CENTER | SS_NOPREFIX);
  make(kStartGameButtonControl, WC_BUTTONW, kStartGameButton,
       WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY);
  for (const SlotsButton& button : kSlotsButtons) {
    make(ControlOf(button.action), WC_BUTTONW, button.text, WS_TABSTOP | BS_PUSHBUTTON);
  }
  ShowWindow(make(kSwapWarningControl, WC_STATICW, "", label), SW_HIDE);
  for (int row = 0; row < kWhereaboutsLineRoom; ++row) {
    ShowWindow(
        make(static_cast<MenuControl>(kWhereaboutsLineControl + row), WC_STATICW, "", elided_line),
        SW_HIDE);
    ShowWindow(make(static_cast<MenuControl>(kWhereaboutsButtonControl + row), WC_BUTTONW, "",
                    WS_TABSTOP | BS_PUSHBUTTON),
               SW_HIDE);
  }

  // The tool tips come once the first frame is drawn (CreateToolTips).

  // The slots' items come with the first ShowState, once their cells have the chip's size:
  // laid out in cells of another size first, the list would keep a scroll bar it no longer
  // needs.
}

void RoleMenu::CreateToolTips() {
  // Tool tips of the two buttons that change the game's files.
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
  for (auto [id, text] : {std::pair{kSwapButtonControl, kSwapToolTip},
                          std::pair{kRestoreButtonControl, kRestoreToolTip}}) {
    std::wstring wide = Widen(text);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(control(id));
    tool.lpszText = wide.data();
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  // The elided lines' tips are their whole texts, asked for when shown (TTN_GETDISPINFOW).
  std::vector<MenuControl> elided_lines = {kStopReasonControl};
  for (int row = 0; row < kWhereaboutsLineRoom; ++row) {
    elided_lines.push_back(static_cast<MenuControl>(kWhereaboutsLineControl + row));
  }
  for (MenuControl id : elided_lines) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(control(id));
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 400);
}

void RoleMenu::SetDpi(UINT dpi) {
  dpi_ = dpi;
  text_font_.Reset(CreateUiFont(13, dpi));
  small_font_.Reset(CreateUiFont(11, dpi));
  text_fallback_font_.Reset(CreateFallbackFont(13, dpi));
  small_fallback_font_.Reset(CreateFallbackFont(11, dpi));
  title_font_.Reset(CreateUiFont(24, dpi, true));
  name_font_.Reset(CreateUiFont(20, dpi, true));
  swap_font_.Reset(CreateUiFont(16, dpi, true));
  bold_font_.Reset(CreateUiFont(13, dpi, true));
  badge_font_.Reset(CreateUiFont(10, dpi, true));
  for (const Placement& place : kPlacements) {
    HWND item = control(place.id);
    SetWindowPos(item, nullptr, Scale(place.x, dpi), Scale(place.y, dpi), Scale(place.width, dpi),
                 Scale(place.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    switch (place.id) {
      case kTitleControl:
        SetFont(item, title_font_);
        break;
      case kRoleNameControl:
        SetFont(item, name_font_);
        break;
      case kSwapButtonControl:
        SetFont(item, swap_font_);
        break;
      case kSlotLabelControl:
        SetFont(item, bold_font_);
        break;
      case kSlotNoteControl:
      case kSwapWarningControl:
        SetFont(item, small_font_);
        break;
      default:
        SetFont(item, text_font_);
        break;
    }
  }
  for (int row = 0; row < kWhereaboutsLineRoom; ++row) {
    SetFont(control(static_cast<MenuControl>(kWhereaboutsLineControl + row)), text_font_);
    SetFont(control(static_cast<MenuControl>(kWhereaboutsButtonControl + row)), text_font_);
  }
  shown_lines_.clear();  // Placed again for the dpi.
  // The list's borders are drawn at the monitor's dpi, which may be more than the menu's where
  // the window was scaled down to fit: the cells give way a pixel or two rather than let a scroll
  // bar take a column.
  HWND slots = control(kSlotListControl);
  RECT outer{};
  GetWindowRect(slots, &outer);
  RECT borders{};
  AdjustWindowRectForDpi(borders,
                         static_cast<DWORD>(GetWindowLongPtrW(slots, GWL_STYLE)) &
                             ~static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL),
                         static_cast<DWORD>(GetWindowLongPtrW(slots, GWL_EXSTYLE)), DpiOf(slots));
  const int room_width = (outer.right - outer.left) - (borders.right - borders.left);
  const int room_height =
      (outer.bottom - outer.top) - (borders.bottom - borders.top) - Scale(2, dpi);
  slot_cell_ = SIZE{std::min(Scale(kSlotChipWidth, dpi), room_width / kSlotChipColumns),
                    std::min(Scale(kSlotChipHeight, dpi), room_height / kSlotChipRowsShown)};
  BuildSlotCells();
  previews_.clear();
  BuildTileImages();
  grid_roles_.clear();  // Filled again with the new pictures.
  ShowState();
}

void RoleMenu::BuildTileImages() {
  const int size = Scale(kTilePortrait, dpi_);
  // Before the portraits are shown the list holds no picture, but its size lays the tiles out
  // as they will be: the tiles show their names only, and nothing moves when the pictures come.
  const std::size_t count = portraits_shown_ ? state().roles().size() : 0;
  HIMAGELIST images = ImageList_Create(size, size, ILC_COLOR32, static_cast<int>(count), 0);
  for (std::size_t i = 0; i < count; ++i) {
    GdiObject picture = RolePicture(i, size);
    PortraitPainter::DrawKeyBadge(picture.bitmap(), state().roles()[i].key, badge_font_.font());
    ImageList_Add(images, picture.bitmap(), nullptr);
  }
  HWND grid = control(kRoleGridControl);
  ListView_SetImageList(grid, images, LVSIL_NORMAL);
  ListView_SetIconSpacing(grid, Scale(kTileWidth, dpi_), Scale(kTileHeight, dpi_));
  if (tile_images_ != nullptr) ImageList_Destroy(tile_images_);
  tile_images_ = images;
}

void RoleMenu::ShowPortraits() {
  // What the first paint left to the children is drawn first, so that the whole first frame is
  // on the screen before a portrait is read.
  RedrawWindow(GetAncestor(hwnd_, GA_ROOT), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  // The first look at the slots starts first, off the window's thread, while the portraits are
  // read and drawn here.
  session_.Drawn();
  CreateToolTips();
  portraits_shown_ = true;
  BuildTileImages();
  InvalidateRect(control(kRoleGridControl), nullptr, TRUE);
  previews_.clear();
  InvalidateRect(control(kPortraitControl), nullptr, FALSE);
}

void RoleMenu::FillRoleGrid() {
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < state().roles().size(); ++i) {
    if (state().IsShown(i)) shown.push_back(i);
  }
  if (shown == grid_roles_) return;
  HWND grid = control(kRoleGridControl);
  SendMessageW(grid, WM_SETREDRAW, FALSE, 0);
  ListView_DeleteAllItems(grid);
  for (std::size_t row = 0; row < shown.size(); ++row) {
    const MenuRole& role = state().roles()[shown[row]];
    const std::wstring name = Widen(role.shown_name);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = static_cast<int>(row);
    item.pszText = const_cast<wchar_t*>(name.c_str());
    item.iImage = static_cast<int>(shown[row]);
    item.lParam = static_cast<LPARAM>(shown[row]);
    ListView_InsertItem(grid, &item);
  }
  SendMessageW(grid, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(grid, nullptr, TRUE);
  grid_roles_ = std::move(shown);
}

void RoleMenu::MarkUnavailableTiles() {
  // A role the library lacks: its picture ghosted, its name grey (custom draw).
  HWND grid = control(kRoleGridControl);
  for (std::size_t row = 0; row < grid_roles_.size(); ++row) {
    const UINT cut = state().IsAvailable(grid_roles_[row]) ? 0 : LVIS_CUT;
    if (ListView_GetItemState(grid, static_cast<int>(row), LVIS_CUT) != cut) {
      ListView_SetItemState(grid, static_cast<int>(row), cut, LVIS_CUT);
    }
  }
}

void RoleMenu::FillSlotList() {
  HWND slots = control(kSlotListControl);
  // Another game folder may have other slots.
  if (ListView_GetItemCount(slots) != static_cast<int>(state().slot_numbers().size())) {
    ListView_DeleteAllItems(slots);
    for (std::size_t i = 0; i < state().slot_numbers().size(); ++i) {
      LVITEMW item{};
      item.mask = LVIF_TEXT | LVIF_IMAGE;
      item.iItem = static_cast<int>(i);
      item.iImage = I_IMAGENONE;
      const std::wstring text = Widen(texts().SlotChipText(i));
      item.pszText = const_cast<wchar_t*>(text.c_str());
      ListView_InsertItem(slots, &item);
    }
  }
  for (std::size_t i = 0; i < state().slot_numbers().size(); ++i) {
    const std::wstring text = Widen(texts().SlotChipText(i));
    wchar_t shown[128] = L"";
    ListView_GetItemText(slots, static_cast<int>(i), 0, shown, 128);
    if (text != shown) {
      ListView_SetItemText(slots, static_cast<int>(i), 0, const_cast<wchar_t*>(text.c_str()));
    }
  }
  // The chips draw the chosen slot and the focus themselves.
  InvalidateRect(slots, nullptr, FALSE);
}

void RoleMenu::ShowState() {
  showing_ = true;
  SetTextIfChanged(control(kFilterControl), state().filter());
  FillRoleGrid();
  MarkUnavailableTiles();
  FillSlotList();
  HWND grid = control(kRoleGridControl);
  const std::optional<std::size_t> role = state().chosen_role();
  const auto row =
      role ? std::find(grid_roles_.begin(), grid_roles_.end(), *role) : grid_roles_.end();
  const int role_row = row == grid_roles_.end() ? -1 : static_cast<int>(row - grid_roles_.begin());
  if (ListView_GetNextItem(grid, -1, LVNI_SELECTED) != role_row) {
    ListView_SetItemState(grid, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (role_row >= 0) {
      ListView_SetItemState(grid, role_row, LVIS_SELECTED | LVIS_FOCUSED,
                            LVIS_SELECTED | LVIS_FOCUSED);
      ListView_EnsureVisible(grid, role_row, FALSE);
    }
  }
  HWND slots = control(kSlotListControl);
  const std::optional<std::size_t> slot = state().chosen_slot();
  const int slot_row = slot ? static_cast<int>(*slot) : -1;
  if (ListView_GetNextItem(slots, -1, LVNI_SELECTED) != slot_row) {
    ListView_SetItemState(slots, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (slot_row >= 0) {
      ListView_SetItemState(slots, slot_row, LVIS_SELECTED | LVIS_FOCUSED,
                            LVIS_SELECTED | LVIS_FOCUSED);
      ListView_EnsureVisible(slots, slot_row, FALSE);
    }
  }
  InvalidateRect(control(kPortraitControl), nullptr, FALSE);
  SetTextIfChanged(control(kRoleNameControl), texts().PreviewName());
  SetTextIfChanged(control(kRoleKeyControl), texts().PreviewKey());
  SetTextIfChanged(control(kChoiceSummaryControl), texts().ChoiceSummary());
  if (WindowText(control(kSlotContentControl)) != texts().ChosenSlotText()) {
    SetWindowTextUtf8(control(kSlotContentControl), texts().ChosenSlotText());
    InvalidateRect(control(kSlotContentControl), nullptr, FALSE);
  }
  SetTextIfChanged(control(kShownCountControl), texts().ShownCountText());
  SetTextIfChanged(control(kSwapButtonControl), texts().SwapButtonText());
  EnableWindow(control(kSwapButtonControl), state().CanSwap());
  EnableWindow(control(kRestoreButtonControl), state().CanRestore());
  for (const SlotsButton& button : kSlotsButtons) {
    EnableWindow(control(ControlOf(button.action)), session_.CanDo(button.action));
  }
  const std::string warning = texts().SwapWarning();
  SetTextIfChanged(control(kSwapWarningControl), warning);
  ShowWindow(control(kSwapWarningControl), warning.empty() ? SW_HIDE : SW_SHOWNA);
  ShowWindow(control(kChoiceSummaryControl), warning.empty() ? SW_SHOWNA : SW_HIDE);
  ShowWhereaboutsLines();
  const std::string reason = texts().StopReasonText();
  if (WindowText(control(kStopReasonControl)) != reason) {
    SetWindowTextUtf8(control(kStopReasonControl), reason);
    InvalidateRect(control(kStopReasonControl), nullptr, FALSE);
  }
  ShowWindow(control(kStopReasonControl), reason.empty() ? SW_HIDE : SW_SHOWNA);
  ShowWindow(control(kSubtitleControl), reason.empty() ? SW_SHOWNA : SW_HIDE);
  showing_ = false;
}

void RoleMenu::ShowWhereaboutsLines() {
  std::vector<WhereaboutsLine> lines =
      state().WhereaboutsLines(static_cast<std::size_t>(kWhereaboutsLineRoom));
  if (lines == shown_lines_) return;
  shown_lines_ = std::move(lines);
  for (int row = 0; row < kWhereaboutsLineRoom; ++row) {
    HWND text = control(static_cast<MenuControl>(kWhereaboutsLineControl + row));
    HWND button = control(static_cast<MenuControl>(kWhereaboutsButtonControl + row));
    const bool shown = static_cast<std::size_t>(row) < shown_lines_.size();
    const bool has_button = shown && shown_lines_[row].action != WhereaboutsAction::kNone;
    const std::string action_text = has_button ? shown_lines_[row].action_text : std::string();
    const int top = Scale(kStatusTop + row * kStatusRowHeight, dpi_);
    const int height = Scale(kStatusRowHeight - 4, dpi_);
    // The button as wide as its text needs, the line taking the rest.
    const int button_width = has_button ? ButtonWidthFor(action_text) : 0;
    const int right = Scale(kStatusLeft + kStatusWidth, dpi_);
    const int text_left = Scale(kStatusLeft, dpi_);
    const int text_right = has_button ? right - button_width - Scale(8, dpi_) : right;
    SetWindowPos(text, nullptr, text_left, top, text_right - text_left, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(button, nullptr, right - button_width, top, button_width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetTextIfChanged(text, shown ? shown_lines_[row].text : std::string());
    SetTextIfChanged(button, action_text);
    ShowWindow(text, shown ? SW_SHOWNA : SW_HIDE);
    ShowWindow(button, has_button ? SW_SHOWNA : SW_HIDE);
    InvalidateRect(text, nullptr, TRUE);
  }
}

int RoleMenu::ButtonWidthFor(const std::string& text) const {
  const int padding = Scale(kWhereaboutsButtonPadding, dpi_);
  return std::clamp(TextWidth(hwnd_, text_font_.font(), Widen(text)) + 2 * padding,
                    Scale(kWhereaboutsButtonMinWidth, dpi_), Scale(kStatusWidth / 2, dpi_));
}

void RoleMenu::CloseWindow() { PostMessageW(GetAncestor(hwnd_, GA_ROOT), WM_CLOSE, 0, 0); }

void RoleMenu::Focus(MenuPlace place) {
  if (const std::optional<MenuControl> id = ControlOfPlace(place)) SetFocus(control(*id));
}

void RoleMenu::RunOffThread(OffThreadJob job) { jobs_.Run(hwnd_, kJobDone, std::move(job)); }

void RoleMenu::WatchFolders(const std::vector<std::string>& folders) {
  folder_watch_.Watch(folders, hwnd_, kFoldersChanged);
}

void RoleMenu::SlotStatesKnown() {
  if (on_slot_states_shown_) on_slot_states_shown_();
}

void RoleMenu::OnCommand(int id, int code) {
  switch (code) {
    case EN_SETFOCUS:
    case BN_SETFOCUS:
      session_.Focused(PlaceOfControl(id));
      return;
    case EN_CHANGE:
      if (id == kFilterControl && !showing_) {
        session_.FilterEdited(WindowText(control(kFilterControl)));
      }
      return;
    case BN_CLICKED:
      if (const std::optional<SlotsAction> action = SlotsActionOf(id)) {
        session_.SlotsActionPressed(*action);
      } else if (id >= kWhereaboutsButtonControl &&
                 id < kWhereaboutsButtonControl + kWhereaboutsLineRoom) {
        const auto row = static_cast<std::size_t>(id - kWhereaboutsButtonControl);
        if (row < shown_lines_.size()) session_.WhereaboutsLinePressed(shown_lines_[row]);
      } else {
        session_.ButtonPressed(PlaceOfControl(id));
      }
      return;
    default:
      return;
  }
}

LRESULT RoleMenu::OnNotify(NMHDR& header) {
  if (header.code == TTN_GETDISPINFOW && header.hwndFrom == tooltip_) {
    // A line's tip: its whole text, up to the tip's own room.
    auto& tip = reinterpret_cast<NMTTDISPINFOW&>(header);
    tool_tip_text_ = Widen(WindowText(reinterpret_cast<HWND>(header.idFrom)));
    tip.lpszText = tool_tip_text_.data();
    return 0;
  }
  const int id = static_cast<int>(header.idFrom);
  if (id != kRoleGridControl && id != kSlotListControl) return 0;
  switch (header.code) {
    case NM_CUSTOMDRAW:
      return OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(header));
    case NM_SETFOCUS:
      session_.Focused(PlaceOfControl(id));
      if (id == kSlotListControl) InvalidateRect(control(kSlotListControl), nullptr, FALSE);
      break;
    case NM_KILLFOCUS:
      if (id == kSlotListControl) InvalidateRect(control(kSlotListControl), nullptr, FALSE);
      break;
    case LVN_ITEMCHANGED: {
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      const bool chosen = (change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED);
      if (showing_ || !chosen || change.iItem < 0) break;
      if (id == kRoleGridControl) {
        session_.RoleChosen(static_cast<std::size_t>(change.lParam));
      } else {
        session_.SlotChosen(static_cast<std::size_t>(change.iItem));
      }
      break;
    }
    case LVN_ITEMACTIVATE:
      session_.ItemActivated(PlaceOfControl(id));
      break;
    case LVN_GETINFOTIPW: {
      auto& tip = reinterpret_cast<NMLVGETINFOTIPW&>(header);
      if (tip.iItem < 0) break;
      const std::string text =
          id == kRoleGridControl
              ? texts().RoleToolTip(grid_roles_.at(static_cast<std::size_t>(tip.iItem)))
              : texts().SlotToolTip(static_cast<std::size_t>(tip.iItem));
      CopyToolTip(text, tip.pszText, tip.cchTextMax);
      break;
    }
    default:
      break;
  }
  return 0;
}

HWND RoleMenu::FocusTarget() const {
  return IsWindow(last_focus_) && IsWindowEnabled(last_focus_) ? last_focus_
                                                               : control(kFilterControl);
}

void RoleMenu::RememberFocus() {
  HWND focus = GetFocus();
  if (focus != nullptr && IsChild(hwnd_, focus)) last_focus_ = focus;
}

bool RoleMenu::PreTranslateMessage(const MSG& message) {
  if (message.hwnd != hwnd_ && !IsChild(hwnd_, message.hwnd)) return false;
  const std::optional<MenuKey> key = MenuKeyOf(message);
  if (!key) return false;
  // Bit 30 of a key message: the key was down before, so this is an auto-repeat.
  return session_.KeyPressed(*key, (message.lParam & (1 << 30)) != 0);
}

LRESULT CALLBACK RoleMenu::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* menu = static_cast<RoleMenu*>(create->lpCreateParams);
    menu->hwnd_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(menu));
  }
  auto* menu = reinterpret_cast<RoleMenu*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (menu == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  return menu->HandleMessage(message, wparam, lparam);
}

LRESULT RoleMenu::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), HIWORD(wparam));
      return 0;
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<NMHDR*>(lparam));
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd_, &paint);
      RECT panel{Scale(kPanel.left, dpi_), Scale(kPanel.top, dpi_), Scale(kPanel.right, dpi_),
                 Scale(kPanel.bottom, dpi_)};
      DrawEdge(dc, &panel, EDGE_ETCHED, BF_RECT);
      EndPaint(hwnd_, &paint);
      // The first paint leaves the portraits and the first look at the slots to a message of
      // their own, so that neither delays the first frame; later paints tell the session at once.
      if (!portraits_queued_) {
        portraits_queued_ = true;
        PostMessageW(hwnd_, kShowPortraits, 0, 0);
      } else {
        session_.Drawn();
      }
      return 0;
    }
    case WM_CTLCOLORSTATIC: {
      // Labels on the menu's own background; why the last command stopped, what a swap will
      // remove and the problems of where the tool stands in red, its warnings in brown.
      HDC dc = reinterpret_cast<HDC>(wparam);
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      SetTextColor(dc, LineColor(GetDlgCtrlID(reinterpret_cast<HWND>(lparam))));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (item.CtlID == kPortraitControl) DrawPreview(item);
      if (item.CtlID == kSlotContentControl) DrawSlotContent(item);
      if (item.CtlID == kStopReasonControl ||
          (item.CtlID >= kWhereaboutsLineControl &&
           item.CtlID < kWhereaboutsLineControl + kWhereaboutsLineRoom)) {
        DrawElidedLine(item);
      }
      return TRUE;
    }
    case kJobDone: {
      const std::unique_ptr<std::function<void()>> then(
          reinterpret_cast<std::function<void()>*>(lparam));
      (*then)();
      return 0;
    }
    case kFoldersChanged:
      session_.FolderChanged();
      return 0;
    case kShowPortraits:
      ShowPortraits();
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

}  // namespace orvanta::win32ui
