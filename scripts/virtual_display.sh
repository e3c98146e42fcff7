# Sourced by the scripts that run the window without a real display (POSIX sh).
#
# start_virtual_display LOG_DIR starts Xvfb, makes sure that a client really reaches it, and sets
# DISPLAY and xvfb_pid. A display number that Xvfb can lock may still be answered by another
# server: the abstract socket of a display is shared by every process of the network namespace,
# whatever /tmp it sees. So each candidate is checked with a real connection before it is used,
# and the next candidate is tried when the check fails. Xvfb's output goes to LOG_DIR/xvfb.log.
#
# describe_displays prints what the machine knows of X displays, for failure reports.

xvfb_pid=
# One screen, no network listener, and no server reset when the last client leaves.
xvfb_options="-screen 0 1024x768x24 -nolisten tcp -noreset"

# Waits up to 10 s for our Xvfb to answer a client on $1; gives up at once if Xvfb has ended.
wait_for_virtual_display() {
  tries=50
  while [ "$tries" -gt 0 ]; do
    kill -0 "$xvfb_pid" 2>/dev/null || return 1
    xdpyinfo -display "$1" >/dev/null 2>&1 && return 0
    sleep 0.2
    tries=$((tries - 1))
  done
  return 1
}

stop_virtual_display() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  xvfb_pid=
}

start_virtual_display() {
  log=$1/xvfb.log
  number_file=$1/xvfb.display
  : >"$log"
  # First the number Xvfb picks itself, then numbers of our own that no lock file claims.
  for candidate in auto 91 92 93 94 95 96 97 98 99; do
    if [ "$candidate" = auto ]; then
      : >"$number_file"
      # shellcheck disable=SC2086 # the options are separate words
      Xvfb -displayfd 3 $xvfb_options 3>"$number_file" 2>>"$log" &
      xvfb_pid=$!
      tries=75
      while [ ! -s "$number_file" ] && [ "$tries" -gt 0 ] && kill -0 "$xvfb_pid" 2>/dev/null; do
        sleep 0.2
        tries=$((tries - 1))
      done
      number=$(head -n 1 "$number_file")
      [ -n "$number" ] || {
        stop_virtual_display
        continue
      }
    else
      [ -e "/tmp/.X$candidate-lock" ] && continue
      number=$candidate
      # shellcheck disable=SC2086 # the options are separate words
      Xvfb ":$number" $xvfb_options 2>>"$log" &
      xvfb_pid=$!
    fi
    if wait_for_virtual_display ":$number"; then
      DISPLAY=":$number"
      export DISPLAY
      return 0
    fi
    echo "display :$number did not answer; trying another" >>"$log"
    stop_virtual_display
  done
  return 1
}

describe_displays() {
  echo "--- X display sockets and locks"
  ls -la /tmp/.X11-unix /tmp/.X*-lock 2>&1 || true
  grep -a 'X11-unix' /proc/net/unix 2>/dev/null || true
}
