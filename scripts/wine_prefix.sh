# Sourced by the scripts that run the Windows programs under Wine (bash), after
# scripts/virtual_display.sh.
#
# make_wine_home makes a temporary folder (wine_home) for a fresh prefix and sets Wine's
# environment for it: Wine needs a UTF-8 locale to open paths that are not ASCII, Mono and Gecko
# are never asked for, and no shortcut a program makes reaches the menus of the desktop this runs
# on. stop_wine, run on exit, ends the prefix's server and the virtual display and removes the
# folder. boot_wine_prefix boots the prefix on the display its windows will use (so the display
# comes first) and keeps one server up for every program after it, with the prefix's own
# services started, so that each program starts in a fraction of a second.
# use_window_fonts makes the faces the window asks for drawn with a Chinese face that Debian has.

make_wine_home() {
  wine_home=$(mktemp -d)
  export WINEPREFIX="$wine_home/prefix" WINEDEBUG=-all LANG=C.UTF-8
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  unset DISPLAY WAYLAND_DISPLAY LC_ALL
  trap stop_wine EXIT
}

stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  stop_virtual_display
  rm -rf "$wine_home"
}

boot_wine_prefix() {
  wineboot -i >/dev/null 2>&1
  wineserver -w
  # The services' output goes nowhere, so that they never hold open a pipe that reads a
  # program's output.
  wineserver -p </dev/null >/dev/null 2>&1
  wineboot </dev/null >/dev/null 2>&1
}

use_window_fonts() {
  # The window asks for "Microsoft YaHei UI" and the notice boxes use the message font (Tahoma in
  # Wine).
  for face in "Microsoft YaHei UI" Tahoma; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d "WenQuanYi Zen Hei" \
      /f >/dev/null 2>&1
  done
}
