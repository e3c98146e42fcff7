#!/usr/bin/env bash
# Builds the benchmarks in build-bench/ (Release) and writes docs/benchmarks.md: the swap against
# the durable-replace yardsticks (with a small and a large string table, and among the processes
# of an ordinary machine), the restore against the swap on large string tables, the system calls
# of one swap (when strace is there), the looks at the slots against reading their files, the
# string-table rewrite against cp and durable copies, and
# the window's first frame against a bare Qt window, and the Windows window's first frame against
# a bare Win32 window under Wine (when Wine and the mingw-w64 cross compiler are there; built in
# build-bench-win64/). Benchmarks report figures; they never fail on time.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build-bench"

bash scripts/setup.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVANTA_BUILD_TESTS=OFF >/dev/null
targets=(orvanta-bench orvanta orvanta-cli orvanta-make-demo orvanta-bare-window)
cmake --build "$build" -j2 --target "${targets[@]}"
windows_build="$root/build-bench-win64"
if command -v wine >/dev/null && command -v x86_64-w64-mingw32-g++ >/dev/null; then
  cmake -S . -B "$windows_build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DORVANTA_BUILD_TESTS=OFF >/dev/null
  cmake --build "$windows_build" -j2 --target orvanta orvanta-bare-window
fi

# On the disk, beside the build, as a real game folder would be (not on a memory file system).
work=$(mktemp -d "$build/work.XXXXXX")
. "$root/scripts/virtual_display.sh"
memory=""
cleanup() {
  stop_virtual_display
  rm -rf "$work" ${memory:+"$memory"}
}
trap cleanup EXIT

# A swap stops every process named Meteor.exe: in a PID namespace of its own, it sees none but
# its own. Without one (not root), only the user's own processes of that name could be hit.
isolate=()
if [ "$(id -u)" -eq 0 ] && unshare --pid --fork --mount-proc true 2>/dev/null; then
  isolate=(unshare --pid --fork --mount-proc)
fi

"$build/app/orvanta-make-demo" "$work/program" "$work/game"
cp "$build/app/orvanta" "$work/program/orvanta"
if start_virtual_display "$work"; then
  export QT_QPA_PLATFORM=xcb
else
  echo "No virtual display; the window is measured on Qt's offscreen platform." >&2
  export QT_QPA_PLATFORM=offscreen
fi

out="$root/docs/benchmarks.md"
{
  echo "# Benchmarks"
  echo
  echo "Written by \`bash bench/run.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), commit" \
    "\`$(git rev-parse --short HEAD 2>/dev/null || echo unknown)\`$(git diff --quiet 2>/dev/null || echo ' (with local changes)')."
  echo "Medians of alternating runs; every ratio compares two figures measured in the same run."
  echo
  echo "- Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores," \
    "$(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo) memory"
  echo "- System: $(uname -sr); work folder on $(df -T "$work" | awk 'NR == 2 {print $2}')"
  echo "- Build: Release ($(c++ --version | head -n 1))"
  echo
  "${isolate[@]}" "$build/bench/orvanta-bench" swap "$work/swap"
  # The same on a memory file system, where fsyncs cost nothing, when there is one.
  if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] &&
    memory=$(mktemp -d /dev/shm/orvanta-bench.XXXXXX 2>/dev/null); then
    "${isolate[@]}" "$build/bench/orvanta-bench" swap "$memory/swap"
  fi
  # Among as many processes as an ordinary machine runs, each looked at for a running game.
  "${isolate[@]}" "$build/bench/orvanta-bench" swap-among-processes "$work/among"
  "${isolate[@]}" "$build/bench/orvanta-bench" restore "$work/restore"
  if command -v strace >/dev/null; then
    "${isolate[@]}" "$build/bench/orvanta-bench" syscalls "$work/syscalls"
  else
    echo "(strace is not installed: no system-call counts)"
    echo
  fi
  "${isolate[@]}" "$build/bench/orvanta-bench" slots "$work/slots" "$build/app/orvanta-cli"
  cat <<'TEXT'
Where a look's time goes: a look that knows nothing reads every slot file whose sizes match a
role's and, to tell which role it holds, that role's library files too. It reads in pieces of 64
KiB: the slot file once, into one buffer kept from file to file, hashed as it comes (eight bytes
at a time, in four lanes); each library file of the same sizes against those bytes, only as far
as the first piece that differs, and where none differs the slot file's hash is kept as the
library file's too, so that the bytes are hashed once. Reading both cannot be done without (the
row against the slot files and the library files they match, read once); what the look adds to
those reads is the hash, the copy into the buffer and the comparison. `cat` reads each file
through a buffer it maps and unmaps again, which costs more than the tool's whole look on this
machine: the in-process rows are the stricter yardstick. A window keeps what its looks learnt
(menu/seen_files.h) for its life, by path with the size, the modification time and, where the
listing gives it, what else tells the file apart (on Linux the inode and its change time, on
Windows the creation time), so that its next look lists the three folders and reads only the
files whose listing changed; a file written less than three seconds before it was read is read
again by the next look. A look never reads `absent.lst` or `kept.lst` more than once. What the
looks learnt is also written, when it changed, to `seen_files.txt` in the user's settings folder
(never into the game folder; by a look, through host services of its own), and read by the next
window or `--slots`: on the same terms, an entry counts only while its file's listing is the one
it was read with. A run that finds it reads only the files changed since; without it (the first
run, or after a change of every file), a look reads the library's bytes as well as the slots',
and stays above the slot files read once.

