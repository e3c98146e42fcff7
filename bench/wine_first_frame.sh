#!/usr/bin/env bash
# Times orvanta.exe's first frame under Wine against a bare Win32 window of the same size
# (orvanta-bare-window.exe), alternating, in a fresh prefix of its own on a virtual display with
# one Wine server kept up for every run, so that Wine's own start is warm for both; prints a
# Markdown table. Each program, started with ORVANTA_EXIT_AFTER_FIRST_FRAME=1, prints "first
# frame" once its window has been drawn whole, then ends: a run is the time from starting it to
# that line. Prints a line saying why, and no table, where there is no Wine or no virtual display.
# Usage: wine_first_frame.sh WINDOWS_BUILD MAKE_DEMO [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
make_demo=$2
runs=${3:-15}
. scripts/virtual_display.sh
. scripts/wine_prefix.sh

if ! command -v wine >/dev/null || [ ! -f "$build/app/orvanta.exe" ] ||
  [ ! -f "$build/bench/orvanta-bare-window.exe" ]; then
  echo "(No Wine or no Windows build in $build: the Windows window's first frame is not timed.)"
  exit 0
fi
make_wine_home
if ! start_virtual_display "$wine_home"; then
  echo "(No virtual display: the Windows window's first frame is not timed.)"
  exit 0
fi
boot_wine_prefix
use_window_fonts

"$make_demo" "$wine_home/program" "$wine_home/game" >/dev/null
cp "$build/app/orvanta.exe" "$build/bench/orvanta-bare-window.exe" "$wine_home/program/"

# Milliseconds from the start of the program to its line "first frame", read as it comes (the
# program's end, long after it under Wine, is not waited for in the figure); nothing when it did
# not say it within a minute.
first_frame_ms() {
  local start line said=""
  start=$(date +%s%N)
  while IFS= read -r line; do
    if [ "${line%$'\r'}" = "first frame" ] && [ -z "$said" ]; then
      said=$((($(date +%s%N) - start) / 1000000))
    fi
  done < <(cd "$wine_home/game" &&
    ORVANTA_EXIT_AFTER_FIRST_FRAME=1 timeout 60 wine "$wine_home/program/$1" 2>/dev/null)
  [ -n "$said" ] && echo "$said"
}

# The median of the numbers on standard input, one a line, and their range.
summary() {
  sort -n | awk '{ v[NR] = $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2)
          printf "%d %d–%d\n", m, v[1], v[NR] }'
}

# One run of each first, not counted: the first start of a program reads it and its DLLs from
# the disk.
first_frame_ms orvanta.exe >/dev/null || true
first_frame_ms orvanta-bare-window.exe >/dev/null || true
tool=() bare=() failed=0
for ((i = 0; i < runs; ++i)); do
  ms=$(first_frame_ms orvanta.exe) && tool+=("$ms") || failed=$((failed + 1))
  ms=$(first_frame_ms orvanta-bare-window.exe) && bare+=("$ms") || failed=$((failed + 1))
done
if [ "${#tool[@]}" -eq 0 ] || [ "${#bare[@]}" -eq 0 ]; then
  echo "(Under Wine, no run said \"first frame\": the Windows window's first frame is not timed.)"
  exit 0
fi
read -r tool_ms tool_range < <(printf '%s\n' "${tool[@]}" | summary)
read -r bare_ms bare_range < <(printf '%s\n' "${bare[@]}" | summary)
ratio=$(awk -v t="$tool_ms" -v b="$bare_ms" 'BEGIN { printf "%.2f×", t / b }')
echo "| Runs | orvanta.exe (ms) | Bare window (ms) | Ratio |"
echo "| ---: | ---: | ---: | ---: |"
echo "| ${#tool[@]} / ${#bare[@]} | $tool_ms ($tool_range) | $bare_ms ($bare_range) | $ratio |"
if [ "$failed" -gt 0 ]; then
  echo
  echo "($failed runs did not say \"first frame\" within a minute and are left out.)"
fi
