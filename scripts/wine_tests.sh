#!/usr/bin/env bash
# Cross-builds orvanta.exe, orvanta-cli.exe and the tests for 64-bit Windows into build-win64/,
# runs the tests under Wine in a fresh prefix of their own on a virtual display, then orvanta.exe
# end to end (tests/app/win32/window_e2e_test.sh, screenshots in build-win64/artifacts/), the
# differential test against the Linux build in build/ (which scripts/test.sh makes first), the
# game folder's lock held by each build against the other (scripts/cross_lock_test.sh) and
# orvanta-cli.exe on a game folder its user may not write
# (tests/app/win32/protected_folder_wine.sh). Where no virtual display answers, the window's
# tests are skipped and the others run without one; with CI=true that fails instead.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-win64
. scripts/virtual_display.sh
. scripts/cmake_options.sh

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cmake_options[@]}"
cmake --build "$build" -j"$(nproc)"

# Each program is one file that needs nothing beside it: only Windows' own DLLs are imported,
# and only functions that Windows 7 SP1 has.
bash scripts/check_windows_programs.sh "$build" x86_64

# A fresh prefix in a temporary folder; Wine needs a UTF-8 locale to open paths that are not
# ASCII. Mono and Gecko are never asked for, and no shortcut a test makes reaches the menus of
# the desktop this runs on.
wine_home=$(mktemp -d)
export WINEPREFIX="$wine_home/prefix" WINEDEBUG=-all LANG=C.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY LC_ALL
stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  stop_virtual_display
  rm -rf "$wine_home"
}
trap stop_wine EXIT

# The display comes before the first Wine call: the prefix is booted on the display its windows
# use.
if start_virtual_display "$wine_home"; then
  window_tests=yes
elif [ "${CI:-}" = true ]; then
  echo "FAIL: no virtual display answered a client; CI runs the window's tests or fails"
  cat "$wine_home/xvfb.log"
  describe_displays
  exit 1
else
  window_tests=no
  echo "SKIP: no virtual display answered a client; the window's tests do not run"
  cat "$wine_home/xvfb.log"
  describe_displays
  unset DISPLAY
fi

echo "Booting a Wine prefix in $WINEPREFIX"
wineboot -i >/dev/null 2>&1
wineserver -w
# A server that stays up between the test programs: each then starts in a fraction of a second.
# The prefix's own services start with the first program and stay: they are started here, with
# their output going nowhere, so that they never hold open a pipe that reads a test's output.
wineserver -p </dev/null >/dev/null 2>&1
wineboot </dev/null >/dev/null 2>&1

if [ "$window_tests" = yes ]; then
  # The window asks for "Microsoft YaHei UI" and the notice boxes use the message font (Tahoma
  # in Wine): both are drawn with a Chinese face that Debian has. With no window manager to offer
  # the focus, Wine takes its foreground window from the X focus (UseTakeFocus=N).
  for face in "Microsoft YaHei UI" Tahoma; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d "WenQuanYi Zen Hei" \
      /f >/dev/null 2>&1
  done
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseTakeFocus /d N /f >/dev/null 2>&1
  ctest --test-dir "$build" --output-on-failure --timeout 300
  sh tests/app/win32/window_e2e_test.sh "$build/app/orvanta.exe" build/app/orvanta-make-demo \
    "$build/artifacts"
else
  ctest --test-dir "$build" --output-on-failure --timeout 300 -E Win32WindowTest
fi
bash scripts/differential_test.sh build "$build"
# The game folder's lock, held by one build while the other tries a swap, each way round.
bash scripts/cross_lock_test.sh build "$build"
# A game folder the user may not write, under Wine run as that user (a prefix of its own).
sh tests/app/win32/protected_folder_wine.sh "$build" build/app/orvanta-make-demo