TEXT
  echo "## Inputs made to hurt"
  echo
  echo "What a game folder, a settings folder or a lineup blown up costs one command"
  echo "(\`bench/hostile_inputs.sh\`): each is refused or answered at once, in bounded memory."
  echo
  bash "$root/bench/hostile_inputs.sh" "$build" "$work/hostile"
  echo
  "$build/bench/orvanta-bench" table "$work/table"
  "$build/bench/orvanta-bench" window "$work/game" "$work/program/orvanta" \
    "$build/bench/orvanta-bare-window"
  echo "The window's hook: \`app/qt/first_frame_probe.h\`, an event filter installed only when"
  echo "\`ORVANTA_EXIT_AFTER_FIRST_FRAME=1\`; at the window's first paint event it queues a"
  echo "zero-time timer that prints \"first frame\" and quits, so the line appears once that paint,"
  echo "the children's paints and the flush are done."
  cat <<'TEXT'

Where the start's time goes (timed inside the process on the virtual display, RelWithDebInfo build,
a shared two-core machine, 2026-12-14, ten starts of each; and counted in instructions to the first
frame with callgrind): fontconfig's setup and font caches, the largest single load of the start (29
million instructions), are loaded on a thread of their own while the toolkit starts
(`app/qt/font_warm_up.h`), so that the first text the window lays out finds them loaded; starting
the toolkit (`QApplication`, the connection to the display) takes 33 ms with that load beside it,
the bare window's 25 ms; the session (the role list, the slots, where the tool stands: the library
listed once) under 2 ms; making the menu's widgets 32 to 36 ms, most of it the font database and
the first text laid out, the style sheet and the preview's placeholder; showing the window 22 to 24
ms, where the labels are laid out and the fonts are loaded at each of the menu's ten sizes and
weights; then 7 to 9 ms to the first paint event and 20 to 22 ms for the children's paint, most of
it the twenty tiles in view (card, placeholder, key badge, name). The bare window with the same
text makes its labels in 9 ms, shows them in 25 to 29 ms (fontconfig's setup, the font database,
one font at one size) and paints them in 2 ms. The menu's texts are drawn in the face the system
gives Simplified Chinese text (fontconfig's choice for `sans-serif:lang=zh-cn`, found on the same
thread as the setup; the Windows window draws them in its Chinese UI face the same way), Latin
letters and digits too: each of the menu's ten sizes and weights then needs one font engine,
where with the toolkit's default face it needed three (the Latin face for Latin text, the same
again for Chinese text, and the Chinese face it falls back on). In instructions, the window's
thread runs 120 million to its first frame (157 million with the default face), beside the
thread that loads fontconfig's setup (31 million), against the bare window's 91 million, 29
million of which is its fontconfig setup. What is left of the difference: the fonts (10 font
engines against the bare window's 2: 23 million instructions against 5, most of them fontconfig
matching each engine's settings; then the glyphs drawn at each size), the tiles' paint (20
million, 6 of them the placeholders), the style sheet (a build without it, the same fonts set on
the widgets directly but none of its looks, ran 13 million fewer) and the labels' layout. Fewer
sizes and weights would change the menu's look, and were left as they are. What the first frame
does not show waits until it has been drawn (a zero-time timer queued at the menu's first paint):
the portraits in view (placeholders until then; tiles out of view are never drawn before they
scroll in), the search box's clear button and its picture (named in a style sheet given to the
box only then, so that the picture is not read and decoded whenever the box's style is first
worked out) and the first look at the slots, which runs off the window's thread. Against the
window with the toolkit's default face, alternating, three rounds of 15 starts on 2026-12-14: the
first frame against the bare window with the text went from 1.42× to 1.43× to 1.28× to 1.34×.

## Windows window under Wine: start to first full frame

`orvanta.exe` (Release, cross-built with mingw-w64) in the demo game folder against a bare Win32
window of its size (`orvanta-bare-window.exe`, bench/bare_window_win32_main.cc), alternating, in
a fresh Wine prefix on the virtual display with one Wine server kept up for every run (so that
Wine's own start is warm for both). Each prints "first frame" once its window has been drawn
whole (app/win32/first_frame_probe.h: with `ORVANTA_EXIT_AFTER_FIRST_FRAME=1`, right after the
window is shown it paints what is left to paint of the window and its children, prints the line
and ends); a run is the time from starting the program to that line, medians with the range.

TEXT
  bash bench/wine_first_frame.sh "$windows_build" "$build/app/orvanta-make-demo"
  cat <<'TEXT'

Measured on 2026-12-14 in a quieter hour than the figures before (139 ms against 73, 1.90×), so
the milliseconds are not to be compared with those; the ratios are. In the same hour, one run
after the other, the program as it was before the changes below gave 1.89×, 2.04× and 2.04×
(436 ms against 214 in the last), the program as it is 1.67×, 1.75× and 1.69×; and 25 starts of
each of the three, alternating in one prefix: 396 ms before, 367 after, the bare window 205
(1.93× to 1.79×). On this shared machine the same row varies between runs by up to a half, and
by up to three times when it is busy. Ending the program takes Wine about three seconds more,
which no figure here counts.

Where the time goes (timed inside the process from its creation, warm server, virtual display,
eight to ten starts of each, alternating, medians). Until the program's first line: orvanta.exe
about 160 ms, the bare window about 105; but the common controls, loaded with the program, set
up the display driver and the theme library as they load, which the bare window does at its
first window, 65 ms after its first line against orvanta.exe's 20: the libraries loaded before
the first line are no longer the gap. Making the window, its controls and fonts: about 65 ms;
showing it: 50 (the bare window: 27); painting it with its children: 40 (the bare window: 2).
Counted in requests to Wine's server up to the line "first frame" (strace, one start): the bare
window 1,915 in all; orvanta.exe 4,338 before the changes below, 3,669 after: some 1,700 before
its first line, 930 making the window, 710 showing it, 280 painting it. Showing and painting are
mostly the children's frames, backgrounds and faces, each drawn with a device context of its own,
for which Wine asks its server again each time.

What the first frame no longer waits for:
- the imaging factory, which loaded windowscodecs, oleaut32 and propsys: it is made when the
  first portrait is decoded (app/win32/portraits.cc), after the first frame;
- the tiles' pictures (every portrait decoded, every placeholder drawn: 19 to 39 ms): until the
  menu's first paint has been drawn whole the tiles' image list is empty (sized for the
  pictures, so the tiles are laid out as they will be and nothing moves); the preview shows its
  placeholder until then;
- the first look at the slots (a thread of its own) and the tool tips' window (a top-level
  window, so an X window under Wine; some 25 ms to make with its tools): with the pictures, they
  come with the message that the menu's first paint posts (app/win32/role_menu.cc,
  ShowPortraits), as the Qt window does; together with the tool tips about 60 ms less from the
  host services to the first frame;
