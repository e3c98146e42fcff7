// The Win32 window as it loads, and its menu's controls bound to the menu's rules and to the
// dispatcher: real controls on a real game folder, notices recorded instead of shown.

#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/win32/form1.h"
#include "app/win32/name_dialog.h"
#include "app/win32/notice_box.h"
#include "app/win32/window_support.h"
#include "data/game_layout.h"
#include "game_folder/whereabouts.h"
#include "host/command_line.h"
#include "host/win32/game_folder.h"
#include "tests/app/dialog_answers.h"
#include "tests/app/window_scenarios.h"
#include "tests/test_support.h"

namespace orvanta::win32ui {
namespace {

using testing::FakeInstall;
using testing::ReadFile;
using testing::RecordingHost;
using testing::RecordingNotices;
using testing::ScopedWorkingDirectory;

// Handles the window's messages until the condition holds, for at most `seconds`.
template <typename Condition>
bool PumpUntil(Condition condition, int seconds = 30) {
  for (int i = 0; i < seconds * 50; ++i) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (condition()) return true;
    Sleep(20);
  }
  return condition();
}

// Holds a modifier down (VK_CONTROL, VK_SHIFT) for the keys pressed until it is let go.
void HoldModifier(int modifier, bool down) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[modifier] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

std::string ListText(HWND list, int row, int column) {
  wchar_t text[256] = L"";
  ListView_GetItemText(list, row, column, text, 256);
  return Narrow(text);
}

class Win32WindowTest : public ::testing::Test {
 protected:
  Win32WindowTest() : host_(install_.program().string()) {
    install_.AddRole("p0");  // Chosen at start.
    install_.AddRole("p25");
    install_.AddRole("p3", true);  // A portrait that does not decode: the drawn figure shows.
    install_.AddSlot("p0");
    install_.AddSlot("p3");
    testing::WriteFile(install_.game() / "mgstringtable.ini", std::string(20, '\n'));
  }

  void SetUp() override {
    Enter(install_.game());
    Open();
  }

  void TearDown() override {
    form_.reset();
    if (com_started_) CoUninitialize();
  }

  // Makes the folder the working directory, where the window starts.
  void Enter(const std::filesystem::path& folder) {
    cwd_.reset();
    cwd_.emplace(folder);
  }

  // Makes and shows the window; waits until the tiles have their pictures and, in a game folder,
  // until what the slots hold is first known.
  void Open() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    com_started_ = true;
    form_ = std::make_unique<Form1>(host_, notices_, answers_);
    ShowWindow(form_->hwnd(), SW_SHOWNORMAL);
    RoleMenu& menu = this->menu();
    // The tiles' pictures come once the first frame is drawn.
    ASSERT_TRUE(PumpUntil([&] {
      return ImageList_GetImageCount(
                 ListView_GetImageList(control(kRoleGridControl), LVSIL_NORMAL)) ==
             static_cast<int>(menu.state().roles().size());
    }));
    if (!menu.state().ShowsSlotContents()) return;
    ASSERT_TRUE(PumpUntil([&] { return menu.state().slot_state(0) != nullptr; }));
  }

  RoleMenu& menu() { return form_->shockwave_flash1().menu(); }
  HWND control(MenuControl id) { return menu().control(id); }
  // Handles the window's messages until the command it runs off its thread has ended.
  bool CommandEnded() {
    return PumpUntil([this] { return !menu().session().busy(); });
  }

  // Types the text into the filter box as the keyboard would.
  void Type(const std::wstring& text) {
    SetFocus(control(kFilterControl));
    for (wchar_t c : text) SendMessageW(control(kFilterControl), WM_CHAR, c, 1);
  }

  // A key going down at the control that has the keyboard, through the window's message loop.
  bool Press(WPARAM key, bool repeated = false) {
    MSG message{};
    message.hwnd = GetFocus();
    message.message = WM_KEYDOWN;
    message.wParam = key;
    message.lParam = repeated ? (1 | (1 << 30)) : 1;
    return form_->PreTranslateMessage(message);
  }
  // The key with Alt held down.
  bool PressWithAlt(WPARAM key, bool repeated = false) {
    MSG message{};
    message.hwnd = GetFocus();
    message.message = WM_SYSKEYDOWN;
    message.wParam = key;
    message.lParam = 1 | (1 << 29) | (repeated ? 1 << 30 : 0);
    return form_->PreTranslateMessage(message);
  }
  std::vector<std::string> Started() const {
    std::vector<std::string> command_lines;
    for (const auto& [command_line, window_state] : host_.processes.started) {
      if (command_line.rfind("taskkill", 0) != 0) command_lines.push_back(command_line);
    }
    return command_lines;
  }

  FakeInstall install_;
  RecordingHost host_;
  RecordingNotices notices_;
  testing::DialogAnswers answers_;
  std::optional<ScopedWorkingDirectory> cwd_;
  std::unique_ptr<Form1> form_;
  bool com_started_ = false;
};

TEST_F(Win32WindowTest, LoadsAsDesigned) {
  HWND window = form_->hwnd();
  EXPECT_EQ(WindowText(window), "Orvanta [Quillterra-用心作品] - 2018.08.02");

  // A fixed single border with a close button only.
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_NE(GetClassLongPtrW(window, GCLP_HICON), 0);

  const UINT dpi = DpiOf(window);
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, Scale(753, dpi));
  EXPECT_EQ(client.bottom, Scale(551, dpi));

  // Centred on the work area.
  RECT outer{}, work{};
  GetWindowRect(window, &outer);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_LE(std::abs((outer.left + outer.right) - (work.left + work.right)), 1);
  EXPECT_LE(std::abs((outer.top + outer.bottom) - (work.top + work.bottom)), 1);

  // The player: the window's outer size, at the client's corner; the menu inside it keeps to the
  // client area.
  RoleMenuControl& player = form_->shockwave_flash1();
  RECT player_rect{};
  GetWindowRect(player.hwnd(), &player_rect);
  EXPECT_EQ(player_rect.right - player_rect.left, outer.right - outer.left);
  EXPECT_EQ(player_rect.bottom - player_rect.top, outer.bottom - outer.top);
  POINT corner{player_rect.left, player_rect.top};
  ScreenToClient(window, &corner);
  EXPECT_EQ(corner.x, 0);
  EXPECT_EQ(corner.y, 0);
  RECT menu_rect{};
  GetClientRect(menu().hwnd(), &menu_rect);
  EXPECT_EQ(menu_rect.right, client.right);
  EXPECT_EQ(menu_rect.bottom, client.bottom);

  // Every role has a tile, each with its own picture.
  EXPECT_EQ(ListView_GetItemCount(control(kRoleGridControl)), 91);
  EXPECT_EQ(ImageList_GetImageCount(ListView_GetImageList(control(kRoleGridControl), LVSIL_NORMAL)),
            91);
}

