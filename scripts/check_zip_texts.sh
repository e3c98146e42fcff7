#!/bin/sh
# Checks every text file (.txt) a Windows zip holds as Notepad reads it: a UTF-8 byte order mark
# first, and every line ended by CR LF, never by a lone LF or CR (Notepad before Windows 10 1809
# shows LF-only text as one block). Usage: check_zip_texts.sh ZIP...
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cr=$(printf '\r')
failed=0
for zip in "$@"; do
  zip=$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")
  rm -rf "$work/unpacked" && mkdir "$work/unpacked"
  (cd "$work/unpacked" && cmake -E tar xf "$zip")
  texts=$(cd "$work/unpacked" && find . -type f -iname '*.txt' | sort)
  if [ -z "$texts" ]; then
    echo "$zip holds no text file"
    failed=1
  fi
  for text in $texts; do
    file="$work/unpacked/$text"
    line_feeds=$(tr -cd '\n' <"$file" | wc -c)
    returns=$(tr -cd '\r' <"$file" | wc -c)
    ended=$(grep -c "$cr\$" "$file" || true)
    if [ "$(head -c 3 "$file" | od -An -tx1 | tr -d ' \n')" != efbbbf ]; then
      echo "$zip: $text has no UTF-8 byte order mark"
      failed=1
    fi
    if [ "$line_feeds" -eq 0 ] || [ "$returns" -ne "$line_feeds" ] || [ "$ended" -ne "$line_feeds" ]; then
      echo "$zip: $text: $line_feeds LF, $returns CR, $ended lines ended by CR LF"
      failed=1
    fi
  done
done
[ "$failed" -eq 0 ] && echo "zip texts ok: $*"
exit "$failed"