- remembering the game folder, or outside one looking for the games (a thread that writes to
  the settings folder): it starts once the first frame is drawn, before the message loop
  (app/win32/main.cc), some 10 ms;
- asking the system for a control by its id (GetDlgItem, a request to Wine's server each time):
  the menu keeps its controls by id as it makes them, some 150 requests fewer.

Tried and left out, as none changed the time beyond the noise (20 starts of each, alternating,
or the in-process times): not importing shell32 (its functions looked up where used, the command
line split by the program), no CoInitializeEx before the first frame, a manifest without the
common controls 6 or without its dpi settings, list views without double buffering, the window's
face replaced by Tahoma, the hidden lines about where the tool stands not made, fonts given to
the controls without a redraw, and the player control kept from drawing while the window shows
and drawn whole after it. Not giving the filter box the keyboard when the window shows saves
some 10 ms, but the caret is part of the first frame. What is left above the bare window is the
window's own controls: made, shown and painted, each step a few requests to Wine's server for
each of some 25 children.

How far a window of native controls can come (2026-12-14, three runs of 15 to 20 rounds, each
round the program as it is, two builds for the test only and the bare window in turn, in one
prefix; the ratio of the medians, then the median of each round's ratio): as it is 1.74× to
2.06× (1.69× to 1.76×); without the eight plain labels (title, subtitle, the role's name and
key, the slots' heading and note, the choice's summary, the count shown) 1.60× to 1.71× (1.54× to
1.78×), 15 to 31 ms less; without any static control, owner-drawn ones included, 1.52× (1.47×);
and with no child control at all, only the menu's backdrop and panel, 1.21× to 1.35× (1.15× to
1.31×), 86 to 132 ms less. Drawing the labels in the menu's own paint would therefore save about
a tenth of the ratio; even a window without a single control stays near the 1.25× of a bare
window, the rest being the libraries loaded before the first line and the window and its fonts
made. The labels were left as controls, which screen readers and the tests read.
TEXT
} >"$out.part"
mv "$out.part" "$out"
cat "$out"
