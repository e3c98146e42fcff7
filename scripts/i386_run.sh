#!/usr/bin/env bash
# Runs 32-bit Windows programs here: under the 32-bit Wine of the i386 root that
# scripts/i386_root.sh makes (and makes first when it is not there), every i386 program run by
# qemu-i386 in a namespace of its own (scripts/i386_namespace.sh). Nothing on the host changes,
# and the system's own (64-bit) wine stays as it is.
#
#   i386_run.sh PROGRAM.exe [ARGUMENTS...]
#       runs the program in a fresh 32-bit prefix of its own, gone afterwards, and ends with its
#       status
#   i386_run.sh -- COMMAND [ARGUMENTS...]
#       runs a host command (a test suite) where `wine`, `wineboot` and `wineserver` are the
#       root's: the command makes its prefix and keeps one Wine server for all its programs
#       (scripts/wine_prefix.sh), and every process it leaves is ended with it
#
# The checkout and the folder this is called from are seen at their own paths inside the root
# too, and so are the folders in ORVANTA_I386_FOLDERS (separated by ":"); /tmp is private to the
# run and shared by both sides. A program started with wine costs about a second under
# emulation once the server is up, several without it.
set -euo pipefail
caller=$(pwd)
cd "$(dirname "$0")/.."
checkout=$(pwd)

[ $# -gt 0 ] || {
  sed -n '7,13p' "$0" >&2
  exit 2
}

. scripts/i386_namespace.sh
i386_require_private_binfmt
bash scripts/i386_root.sh >/dev/null

folders=("$checkout")
[ "$caller" = "$checkout" ] || folders+=("$caller")
if [ -n "${ORVANTA_I386_FOLDERS:-}" ]; then
  IFS=: read -r -a extra <<<"$ORVANTA_I386_FOLDERS"
  folders+=("${extra[@]}")
fi

if [ "$1" = -- ]; then
  shift
  cd "$caller"
  i386_in_namespace "$i386_root" "${folders[@]}" -- "$@"
else
  # One program in a prefix of its own, booted without a display.
  cd "$caller"
  i386_in_namespace "$i386_root" "${folders[@]}" -- bash -c '
    set -euo pipefail
    . "$0/scripts/virtual_display.sh"
    . "$0/scripts/wine_prefix.sh"
    make_wine_home
    export WINEARCH=win32
    boot_wine_prefix
    wine "$@"' "$checkout" "$@"
fi
