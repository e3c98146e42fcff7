#!/usr/bin/env bash
# The 32-bit Windows build, run: builds build-win32/ (scripts/windows_x86_build.sh, which also
# checks its programs statically), then its tests in the same folder, then, under the 32-bit Wine
# of the i386 root run by qemu-i386 (scripts/i386_run.sh, which makes the root the first time,
# about a quarter of an hour), in a fresh 32-bit prefix with one Wine server for the whole run:
# - the Windows tests, the same sources as the 64-bit build's (scripts/wine_tests.sh), but the
#   window's own widget tests, which the 64-bit run covers and which cost minutes emulated; each
#   test program runs whole, in one process;
# - orvanta.exe end to end on a virtual display: a swap through the window, with screenshots in
#   build-win32/artifacts/ (tests/app/win32/window_e2e_test.sh);
# - the differential test of the 32-bit orvanta-cli.exe against the Linux one in build/, and the
#   game folder's lock held by each of them against the other (scripts/cross_lock_test.sh).
# The Linux build in build/ comes first (scripts/test.sh makes it). Where no virtual display
# answers, the window's test is skipped; with CI=true that fails instead.
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$(pwd)
build=build-win32

if [ "${1:-}" != --inside ]; then
  bash scripts/windows_x86_build.sh "$build"
  # The same build with its tests (the static check configures it without them, for a quick zip).
  cmake -S . -B "$build" -DORVANTA_BUILD_TESTS=ON >/dev/null
  cmake --build "$build" -j"$(nproc)"
  start=$SECONDS
  bash scripts/i386_root.sh >/dev/null
  echo "i386 root ready in $((SECONDS - start)) s"
  start=$SECONDS
  bash scripts/i386_run.sh -- bash scripts/wine_x86_tests.sh --inside
  echo "32-bit suite under emulation: $((SECONDS - start)) s"
  exit 0
fi

# Inside the runner's namespace: wine, wineboot and wineserver are the i386 root's.
. scripts/virtual_display.sh
. scripts/wine_prefix.sh
make_wine_home
export WINEARCH=win32

if start_virtual_display "$wine_home"; then
  window_tests=yes
elif [ "${CI:-}" = true ]; then
  echo "FAIL: no virtual display answered a client; CI runs the window's test or fails"
  cat "$wine_home/xvfb.log"
  describe_displays
  exit 1
else
  window_tests=no
  echo "SKIP: no virtual display answered a client; the window's test does not run"
  unset DISPLAY
fi

echo "Booting a 32-bit Wine prefix in $WINEPREFIX"
boot_wine_prefix
# Each test program runs whole, in one process, in the folder CTest would run it in: under
# emulation every program's start costs a second or more, once per test through CTest.
failed=()
while IFS= read -r program; do
  echo "--- $program"
  (cd "$(dirname "$program")" && sh "$checkout/scripts/wine_emulator.sh" wine \
    "$(basename "$program")" --gtest_brief=1) || failed+=("$program")
done < <(find "$build/tests" -name 'orvanta_*_tests.exe' ! -name 'orvanta_win32_window_tests.exe' |
  sort)
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAIL: ${failed[*]}"
  exit 1
fi
if [ "$window_tests" = yes ]; then
  use_window_fonts
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseTakeFocus /d N /f >/dev/null 2>&1
  sh tests/app/win32/window_e2e_test.sh "$build/app/orvanta.exe" build/app/orvanta-make-demo \
    "$build/artifacts"
fi
bash scripts/differential_test.sh build "$build"
bash scripts/cross_lock_test.sh build "$build"
