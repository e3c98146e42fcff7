#!/bin/sh
# Runs a Windows test program under Wine for CTest. When it fails, says how it ended: a program
# that Wine could not start at all leaves no output of its own, and its log would be empty.
# Usage: wine_emulator.sh WINE PROGRAM [ARGUMENTS...]
wine=$1
shift
"$wine" "$@"
status=$?
[ "$status" -eq 0 ] || echo "$(basename "$1") under $wine ended with status $status" >&2
exit "$status"