TEST_F(Win32WindowTest, KeyboardFlowSwapsOncePerKeyPress) {
  Type(L"p25");
  ASSERT_EQ(GetFocus(), control(kFilterControl));
  // Filter → tiles → slots; Home is the named slot 0; → swap button.
  const struct {
    WPARAM key;
    MenuControl focus_after;
  } kSteps[] = {
      {VK_RETURN, kRoleGridControl},
      {VK_RETURN, kSlotListControl},
      {VK_HOME, kSlotListControl},
      {VK_RETURN, kSwapButtonControl},
  };
  for (const auto& step : kSteps) {
    EXPECT_TRUE(Press(step.key));
    EXPECT_EQ(GetFocus(), control(step.focus_after)) << "after key " << step.key;
  }
  EXPECT_EQ(menu().state().chosen_slot(), 0u);
  EXPECT_TRUE(notices_.texts.empty());

  // An Enter held down from before swaps nothing; a new press swaps, once.
  EXPECT_TRUE(Press(VK_RETURN, /*repeated=*/true));
  EXPECT_TRUE(notices_.texts.empty());
  EXPECT_TRUE(Press(VK_RETURN));
  ASSERT_TRUE(CommandEnded());
  EXPECT_EQ(notices_.texts, std::vector<std::string>{"更新成功"});
  EXPECT_EQ(ReadFile(install_.game() / "pmodel" / "p0.POS"), "p25.POS");
  EXPECT_TRUE(Press(VK_RETURN, /*repeated=*/true));
  EXPECT_EQ(notices_.texts.size(), 1u);

  // Ctrl+Enter swaps from anywhere, here the tiles.
  SetFocus(control(kRoleGridControl));
  HoldModifier(VK_CONTROL, true);
  EXPECT_TRUE(Press(VK_RETURN));
  HoldModifier(VK_CONTROL, false);
  ASSERT_TRUE(CommandEnded());
  EXPECT_EQ(notices_.texts.size(), 2u);

  // Escape empties the filter and goes back to it; every role shows again.
  EXPECT_TRUE(Press(VK_ESCAPE));
  EXPECT_EQ(GetFocus(), control(kFilterControl));
  EXPECT_EQ(WindowText(control(kFilterControl)), "");
  EXPECT_EQ(ListView_GetItemCount(control(kRoleGridControl)), 91);
  // Keys the menu does not use go on to the control.
  EXPECT_FALSE(Press('A'));
}

TEST_F(Win32WindowTest, AltRRestoresOnlyOnAFreshPress) {
  Type(L"p25");
  SendMessageW(control(kSwapButtonControl), BM_CLICK, 0, 0);  // Into slot 0, chosen at start.
  ASSERT_TRUE(PumpUntil([&] { return IsWindowEnabled(control(kRestoreButtonControl)) != 0; }));
  EXPECT_TRUE(PressWithAlt('R', /*repeated=*/true));
  EXPECT_EQ(notices_.texts.size(), 1u);
  EXPECT_TRUE(PressWithAlt('R'));
  ASSERT_TRUE(CommandEnded());
  EXPECT_EQ(notices_.texts, (std::vector<std::string>{"更新成功", "更新成功"}));
  EXPECT_EQ(ReadFile(install_.game() / "pmodel" / "p0.POS"), "old p0.POS");
}

TEST_F(Win32WindowTest, AltWithShiftIsNoMnemonic) {
  Type(L"p25");
  SendMessageW(control(kSwapButtonControl), BM_CLICK, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return IsWindowEnabled(control(kRestoreButtonControl)) != 0; }));
  HoldModifier(VK_SHIFT, true);
  const bool used = PressWithAlt('R');
  HoldModifier(VK_SHIFT, false);
  EXPECT_FALSE(used);
  EXPECT_EQ(notices_.texts, std::vector<std::string>{"更新成功"});
}

TEST_F(Win32WindowTest, EnterAndTheMnemonicsPressTheUtilityButtons) {
  testing::WriteFile(install_.program() / "QuillterraData" / "DATAS" / "roles.ini", "p0=x\n");
  // One command at a time: each is let end before the next key.
  SetFocus(control(kRolesFileButtonControl));
  EXPECT_TRUE(Press(VK_RETURN));
  EXPECT_TRUE(Press(VK_RETURN, /*repeated=*/true));
  ASSERT_TRUE(CommandEnded());
  SetFocus(control(kStartGameButtonControl));
  EXPECT_TRUE(Press(VK_RETURN));
  ASSERT_TRUE(CommandEnded());
  EXPECT_TRUE(PressWithAlt('L'));
  EXPECT_TRUE(PressWithAlt('L', /*repeated=*/true));
  ASSERT_TRUE(CommandEnded());
  EXPECT_TRUE(PressWithAlt('G'));
  ASSERT_TRUE(CommandEnded());
  const std::string roles_file =
      "notepad.exe " + QuoteCommandLineArgument(host_.ProgramFolder() + kRolesFile);
  EXPECT_EQ(Started(),
            (std::vector<std::string>{roles_file, ".\\Meteor.exe", roles_file, ".\\Meteor.exe"}));
  EXPECT_TRUE(notices_.texts.empty());
}

