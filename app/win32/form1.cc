#include "app/win32/form1.h"

#include "app/win32/window_support.h"
#include "data/game_layout.h"

namespace orvanta::win32ui {
namespace {

constexpr wchar_t kFormClass[] = L"OrvantaForm1";
constexpr wchar_t kPlayerClass[] = L"OrvantaRoleMenuControl";
// A fixed single border with a caption and a close button; no minimize, maximize or sizing.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;
// The window is never scaled down below half the design's size.
constexpr UINT kSmallestDpi = 48;

// Stores the object behind a window in its user data when the window is made.
template <typename Owner>
Owner* OwnerOf(HWND window, UINT message, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    return owner;
  }
  return reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void RegisterWindowClass(const wchar_t* name, WNDPROC procedure, bool with_icon) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  if (GetClassInfoExW(instance, name, &window_class)) return;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = name;
  if (with_icon) {
    window_class.hIcon = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                   GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    window_class.hIconSm = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  }
  RegisterClassExW(&window_class);
}

}  // namespace

SIZE FrameSize(UINT layout_dpi, UINT dpi) {
  // The frame and title bar are the system's, drawn at the monitor's dpi whatever the menu's.
  RECT frame{0, 0, Scale(kClientWidth, layout_dpi), Scale(kClientHeight, layout_dpi)};
  AdjustWindowRectForDpi(frame, kFormStyle, kFormExStyle, dpi);
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

UINT FittingDpi(UINT dpi, const RECT& work) {
  const LONG width = work.right - work.left;
  const LONG height = work.bottom - work.top;
  UINT fitting = dpi;
  for (; fitting > kSmallestDpi; --fitting) {
    const SIZE frame = FrameSize(fitting, dpi);
    if (frame.cx <= width && frame.cy <= height) break;
  }
  return fitting;
}

namespace {

// The work area of the monitor nearest to the rectangle.
RECT WorkAreaNear(const RECT& place) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromRect(&place, MONITOR_DEFAULTTONEAREST), &monitor)) {
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
  }
  return monitor.rcWork;
}

}  // namespace

RoleMenuControl::RoleMenuControl(HostServices& host, NoticeSink& notices, MenuDialogs& dialogs,
                                 HWND parent) {
  RegisterWindowClass(kPlayerClass, WindowProc, false);
  // Its place and size as designed; the window sets both when it loads.
  hwnd_ =
      CreateWindowExW(WS_EX_CONTROLPARENT, kPlayerClass, L"ShockwaveFlash1",
                      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, Scale(kClientWidth, 96),
                      Scale(kClientHeight, 96), parent, nullptr, GetModuleHandleW(nullptr), this);
  menu_ = std::make_unique<RoleMenu>(host, notices, dialogs, hwnd_);
  FitMenuToVisibleArea();
}

