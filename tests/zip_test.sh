#!/bin/sh
# The zip of this Windows build, as scripts/package.sh makes it: its text files as Notepad reads
# them (scripts/check_zip_texts.sh). Usage: zip_test.sh BUILD_FOLDER
set -eu
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G ZIP -B "$out" >/dev/null 2>&1)
sh "$(dirname "$0")/../scripts/check_zip_texts.sh" "$out"/orvanta-*-windows-*.zip
