#!/bin/sh
# The real window on a virtual display, driven by real key presses through xdotool:
# 1. in the demo game folder: find p25 by its key, choose slot 0, swap; the notice box is found by
#    its title and closed with Enter; the game folder then holds the role's models and name, and
#    slot 0's chip says it holds p25. Alt+R restores slot 0: its chip says "原版" again and the
#    game folder is as it was made, apart from the backup folder.
#    Then a swap into slot 1, whose first model file is read-only, stops: "程序已中断", and the
#    window says why (screenshot reason.png).
# 2. in a folder without Meteor.exe, with no game folder remembered or found: the window as it
#    starts there (outside.png); "start the game" only brings the no-game notice.
# 3. in that folder with "--game" and the game folder: the window shows the game's slots.
# The window writes what its slot chips show to standard error (ORVANTA_ECHO_SLOTS=1).
# Usage: window_e2e_test.sh ORVANTA MAKE_DEMO [ARTIFACTS]; screenshots go to ARTIFACTS. Every wait
# is bounded.
set -eu
. "$(dirname "$0")/../../../scripts/virtual_display.sh"
. "$(dirname "$0")/../../../scripts/window_driving.sh"

# xdotool reads window titles in the locale's encoding; the notice's title is Chinese.
LC_ALL=C.UTF-8
export LC_ALL

orvanta=$1
make_demo=$2
artifacts=${3:-$(pwd)/artifacts}
mkdir -p "$artifacts"
for tool in Xvfb xdpyinfo xdotool import iconv cmp diff; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is not installed"; exit 1; }
done

work=$(mktemp -d)
mkdir "$work/home"
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  stop_virtual_display
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do [ -s "$log" ] && { echo "--- $log"; cat "$log"; }; done
  echo "--- DISPLAY=${DISPLAY:-}"
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    xdpyinfo >/dev/null 2>&1 && echo "Xvfb is running and answers" || echo "Xvfb runs but does not answer"
  else
    echo "Xvfb is not running"
  fi
  describe_displays
  exit 1
}

focus() {
  xdotool windowfocus "$1" 2>/dev/null || true
  wait_until 10 is_focused "$1" || fail "window $1 did not take the keyboard focus"
}

# Starts the tool with the working directory $1, output in $2, and the arguments after them. A display that refused the tool's
# connection while it still answers other clients gets one more try; every other early end fails.
start_tool() {
  folder=$1
  notices=$2
  shift 2
  for attempt in 1 2; do
    # A home and settings folder of the test's own: no Wine prefix of the machine's user is
    # searched for the game, and the game folders used are remembered there.
    (cd "$folder" && exec env -u WINEPREFIX HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
      QT_QPA_PLATFORM=xcb ORVANTA_ECHO_NOTICES=1 ORVANTA_ECHO_SLOTS=1 \
      "$program/orvanta" "$@") \
      >"$notices" 2>"$work/orvanta.log" &
    app_pid=$!
    wait_until 30 window_or_exit '^Orvanta \[Quillterra'
    kill -0 "$app_pid" 2>/dev/null && break
    wait "$app_pid" 2>/dev/null || true
    app_pid=
    if [ "$attempt" = 1 ] && grep -q 'could not connect to display' "$work/orvanta.log" &&
      xdpyinfo >/dev/null 2>&1; then
      echo "the display refused the tool once; starting it again"
      cat "$work/orvanta.log"
      continue
    fi
    fail "the tool ended before its window appeared"
  done
  has_window '^Orvanta \[Quillterra' || fail "the window did not appear"
  window=$(find_window '^Orvanta \[Quillterra')
  [ "$(xdotool getwindowname "$window")" = "Orvanta [Quillterra-用心作品] - 2018.08.02" ] ||
    fail "caption is '$(xdotool getwindowname "$window")'"
  focus "$window"
}

# Waits for the notice box, closes it with Enter and waits for it to go.
close_notice() {
  wait_until 30 has_window '^Quillterra提示您$' || fail "no notice box appeared"
  box=$(find_window '^Quillterra提示您$')
  [ "$(xdotool getwindowname "$box")" = "Quillterra提示您" ] || fail "notice title"
  focus "$box"
  xdotool key Return
  wait_until 10 sh -c "! xdotool search --onlyvisible --name '^Quillterra提示您\$'" ||
    fail "the notice box did not close on Enter"
}

