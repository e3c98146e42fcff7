#!/usr/bin/env bash
# Takes the pictures of orvanta.exe under Wine that docs/windows.md shows (docs/screenshots/), on a
# virtual display of 1024 × 768 without a window manager (so each picture is the client area):
#   found-games.png    three installed games found (uninstall entries), none open yet;
#   extract-all.png    the zip unpacked by Explorer's "全部解压缩…" into a folder of its own inside
#                      the game folder, the library in the game folder: found and used;
#   game-running.png   the line while the game runs (a stand-in named Meteor.exe);
#   game-closed.png    the reason line after a swap closed it;
#   dpi-144.png        the whole screen at 144 dpi: the window scaled down to fit, twenty slots.
# Usage: scripts/screenshots.sh [BUILD_WIN64 [BUILD]]: orvanta.exe and meteor_stand_in.exe from
# BUILD_WIN64 (default build-win64), orvanta-make-demo from BUILD (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
win=${1:-build-win64}
linux=${2:-build}
out=docs/screenshots
. scripts/virtual_display.sh
. scripts/wine_prefix.sh
. scripts/window_driving.sh
for tool in xdotool import; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is not installed"; exit 1; }
done

make_wine_home
start_virtual_display "$wine_home" || { echo "FAIL: no virtual display"; exit 1; }
boot_wine_prefix
use_window_fonts
wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseTakeFocus /d N /f >/dev/null 2>&1
# xdotool reads window titles in the locale's encoding; the notice's title is Chinese.
export LC_ALL=C.UTF-8
mkdir -p "$out"
work="$wine_home/work"
mkdir -p "$work"
drive_c="$WINEPREFIX/drive_c"
app_pid=
stand_in_pid=

fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do [ -s "$log" ] && { echo "--- $log"; cat "$log"; }; done
  exit 1
}

# Starts the program in the folder and waits for its window; in a game folder, until the slots
# are shown.
open_window() {
  local folder=$1 program=$2
  (cd "$folder" && ORVANTA_ECHO_SLOTS=1 exec wine "$program") >"$work/out.log" \
    2>"$work/orvanta.log" </dev/null &
  app_pid=$!
  wait_until 60 has_window '^Orvanta \[Quillterra' || fail "no window"
  window=$(find_window '^Orvanta \[Quillterra')
}
close_window() {
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  wait_until 20 no_window '^Orvanta \[Quillterra' || fail "the window stayed"
}
keys() {
  xdotool windowfocus "$window" 2>/dev/null || true
  wait_until 10 is_focused "$window" || fail "the window did not take the keyboard focus"
  for key in "$@"; do
    xdotool key --window "$window" "$key" 2>/dev/null
    sleep 0.2
  done
}
shot() {
  sleep 1
  import -window "${2:-$window}" -strip "$out/$1" || fail "no picture $1"
  echo "$out/$1"
}
# The demo program folder (with orvanta.exe) $1 and game folder $2, in the prefix's drive C so
# that the paths read as a player's do; what was there before goes.
demo() {
  rm -rf "$1" "$2"
  "$linux/app/orvanta-make-demo" "$1" "$2" >/dev/null 2>&1
  cp "$win/app/orvanta.exe" "$1/orvanta.exe"
}
games="$drive_c/Games"
tool="$drive_c/Orvanta"

# Three games, found by their uninstall entries; started elsewhere, the window offers them.
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
for name in "流星蝴蝶剑" "Meteor" "Meteor 1.1"; do
  demo "$tool" "$games/$name"
  wine reg add "$uninstall\\Orvanta demo $name" /v InstallLocation /d "C:\\Games\\$name" \
    /f >/dev/null 2>&1
done
mkdir -p "$drive_c/elsewhere"
open_window "$drive_c/elsewhere" "$tool/orvanta.exe"
sleep 5  # The games are looked for off the window's thread, within 2 seconds.
shot found-games.png
close_window
for name in "流星蝴蝶剑" "Meteor" "Meteor 1.1"; do
  wine reg delete "$uninstall\\Orvanta demo $name" /f >/dev/null 2>&1
  rm -rf "${games:?}/$name"
done

# Explorer's "全部解压缩…": the zip's folder inside the game folder, the library beside the game.
demo "$tool" "$games/Meteor"
mv "$tool/QuillterraData" "$games/Meteor/"
unpacked="$games/Meteor/orvanta-1.0-windows-x64"
mkdir -p "$unpacked"
cp "$win/app/orvanta.exe" "$unpacked/"
open_window "$unpacked" "$unpacked/orvanta.exe"
wait_until 60 grep -q '^slots: ' "$work/orvanta.log" || fail "the game above was not opened"
shot extract-all.png
close_window

# The game running (a stand-in that waits a minute), then a swap that closes it.
demo "$tool" "$games/Meteor"
game="$games/Meteor"
cp "$win/tests/meteor_stand_in.exe" "$game/Meteor.exe"
(cd "$game" && exec wine "$game/Meteor.exe") >/dev/null 2>&1 </dev/null &
stand_in_pid=$!
wait_until 30 test -s "$game/started.txt" || fail "the stand-in game did not start"
open_window "$game" "$tool/orvanta.exe"
wait_until 60 grep -q '^slots: ' "$work/orvanta.log" || fail "no slots"
shot game-running.png
keys
xdotool type --window "$window" --delay 60 p25 2>/dev/null
keys Return Return Home Return Return
wait_until 60 has_window '^Quillterra提示您$' || fail "no notice"
box=$(find_window '^Quillterra提示您$')
xdotool windowfocus "$box" 2>/dev/null || true
sleep 0.5
xdotool key --window "$box" Return
wait_until 20 no_window '^Quillterra提示您$' || fail "the notice stayed"
shot game-closed.png
close_window
wait "$stand_in_pid" 2>/dev/null || true

# 144 dpi on the 1024 × 768 screen: the window scaled down to fit, every slot shown.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
demo "$tool" "$games/Meteor"
open_window "$games/Meteor" "$tool/orvanta.exe"
wait_until 60 grep -q '^slots: ' "$work/orvanta.log" || fail "no slots"
xdotool getwindowgeometry "$window"
shot dpi-144.png root
close_window
