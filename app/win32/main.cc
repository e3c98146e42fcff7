// orvanta.exe: the tool's window. The game folder is the working directory, or the folder after
// "--game"; the data root lies beside the executable.

#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/console/console_win32.h"
#include "app/win32/first_frame_probe.h"
#include "app/win32/form1.h"
#include "app/win32/notice_box.h"
#include "app/win32/role_menu_dialogs.h"
#include "app/win32/window_support.h"
#include "commands/dispatcher.h"
#include "game_folder/program_arguments.h"
#include "game_folder/whereabouts.h"
#include "host/game_finder.h"
#include "host/user_settings.h"
#include "menu/window_notices.h"

namespace {

// A window program has no console of its own, and a console it was started from has shown its
// prompt again before anything could be written there: what it prints goes to its standard
// output where that was given to it (redirected to a file or a pipe), else into a message box.
void WriteToOutputOrBox(const std::string& text) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) {
    MessageBoxW(nullptr, orvanta::win32ui::Widen(text).c_str(), L"orvanta.exe",
                MB_OK | MB_ICONINFORMATION);
    return;
  }
  orvanta::console::WriteStandardOutput(text);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show_command) {
  orvanta::console::LoadLibrariesFromSystemFolderOnly();
  using namespace orvanta::win32ui;
  std::vector<std::string> arguments;
  int count = 0;
  if (wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) arguments.push_back(Narrow(words[i]));
    LocalFree(words);
  }
  if (const std::optional<std::string> shown =
          orvanta::HelpOrVersion(arguments, orvanta::kWindowUsage, "orvanta.exe")) {
    WriteToOutputOrBox(*shown);
    return 0;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controls{sizeof controls,
                                ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  int status = 0;
  try {
    NoticeBoxSink sink;
    // A command runs off the window's thread; its notices are shown on it once it has run.
    orvanta::WindowNotices notices(sink);
    std::unique_ptr<orvanta::HostServices> host = orvanta::CreatePlatformHost();
    // "--game DIR" makes that folder the game folder for this run (the tool started again as
    // administrator is told its folder so); a folder it cannot take is said in the line about
    // the game folder.
    const std::string refused = orvanta::StartInGameFolder(*host, arguments);
    MenuDialogBoxes dialogs;
    Form1 window(*host, notices, dialogs);
    // The game folder is remembered, and the remembered and installed games are looked for (to
    // open one outside a game folder, to offer the others), off the window's thread: the first
    // frame does not wait for them. Before the
    // message loop, which starts the first look at the slots, as that look keeps what it learns
    // in the settings folder.
    // The settings folder is read and written there through host services of each job's own,
    // which need no program folder.
    window.shockwave_flash1().menu().session().Start(
        refused, orvanta::UserSettingsFolder(),
        [] { return orvanta::CreatePlatformHost(std::string()); },
        [program_folder = host->ProgramFolder()] {
          return orvanta::FindInstalledGames({program_folder});
        });
    sink.set_owner(window.hwnd());
    dialogs.set_window(window.hwnd(),
                       window.shockwave_flash1().menu().control(kApplyLineupButtonControl));
    if (EnvironmentFlag(L"ORVANTA_ECHO_SLOTS")) {
      // For scripts that drive the window: what the slot list shows, each time it is known.
      RoleMenu& menu = window.shockwave_flash1().menu();
      menu.set_on_slot_states_shown(
          [&menu] { orvanta::console::WriteStandardError(menu.texts().SlotsLine() + "\n"); });
    }
    ShowWindow(window.hwnd(), show_command == SW_SHOWDEFAULT ? SW_SHOWNORMAL : show_command);
    UpdateWindow(window.hwnd());
    if (!FirstFrameProbeEnded(window.hwnd())) {
      MSG message;
      while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (window.PreTranslateMessage(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      status = static_cast<int>(message.wParam);
    }
  } catch (const std::exception& failure) {
    // Nothing the window can do without its host services: say why, then end.
    MessageBoxW(nullptr, Widen(orvanta::FailureNotice(failure)).c_str(),
                Widen(orvanta::kNoticeTitle).c_str(), MB_OK | MB_ICONERROR);
    status = 1;
  }
  CoUninitialize();
  return status;
}
