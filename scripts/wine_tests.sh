#!/usr/bin/env bash
# Cross-builds orvanta-cli.exe and the tests for 64-bit Windows into build-win64/, runs the tests
# under Wine in a fresh prefix of their own, then the differential test against the Linux build
# in build/ (which scripts/test.sh makes first). Needs no display.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-win64

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DORVANTA_BUILD_WINDOW=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"

# One file that needs nothing beside it: only Windows' own DLLs are imported.
imports=$(x86_64-w64-mingw32-objdump -p "$build/app/orvanta-cli.exe" | sed -n 's/^\s*DLL Name: //p')
echo "orvanta-cli.exe imports:" $imports
for dll in $imports; do
  case "${dll,,}" in
    kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | shell32.dll | ntdll.dll) ;;
    *)
      echo "orvanta-cli.exe imports $dll, which is not one of Windows' own DLLs" >&2
      exit 1
      ;;
  esac
done

# A fresh prefix in a temporary folder, without a display; Wine needs a UTF-8 locale to open
# paths that are not ASCII. Mono and Gecko are never asked for.
wine_home=$(mktemp -d)
export WINEPREFIX="$wine_home/prefix" WINEDEBUG=-all LANG=C.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY LC_ALL
stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  rm -rf "$wine_home"
}
trap stop_wine EXIT

echo "Booting a Wine prefix in $WINEPREFIX"
wineboot -i >/dev/null 2>&1
wineserver -w
# A server that stays up between the test programs: each then starts in a fraction of a second.
# The prefix's own services start with the first program and stay: they are started here, with
# their output going nowhere, so that they never hold open a pipe that reads a test's output.
wineserver -p </dev/null >/dev/null 2>&1
wineboot </dev/null >/dev/null 2>&1

ctest --test-dir "$build" --output-on-failure --timeout 300
bash scripts/differential_test.sh build "$build"
