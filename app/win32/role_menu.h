#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/win32/menu_threads.h"
#include "app/win32/portraits.h"
#include "app/win32/window_support.h"
#include "commands/dispatcher.h"
#include "host/host_services.h"
#include "menu/menu_session.h"

namespace orvanta::win32ui {

/// The menu's controls, by their window ids.
enum MenuControl : int {
  kFilterControl = 101,
  kRoleGridControl,
  kSlotListControl,
  kRestoreButtonControl,
  kSwapButtonControl,
  kRolesFileButtonControl,
  kStartGameButtonControl,
  kPortraitControl,
  kRoleNameControl,
  kRoleKeyControl,
  kSlotContentControl,
  kChoiceSummaryControl,
  kShownCountControl,
  kTitleControl,
  kSubtitleControl,
  kSlotLabelControl,
  kSlotNoteControl,
  kStopReasonControl,
  kRestoreAllButtonControl,
  kSwapWarningControl,
  kApplyLineupButtonControl,
  kSaveLineupButtonControl,
  /// The lines about where the tool stands, each with the button beside it.
  kWhereaboutsLineControl = 130,
  kWhereaboutsButtonControl = 140,
};

/// The place of the menu a control is; MenuPlace::kElsewhere for a control that is none.
MenuPlace PlaceOfControl(int id);
/// The control of a place of the menu; none for a place without one.
std::optional<MenuControl> ControlOfPlace(MenuPlace place);

/// The character select screen that stands in for the menu movie, drawn with the common
/// controls: a list view of role tiles over an image list, a list view of the game's slots
/// with what each holds now, the filter box and the action buttons. The rules live in menu/
/// (MenuSession); this window builds the controls, maps their messages to the session's calls
/// and draws what it says.
class RoleMenu : private MenuView {
 public:
  /// Told each time what the slots hold is known and shown.
  using SlotStatesHandler = std::function<void()>;

  /// A child of `parent`. Portraits come from the data root and the slots from the game
  /// folder, through the host services; what the slots hold is looked at on a thread of its
  /// own and posted back, so the menu never waits for it. What the menu and its commands tell
  /// the player goes to `notices`; what it asks the user, to `dialogs`, which must outlive the
  /// menu. COM must be initialised.
  RoleMenu(HostServices& host, NoticeSink& notices, MenuDialogs& dialogs, HWND parent);
  /// Waits for a look at the slots still under way, which reads through the host services.
  ~RoleMenu();
  RoleMenu(const RoleMenu&) = delete;
  RoleMenu& operator=(const RoleMenu&) = delete;

  HWND hwnd() const { return hwnd_; }
  /// The menu's control of that id (as GetDlgItem finds it, without asking the system each time).
  HWND control(MenuControl id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
  }
  const MenuState& state() const { return session_.state(); }
  MenuTexts texts() const { return session_.texts(); }
  void set_on_slot_states_shown(SlotStatesHandler handler) {
    on_slot_states_shown_ = std::move(handler);
  }

  /// The menu's keys, for a message of the menu's window or its controls, before it is
  /// translated and dispatched; true when the menu used it.
  bool PreTranslateMessage(const MSG& message);
  /// The session the menu's events go to: the player's commands, start-up, whether it is busy.
  MenuSession& session() { return session_; }
  const MenuSession& session() const { return session_; }
  /// Lays the controls out again for the monitor's dots per inch.
  void SetDpi(UINT dpi);
  /// The control that had the keyboard last, or the filter box.
  HWND FocusTarget() const;
  void RememberFocus();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void CreateControls();
  /// The tips of the buttons that change the game's files and of the lines that may be elided: a
  /// window of its own, made after the first frame.
  void CreateToolTips();
  /// The tiles' image list, sized for the dpi: empty until the portraits are shown, so that the
  /// first frame reads and decodes none; then every role's picture with its key.
  void BuildTileImages();
  /// Once the first frame has been drawn, whole: starts the first look at the slots, makes the
  /// tool tips, fills the tiles' pictures and draws the preview's portrait in place of its
  /// placeholder.
  void ShowPortraits();
  void FillRoleGrid();
  void FillSlotList();
  void MarkUnavailableTiles();
  /// Makes each item of the slot list a chip-sized cell, for the dpi.
  void BuildSlotCells();
  /// Where the chip of a slot is drawn, in the slot list's client area.
  RECT SlotChipRect(int item) const;
  void DrawSlotChip(HDC dc, int item);
  void FrameChosenTile(HDC dc, int item);
  LRESULT OnCustomDraw(NMLVCUSTOMDRAW& draw);