// Where Tab goes is a scenario both windows run; a Tab held down moves the keyboard no further.
TEST_F(Win32WindowTest, ATabHeldDownLeavesTheKeyboardWhereItIs) {
  SetFocus(control(kFilterControl));
  EXPECT_TRUE(Press(VK_TAB));
  ASSERT_EQ(GetFocus(), control(kRoleGridControl));
  EXPECT_TRUE(Press(VK_TAB, /*repeated=*/true));
  EXPECT_EQ(GetFocus(), control(kRoleGridControl));
}

// A control's client area as it draws it, row by row, each pixel as 0xRRGGBB.
std::vector<std::uint32_t> ClientPixels(HWND preview) {
  RECT area{};
  GetClientRect(preview, &area);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = area.right;
  info.bmiHeader.biHeight = -area.bottom;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageW(preview, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  GdiFlush();
  const auto* first = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint32_t> pixels(first, first + area.right * area.bottom);
  for (std::uint32_t& pixel : pixels) pixel &= 0xffffff;
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return pixels;
}

std::uint32_t SystemColor(int index) {
  const COLORREF color = GetSysColor(index);
  return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

// How many pixels of the rectangle of a control's client area have the colour.
int CountColor(HWND control, const RECT& rect, std::uint32_t color) {
  RECT area{};
  GetClientRect(control, &area);
  const std::vector<std::uint32_t> pixels = ClientPixels(control);
  int count = 0;
  for (int y = std::max(rect.top, 0L); y < std::min(rect.bottom, area.bottom); ++y) {
    for (int x = std::max(rect.left, 0L); x < std::min(rect.right, area.right); ++x) {
      count += pixels[static_cast<std::size_t>(y * area.right + x)] == color;
    }
  }
  return count;
}

RECT ItemRect(HWND list, int item, int part = LVIR_BOUNDS) {
  RECT rect{};
  ListView_GetItemRect(list, item, &rect, part);
  return rect;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// How many colours the rectangle of a control's client area shows.
std::size_t ColorsIn(HWND control, const RECT& rect) {
  RECT area{};
  GetClientRect(control, &area);
  const std::vector<std::uint32_t> pixels = ClientPixels(control);
  std::vector<std::uint32_t> colors;
  for (int y = std::max(rect.top, 0L); y < std::min(rect.bottom, area.bottom); ++y) {
    for (int x = std::max(rect.left, 0L); x < std::min(rect.right, area.right); ++x) {
      colors.push_back(pixels[static_cast<std::size_t>(y * area.right + x)]);
    }
  }
  std::sort(colors.begin(), colors.end());
  return static_cast<std::size_t>(std::unique(colors.begin(), colors.end()) - colors.begin());
}

TEST_F(Win32WindowTest, TilePicturesComeAfterTheFirstFrameWithoutMovingTheTiles) {
  form_.reset();
  form_ = std::make_unique<Form1>(host_, notices_, answers_);
  HWND grid = control(kRoleGridControl);
  auto pictures = [&] {
    return ImageList_GetImageCount(ListView_GetImageList(grid, LVSIL_NORMAL));
  };
  // The first frame, drawn whole before anything queued has run: the tiles hold no picture yet,
  // their picture's place is blank, but they are laid out for pictures of their size.
  ShowWindow(form_->hwnd(), SW_SHOWNORMAL);
  RedrawWindow(form_->hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_EQ(pictures(), 0);
  // Tile 1 (p1, no portrait in the library) is not the chosen one, so nothing frames it.
  const RECT icon = ItemRect(grid, 1, LVIR_ICON);
  const RECT bounds = ItemRect(grid, 1);
  EXPECT_EQ(ColorsIn(grid, icon), 1u);

  // Once the first frame is drawn, every role's picture: here the drawn figure with the key.
  ASSERT_TRUE(PumpUntil([&] { return pictures() == 91; }));
  EXPECT_GT(ColorsIn(grid, icon), 8u);
  const RECT icon_after = ItemRect(grid, 1, LVIR_ICON);
  const RECT bounds_after = ItemRect(grid, 1);
  EXPECT_TRUE(EqualRect(&icon, &icon_after));
  EXPECT_TRUE(EqualRect(&bounds, &bounds_after));
}

// A game with the twenty slots of the game as it comes.
class Win32TwentySlotsTest : public Win32WindowTest {
 protected:
  Win32TwentySlotsTest() {
    for (int slot = 0; slot < 20; ++slot) install_.AddSlot("p" + std::to_string(slot));
  }
};

TEST_F(Win32TwentySlotsTest, EverySlotShowsAtOnceAndTheTilesInWholeRows) {
  HWND slots = control(kSlotListControl);
  ASSERT_EQ(ListView_GetItemCount(slots), 20);
  RECT client{};
  GetClientRect(slots, &client);
  for (int item = 0; item < 20; ++item) {
    const RECT icon = ItemRect(slots, item, LVIR_ICON);
    EXPECT_TRUE(Inside(icon, client))
        << "slot item " << item << " at " << icon.left << "," << icon.top << "-" << icon.right
        << "," << icon.bottom << " in " << client.right << "x" << client.bottom << ", bounds "
        << ItemRect(slots, item).bottom;
  }
  EXPECT_FALSE(GetWindowLongPtrW(slots, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
  EXPECT_EQ(ListText(slots, 19, 0), "19 · 原版");
  // Every chip shows whole: down a column near a chip's left side, clear of its texts, the frame
  // of each chip of the column is crossed twice, at its top and at its bottom. (The first
  // column holds the named slot, framed in a colour of its own.)
  const std::vector<std::uint32_t> pixels = ClientPixels(slots);
  const std::uint32_t frame = SystemColor(COLOR_BTNSHADOW);
  for (int item = 16; item < 20; ++item) {
    const RECT cell = ItemRect(slots, item);
    const int x = cell.left + (cell.right - cell.left) / 6;
    int crossings = 0;
    bool on_frame = false;
    for (int y = 0; y < client.bottom; ++y) {
      const bool here = pixels[static_cast<std::size_t>(y * client.right + x)] == frame;
      crossings += here && !on_frame;
      on_frame = here;
    }
    EXPECT_EQ(crossings, 2 * 4) << "column of chip " << item << ", list " << client.bottom
                                << " high";
  }

  // Each tile's name shows whole or not at all: no row of the grid is cut off at its bottom.
  HWND grid = control(kRoleGridControl);
  GetClientRect(grid, &client);
  int whole = 0;
  for (int item = 0; item < ListView_GetItemCount(grid); ++item) {
    const RECT bounds = ItemRect(grid, item);
    if (bounds.top >= client.bottom) continue;
    EXPECT_TRUE(Inside(bounds, client)) << "tile " << item;
    EXPECT_TRUE(Inside(ItemRect(grid, item, LVIR_LABEL), client)) << "name of tile " << item;
    ++whole;
  }
  EXPECT_GE(whole, 15);
}

// Where the window is scaled down to fit a small screen, the menu's dpi is an odd one and the
// borders stay the monitor's: still every chip in five columns, and every button, in the window.
TEST_F(Win32TwentySlotsTest, EveryChipAndButtonShowsAtEachScreenTheWindowFits) {
  const struct {
    int width, height;
    UINT dpi;
  } screens[] = {{1024, 768, 144}, {1366, 768, 120}, {1920, 1080, 96}};
  for (const auto& screen : screens) {
    const std::string at = std::to_string(screen.width) + "x" + std::to_string(screen.height) +
                           " at " + std::to_string(screen.dpi) + " dpi";
    // A taskbar along the bottom, as tall as Windows makes it at that dpi.
    const RECT work{0, 0, screen.width, screen.height - Scale(40, screen.dpi)};
    form_->FitToMonitor(screen.dpi, work, POINT{0, 0});
    PumpUntil([] { return true; });
    const UINT dpi = form_->layout_dpi();
    const SIZE frame = FrameSize(dpi, screen.dpi);
    EXPECT_LE(frame.cx, work.right) << at;
    EXPECT_LE(frame.cy, work.bottom) << at;
    // The design's client area at the menu's dpi, in the menu's coordinates.
    const RECT client{0, 0, Scale(kClientWidth, dpi), Scale(kClientHeight, dpi)};
    auto in_menu = [&](HWND control) {
      RECT rect{};
      GetWindowRect(control, &rect);
      MapWindowPoints(HWND_DESKTOP, menu().hwnd(), reinterpret_cast<POINT*>(&rect), 2);
      return rect;
    };

    HWND slots = control(kSlotListControl);
    EXPECT_FALSE(GetWindowLongPtrW(slots, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL)) << at;
    RECT list{};
    GetClientRect(slots, &list);
    EXPECT_TRUE(Inside(in_menu(slots), client)) << at;
    for (int item = 0; item < 20; ++item) {
      const RECT icon = ItemRect(slots, item, LVIR_ICON);
      EXPECT_TRUE(Inside(icon, list)) << at << ", slot item " << item;
      // Five a row: the first of each row sits under the first of the row above.
      const RECT first = ItemRect(slots, item - item % 5, LVIR_ICON);
      EXPECT_EQ(icon.top, first.top) << at << ", slot item " << item;
    }
    EXPECT_GT(ItemRect(slots, 15, LVIR_ICON).top, ItemRect(slots, 10, LVIR_ICON).top) << at;

    for (MenuControl id :
         {kRestoreButtonControl, kSwapButtonControl, kRolesFileButtonControl,
          kRestoreAllButtonControl, kApplyLineupButtonControl, kSaveLineupButtonControl,
          kStartGameButtonControl, kFilterControl, kRoleGridControl}) {
      EXPECT_TRUE(Inside(in_menu(control(id)), client)) << at << ", control " << id;
    }
  }
}

TEST_F(Win32TwentySlotsTest, TheChosenTileAndSlotAreMarkedWhereverTheKeyboardIs) {
  HWND slots = control(kSlotListControl);
  HWND grid = control(kRoleGridControl);
  const std::uint32_t highlight = SystemColor(COLOR_HIGHLIGHT);
  for (MenuControl focus : {kSlotListControl, kFilterControl}) {
    SetFocus(control(focus));
    ListView_SetItemState(slots, 7, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(grid, 2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_EQ(menu().state().chosen_slot(), 7u);
    ASSERT_EQ(menu().state().chosen_role(), 2u);
    ASSERT_EQ(GetFocus(), control(focus));
    const RECT chosen_chip = ItemRect(slots, 7);
    const RECT other_chip = ItemRect(slots, 8);
    // The chosen chip is filled with the highlight colour; the others are not.
    EXPECT_GT(CountColor(slots, chosen_chip, highlight),
              (chosen_chip.right - chosen_chip.left) * (chosen_chip.bottom - chosen_chip.top) / 3)
        << "keyboard at " << focus;
    EXPECT_EQ(CountColor(slots, other_chip, highlight), 0) << "keyboard at " << focus;
    // The chosen tile is framed in it.
    const RECT tile = ItemRect(grid, 2);
    EXPECT_GE(CountColor(grid, tile, highlight), 2 * (tile.right - tile.left))
        << "keyboard at " << focus;
    EXPECT_EQ(CountColor(grid, ItemRect(grid, 3, LVIR_ICON), highlight), 0);
  }
}

TEST_F(Win32WindowTest, WhenNoRoleIsFoundThePreviewShowsNoPicture) {
  const std::uint32_t background = SystemColor(COLOR_BTNFACE);
  auto drawn = [&] {
    const std::vector<std::uint32_t> pixels = ClientPixels(control(kPortraitControl));
    return std::count_if(pixels.begin(), pixels.end(),
                         [&](std::uint32_t pixel) { return pixel != background; });
  };
  Type(L"p3");  // Its portrait does not decode: the drawn figure shows.
  EXPECT_GT(drawn(), 0);
  SetWindowTextW(control(kFilterControl), L"");
  Type(L"no such role");
  EXPECT_EQ(WindowText(control(kRoleNameControl)), "没有找到");
  EXPECT_EQ(drawn(), 0);
}

TEST_F(Win32WindowTest, WhyASwapStoppedShowsUntilTheNextCommandEnds) {
  HWND reason = control(kStopReasonControl);
  EXPECT_FALSE(IsWindowVisible(reason));
  // Slot 0's first model file is read-only: the swap stops there.
  std::filesystem::permissions(install_.game() / "pmodel" / "p0.POS",
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  Type(L"p25");
  SendMessageW(control(kSwapButtonControl), BM_CLICK, 0, 0);
  ASSERT_TRUE(CommandEnded());
  EXPECT_EQ(notices_.texts, std::vector<std::string>{"程序已中断"});
  ASSERT_FALSE(notices_.log.empty());
  EXPECT_EQ(WindowText(reason), "中断原因：" + notices_.log.back());
  EXPECT_TRUE(IsWindowVisible(reason));
  EXPECT_FALSE(IsWindowVisible(control(kSubtitleControl)));

  testing::WriteFile(install_.program() / "QuillterraData" / "DATAS" / "roles.ini", "p0=x\n");
  EXPECT_TRUE(PressWithAlt('L'));  // Opens the roles file: the next command ends well.
  ASSERT_TRUE(CommandEnded());
  EXPECT_FALSE(IsWindowVisible(reason));
  EXPECT_TRUE(IsWindowVisible(control(kSubtitleControl)));
  std::filesystem::permissions(install_.game() / "pmodel" / "p0.POS",
                               std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

// Whether a button shows its whole text, with room on either side.
bool FitsItsText(HWND button) {
  const std::wstring text = Widen(WindowText(button));
  HDC dc = GetDC(button);
  HGDIOBJ old_font =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(button, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old_font);
  ReleaseDC(button, dc);
  RECT client{};
  GetClientRect(button, &client);
  return size.cx + 2 * GetSystemMetrics(SM_CXEDGE) + 8 <= client.right;
}

TEST_F(Win32WindowTest, TheFooterShowsEachTextWholeSideBySide) {
  const std::array footer = {kRolesFileButtonControl,   kRestoreAllButtonControl,
                             kApplyLineupButtonControl, kSaveLineupButtonControl,
                             kShownCountControl,        kStartGameButtonControl};
  RECT before{};
  for (MenuControl id : footer) {
    HWND window = control(id);
    EXPECT_TRUE(FitsItsText(window)) << WindowText(window);
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_GE(rect.left, before.right) << WindowText(window);
    before = rect;
  }
}

// What the name dialog's test types, and the button it presses, once the dialog is up.
struct NameTyped {
  std::wstring text;
  int button;
};
NameTyped name_typed;

void CALLBACK TypeIntoNameDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = FindWindowW(L"#32770", nullptr);
  if (dialog == nullptr || GetWindowThreadProcessId(dialog, nullptr) != GetCurrentThreadId()) {
    return;
  }
  KillTimer(nullptr, timer);
  HWND edit = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
  SetWindowTextW(edit, name_typed.text.c_str());
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(name_typed.button, BN_CLICKED), 0);
}

TEST(Win32NameDialogTest, GivesTheNameTypedWithoutItsBlanksOrNothing) {
  const struct {
    NameTyped typed;
    std::optional<std::string> name;
  } cases[] = {
      {{L"  我的阵容 ", IDOK}, "我的阵容"},
      {{L"   ", IDOK}, std::nullopt},
      {{L"我的阵容", IDCANCEL}, std::nullopt},
  };
  for (const auto& c : cases) {
    name_typed = c.typed;
    SetTimer(nullptr, 0, 20, TypeIntoNameDialog);
    EXPECT_EQ(AskName(nullptr, "保存阵容…", "阵容名称："), c.name) << Narrow(c.typed.text);
  }
}

// The window opened where each test says, once the test has laid out what the window finds
// there: the lines about where the tool stands, their buttons and what they change.
class Win32WhereaboutsTest : public Win32WindowTest {
 protected:
  void SetUp() override {}

  struct ShownLine {
    std::string text;
    std::string button_text;
    HWND button = nullptr;
  };

  // The lines shown about where the tool stands, each with its button if it shows one.
  std::vector<ShownLine> ShownLines() {
    std::vector<ShownLine> lines;
    for (int row = 0; row < kWhereaboutsLineRoom; ++row) {
      HWND text = control(static_cast<MenuControl>(kWhereaboutsLineControl + row));
      HWND button = control(static_cast<MenuControl>(kWhereaboutsButtonControl + row));
      if (!IsWindowVisible(text)) continue;
      ShownLine line{WindowText(text)};
      if (IsWindowVisible(button)) {
        line.button_text = WindowText(button);
        line.button = button;
      }
      lines.push_back(line);
    }
    return lines;
  }

  // The shown line that starts with the text; empty text when none does.
  ShownLine LineStartingWith(const std::string& start) {
    for (const ShownLine& line : ShownLines()) {
      if (line.text.rfind(start, 0) == 0) return line;
    }
    return {};
  }
};

// What the chips and lines say outside a game folder is a scenario both windows run
// (tests/app/window_scenarios.h); here, how this window draws it.
TEST_F(Win32WhereaboutsTest, OutsideAGameFolderTheDashesShowAndTheButtonFitsItsText) {
  const std::filesystem::path elsewhere = install_.game().parent_path() / "elsewhere";
  std::filesystem::create_directory(elsewhere);
  Enter(elsewhere);
  ASSERT_NO_FATAL_FAILURE(Open());
  HWND slots = control(kSlotListControl);
  ASSERT_EQ(ListView_GetItemCount(slots), 20);
  // The dash shows: under each chip's number (the chosen one, in the highlight colour, aside),
  // and after the words about the chosen slot.
  const std::vector<std::uint32_t> chips = ClientPixels(slots);
  RECT list{};
  GetClientRect(slots, &list);
  const std::uint32_t chip_fill = SystemColor(COLOR_WINDOW);
  const std::uint32_t frame = SystemColor(COLOR_BTNSHADOW);
  for (int item = 1; item < 20; ++item) {
    const RECT cell = ItemRect(slots, item);
    int ink = 0;
    for (int y = (cell.top + cell.bottom) / 2 + 1; y < cell.bottom - 3; ++y) {
      for (int x = cell.left + 3; x < cell.right - 3; ++x) {
        const std::uint32_t pixel = chips[static_cast<std::size_t>(y * list.right + x)];
        ink += pixel != chip_fill && pixel != frame;
      }
    }
    EXPECT_GT(ink, 0) << "chip " << item;
  }
  HWND content = control(kSlotContentControl);
  ASSERT_EQ(WindowText(content), "0 号位现在是：—");
  HDC screen = GetDC(content);
  HGDIOBJ old_font =
      SelectObject(screen, reinterpret_cast<HGDIOBJ>(SendMessageW(content, WM_GETFONT, 0, 0)));
  SIZE words{};
  const std::wstring before_dash = L"0 号位现在是：";
  GetTextExtentPoint32W(screen, before_dash.c_str(), static_cast<int>(before_dash.size()), &words);
  SelectObject(screen, old_font);
  ReleaseDC(content, screen);
  RECT label{};
  GetClientRect(content, &label);
  const std::vector<std::uint32_t> label_pixels = ClientPixels(content);
  int rightmost_ink = -1;
  for (int y = 0; y < label.bottom; ++y) {
    for (int x = 0; x < label.right; ++x) {
      if (label_pixels[static_cast<std::size_t>(y * label.right + x)] !=
          SystemColor(COLOR_BTNFACE)) {
        rightmost_ink = std::max(rightmost_ink, x);
      }
    }
  }
  EXPECT_GT(rightmost_ink, words.cx) << "the words end at " << words.cx;
  const ShownLine line = LineStartingWith("这里不是游戏文件夹");
  ASSERT_NE(line.button, nullptr);
  EXPECT_TRUE(FitsItsText(line.button));
}

// What the lines say when --game is refused is a scenario both windows run; here, how this
// window draws them: each line in its own room, its button beside it and never over it.
TEST_F(Win32WhereaboutsTest, TheLinesAboutWhereTheToolStandsAreDrawnBesideTheirButtons) {
  const std::filesystem::path elsewhere = install_.game().parent_path() / "elsewhere";
  std::filesystem::create_directory(elsewhere);
  Enter(elsewhere);
  const std::string refused = StartInGameFolder(host_, {"--game", install_.program().string()});
  ASSERT_NO_FATAL_FAILURE(Open());
  menu().session().GameFolderRefused(refused);
  const std::vector<ShownLine> lines = ShownLines();
  ASSERT_GE(lines.size(), 2u);
  ASSERT_NE(lines[1].button, nullptr);
  for (int row = 0; row < 2; ++row) {
    HWND text = control(static_cast<MenuControl>(kWhereaboutsLineControl + row));
    const std::vector<std::uint32_t> pixels = ClientPixels(text);
    EXPECT_GT(
        std::count_if(pixels.begin(), pixels.end(),
                      [](std::uint32_t pixel) { return pixel != SystemColor(COLOR_BTNFACE); }),
        0)
        << row;
  }
  RECT text{}, button{};
  GetWindowRect(control(static_cast<MenuControl>(kWhereaboutsLineControl + 1)), &text);
  GetWindowRect(lines[1].button, &button);
  EXPECT_LE(text.right, button.left);
}

// What the notice box looked like while it was up: found by its title from a timer of the box's
// own message loop, measured, then closed.
struct SeenNotice {
  bool found = false;
  RECT frame{};
  int title_width = 0;
};
SeenNotice seen_notice;

void CALLBACK MeasureNoticeAndClose(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = FindWindowW(L"#32770", Widen("Quillterra提示您").c_str());
  if (box == nullptr) return;
  KillTimer(nullptr, timer);
  seen_notice.found = true;
  GetWindowRect(box, &seen_notice.frame);
  seen_notice.title_width = TitleWidth(box);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

TEST(Win32NoticeBoxTest, WideEnoughForItsTitleAndWithinTheScreen) {
  const std::string long_path = "C:\\" + std::string(300, 'a') + "\\pmodel\\p0.POS";
  for (const std::string& text :
       {std::string("更新成功"), "程序已中断\r\n目标文件为只读：" + long_path}) {
    seen_notice = {};
    SetTimer(nullptr, 0, 50, MeasureNoticeAndClose);
    NoticeBoxSink sink;
    sink.ShowMessageBox(text, "Quillterra提示您");
    ASSERT_TRUE(seen_notice.found) << text;
    const int width = seen_notice.frame.right - seen_notice.frame.left;
    EXPECT_GE(width, seen_notice.title_width) << text;
    EXPECT_LE(width, GetSystemMetrics(SM_CXSCREEN) * 3 / 4) << text;
  }
}

TEST_F(Win32WhereaboutsTest, WithoutTheRightToWriteTheWindowOpensAgainAsAdministrator) {
  host_.rights.unwritable_folders = {"pmodel"};
  Enter(install_.game());
  ASSERT_NO_FATAL_FAILURE(Open());
  const ShownLine line = LineStartingWith("没有写入权限");
  EXPECT_EQ(line.text, "没有写入权限：pmodel（替换和恢复都无法进行）");
  EXPECT_EQ(line.button_text, "以管理员身份重新打开");
  ASSERT_NE(line.button, nullptr);
  EXPECT_TRUE(FitsItsText(line.button));

  HWND window = form_->hwnd();
  SendMessageW(line.button, BM_CLICK, 0, 0);
  EXPECT_EQ(host_.restarts.elevated_restarts, std::vector<std::string>{host_.GameFolder()});
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
}

// Sets an environment variable until the end of the scope.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const wchar_t* name, const std::wstring& value) : name_(name) {
    std::vector<wchar_t> old(32768);
    const DWORD length = GetEnvironmentVariableW(name, old.data(), 32768);
    if (length > 0 && length < 32768) old_ = std::wstring(old.data(), length);
    SetEnvironmentVariableW(name, value.c_str());
  }
  ~ScopedEnvironment() { SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const wchar_t* name_;
  std::optional<std::wstring> old_;
};

TEST_F(Win32WhereaboutsTest, CopiesInTheVirtualStoreShowUntilMovedAside) {
  const std::filesystem::path local = install_.game().parent_path() / "local";
  std::filesystem::create_directory(local);
  ScopedEnvironment local_app_data(L"LOCALAPPDATA", local.wstring());
  Enter(install_.game());
  const std::string store = win32::VirtualStoreFolderFor(host_.GameFolder());
  ASSERT_FALSE(store.empty());
  testing::WriteFile(std::filesystem::path(Widen(store)) / "pmodel" / "p0.POS", "an old copy");
  ASSERT_NO_FATAL_FAILURE(Open());

  const ShownLine line = LineStartingWith("VirtualStore");
  EXPECT_EQ(line.text, "VirtualStore 里有 1 个游戏文件的旧副本，游戏读的是它们：pmodel\\p0.POS");
  EXPECT_EQ(line.button_text, "移到 QuillterraBackup\\VirtualStore");
  ASSERT_NE(line.button, nullptr);
  EXPECT_TRUE(FitsItsText(line.button));

  SendMessageW(line.button, BM_CLICK, 0, 0);
  EXPECT_EQ(LineStartingWith("VirtualStore").text, "");
  EXPECT_EQ(ReadFile(install_.game() / "QuillterraBackup" / "VirtualStore" / "pmodel" / "p0.POS"),
            "an old copy");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Widen(store)) / "pmodel" / "p0.POS"));
}

// The window as the program makes it, with a host, notices and dialog answers of its own.
struct Win32Window {
  Win32Window(const std::filesystem::path& program, const std::filesystem::path& working_directory,
              const std::vector<std::string>& arguments)
      : working_directory(working_directory),
        host(program.string()),
        refused(StartInGameFolder(host, arguments)) {}

  ScopedWorkingDirectory working_directory;
  RecordingHost host;
  RecordingNotices notices;
  testing::DialogAnswers answers;
  std::string refused;
  std::unique_ptr<Form1> form;
};

MenuControl ControlOf(testing::WindowButton button) {
  switch (button) {
    case testing::WindowButton::kSwap:
      return kSwapButtonControl;
    case testing::WindowButton::kRestore:
      return kRestoreButtonControl;
    case testing::WindowButton::kRolesFile:
      return kRolesFileButtonControl;
    case testing::WindowButton::kStartGame:
      return kStartGameButtonControl;
    case testing::WindowButton::kRestoreAll:
      return kRestoreAllButtonControl;
    case testing::WindowButton::kApplyLineup:
      return kApplyLineupButtonControl;
    case testing::WindowButton::kSaveLineup:
      return kSaveLineupButtonControl;
  }
  return kSwapButtonControl;
}

MenuControl ControlOf(testing::WindowText text) {
  switch (text) {
    case testing::WindowText::kSearchBox:
      return kFilterControl;
    case testing::WindowText::kRoleName:
      return kRoleNameControl;
    case testing::WindowText::kSlotContent:
      return kSlotContentControl;
    case testing::WindowText::kSwapButton:
      return kSwapButtonControl;
    case testing::WindowText::kSwapWarning:
      return kSwapWarningControl;
    case testing::WindowText::kShownCount:
      return kShownCountControl;
    case testing::WindowText::kReasonLine:
      return kStopReasonControl;
  }
  return kStopReasonControl;
}

// The scenarios both windows run (tests/app/window_scenarios.h), driven through this window's
// controls: keys through the window's message loop, clicks as BM_CLICK, texts typed as WM_CHAR.
class Win32WindowDriver : public testing::WindowDriver {
 public:
  Win32WindowDriver() {
    com_started_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  }
  ~Win32WindowDriver() override {
    window_.reset();
    if (com_started_) CoUninitialize();
  }

  void OpenWindow(const std::filesystem::path& program,
                  const std::filesystem::path& working_directory,
                  const std::vector<std::string>& arguments) override {
    window_.reset();
    window_ = std::make_unique<Win32Window>(program, working_directory, arguments);
    window_->form = std::make_unique<Form1>(window_->host, window_->notices, window_->answers);
    session().GameFolderRefused(window_->refused);
    ShowWindow(window_->form->hwnd(), SW_SHOWNORMAL);
    // The tiles' pictures come once the first frame is drawn; then, in a game folder, what the
    // slots hold.
    const MenuState& state = session().state();
    ASSERT_TRUE(PumpUntil([&] {
      return ImageList_GetImageCount(
                 ListView_GetImageList(control(kRoleGridControl), LVSIL_NORMAL)) ==
             static_cast<int>(state.roles().size());
    }));
    ASSERT_TRUE(
        PumpUntil([&] { return !state.ShowsSlotContents() || state.slot_state(0) != nullptr; }));
  }
  RecordingHost& host() override { return window_->host; }
  RecordingNotices& notices() override { return window_->notices; }
  testing::DialogAnswers& answers() override { return window_->answers; }
  MenuSession& session() override { return menu().session(); }

  void Type(const std::string& text) override {
    for (char c : text) SendMessageW(GetFocus(), WM_CHAR, static_cast<WPARAM>(c), 1);
  }
  void Press(MenuKey key) override {
    const struct {
      MenuKey key;
      WPARAM virtual_key;
      int held;  // A modifier held down with it, or 0.
      bool alt;
    } kKeys[] = {
        {MenuKey::kEnter, VK_RETURN, 0, false},
        {MenuKey::kCtrlEnter, VK_RETURN, VK_CONTROL, false},
        {MenuKey::kEscape, VK_ESCAPE, 0, false},
        {MenuKey::kDown, VK_DOWN, 0, false},
        {MenuKey::kPageDown, VK_NEXT, 0, false},
        {MenuKey::kHome, VK_HOME, 0, false},
        {MenuKey::kTab, VK_TAB, 0, false},
        {MenuKey::kShiftTab, VK_TAB, VK_SHIFT, false},
        {MenuKey::kRestore, 'R', 0, true},
        {MenuKey::kRolesFile, 'L', 0, true},
        {MenuKey::kStartGame, 'G', 0, true},
    };
    for (const auto& k : kKeys) {
      if (k.key != key) continue;
      MSG message{};
      message.hwnd = GetFocus();
      message.message = k.alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
      message.wParam = k.virtual_key;
      message.lParam = k.alt ? 1 | (1 << 29) : 1;
      if (k.held != 0) HoldModifier(k.held, true);
      // Every key of the menu is the menu's, wherever the keyboard is.
      EXPECT_TRUE(window_->form->PreTranslateMessage(message)) << static_cast<int>(key);
      if (k.held != 0) HoldModifier(k.held, false);
      return;
    }
    ADD_FAILURE() << "no virtual key for the menu's key " << static_cast<int>(key);
  }
  void Focus(MenuPlace place) override {
    if (const std::optional<MenuControl> id = ControlOfPlace(place)) SetFocus(control(*id));
  }
  void EmptySearchBox() override { SetWindowTextW(control(kFilterControl), L""); }
  void ChooseSlot(std::size_t row) override {
    ListView_SetItemState(control(kSlotListControl), static_cast<int>(row),
                          LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  void Click(testing::WindowButton button) override {
    SendMessageW(control(ControlOf(button)), BM_CLICK, 0, 0);
  }
  void ClickLine(const std::string& text) override {
    for (int row = 0; row < kWhereaboutsLineRoom; ++row) {
      HWND line = control(static_cast<MenuControl>(kWhereaboutsLineControl + row));
      HWND button = control(static_cast<MenuControl>(kWhereaboutsButtonControl + row));
      if (IsWindowVisible(line) && IsWindowVisible(button) && WindowText(line) == text) {
        SendMessageW(button, BM_CLICK, 0, 0);
        return;
      }
    }
    ADD_FAILURE() << "no line " << text << " among:\n" << AllLines();
  }
  bool WaitFor(const std::function<bool()>& condition) override { return PumpUntil(condition); }
  void ComeBack() override {
    // As the system tells a window that another took the place of the active one, and back.
    SendMessageW(window_->form->hwnd(), WM_ACTIVATE, WA_INACTIVE, 0);
    SendMessageW(window_->form->hwnd(), WM_ACTIVATE, WA_ACTIVE, 0);
  }

  std::size_t ChipCount() override {
    return static_cast<std::size_t>(ListView_GetItemCount(control(kSlotListControl)));
  }
  std::string Chip(std::size_t row) override {
    return ListText(control(kSlotListControl), static_cast<int>(row), 0);
  }
  std::vector<std::string> ChipParts(std::size_t row) override {
    return {menu().texts().SlotNumberText(row)};
  }
  std::string Text(testing::WindowText text) override {
    return WindowText(control(ControlOf(text)));
  }
  bool Shows(testing::WindowText text) override {
    return IsWindowVisible(control(ControlOf(text))) != 0;
  }
  bool Enabled(testing::WindowButton button) override {
    return IsWindowEnabled(control(ControlOf(button))) != 0;
  }
  std::vector<testing::ShownLine> Lines() override {
    std::vector<testing::ShownLine> lines;
    for (int row = 0; row < kWhereaboutsLineRoom; ++row) {
      HWND text = control(static_cast<MenuControl>(kWhereaboutsLineControl + row));
      HWND button = control(static_cast<MenuControl>(kWhereaboutsButtonControl + row));
      if (!IsWindowVisible(text)) continue;
      lines.push_back({WindowText(text), IsWindowVisible(button) ? WindowText(button) : ""});
    }
    return lines;
  }
  std::vector<std::string> ShownTiles() override {
    HWND grid = control(kRoleGridControl);
    std::vector<std::string> names;
    for (int row = 0; row < ListView_GetItemCount(grid); ++row) {
      names.push_back(ListText(grid, row, 0));
    }
    return names;
  }
  std::string ChosenTile() override {
    HWND grid = control(kRoleGridControl);
    const int chosen = ListView_GetNextItem(grid, -1, LVNI_SELECTED);
    return chosen >= 0 ? ListText(grid, chosen, 0) : "";
  }
  MenuPlace KeyboardAt() override { return PlaceOfControl(GetDlgCtrlID(GetFocus())); }
  bool TileSwappable(const std::string& key) override {
    // A role the library cannot give is drawn cut.
    HWND grid = control(kRoleGridControl);
    for (int row = 0; row < ListView_GetItemCount(grid); ++row) {
      LVITEMW item{};
      item.mask = LVIF_PARAM;
      item.iItem = row;
      ListView_GetItem(grid, &item);
      if (menu().state().roles().at(static_cast<std::size_t>(item.lParam)).key == key) {
        return ListView_GetItemState(grid, row, LVIS_CUT) == 0;
      }
    }
    ADD_FAILURE() << "no tile of " << key;
    return false;
  }
  std::optional<std::string> TileToolTip(const std::string&) override { return std::nullopt; }

 private:
  RoleMenu& menu() { return window_->form->shockwave_flash1().menu(); }
  HWND control(MenuControl id) { return menu().control(id); }

  bool com_started_ = false;
  std::unique_ptr<Win32Window> window_;
};

class Win32WindowScenarioTest : public ::testing::TestWithParam<testing::WindowScenario> {};

TEST_P(Win32WindowScenarioTest, Runs) {
  testing::ScenarioFolders folders;
  Win32WindowDriver window;
  GetParam().run(window, folders);
}

INSTANTIATE_TEST_SUITE_P(BothWindows, Win32WindowScenarioTest,
                         ::testing::ValuesIn(testing::kWindowScenarios), testing::ScenarioName);

}  // namespace
}  // namespace orvanta::win32ui
