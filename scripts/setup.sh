#!/usr/bin/env bash
# Installs what building, running and testing Orvanta need on Debian (as root, or through sudo).
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format ccache
  libgtest-dev
  # The content digest (XXH3), header-only; the Windows builds take the same header.
  libxxhash-dev
  qt6-base-dev libgl-dev libfontconfig-dev
  xvfb xdotool x11-utils imagemagick fonts-wqy-zenhei
  # The benchmarks' wall time and peak memory of one command (bench/hostile_inputs.sh).
  time
  # The fuzz targets (libFuzzer) and the PID namespaces of the crash and sanitizer runs.
  clang-14 libclang-rt-14-dev util-linux
  # The Windows build: the cross compiler, GoogleTest's sources for it, Wine to run the tests
  # (wine gives the wine, wineboot and wineserver commands; wine64 is the 64-bit Wine itself).
  g++-mingw-w64-x86-64 googletest wine wine64
  # The 32-bit Windows build, and what makes the i386 root its tests run in (debootstrap's
  # first stage fetches with wget; scripts/i386_root.sh).
  g++-mingw-w64-i686-posix wget debian-archive-keyring
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq "${missing[@]}"
