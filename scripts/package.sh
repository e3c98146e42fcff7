#!/usr/bin/env bash
# Builds the release packages into dist/: the Debian package of the Linux build and the zip of
# the Windows build (cross-built with mingw-w64).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
mkdir -p dist

cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DORVANTA_BUILD_TESTS=OFF
cmake --build build-release -j"$(nproc)"
(cd build-release && cpack -G DEB -B "$PWD/../dist")

cmake -S . -B build-win64-release -DCMAKE_BUILD_TYPE=Release -DORVANTA_BUILD_TESTS=OFF \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
cmake --build build-win64-release -j"$(nproc)"
(cd build-win64-release && cpack -G ZIP -B "$PWD/../dist")

rm -rf dist/_CPack_Packages

# The zip holds the two programs and the usage note at its root, and nothing else.
zip=$(ls dist/orvanta-*-windows-x64.zip)
listing=$(cmake -E tar tf "$zip" | sort)
expected=$(printf '%s\n' README-zh.txt orvanta-cli.exe orvanta.exe)
if [ "$listing" != "$expected" ]; then
  echo "$zip holds:" >&2
  echo "$listing" >&2
  echo "instead of:" >&2
  echo "$expected" >&2
  exit 1
fi
ls -l dist
