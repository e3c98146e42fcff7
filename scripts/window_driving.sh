# Shared by the scripts that drive a window through xdotool (sourced, POSIX sh): bounded waits
# and finding windows by title. window_or_exit reads the caller's $app_pid.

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