  // MenuView: the tiles the filter shows, the chosen tile and slot, the slots' texts, the preview
  // and the buttons; the keyboard; a command or a look on a thread of its own.
  void ShowState() override;
  void Focus(MenuPlace place) override;
  void RunOffThread(OffThreadJob job) override;
  void WatchFolders(const std::vector<std::string>& folders) override;
  void SlotStatesKnown() override;
  void CloseWindow() override;
  /// The lines about where the tool stands, each with its button when it has one.
  void ShowWhereaboutsLines();
  /// The width of a status line's button with the text, at the dpi.
  int ButtonWidthFor(const std::string& text) const;
  void OnCommand(int id, int code);
  LRESULT OnNotify(NMHDR& header);
  void DrawPreview(const DRAWITEMSTRUCT& item);
  /// What the chosen slot holds, drawn here so that a character the window's face draws
  /// nothing for still shows.
  void DrawSlotContent(const DRAWITEMSTRUCT& item);
  /// A line that may be longer than its room, elided in the middle; its tip is the whole line.
  void DrawElidedLine(const DRAWITEMSTRUCT& item);
  /// The colour of a label's text by what it says.
  COLORREF LineColor(int id) const;
  /// The picture of a role: its portrait, or a drawn figure when it shows none or before the
  /// portraits are shown.
  GdiObject RolePicture(std::size_t role, int size);
  HBITMAP PreviewPicture(std::size_t role);

  HostServices& host_;
  MenuSession session_;
  SlotStatesHandler on_slot_states_shown_;
  /// The lines shown, in the order of the status rows.
  std::vector<WhereaboutsLine> shown_lines_;
  HWND hwnd_ = nullptr;
  /// Every control by its id, as made; the system would look through the menu's children for
  /// each, with a call to Wine's server under Wine, and the menu asks for its controls often.
  std::map<int, HWND> controls_;
  HWND tooltip_ = nullptr;
  /// The text of the tip shown, kept while the tip shows it.
  std::wstring tool_tip_text_;
  HWND last_focus_ = nullptr;
  UINT dpi_ = 96;
  PortraitPainter painter_;
  HIMAGELIST tile_images_ = nullptr;
  /// Set after the first frame: from then on roles show their portraits (ShowPortraits).
  bool portraits_shown_ = false;
  /// Set when the menu's first paint has queued ShowPortraits.
  bool portraits_queued_ = false;
  HIMAGELIST slot_cells_ = nullptr;
  /// A slot chip's cell at the dpi, as much of the design's as five columns and four rows leave
  /// in the list's room (its borders are the system's, at the monitor's dpi).
  SIZE slot_cell_{};
  std::map<std::size_t, GdiObject> previews_;
  GdiObject text_font_, small_font_, title_font_, name_font_, swap_font_, bold_font_, badge_font_;
  /// For what text_font_ and small_font_ draw nothing for (DrawTextWithFallback).
  GdiObject text_fallback_font_, small_fallback_font_;
  /// The roles the grid holds now, in its order.
  std::vector<std::size_t> grid_roles_;
  /// Set while the controls are changed from the state, whose notices then are not input.
  bool showing_ = false;

  JobThreads jobs_;
  FolderWatch folder_watch_;
};

}  // namespace orvanta::win32ui
