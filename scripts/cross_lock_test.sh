#!/usr/bin/env bash
# The game folder's lock across the two builds, each way round: a program of one platform
# (orvanta-hold-lock, tests/lock_holder.cc) holds the lock through its real host while the other
# platform's orvanta-cli tries a swap in the same game folder. The swap must wait its five
# seconds, stop with "另一个程序正在修改这个游戏文件夹" and leave the game folder as it was; once
# the holder has let go, the same swap succeeds. When a step fails, what each program printed is
# printed before the folders go.
#
#   cross_lock_test.sh LINUX_BUILD WINDOWS_BUILD
#
# LINUX_BUILD holds orvanta-cli, orvanta-make-demo and tests/orvanta-hold-lock; WINDOWS_BUILD
# their .exe twins. Wine's environment (WINEPREFIX with a running server) is the caller's. The
# Linux orvanta-cli runs in a PID namespace of its own, as in the differential test.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
linux_build=$(cd "$1" && pwd)
windows_build=$(cd "$2" && pwd)

work=$(mktemp -d)
holder_pid=
cleanup() {
  if [ -n "$holder_pid" ]; then
    touch "$work/signals/release" 2>/dev/null || true
    wait "$holder_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

"$linux_build/app/orvanta-make-demo" "$work/demo/program" "$work/demo/game" >/dev/null
cp "$linux_build/app/orvanta-cli" "$windows_build/app/orvanta-cli.exe" "$work/demo/program/"

# Runs a program of the side ("linux" or "windows") in the game folder, with its arguments.
run_in_game() {
  local side=$1
  shift
  cd "$work/game"
  if [ "$side" = windows ]; then
    exec wine "$@"
  elif [ "$(basename "$1")" = orvanta-cli ]; then
    exec bash "$root/scripts/own_pid_namespace.sh" "$@"
  else
    exec "$@"
  fi
}

failures=0
fail() {
  echo "cross lock test ($direction): $*" >&2
  failures=$((failures + 1))
}
show_outputs() {
  for name in holder busy done; do
    for stream in out err; do
      [ -f "$work/$name.$stream" ] || continue
      echo "--- $direction, $name, standard $([ $stream = out ] && echo output || echo error):" >&2
      sed 's/^/  /' "$work/$name.$stream" >&2
    done
  done
}

for holder_side in linux windows; do
  if [ "$holder_side" = linux ]; then
    cli_side=windows
    holder="$linux_build/tests/orvanta-hold-lock"
    cli="$work/demo/program/orvanta-cli.exe"
  else
    cli_side=linux
    holder="$windows_build/tests/orvanta-hold-lock.exe"
    cli="$work/demo/program/orvanta-cli"
  fi
  direction="$holder_side holds, $cli_side swaps"
  rm -rf "$work/game" "$work/before" "$work/signals" "$work"/*.out "$work"/*.err
  cp -a "$work/demo/game" "$work/game"
  mkdir "$work/signals"
  failures_before=$failures

  (run_in_game "$holder_side" "$holder" ../signals) \
    >"$work/holder.out" 2>"$work/holder.err" </dev/null &
  holder_pid=$!
  # Bounded: the holder says when it holds the lock, or ends without it.
  for _ in $(seq 600); do
    [ -f "$work/signals/held" ] || ! kill -0 "$holder_pid" 2>/dev/null && break
    sleep 0.1
  done
  if [ ! -f "$work/signals/held" ]; then
    fail "the holder did not take the lock"
  else
    cp -a "$work/game" "$work/before"
    status=0
    (run_in_game "$cli_side" "$cli" p7 3) >"$work/busy.out" 2>"$work/busy.err" </dev/null ||
      status=$?
    [ "$status" -eq 1 ] || fail "the swap beside the held lock ended with $status, not 1"
    [ "$(cat "$work/busy.out")" = "程序已中断" ] || fail "the swap beside the held lock said otherwise"
    grep -qF "另一个程序正在修改这个游戏文件夹" "$work/busy.err" ||
      fail "the swap beside the held lock gave another reason"
    diff -r "$work/before" "$work/game" >&2 || fail "the swap beside the held lock changed the game"
  fi

  touch "$work/signals/release"
  status=0
  wait "$holder_pid" || status=$?
  holder_pid=
  [ "$status" -eq 0 ] || fail "the holder ended with $status"

  status=0
  (run_in_game "$cli_side" "$cli" p7 3) >"$work/done.out" 2>"$work/done.err" </dev/null ||
    status=$?
  [ "$status" -eq 0 ] || fail "the swap after the holder let go ended with $status"
  [ "$(cat "$work/done.out")" = "更新成功" ] || fail "the swap after the holder let go said otherwise"
  for ending in .POS .skc .amb .bnc _300.skc _800.skc; do
    cmp -s "$work/demo/program/QuillterraData/ROLES/pmodels/p7$ending" \
      "$work/game/pmodel/p3$ending" || fail "pmodel/p3$ending is not role p7's"
  done

  if [ "$failures" -ne "$failures_before" ]; then
    show_outputs
  else
    echo "--- $direction: the swap waited, stopped with the reason and then succeeded"
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "cross lock test: FAILED" >&2
  exit 1
fi
echo "cross lock test: passed"
