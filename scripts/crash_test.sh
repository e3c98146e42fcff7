#!/usr/bin/env bash
# Crash consistency of a swap: a few hundred swaps into slot 0 through orvanta-cli, each killed at
# a random moment (SIGKILL, now and then SIGTERM). After every kill each slot model file, the
# string table and the portrait must be wholly old or wholly new; after SIGTERM and after a last
# swap that runs to its end, no temporary file may be left in the game folder. Then lineups of
# four slots applied and killed at random: after the next command no slot may hold files of two
# roles. Then a swap and a restore of slot 0 with a string table of 200 MiB, in 64 MiB of address
# space: the tables are streamed, never held whole.
# Usage: scripts/crash_test.sh [BUILD_DIR] (default build; orvanta-cli must be built there).
# SWAPS sets the number of killed swaps (default 300), APPLIES that of killed lineup applies
# (default 150).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
swaps="${SWAPS:-300}"
applies="${APPLIES:-150}"

# A swap stops every process named Meteor.exe: run in a PID namespace of our own, where there
# are none but ours.
if [ -z "${ORVANTA_CRASH_TEST_ISOLATED:-}" ]; then
  exec env ORVANTA_CRASH_TEST_ISOLATED=1 unshare --pid --fork --mount-proc bash "$0" "$build"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-crash.XXXXXX")
trap 'rm -rf "$work"' EXIT
program="$work/program"
endings=(.POS .skc .amb .bnc _300.skc _800.skc)
targets=(pmodel/p0.POS pmodel/p0.skc pmodel/p0.amb pmodel/p0.bnc pmodel/p0_300.skc
  pmodel/p0_800.skc mgstringtable.ini image/P001.JPG)

# Two roles with large model files, so that kills land inside copies, and portraits.
mkdir -p "$program/QuillterraData/ROLES/pmodels" "$program/QuillterraData/ROLES/bitmaps"
cp "$build/app/orvanta-cli" "$program/"
for role in p1 p2; do
  for ending in "${endings[@]}"; do
    head -c $((1024 * 1024)) /dev/urandom >"$program/QuillterraData/ROLES/pmodels/$role$ending"
  done
  head -c 50000 /dev/urandom >"$program/QuillterraData/ROLES/bitmaps/$role.bitmap"
done

make_game() {
  mkdir -p "$1/pmodel" "$1/image"
  printf '#!/bin/sh\nexit 0\n' >"$1/Meteor.exe"
  chmod +x "$1/Meteor.exe"
  for ending in "${endings[@]}"; do echo "original p0$ending" >"$1/pmodel/p0$ending"; done
  for i in $(seq 1 30); do printf 'entry %d\r\n' "$i"; done >"$1/mgstringtable.ini"
  echo "original portrait" >"$1/image/P001.JPG"
}

# The states each target may be in: the original, or as a whole swap of p1 or of p2 leaves it.
declare -A allowed
make_game "$work/reference"
for state in original p1 p2; do
  if [ "$state" != original ]; then
    (cd "$work/reference" && "$program/orvanta-cli" "$state" 0 >/dev/null)
  fi
  for target in "${targets[@]}"; do
    allowed["$target"]+=" $(sha1sum <"$work/reference/$target" | cut -d' ' -f1)"
  done
done

game="$work/game"
make_game "$game"
torn=0
leftovers=0
check_targets() {
  for target in "${targets[@]}"; do
    if [ ! -f "$game/$target" ]; then
      echo "after swap $1: $target is missing"
      torn=$((torn + 1))
      continue
    fi
    sum=$(sha1sum <"$game/$target" | cut -d' ' -f1)
    case "${allowed[$target]} " in
    *" $sum "*) ;;
    *)
      echo "after swap $1: $target is neither old nor new"
      torn=$((torn + 1))
      ;;
    esac
  done
}
temporary_files() { find "$game" -name '*.orvanta-tmp*' | sort; }
# Temporary files present now that were not before the run ($2): a run killed by SIGKILL may
# leave one, which only a later write to the same file removes; a run ended by SIGTERM leaves
# none of its own.
count_leftovers() {
  local found
  found=$(comm -13 <(printf '%s\n' "$2") <(temporary_files) | sed '/^$/d')
  if [ -n "$found" ]; then
    echo "after $1: temporary files left: $found"
    leftovers=$((leftovers + $(wc -l <<<"$found")))
  fi
}

terms=0
for i in $(seq 1 "$swaps"); do
  role=p$((i % 2 + 1))
  before=$(temporary_files)
  (cd "$game" && exec "$program/orvanta-cli" "$role" 0 >/dev/null 2>&1) &
  pid=$!
  sleep "0.$(printf '%03d' $((RANDOM % 100)))"
  if [ $((RANDOM % 5)) -eq 0 ]; then
    signal=TERM
    terms=$((terms + 1))
  else
    signal=KILL
  fi
  kill -s "$signal" "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  check_targets "$i"
  [ "$signal" = TERM ] && count_leftovers "SIGTERM of swap $i" "$before"
