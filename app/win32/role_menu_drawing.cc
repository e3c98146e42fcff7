// The menu's own drawing: the role pictures, the slot chips, the chosen tile's frame, the preview
// and the lines that may be elided.

#include "app/win32/role_menu.h"
#include "menu/menu_layout.h"

namespace orvanta::win32ui {

GdiObject RoleMenu::RolePicture(std::size_t role, int size) {
  GdiObject picture;
  if (portraits_shown_) {
    picture = painter_.Decode(ReadRolePortrait(host_, state().roles()[role]), size);
  }
  if (picture.get() == nullptr)
    picture = PortraitPainter::Placeholder(static_cast<int>(role), size);
  return picture;
}

void RoleMenu::BuildSlotCells() {
  // An empty image list of a chip's width sizes the items' icons, low enough that an item with
  // its one line of text stays inside its cell; the spacing makes each cell a chip.
  const int width = slot_cell_.cx;
  const int height = slot_cell_.cy;
  HIMAGELIST cells = ImageList_Create(width - Scale(4, dpi_), Scale(8, dpi_), ILC_COLOR32, 0, 0);
  HWND slots = control(kSlotListControl);
  ListView_SetImageList(slots, cells, LVSIL_NORMAL);
  ListView_SetIconSpacing(slots, width, height);
  if (slot_cells_ != nullptr) ImageList_Destroy(slot_cells_);
  slot_cells_ = cells;
  ListView_Arrange(slots, LVA_DEFAULT);
}

RECT RoleMenu::SlotChipRect(int item) const {
  // The chip fills its cell: the item's bounds start at the cell's top, and its icon is centred
  // in it. The icon itself sits a few pixels lower (4 in Wine's list view): a chip drawn from
  // there would overlap the cell below and be cut off at the bottom of the last row.
  HWND slots = control(kSlotListControl);
  RECT icon{}, bounds{};
  ListView_GetItemRect(slots, item, &icon, LVIR_ICON);
  ListView_GetItemRect(slots, item, &bounds, LVIR_BOUNDS);
  const int width = slot_cell_.cx;
  const int height = slot_cell_.cy;
  const int left = (icon.left + icon.right - width) / 2;
  const int top = std::min(bounds.top, icon.top);
  return RECT{left + 1, top + 1, left + width - 1, top + height - 1};
}

void RoleMenu::DrawSlotChip(HDC dc, int item) {
  if (item < 0 || static_cast<std::size_t>(item) >= state().slot_numbers().size()) return;
  const auto slot = static_cast<std::size_t>(item);
  HWND slots = control(kSlotListControl);
  // The chosen chip in the system's highlight colour, whether or not the list has the keyboard.
  const bool chosen = state().chosen_slot() == slot;
  const bool named = state().IsNamedSlot(slot);
  RECT chip = SlotChipRect(item);
  const COLORREF fill = GetSysColor(chosen ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const COLORREF ink = GetSysColor(chosen ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  const COLORREF edge = named ? RGB(0xc8, 0x8a, 0x1a) : GetSysColor(COLOR_BTNSHADOW);
  GdiObject brush(CreateSolidBrush(fill));
  GdiObject pen(CreatePen(PS_SOLID, named ? Scale(2, dpi_) : 1, edge));
  HGDIOBJ old_brush = SelectObject(dc, brush.get());
  HGDIOBJ old_pen = SelectObject(dc, pen.get());
  const int round = Scale(8, dpi_);
  RoundRect(dc, chip.left, chip.top, chip.right, chip.bottom, round, round);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);

  const int old_mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF old_color = SetTextColor(dc, ink);
  RECT number = chip;
  number.bottom = (chip.top + chip.bottom) / 2 + Scale(1, dpi_);
  HGDIOBJ old_font = SelectObject(dc, bold_font_.get());
  const std::wstring number_text = Widen(texts().SlotNumberText(slot));
  DrawTextW(dc, number_text.c_str(), -1, &number,
            DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
  RECT content = chip;
  content.top = number.bottom;
  InflateRect(&content, -Scale(2, dpi_), 0);
  SelectObject(dc, small_font_.get());
  const std::wstring content_text = Widen(texts().SlotContentText(slot));
  DrawTextWithFallback(dc, content_text, content,
                       DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS,
                       small_fallback_font_.font());
  SelectObject(dc, old_font);
  SetTextColor(dc, old_color);
  SetBkMode(dc, old_mode);
  if (chosen && GetFocus() == slots) {
    RECT focus = chip;
    InflateRect(&focus, -Scale(3, dpi_), -Scale(3, dpi_));
    DrawFocusRect(dc, &focus);
  }
}

void RoleMenu::FrameChosenTile(HDC dc, int item) {
  // The chosen tile framed in the system's highlight colour, whether or not the grid has the
  // keyboard: the list view's own mark of a chosen item without the focus is a faint grey.
  RECT bounds{};
  if (!ListView_GetItemRect(control(kRoleGridControl), item, &bounds, LVIR_BOUNDS)) return;
  const int thickness = Scale(3, dpi_);
  GdiObject brush(CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT)));
  for (int i = 0; i < thickness; ++i) {
    FrameRect(dc, &bounds, static_cast<HBRUSH>(brush.get()));
    InflateRect(&bounds, -1, -1);
  }
}

LRESULT RoleMenu::OnCustomDraw(NMLVCUSTOMDRAW& draw) {
  const int id = static_cast<int>(draw.nmcd.hdr.idFrom);
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      if (id == kSlotListControl) {
        DrawSlotChip(draw.nmcd.hdc, static_cast<int>(draw.nmcd.dwItemSpec));
        return CDRF_SKIPDEFAULT;
      }
      {
        // The name of a role the library lacks in grey.
        const auto row = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
        if (row < grid_roles_.size() && !state().IsAvailable(grid_roles_[row])) {
          draw.clrText = GetSysColor(COLOR_GRAYTEXT);
          return CDRF_NEWFONT | CDRF_NOTIFYPOSTPAINT;
        }
      }
      return CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT: {
      const int item = static_cast<int>(draw.nmcd.dwItemSpec);
      if (ListView_GetItemState(control(kRoleGridControl), item, LVIS_SELECTED)) {
        FrameChosenTile(draw.nmcd.hdc, item);
      }
      return CDRF_DODEFAULT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

HBITMAP RoleMenu::PreviewPicture(std::size_t role) {
  auto found = previews_.find(role);
  if (found == previews_.end()) {
    found = previews_.emplace(role, RolePicture(role, Scale(kPreviewPortrait, dpi_))).first;
  }
  return found->second.bitmap();
}

void RoleMenu::DrawPreview(const DRAWITEMSTRUCT& item) {
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  const std::optional<std::size_t> role = state().PreviewRole();
  if (!role) return;
  HBITMAP picture = PreviewPicture(*role);
  HDC source = CreateCompatibleDC(item.hDC);
  HGDIOBJ old = SelectObject(source, picture);
  BITMAP size{};
  GetObjectW(picture, sizeof size, &size);
  BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, size.bmWidth, size.bmHeight, source, 0, 0,
         SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

void RoleMenu::DrawSlotContent(const DRAWITEMSTRUCT& item) {
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  const int old_mode = SetBkMode(item.hDC, TRANSPARENT);
  const COLORREF old_color = SetTextColor(item.hDC, GetSysColor(COLOR_WINDOWTEXT));
  HGDIOBJ old_font = SelectObject(item.hDC, text_font_.get());
  DrawTextWithFallback(item.hDC, Widen(WindowText(item.hwndItem)), item.rcItem,
                       DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX, text_fallback_font_.font());
  SelectObject(item.hDC, old_font);
  SetTextColor(item.hDC, old_color);
  SetBkMode(item.hDC, old_mode);
}

COLORREF RoleMenu::LineColor(int id) const {
  // Why the last command stopped, what a swap will remove and the problems of where the tool
  // stands in red, its warnings in brown.
  if (id == kStopReasonControl || id == kSwapWarningControl) return RGB(0xc0, 0x20, 0x20);
  const int row = id - kWhereaboutsLineControl;
  if (row >= 0 && row < kWhereaboutsLineRoom &&
      static_cast<std::size_t>(row) < shown_lines_.size()) {
    const WhereaboutsLevel level = shown_lines_[static_cast<std::size_t>(row)].level;
    if (level == WhereaboutsLevel::kProblem) return RGB(0xc0, 0x20, 0x20);
    if (level == WhereaboutsLevel::kWarning) return RGB(0x9a, 0x5b, 0x00);
  }
  return GetSysColor(COLOR_WINDOWTEXT);
}

void RoleMenu::DrawElidedLine(const DRAWITEMSTRUCT& item) {
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  const int old_mode = SetBkMode(item.hDC, TRANSPARENT);
  const COLORREF old_color = SetTextColor(item.hDC, LineColor(static_cast<int>(item.CtlID)));
  HGDIOBJ old_font = SelectObject(item.hDC, text_font_.get());
  const std::wstring shown =
      FitToWidth(item.hDC, Widen(WindowText(item.hwndItem)), item.rcItem.right - item.rcItem.left);
  DrawTextWithFallback(item.hDC, shown, item.rcItem,
                       DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                       text_fallback_font_.font());
  SelectObject(item.hDC, old_font);
  SetTextColor(item.hDC, old_color);
  SetBkMode(item.hDC, old_mode);
}

}  // namespace orvanta::win32ui
