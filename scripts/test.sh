#!/usr/bin/env bash
# Builds Orvanta and runs every test: formatting, the core and its host services, the headless
# front end, the window's widgets and the window end to end on a virtual display; then the
# Windows build's tests under Wine and the differential test of the two builds.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/check-format.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
# The widget tests draw on Qt's offscreen platform; the end-to-end test starts its own Xvfb. The
# tests that stop the game see only the processes of their own PID namespace.
QT_QPA_PLATFORM=offscreen bash scripts/own_pid_namespace.sh \
  ctest --test-dir build --output-on-failure --timeout 300
# After the Linux tests, never beside them: both kinds stop programs named Meteor.exe.
bash scripts/wine_tests.sh

# Crash consistency (orvanta-cli killed mid-swap), bounded fuzz runs and the whole suite under
# AddressSanitizer and UndefinedBehaviorSanitizer; each runs in a PID namespace or build folder
# of its own.
bash scripts/crash_test.sh build
bash scripts/fuzz.sh
bash scripts/sanitize.sh