RoleMenuControl::~RoleMenuControl() {
  menu_.reset();
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

void RoleMenuControl::FitMenuToVisibleArea() {
  if (!menu_) return;
  RECT own{};
  GetClientRect(hwnd_, &own);
  RECT parent_area{};
  GetClientRect(GetParent(hwnd_), &parent_area);
  // The parent's client area in the control's own coordinates.
  MapWindowPoints(GetParent(hwnd_), hwnd_, reinterpret_cast<POINT*>(&parent_area), 2);
  RECT visible{};
  if (!IntersectRect(&visible, &own, &parent_area)) visible = RECT{};
  SetWindowPos(menu_->hwnd(), nullptr, visible.left, visible.top, visible.right - visible.left,
               visible.bottom - visible.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK RoleMenuControl::WindowProc(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
  auto* player = OwnerOf<RoleMenuControl>(window, message, lparam);
  if (player != nullptr && (message == WM_SIZE || message == WM_MOVE)) {
    player->FitMenuToVisibleArea();
  }
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  return DefWindowProcW(window, message, wparam, lparam);
}

Form1::Form1(HostServices& host, NoticeSink& notices, MenuDialogs& dialogs) {
  RegisterWindowClass(kFormClass, WindowProc, true);
  // Centred on the primary monitor's work area, sized for that monitor's dpi (scaled down to fit
  // its work area).
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const UINT dpi = FittingDpi(SystemDpi(), work);
  const SIZE frame = FrameSize(dpi, SystemDpi());
  const int x = work.left + (work.right - work.left - frame.cx) / 2;
  const int y = work.top + (work.bottom - work.top - frame.cy) / 2;
  hwnd_ = CreateWindowExW(kFormExStyle, kFormClass, L"Form1", kFormStyle, x, y, frame.cx, frame.cy,
                          nullptr, nullptr, GetModuleHandleW(nullptr), this);
  // On a monitor of another dpi than the primary one the window takes that monitor's size.
  RECT placed{};
  GetWindowRect(hwnd_, &placed);
  layout_dpi_ = FittingDpi(DpiOf(hwnd_), WorkAreaNear(placed));
  if (layout_dpi_ != dpi || DpiOf(hwnd_) != SystemDpi()) {
    const SIZE own = FrameSize(layout_dpi_, DpiOf(hwnd_));
    SetWindowPos(hwnd_, nullptr, 0, 0, own.cx, own.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  shockwave_flash1_ = std::make_unique<RoleMenuControl>(host, notices, dialogs, hwnd_);
  if (layout_dpi_ != DpiOf(hwnd_)) shockwave_flash1_->menu().SetDpi(layout_dpi_);
  Load();
}

Form1::~Form1() {
  shockwave_flash1_.reset();
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

void Form1::Load() {
  SetWindowTextUtf8(hwnd_, kCaption);
  // The player takes the window's outer size, frame and title bar included, then the client
  // area's top left corner.
  RECT outer{};
  GetWindowRect(hwnd_, &outer);
  HWND player = shockwave_flash1_->hwnd();
  SetWindowPos(player, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(player, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form1::FitToMonitor(UINT dpi, const RECT& work, POINT where) {
  layout_dpi_ = FittingDpi(dpi, work);
  const SIZE frame = FrameSize(layout_dpi_, dpi);
  SetWindowPos(hwnd_, nullptr, where.x, where.y, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  if (shockwave_flash1_) {
    shockwave_flash1_->menu().SetDpi(layout_dpi_);
    SetWindowPos(shockwave_flash1_->hwnd(), nullptr, 0, 0, frame.cx, frame.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

bool Form1::PreTranslateMessage(const MSG& message) {
  return shockwave_flash1_ && shockwave_flash1_->menu().PreTranslateMessage(message);
}

LRESULT CALLBACK Form1::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* form = OwnerOf<Form1>(window, message, lparam);
  if (form == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCCREATE) form->hwnd_ = window;
  return form->HandleMessage(message, wparam, lparam);
}

LRESULT Form1::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND window = hwnd_;
  switch (message) {
    case WM_ACTIVATE:
      // The keyboard goes back to the menu's control that had it, and whether the game runs is
      // looked at again: the player may come back from it.
      if (shockwave_flash1_) {
        RoleMenu& menu = shockwave_flash1_->menu();
        if (LOWORD(wparam) == WA_INACTIVE) {
          menu.RememberFocus();
        } else {
          SetFocus(menu.FocusTarget());
          menu.session().WindowActivated();
        }
        return 0;
      }
      break;
    case WM_DPICHANGED: {
      // The monitor's dpi changed (or the window moved to another monitor): the suggested frame
      // keeps the design's client size at the new dpi, scaled down where the monitor's work
      // area is too small for it, and the player follows it.
      const RECT& suggested = *reinterpret_cast<const RECT*>(lparam);
      FitToMonitor(HIWORD(wparam), WorkAreaNear(suggested), POINT{suggested.left, suggested.top});
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace orvanta::win32ui
