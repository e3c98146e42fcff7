#!/bin/sh
# orvanta-cli.exe under Wine run by a user who may not write the game folder (it belongs to root,
# as a game under Program Files belongs to the administrators), with that user's game running:
# every swap and restore stops before the game is stopped, with the reason "没有写入权限：pmodel",
# and the game folder stays as it was.
#
# Usage: protected_folder_wine.sh WINDOWS_BUILD MAKE_DEMO
# Needs root and runuser (the Wine prefix is the user nobody's own, made here); skipped without.
set -eu
windows_build=$(cd "$1" && pwd)
make_demo=$2
if [ "$(id -u)" -ne 0 ] || ! command -v runuser >/dev/null 2>&1; then
  echo "SKIP: needs root and runuser to run Wine as another user"
  exit 0
fi

work=$(mktemp -d)
chmod 755 "$work"
as_nobody() {
  runuser -u nobody -- env HOME="$work/home" WINEPREFIX="$work/home/prefix" WINEDEBUG=-all \
    LANG=C.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml=" "$@"
}
cleanup() {
  as_nobody wineserver -k >/dev/null 2>&1 || true
  as_nobody wineserver -w >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/home" "$work/running"
chown nobody "$work/home" "$work/running"
"$make_demo" "$work/program" "$work/game" >/dev/null
cp "$windows_build/app/orvanta-cli.exe" "$work/program/"
cp "$windows_build/tests/meteor_stand_in.exe" "$work/running/Meteor.exe"
cp "$windows_build/tests/meteor_stand_in.exe" "$work/running/count.exe"  # Counts, by another name.
chmod -R a+rX "$work/program" "$work/game" "$work/running"
before=$(cd "$work/game" && find . -type f -exec sha256sum {} + | sort)

as_nobody wineboot -i </dev/null >/dev/null 2>&1
as_nobody wineserver -w
as_nobody wineserver -p </dev/null >/dev/null 2>&1 || true
as_nobody wineboot </dev/null >/dev/null 2>&1
# nobody's game, started where it may hold its files.
(cd "$work/running" && as_nobody wine ./Meteor.exe </dev/null >/dev/null 2>&1 &)
tries=100
while [ ! -f "$work/running/started.txt" ] && [ "$tries" -gt 0 ]; do
  sleep 0.2
  tries=$((tries - 1))
done
[ -f "$work/running/started.txt" ] || { echo "FAIL: the stand-in game did not start"; exit 1; }

status=0
(cd "$work/game" && as_nobody wine "$work/program/orvanta-cli.exe" p25 3 p7 0 hfyb 0) \
  >"$work/out" 2>"$work/err" </dev/null || status=$?
running=0
as_nobody wine "$work/running/count.exe" --count Meteor.exe </dev/null >/dev/null 2>&1 ||
  running=$?
after=$(cd "$work/game" && find . -type f -exec sha256sum {} + | sort)

failed=0
expected_out=$(printf '程序已中断\n程序已中断\n程序已中断')
expected_err=$(printf '没有写入权限：pmodel\n没有写入权限：pmodel\n没有写入权限：pmodel')
[ "$(cat "$work/out")" = "$expected_out" ] || failed=1
[ "$(cat "$work/err")" = "$expected_err" ] || failed=1
[ "$status" -eq 1 ] || failed=1
[ "$running" -eq 1 ] || { echo "the game was stopped ($running running)"; failed=1; }
[ "$before" = "$after" ] || { echo "the game folder changed"; failed=1; }
if [ "$failed" -ne 0 ]; then
  echo "--- standard output (status $status):"
  cat "$work/out"
  echo "--- standard error:"
  cat "$work/err"
  echo "FAIL: a protected game folder"
  exit 1
fi
echo "protected game folder: the swaps and the restore stopped before the game, which still runs"
