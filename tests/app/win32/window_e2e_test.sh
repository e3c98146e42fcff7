#!/bin/sh
# orvanta.exe under Wine on a virtual display, driven by key presses through xdotool: in the demo
# game folder, type p25 into the filter box (which chooses it), walk on with Enter to the slots,
# Home for slot 0, Enter to the swap button and Enter to swap. The notice box is found by its
# title and closed; the game folder then holds the role's models and name, and slot 0 says it
# holds p25. Alt+R restores slot 0: it says "原版" again and the game folder is as it was made,
# apart from the backup folder. Screenshots of the menu and the notices go to ARTIFACTS.
#
# Usage: window_e2e_test.sh ORVANTA_EXE MAKE_DEMO ARTIFACTS
# The caller gives the display (DISPLAY, a server without a window manager) and Wine's
# environment (WINEPREFIX with a running server, booted on that display). With no window manager
# there is no activation: keys go to a window with `xdotool key --window` once it has the X
# focus. Every wait is bounded.
set -eu
. "$(dirname "$0")/../../../scripts/window_driving.sh"

# xdotool reads window titles in the locale's encoding; the notice's title is Chinese.
LC_ALL=C.UTF-8
export LC_ALL

orvanta=$1
make_demo=$2
artifacts=$3
for tool in xdotool import iconv cmp diff; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is not installed"; exit 1; }
done
mkdir -p "$artifacts"

work=$(mktemp -d)
app_pid=
cleanup() {
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAIL: $*"
  import -window root "$artifacts/failure.png" 2>/dev/null || true
  for log in "$work"/*.log "$work"/*.txt; do [ -s "$log" ] && { echo "--- $log"; cat "$log"; }; done
  exit 1
}

# Keys for a window: the X focus goes to it first, which makes it Wine's foreground window (the
# prefix has UseTakeFocus=N, since no window manager offers the focus), then each key is sent to
# it.
keys() {
  target=$1
  shift
  xdotool windowfocus "$target" 2>/dev/null || true
  wait_until 10 is_focused "$target" || fail "window $target did not take the keyboard focus"
  for key in "$@"; do
    xdotool key --window "$target" "$key" 2>/dev/null
    sleep 0.2
  done
}
shot() { import -window root "$artifacts/$1" 2>/dev/null || fail "no screenshot $1"; }

# Waits for the notice box, keeps a picture of it, closes it with Enter and waits for it to go.
close_notice() {
  wait_until 60 has_window '^Quillterra提示您$' || fail "no notice box appeared"
  box=$(find_window '^Quillterra提示您$')
  [ "$(xdotool getwindowname "$box")" = "Quillterra提示您" ] || fail "notice title"
  sleep 0.5
  shot "$1"
  keys "$box" Return
  wait_until 20 no_window '^Quillterra提示您$' || fail "the notice box did not close on Enter"
}

program="$work/program"
game="$work/game"
"$make_demo" "$program" "$game" >/dev/null 2>&1 || fail "the demo data could not be made"
cp "$orvanta" "$program/orvanta.exe"
cp -R "$game" "$work/game-as-made"

# --help and --version print to the standard output they are given and end, with no window.
wine "$program/orvanta.exe" --version >"$work/version.txt" 2>"$work/version.log" </dev/null ||
  fail "orvanta.exe --version did not end with 0"
[ "$(tr -d '\r' <"$work/version.txt")" = "orvanta.exe 1.0" ] ||
  fail "orvanta.exe --version printed: $(cat "$work/version.txt")"
wine "$program/orvanta.exe" --help >"$work/help.txt" 2>"$work/help.log" </dev/null ||
  fail "orvanta.exe --help did not end with 0"
grep -q "usage: orvanta.exe \[--game DIR\]" "$work/help.txt" ||
  fail "orvanta.exe --help printed: $(cat "$work/help.txt")"

(cd "$game" && ORVANTA_ECHO_NOTICES=1 ORVANTA_ECHO_SLOTS=1 exec wine "$program/orvanta.exe") \
  >"$work/notices.txt" 2>"$work/orvanta.log" </dev/null &
app_pid=$!
wait_until 60 window_or_exit '^Orvanta \[Quillterra' || true
has_window '^Orvanta \[Quillterra' || fail "the window did not appear"
window=$(find_window '^Orvanta \[Quillterra')
caption=$(xdotool getwindowname "$window")
[ "$caption" = "Orvanta [Quillterra-用心作品] - 2018.08.02" ] || fail "caption is '$caption'"
# With no window manager Wine's X window is the client area: the design's size at 96 dpi.
size=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
[ "$size" = "753x551" ] || fail "client area is $size, not 753x551"

expect_slots 0 "slots: 0★ · 原版 | 1 · 原版"
shown=$(slot_lines)
shot menu.png

# The filter box has the keyboard; typing p25 chooses it. Then tiles, slots, slot 0, swap.
keys "$window"
xdotool type --window "$window" --delay 60 p25 2>/dev/null
keys "$window" Return Return Home Return Return
close_notice notice.png
[ "$(cat "$work/notices.txt")" = "更新成功" ] || fail "notice was '$(cat "$work/notices.txt")'"
expect_p25_in_slot_0
expect_slots "$shown" "slots: 0★ · 阿卡丽 | 1 · 原版"
shown=$(slot_lines)
shot swapped.png

keys "$window" alt+r   # Restore slot 0, the chosen one.
close_notice restore-notice.png
[ "$(cat "$work/notices.txt")" = "$(printf '更新成功\n更新成功')" ] ||
  fail "notices were '$(cat "$work/notices.txt")'"
expect_slots "$shown" "slots: 0★ · 原版 | 1 · 原版"
diff -r -x QuillterraBackup "$work/game-as-made" "$game" >"$work/restore-diff.log" ||
  fail "the game folder differs from how it was made after the restore"
shot restored.png

# A swap that stops: slot 1's first model file is read-only. After the notice the window says
# why, with the file's path, until the next command.
chmod a-w "$game/pmodel/p1.POS"
keys "$window" Escape
xdotool type --window "$window" --delay 60 p25 2>/dev/null
keys "$window" Return Return Home Right Return Return
close_notice stopped-notice.png
[ "$(tail -n 1 "$work/notices.txt")" = "程序已中断" ] ||
  fail "notices were '$(cat "$work/notices.txt")'"
sleep 0.5
shot reason.png
chmod u+w "$game/pmodel/p1.POS"

kill -0 "$app_pid" 2>/dev/null || fail "the tool ended by itself"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=

# Outside a game folder, with no game folder remembered: the window says so.
mkdir "$work/elsewhere"
find "$WINEPREFIX/drive_c/users" -path '*Orvanta/games.txt' -delete
(cd "$work/elsewhere" && exec wine "$program/orvanta.exe") \
  >"$work/notices-elsewhere.txt" 2>"$work/orvanta-elsewhere.log" </dev/null &
app_pid=$!
wait_until 60 window_or_exit '^Orvanta \[Quillterra' || true
has_window '^Orvanta \[Quillterra' || fail "the window did not appear outside a game folder"
sleep 1
shot outside.png
[ -z "$(ls -A "$work/elsewhere")" ] || fail "files appeared outside a game folder"

kill -0 "$app_pid" 2>/dev/null || fail "the tool ended by itself outside a game folder"
echo "PASS"
