#!/usr/bin/env bash
# The differential test: one script of commands through the Linux orvanta-cli and through
# orvanta-cli.exe under Wine, each in its own copy of the same demo program and game folders,
# must print the same notices, end with the same status and leave byte-identical folders.
#
#   differential_test.sh LINUX_BUILD WINDOWS_BUILD
#
# LINUX_BUILD holds orvanta-cli and orvanta-make-demo (the Qt build); WINDOWS_BUILD holds
# orvanta-cli.exe. Wine's environment (WINEPREFIX with a running server) is the caller's. The
# Linux side runs in a PID namespace of its own and the Windows side's taskkill reaches only the
# processes of that Wine prefix, so no other program named Meteor.exe is ever stopped.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
linux_build=$(cd "$1" && pwd)
windows_build=$(cd "$2" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$linux_build/app/orvanta-make-demo" "$work/demo/program" "$work/demo/game" >/dev/null
# Failures that both builds meet on the way: a role without its portrait and a read-only slot
# file part way through a role's models.
rm "$work/demo/program/QuillterraData/ROLES/bitmaps/p9.bitmap"
chmod a-w "$work/demo/game/pmodel/p4.skc"
for side in linux windows; do cp -a "$work/demo" "$work/$side"; done
cp "$linux_build/app/orvanta-cli" "$work/linux/program/"
cp "$windows_build/app/orvanta-cli.exe" "$work/windows/program/"

# Pairs of command and argument, run in two lifetimes of the tool: the name found last carries
# from pair to pair within one.
first_run=(p7 0 p25 3 p88 0 nosuchrole 5 p9 0 p40 19 p12 '..\x' p3 0)
second_run=(x9 0 p61 4 p5 0 p90 7 p0 '' p19 0 P5 12)

run_side() {
  local side=$1 run=$2
  shift 2
  local status=0
  (
    cd "$work/$side/game"
    if [ "$side" = linux ]; then
      bash "$root/scripts/own_pid_namespace.sh" "$work/linux/program/orvanta-cli" "$@"
    else
      wine "$work/windows/program/orvanta-cli.exe" "$@"
    fi
  ) >"$work/$side-$run.out" 2>"$work/$side-$run.err" </dev/null || status=$?
  echo "$status" >"$work/$side-$run.status"
}

failed=0
for run in first second; do
  if [ "$run" = first ]; then pairs=("${first_run[@]}"); else pairs=("${second_run[@]}"); fi
  for side in linux windows; do run_side "$side" "$run" "${pairs[@]}"; done
  for what in out status; do
    if ! cmp -s "$work/linux-$run.$what" "$work/windows-$run.$what"; then
      echo "differential test: the $run run's $what differs (Linux, then Windows):" >&2
      diff "$work/linux-$run.$what" "$work/windows-$run.$what" >&2 || true
      failed=1
    fi
  done
  echo "--- $run run: status $(cat "$work/linux-$run.status"), notices:"
  sed 's/^/  /' "$work/linux-$run.out"
done

# The game folders, byte for byte, with nothing left beside the files; the program folders too,
# but for the tool itself.
rm "$work/linux/program/orvanta-cli" "$work/windows/program/orvanta-cli.exe"
for folder in game program; do
  if ! diff -r "$work/linux/$folder" "$work/windows/$folder" >&2; then
    echo "differential test: the $folder folders differ" >&2
    failed=1
  fi
done
changed=$(cd "$work" && { diff -rq demo/game linux/game || true; } | wc -l)
echo "--- $changed files of the game folder changed, the same on both"
if [ "$failed" -ne 0 ]; then
  # Why a step stopped is in each side's standard error: both sides' output, before it goes.
  for run in first second; do
    for side in linux windows; do
      for stream in out err; do
        echo "--- $side, $run run, standard $([ $stream = out ] && echo output || echo error):" >&2
        sed 's/^/  /' "$work/$side-$run.$stream" >&2
      done
    done
  done
  echo "differential test: FAILED" >&2
  exit 1
fi
echo "differential test: passed"
