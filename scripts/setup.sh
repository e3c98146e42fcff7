#!/usr/bin/env bash
# Installs what building, running and testing Orvanta need on Debian (as root, or through sudo).
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format
  libgtest-dev
  qt6-base-dev libgl-dev
  xvfb xdotool x11-utils imagemagick fonts-wqy-zenhei
  # The fuzz targets (libFuzzer) and the PID namespaces of the crash and sanitizer runs.
  clang-14 libclang-rt-14-dev util-linux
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
