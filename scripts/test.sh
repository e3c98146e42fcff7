#!/usr/bin/env bash
# Builds Orvanta and runs every functional test on both platforms: formatting; on Linux the core
# and its host services, the menu, orvanta-cli, the window's widgets and the window end to end on
# a virtual display; then the Windows build's tests under Wine, orvanta.exe end to end and the
# differential test of the two builds; then the 32-bit Windows build, built and checked (warnings
# as errors, PE32, its DLLs and functions).
#
#   bash scripts/test.sh          the above, a few minutes
#   bash scripts/test.sh --full   also the 32-bit build's tests run under a 32-bit Wine emulated
#                                 by qemu-i386, the crash test, bounded fuzzing and the whole suite
#                                 under AddressSanitizer and UndefinedBehaviorSanitizer (CI runs
#                                 this)
#
# With CI=true a window test that finds no display fails instead of reporting itself skipped.
set -euo pipefail
cd "$(dirname "$0")/.."

full=no
case "${1:-}" in
  "") ;;
  --full) full=yes ;;
  *)
    echo "usage: bash scripts/test.sh [--full]" >&2
    exit 2
    ;;
esac

step() { printf '\n=== %s (%ss)\n' "$1" "$SECONDS"; }

step "setup"
bash scripts/setup.sh
. scripts/cmake_options.sh
step "formatting"
bash scripts/check-format.sh

step "Linux build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cmake_options[@]}"
cmake --build build -j"$(nproc)"
step "Linux tests"
# The widget tests draw on Qt's offscreen platform; the end-to-end test starts its own Xvfb. The
# tests that stop the game see only the processes of their own PID namespace.
QT_QPA_PLATFORM=offscreen bash scripts/own_pid_namespace.sh \
  ctest --test-dir build --output-on-failure --timeout 300
step "Windows build and tests under Wine"
# After the Linux tests, never beside them: both kinds stop programs named Meteor.exe.
bash scripts/wine_tests.sh
step "32-bit Windows build and its checks"
bash scripts/windows_x86_build.sh

if [ "$full" = yes ]; then
  # The 32-bit build's tests under emulation, after the 64-bit Wine tests and never beside them
  # (both stop programs named Meteor.exe).
  step "32-bit Windows build run under emulation"
  bash scripts/wine_x86_tests.sh
  # Crash consistency (orvanta-cli killed mid-swap), bounded fuzz runs and the whole suite under
  # the sanitizers; each runs in a PID namespace or build folder of its own.
  step "crash test"
  bash scripts/crash_test.sh build
  step "fuzzing"
  bash scripts/fuzz.sh
  step "sanitizers"
  bash scripts/sanitize.sh
fi
step "all tests passed"
