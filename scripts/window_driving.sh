# Shared by the scripts that drive a window through xdotool (sourced, POSIX sh): bounded waits,
# finding windows by title, what the slots show and what a swap left in the game folder.
# window_or_exit reads the caller's $app_pid; the slot functions read the window's standard error
# in "$work/orvanta.log" (the window runs with ORVANTA_ECHO_SLOTS=1); the checks read the caller's
# $program and $game and report through the caller's fail.

# Runs the command until it succeeds, every 0.2 s, for at most $1 seconds.
wait_until() {
  seconds=$1
  shift
  tries=$((seconds * 5))
  while [ "$tries" -gt 0 ]; do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.2
    tries=$((tries - 1))
  done
  echo "timed out waiting for: $*" >&2
  return 1
}

# The visible window whose title matches the pattern, if there is one.
find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(find_window "$1")" ]; }
no_window() { [ -z "$(find_window "$1")" ]; }
# True once the window is there, or once the program has ended and never will show it.
window_or_exit() { has_window "$1" || ! kill -0 "$app_pid" 2>/dev/null; }
is_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# How many times the window has shown what its slots hold, and the latest.
slot_lines() { grep -c '^slots: ' "$work/orvanta.log" 2>/dev/null || true; }
last_slots() { grep '^slots: ' "$work/orvanta.log" | tail -n 1; }
# Waits until the window has shown the slots more than $1 times and the latest showing holds $2.
# A look the window starts by itself (after it sees the folder change) may come between the one a
# command asked for and the next, so the count alone does not say which showing is the latest.
shows_slots() {
  [ "$(slot_lines)" -gt "$1" ] || return 1
  case "$(last_slots)" in *"$2"*) return 0 ;; esac
  return 1
}
expect_slots() {
  wait_until 60 shows_slots "$1" "$2" && return 0
  [ "$(slot_lines)" -gt "$1" ] || fail "the slots were not shown again"
  fail "the slots show '$(last_slots)', not '$2'"
}

# The demo game folder after role p25 was swapped into slot 0: its six model files, entry 17 of
# the string table (GBK) and no portrait, since p25 has none; slot 1 untouched.
expect_p25_in_slot_0() {
  models="$program/QuillterraData/ROLES/pmodels"
  for ending in .POS .skc .amb .bnc _300.skc _800.skc; do
    cmp -s "$models/p25$ending" "$game/pmodel/p0$ending" || fail "pmodel/p0$ending was not replaced"
    cmp -s "$models/p1$ending" "$game/pmodel/p1$ending" && fail "pmodel/p1$ending was touched"
  done
  entry=$(sed -n 17p "$game/mgstringtable.ini" | iconv -f GBK -t UTF-8 | tr -d '\r')
  [ "$entry" = "16 阿卡丽" ] || fail "entry 17 is '$entry'"
  [ ! -e "$game/image/P001.JPG" ] || fail "the portrait of slot 0 is still there"
}
