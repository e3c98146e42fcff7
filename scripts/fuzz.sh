#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 (every layer under AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/, makes a small seed corpus, and runs each target for
# a bounded time. Fails on any crash, hang, sanitizer report or violated property.
# FUZZ_SECONDS sets the time per target (default 45).
set -euo pipefail
cd "$(dirname "$0")/.."
build="$PWD/build-fuzz"
. scripts/cmake_options.sh
seconds="${FUZZ_SECONDS:-45}"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -g -O1"

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVANTA_BUILD_WINDOW=OFF -DORVANTA_BUILD_TESTS=OFF -DORVANTA_BUILD_FUZZERS=ON \
  -DCMAKE_CXX_FLAGS="$flags" "${cmake_options[@]}" >/dev/null
cmake --build "$build" -j2 --target rewrite_entry_fuzzer command_pair_fuzzer

corpus="$build/corpus"
rm -rf "$corpus"
mkdir -p "$corpus/rewrite" "$corpus/command"
# String tables: line ends of each kind, no final end, too short, GBK and bytes that are not GBK.
table=""
for i in $(seq 1 20); do table+="entry $i"$'\r\n'; done
printf '%s' "$table" >"$corpus/rewrite/crlf"
printf '%s' "${table//$'\r\n'/$'\n'}" >"$corpus/rewrite/lf"
printf '%s' "${table//$'\r\n'/$'\r'}" >"$corpus/rewrite/cr"
printf '%s' "${table%$'\r\n'}" >"$corpus/rewrite/no-final-end"
head -c 120 "$corpus/rewrite/crlf" >"$corpus/rewrite/short"
for i in $(seq 1 18); do printf '%d \xc1\xf7\xd0\xc7 \x81\xff,"\r\r\n' "$i"; done >"$corpus/rewrite/gbk"
: >"$corpus/rewrite/empty"
# Command pairs: command, NUL, argument.
for pair in 'p1 0' 'p2 3' 'p25 0' 'bzwj -' 'qdyx -' 'hfyb -' 'BZWJ -' ' 0' 'p1 ' \
  'p1 ..\..\x' '..\..\x 0' 'p1 0\..' 'C:\x 0' 'p1 00'; do
  printf '%s\0%s' "${pair%% *}" "${pair#* }" >"$corpus/command/$(printf '%s' "$pair" | md5sum | cut -c1-12)"
done

status=0
for target in rewrite_entry_fuzzer command_pair_fuzzer; do
  seeds="$corpus/rewrite"
  [ "$target" = command_pair_fuzzer ] && seeds="$corpus/command"
  echo "fuzzing $target for ${seconds}s"
  (cd "$build" && "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 "$seeds" 2>"$build/$target.log") || status=1
  tail -n 12 "$build/$target.log"
  [ "$status" -eq 0 ] || { echo "$target failed; see $build/$target.log" >&2; break; }
done
exit "$status"
