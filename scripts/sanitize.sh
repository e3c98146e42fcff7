#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/ and
# runs the whole test suite there: the core, the host services, orvanta-cli, the window's widget
# tests (Qt's offscreen platform) and the window end to end (its own Xvfb). Any sanitizer report
# fails the run. Qt and the system libraries are not instrumented; leaks that only they hold
# at exit are suppressed by library name in scripts/sanitize.supp.
set -euo pipefail
cd "$(dirname "$0")/.."
# The process tests stop processes named Meteor.exe: in a PID namespace of our own, only ours.
if [ -z "${ORVANTA_SANITIZE_ISOLATED:-}" ]; then
  exec env ORVANTA_SANITIZE_ISOLATED=1 unshare --pid --fork --mount-proc bash "$0" "$@"
fi
build="$PWD/build-sanitize"
. scripts/cmake_options.sh
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g -O1"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" "${cmake_options[@]}" >/dev/null
cmake --build "$build" -j2

export ASAN_OPTIONS="abort_on_error=0:halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitize.supp:print_suppressions=0"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure --timeout 600