shot() { import -window root "$artifacts/$1" 2>/dev/null || fail "no screenshot $1"; }

stop_tool() {
  kill -0 "$app_pid" 2>/dev/null || fail "the tool ended by itself"
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=
}

# Without a display server that answers a client there is nothing to test the window on: that is
# the machine's lack, not the tool's, so the test reports itself skipped and says why. CI
# (CI=true) must drive the window: there it fails.
if ! start_virtual_display "$work"; then
  if [ "${CI:-}" = true ]; then
    echo "FAIL: no virtual display answered a client, and CI does not skip the window's test"
    status=1
  else
    echo "SKIP: no virtual display answered a client"
    status=77
  fi
  cat "$work/xvfb.log"
  describe_displays
  exit "$status"
fi

program="$work/program"
game="$work/game"
"$make_demo" "$program" "$game" || fail "the demo data could not be made"
cp "$orvanta" "$program/orvanta"

# 0. --help and --version print and end, before any window (and with no display).
version=$(DISPLAY= "$program/orvanta" --version 2>"$work/version.log") ||
  fail "orvanta --version did not end with 0"
[ "$version" = "orvanta 1.0" ] || fail "orvanta --version printed: $version"
DISPLAY= "$program/orvanta" --help 2>"$work/help.log" | grep -q "usage: orvanta \[--game DIR\]" ||
  fail "orvanta --help printed no usage"

# 1. A swap into slot 0 through the menu, then its restore.
cp -R "$game" "$work/game-as-made"
start_tool "$game" "$work/notices-swap.txt"
expect_slots 0 "slots: 0★ · 原版 | 1 · 原版"
shown=$(slot_lines)
xdotool type --delay 40 p25   # The filter box has the focus; p25 is chosen.
xdotool key Return            # On to the tiles.
xdotool key Return            # On to the slots.
xdotool key Home              # Slot 0.
xdotool key Return            # On to the swap button.
xdotool key Return            # Swap.
close_notice
[ "$(cat "$work/notices-swap.txt")" = "更新成功" ] ||
  fail "notice was '$(cat "$work/notices-swap.txt")'"
expect_p25_in_slot_0
expect_slots "$shown" "slots: 0★ · 阿卡丽 | 1 · 原版"
shown=$(slot_lines)

focus "$window"
xdotool key alt+r             # Restore slot 0, the chosen one.
close_notice
[ "$(cat "$work/notices-swap.txt")" = "$(printf '更新成功\n更新成功')" ] ||
  fail "notices were '$(cat "$work/notices-swap.txt")'"
expect_slots "$shown" "slots: 0★ · 原版 | 1 · 原版"
diff -r -x QuillterraBackup "$work/game-as-made" "$game" >"$work/restore-diff.log" ||
  fail "the game folder differs from how it was made after the restore"

# A swap that stops at a read-only file of slot 1; the window then says why.
chmod a-w "$game/pmodel/p1.POS"
focus "$window"
xdotool key Escape            # Back to the filter box, emptied.
xdotool type --delay 40 p25
xdotool key Return Return Home Right Return Return
close_notice
[ "$(tail -n 1 "$work/notices-swap.txt")" = "程序已中断" ] ||
  fail "notices were '$(cat "$work/notices-swap.txt")'"
sleep 0.5
shot reason.png
chmod u+w "$game/pmodel/p1.POS"
stop_tool

# 2. No game in the working directory, and none remembered or found.
mkdir "$work/elsewhere"
rm -rf "$work/config"
start_tool "$work/elsewhere" "$work/notices-nogame.txt"
sleep 0.5
shot outside.png
xdotool key alt+g             # "Start the game".
close_notice
expected=$(printf '没有检测到流星安装目录\n请检查安装路径是否正确！')
[ "$(cat "$work/notices-nogame.txt")" = "$expected" ] ||
  fail "notice was '$(cat "$work/notices-nogame.txt")'"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "files appeared outside a game folder"
stop_tool

# 3. Started elsewhere and told where the game is.
start_tool "$work/elsewhere" "$work/notices-game-option.txt" --game "$game"
expect_slots 0 "slots: 0★ · 原版 | 1 · 原版"
stop_tool

echo "PASS"
