#!/usr/bin/env bash
# Cross-builds orvanta.exe and orvanta-cli.exe for 32-bit Windows (7 SP1 and later) into
# build-win32/ (Release, as the zip ships them), with every warning an error and conversions that
# may lose a value checked, then checks the programs (scripts/check_windows_programs.sh): PE32,
# Windows' own DLLs only, only functions Windows 7 SP1 has; and the text files of its zip.
# scripts/wine_x86_tests.sh then builds the tests in the same folder and runs them, under a 32-bit
# Wine emulated by qemu-i386.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-win32}
. scripts/cmake_options.sh

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DORVANTA_BUILD_TESTS=OFF -DORVANTA_STRICT_WARNINGS=ON \
  "${cmake_options[@]}"
cmake --build "$build" -j"$(nproc)" --target orvanta orvanta-cli
bash scripts/check_windows_programs.sh "$build" i686
# Its zip, as scripts/package.sh makes it: the text files in it as Notepad reads them.
sh tests/zip_test.sh "$build"
