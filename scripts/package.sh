#!/usr/bin/env bash
# Builds the release packages into dist/: the Debian package of the Linux build and the zips of
# the Windows builds (cross-built with mingw-w64): orvanta-<version>-windows-x64.zip for 64-bit
# Windows and orvanta-<version>-windows-x86.zip for 32-bit Windows.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
mkdir -p dist

cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DORVANTA_BUILD_TESTS=OFF
cmake --build build-release -j"$(nproc)"
(cd build-release && cpack -G DEB -B "$PWD/../dist")

# The Windows zips: 64-bit, and 32-bit for 32-bit Windows 7 SP1 and later (built with warnings as
# errors); the programs of each checked as scripts/check_windows_programs.sh checks them.
cmake -S . -B build-win64-release -DCMAKE_BUILD_TYPE=Release -DORVANTA_BUILD_TESTS=OFF \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
cmake --build build-win64-release -j"$(nproc)"
bash scripts/check_windows_programs.sh build-win64-release x86_64
(cd build-win64-release && cpack -G ZIP -B "$PWD/../dist")
bash scripts/windows_x86_build.sh build-win32-release
(cd build-win32-release && cpack -G ZIP -B "$PWD/../dist")

rm -rf dist/_CPack_Packages

# Each zip holds the two programs and the usage note at its root, and nothing else.
expected=$(printf '%s\n' README-zh.txt orvanta-cli.exe orvanta.exe)
for kind in x64 x86; do
  zip=$(ls dist/orvanta-*-windows-$kind.zip)
  listing=$(cmake -E tar tf "$zip" | sort)
  if [ "$listing" != "$expected" ]; then
    echo "$zip holds:" >&2
    echo "$listing" >&2
    echo "instead of:" >&2
    echo "$expected" >&2
    exit 1
  fi
done
# Every text file in them as Notepad reads it: CR LF line ends and a UTF-8 byte order mark.
bash scripts/check_zip_texts.sh dist/orvanta-*-windows-x64.zip dist/orvanta-*-windows-x86.zip
ls -l dist
