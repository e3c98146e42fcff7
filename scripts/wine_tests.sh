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
. scripts/wine_prefix.sh

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cmake_options[@]}"
cmake --build "$build" -j"$(nproc)"

# Each program is one file that needs nothing beside it: only Windows' own DLLs are imported,
# and only functions that Windows 7 SP1 has.
bash scripts/check_windows_programs.sh "$build" x86_64

# A fresh prefix in a temporary folder (scripts/wine_prefix.sh).
make_wine_home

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
boot_wine_prefix

if [ "$window_tests" = yes ]; then
  # With no window manager to offer the focus, Wine takes its foreground window from the X focus
  # (UseTakeFocus=N).
  use_window_fonts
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
