#!/usr/bin/env bash
# Builds Orvanta, makes a demo program folder (the window beside a made-up QuillterraData) and a
# demo game folder under demo-out/, and starts the window in the game folder.
# Without a display it runs the window on a virtual display (Xvfb) instead, swaps role p7 into
# slot 0 through the menu with real key presses, prints the notice, what changed in the game
# folder and what the slot chips show, restores slot 0 with Alt+R, and saves screenshots to
# demo-out/.
# BUILD_DIR chooses the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="${BUILD_DIR:-build}"
out="$root/demo-out"

. scripts/cmake_options.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cmake_options[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target orvanta orvanta-make-demo

rm -rf "$out"
"$build/app/orvanta-make-demo" "$out/program" "$out/game"
cp "$build/app/orvanta" "$out/program/orvanta"
echo "Demo program folder: $out/program"
echo "Demo game folder:    $out/game"

if [ -n "${DISPLAY:-}" ]; then
  cd "$out/game"
  exec "$out/program/orvanta"
fi

echo "No display: running the window on a virtual display."
# xdotool reads window titles in the locale's encoding; the notice's title is Chinese.
export LC_ALL=C.UTF-8
. "$root/scripts/virtual_display.sh"
. "$root/scripts/window_driving.sh"
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  stop_virtual_display
}
trap cleanup EXIT

focus() {
  xdotool windowfocus "$1" 2>/dev/null || true
  wait_until 10 is_focused "$1"
}
fingerprint() {
  (cd "$out/game" && find . -path ./QuillterraBackup -prune -o -type f -exec md5sum {} + |
    sort -k 2)
}
# How many times the window has shown its slot chips, and the first chips of the latest time.
slot_lines() { grep -c '^slots: ' "$out/window.log" || true; }
first_chips() {
  grep '^slots: ' "$out/window.log" | tail -n 1 | cut -d '|' -f 1-4 | sed 's/^slots: //; s/ *$//'
}
# Closes the notice box with Enter and waits for it to go.
close_notice() {
  focus "$(find_window '^Quillterra提示您$')"
  xdotool key Return
  wait_until 10 bash -c "! xdotool search --onlyvisible --name '^Quillterra提示您\$'"
}
entry_17() { sed -n 17p "$out/game/mgstringtable.ini" | iconv -f GBK -t UTF-8 | tr -d '\r'; }
portrait() {
  if [ -e "$out/game/image/P001.JPG" ]; then
    identify -format '%wx%h JPEG, ' "$out/game/image/P001.JPG" 2>/dev/null || true
    md5sum <"$out/game/image/P001.JPG" | cut -c1-12
  else
    echo "(none)"
  fi
}

if ! start_virtual_display "$out"; then
  echo "No virtual display answered." >&2
  cat "$out/xvfb.log" >&2
  describe_displays >&2
  exit 1
fi

fingerprint >"$out/before.txt"
entry_before=$(entry_17)
portrait_before=$(portrait)

(cd "$out/game" &&
  exec env QT_QPA_PLATFORM=xcb ORVANTA_ECHO_NOTICES=1 ORVANTA_ECHO_SLOTS=1 "$out/program/orvanta") \
  >"$out/notices.txt" 2>"$out/window.log" &
app_pid=$!
wait_until 30 has_window '^Orvanta \[Quillterra'
window=$(find_window '^Orvanta \[Quillterra')
echo "Window: \"$(xdotool getwindowname "$window")\""
focus "$window"
wait_until 30 bash -c '[ "$(grep -c "^slots: " "'"$out"'/window.log")" -ge 1 ]'
echo "Slot chips: $(first_chips) ..."

echo "Choosing role p7 and slot 0 in the menu, then swapping."
xdotool key Down             # From the filter box on to the tiles, at p0.
xdotool key Down Right Right # p7, on the second row of five.
xdotool key Return           # On to the slots.
xdotool key Home             # Slot 0, the one that also takes the name and portrait.
xdotool key Return           # On to the swap button.
sleep 0.5
import -window "$window" "$out/menu.png"
xdotool key Return           # Swap.

wait_until 30 has_window '^Quillterra提示您$'
box=$(find_window '^Quillterra提示您$')
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/notice.png"
echo "Notice box \"$(xdotool getwindowname "$box")\" says:"
sed 's/^/  /' "$out/notices.txt"
shown=$(slot_lines)
close_notice

echo "Changed in the game folder:"
fingerprint >"$out/after.txt"
{ diff "$out/before.txt" "$out/after.txt" || true; } | sed -n 's/^> [0-9a-f]* *\.\//  /p' | sort -u
echo "Entry 17 of mgstringtable.ini (GBK): \"$entry_before\" -> \"$(entry_17)\""
echo "Portrait image/P001.JPG: $portrait_before -> $(portrait)"
wait_until 30 bash -c '[ "$(grep -c "^slots: " "'"$out"'/window.log")" -gt '"$shown"' ]'
# The window may look once more by itself after it sees the folder change; wait for the swap's.
wait_until 10 bash -c 'grep "^slots: " "'"$out"'/window.log" | tail -n 1 | grep -vq "0★ · 原版"'
echo "Slot chips: $(first_chips) ..."
sleep 0.3
import -window "$window" "$out/swapped.png"

echo "Restoring slot 0 with Alt+R."
shown=$(slot_lines)
focus "$window"
xdotool key alt+r
wait_until 30 has_window '^Quillterra提示您$'
echo "Notice box says: $(tail -n 1 "$out/notices.txt")"
close_notice
wait_until 30 bash -c '[ "$(grep -c "^slots: " "'"$out"'/window.log")" -gt '"$shown"' ]'
wait_until 10 bash -c 'grep "^slots: " "'"$out"'/window.log" | tail -n 1 | grep -q "0★ · 原版"'
echo "Slot chips: $(first_chips) ..."
fingerprint >"$out/restored.txt"
if cmp -s "$out/before.txt" "$out/restored.txt"; then
  echo "The game folder is as it was made again (its originals stay kept in QuillterraBackup)."
else
  echo "The game folder still differs from how it was made:"
  diff "$out/before.txt" "$out/restored.txt" || true
fi
echo "Screenshots: $out/menu.png (the menu before the swap), $out/notice.png (the notice),"
echo "             $out/swapped.png (the menu after the swap)"
