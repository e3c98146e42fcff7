#!/usr/bin/env bash
# What a game folder, a settings folder or a lineup made to be large costs a command: each row
# is one orvanta-cli run against a demo game whose input was blown up, with its wall time and its
# peak memory. Writes a Markdown table to standard output; never fails on time.
# Usage: bench/hostile_inputs.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2
mkdir -p "$work"
isolate=()
if [ "$(id -u)" -eq 0 ] && unshare --pid --fork --mount-proc true 2>/dev/null; then
  isolate=(unshare --pid --fork --mount-proc)
fi

# A fresh demo game with one swap made, so that the backup holds its lists.
fresh_game() {
  rm -rf "$work/program" "$work/game" "$work/settings"
  "$build/app/orvanta-make-demo" "$work/program" "$work/game" >/dev/null 2>&1
  cp "$build/app/orvanta-cli" "$work/program/"
  mkdir -p "$work/settings/orvanta"
  (cd "$work/game" && XDG_CONFIG_HOME="$work/settings" "${isolate[@]}" \
    "$work/program/orvanta-cli" p7 3 >/dev/null 2>&1)
}

# One row: what was blown up, the command, then its seconds and peak memory.
row() {
  local label=$1
  shift
  local seconds memory status
  status=0
  (cd "$work/game" && XDG_CONFIG_HOME="$work/settings" /usr/bin/time -f '%e %M' \
    -o "$work/time" "${isolate[@]}" "$work/program/orvanta-cli" "$@" >"$work/out" 2>&1) ||
    status=$?
  read -r seconds memory < <(tail -n 1 "$work/time")
  echo "| $label | \`orvanta-cli $*\` | $seconds s | $((memory / 1024)) MiB | exit $status: $(head -n 1 "$work/out") |"
}

echo "| Input | Command | Wall time | Peak memory | First line |"
echo "|---|---|---|---|---|"
fresh_game
awk 'BEGIN { for (i = 0; i < 100000; i++) printf "pmodel\\p%d.POS\t21\t0123456789abcdef\r\n", i }' \
  >"$work/game/QuillterraBackup/kept.lst"
row "kept.lst of 100,000 lines" --restore-all
fresh_game
# As long as a list may be: some 6,000 records, every one of a copy that is gone, each slot left
# out and named.
awk 'BEGIN { for (i = 0; i < 6000; i++) printf "pmodel\\p%d.POS\t21\t0123456789abcdef\r\n", 100 + i }' \
  >"$work/game/QuillterraBackup/kept.lst"
row "kept.lst of $(wc -l <"$work/game/QuillterraBackup/kept.lst") lines, $(($(stat -c %s "$work/game/QuillterraBackup/kept.lst") >> 10)) KiB" --restore-all
for command in --restore-all "p8 3"; do
  fresh_game
  head -c $((100 << 20)) /dev/zero | tr '\0' 'x' >"$work/game/QuillterraBackup/kept.lst"
  # shellcheck disable=SC2086 # the command's words
  row "kept.lst of 100 MB" $command
done
fresh_game
awk -v game="$work/game" 'BEGIN { for (i = 0; i < 30000; i++) printf "%s/../game%d\n", game, i }' \
  >"$work/settings/orvanta/games.txt"
row "games.txt of 30,000 lines" --slots
fresh_game
truncate -s 3G "$work/lineup.txt"
row "a sparse lineup file of 3 GB" --apply-lineup "$work/lineup.txt"
rm -f "$work/lineup.txt"