done

# A last swap to its end removes whatever the killed ones left behind. Each swap removes those of
# the swaps before, so that few may be left now: two more stand for them, named as a run killed
# while writing leaves them (and as earlier versions of the tool named them).
echo "half written" >"$game/pmodel/.p0.POS.99999.0123456789abcdef.orvanta-tmp"
echo "half written" >"$game/image/.P001.JPG.orvanta-tmp"
left_by_kills=$(temporary_files | sed '/^$/d' | wc -l)
(cd "$game" && "$program/orvanta-cli" p1 0 >/dev/null)
check_targets "the last one"
count_leftovers "the last swap" ""

echo "crash test: $swaps swaps killed ($terms by SIGTERM): $torn torn or missing files," \
  "$leftovers temporary files left (of $left_by_kills there before the last swap)"

# Lineups applied and killed. Slots 0 to 3 each take p1 or p2 by turns; a kill between the moves
# of one slot leaves it with files of both until the next command, which puts it back from its
# kept originals before anything else.
lineups="$work/lineups"
make_game "$lineups"
for slot in 1 2 3; do
  for ending in "${endings[@]}"; do echo "original p$slot$ending" >"$lineups/pmodel/p$slot$ending"; done
done
printf '0 p1\r\n1 p2\r\n2 p1\r\n3 p2\r\n' >"$work/lineup-a.txt"
printf '0 p2\r\n1 p1\r\n2 p2\r\n3 p1\r\n' >"$work/lineup-b.txt"
declare -A source_of
for role in p1 p2; do
  for ending in "${endings[@]}"; do
    source_of[$(sha1sum <"$program/QuillterraData/ROLES/pmodels/$role$ending" | cut -d' ' -f1)]=$role
  done
done
# What each slot holds: "original", "p1", "p2", or "mixed" when its six files are not of one.
slot_holds() {
  local holds="" sum source
  for ending in "${endings[@]}"; do
    sum=$(sha1sum <"$lineups/pmodel/p$1$ending" 2>/dev/null | cut -d' ' -f1)
    source=${source_of[$sum]:-original}
    if [ -z "$holds" ]; then holds=$source; elif [ "$holds" != "$source" ]; then holds=mixed; fi
  done
  echo "$holds"
}
mixed_after_kill=0
mixed_after_next=0
for i in $(seq 1 "$applies"); do
  lineup="$work/lineup-$([ $((i % 2)) -eq 0 ] && echo a || echo b).txt"
  (cd "$lineups" && exec "$program/orvanta-cli" --apply-lineup "$lineup" >/dev/null 2>&1) &
  pid=$!
  sleep "0.$(printf '%03d' $((RANDOM % 300)))"
  kill -s KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  for slot in 0 1 2 3; do
    [ "$(slot_holds $slot)" = mixed ] && mixed_after_kill=$((mixed_after_kill + 1))
  done
  # A command that changes nothing of its own: slot 99 has no files.
  (cd "$lineups" && "$program/orvanta-cli" hfyb 99 >/dev/null 2>&1) || true
  for slot in 0 1 2 3; do
    if [ "$(slot_holds $slot)" = mixed ]; then
      echo "after lineup apply $i and the next command: slot $slot holds files of two roles"
      mixed_after_next=$((mixed_after_next + 1))
    fi
  done
done
echo "crash test: $applies lineup applies killed: $mixed_after_kill slots left mixed by a kill," \
  "$mixed_after_next still mixed after the next command"

large="$work/large"
make_game "$large"
awk 'BEGIN { for (i = 1; i <= 5600000; i++) printf "entry %d of a large string table\r\n", i }' \
  >"$large/mgstringtable.ini"
cp "$large/mgstringtable.ini" "$work/large-table"
limited=ok
notices=$(cd "$large" && prlimit --as=$((64 << 20)) "$program/orvanta-cli" p1 0 hfyb 0 2>&1) ||
  limited="the swap and restore failed"
if [ "$limited" = ok ] && [ "$notices" != $'更新成功\n更新成功' ]; then
  limited="the notices were: $notices"
elif [ "$limited" = ok ] && ! cmp -s "$work/large-table" "$large/mgstringtable.ini"; then
  limited="the string table did not come back byte for byte"
fi
echo "restore of a $(($(stat -c %s "$work/large-table") >> 20)) MiB string table in 64 MiB:" \
  "$limited"
[ "$torn" -eq 0 ] && [ "$leftovers" -eq 0 ] && [ "$mixed_after_next" -eq 0 ] &&
  [ "$limited" = ok ]
