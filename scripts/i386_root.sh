#!/usr/bin/env bash
# Makes the i386 Debian root that runs the 32-bit Windows programs here, and keeps it in a cache
# folder outside the checkout: ${ORVANTA_I386_CACHE:-${XDG_CACHE_HOME:-~/.cache}/orvanta-i386}.
# A root that is complete (its stamp names this script's recipe) is reused as it is; any other
# is removed and made again. Prints the root's folder on its last line.
#
# This machine's kernel starts no 32-bit code at all, so every i386 program in the root runs
# under qemu-i386 (user-mode emulation: a 64-bit program that translates 32-bit code and system
# calls), registered for i386 ELF files in a binfmt_misc of a user namespace of our own
# (scripts/i386_namespace.sh). qemu-user 10.0 is taken from the next Debian release, unpacked, not
# installed: the 7.2 of this one hangs in wineboot. The root gets Debian's 32-bit Wine and the
# Chinese face that the window's fonts are replaced with.
#
# Nothing on the host changes: apt runs with a private configuration of its own in the cache
# folder (no list, no architecture, no package added to the system's), debootstrap is unpacked
# there too, and the namespace leaves no binfmt entry and no mount behind.
#
# Measured on 2 cores shared with other builds: 16 minutes from nothing (debootstrap's first
# stage 3, its second stage under emulation 8, Wine 6), a moment when the root is there.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/i386_namespace.sh

# Bumped whenever what goes into the root changes, so that an older root is made again.
recipe="bookworm i386 minbase; qemu-user trixie; wine wine32 fonts-wqy-zenhei; 1"
mirror=http://deb.debian.org/debian
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

# One set-up at a time: a second waits for the first and then finds its root complete.
mkdir -p "$(dirname "$i386_cache")"
exec {lock}>"$i386_cache.lock"
flock "$lock"
if i386_root_complete "$recipe"; then
  echo "$i386_root"
  exit 0
fi
i386_require_private_binfmt

start=$SECONDS
echo "Making the i386 root in $i386_cache (about a quarter of an hour)" >&2
rm -rf "$i386_cache"
mkdir -p "$i386_cache"

# A private apt: its own sources, lists, cache and an empty status, for the amd64 packages that
# are unpacked rather than installed (debootstrap, the static qemu-user).
apt_dir=$i386_cache/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/parts" \
  "$apt_dir/preferences.d"
cat >"$apt_dir/sources.list" <<EOF
deb [signed-by=$keyring] $mirror bookworm main
deb [signed-by=$keyring] $mirror trixie main
EOF
: >"$apt_dir/status"
apt_options=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::Etc::Preferences=$apt_dir/preferences" -o "Dir::Etc::PreferencesParts=$apt_dir/preferences.d"
  -o "Dir::State=$apt_dir" -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::State::status=$apt_dir/status"
  -o "Dir::Cache=$apt_dir" -o "Dir::Cache::Archives=$apt_dir/archives"
  -o APT::Architecture=amd64 -o APT::Architectures=amd64 -o Debug::NoLocking=1
)
apt-get "${apt_options[@]}" -q update >&2
(cd "$apt_dir/archives" &&
  apt-get "${apt_options[@]}" -q download debootstrap/bookworm qemu-user/trixie >&2)
mkdir -p "$i386_cache/tools"
for package in "$apt_dir"/archives/*.deb; do dpkg -x "$package" "$i386_cache/tools"; done
[ -x "$i386_qemu" ] || {
  echo "FAIL: the unpacked qemu-user has no $i386_qemu" >&2
  exit 1
}

# The first stage unpacks the i386 packages; the second configures them, every program in it
# under qemu-i386.
DEBOOTSTRAP_DIR=$i386_cache/tools/usr/share/debootstrap \
  "$i386_cache/tools/usr/sbin/debootstrap" --foreign --variant=minbase --arch=i386 \
  --keyring="$keyring" bookworm "$i386_root" "$mirror" >&2
first=$SECONDS
# The device nodes are the first stage's (a user namespace may make none); "lxc" tells
# debootstrap not to try.
i386_in_namespace "$i386_root" -- env container=lxc \
  chroot "$i386_root" /debootstrap/debootstrap --second-stage >&2
second=$SECONDS

# Wine and the face, with the root's own apt, under qemu-i386 too.
i386_in_namespace "$i386_root" -- chroot "$i386_root" /bin/sh -c '
  set -e
  export DEBIAN_FRONTEND=noninteractive
  apt-get -q update
  apt-get -q install -y --no-install-recommends wine wine32 fonts-wqy-zenhei
  apt-get clean' >&2
echo "$recipe" >"$i386_root/.orvanta-i386-recipe"
echo "i386 root made in $((SECONDS - start)) s (first stage $((first - start)) s, second" \
  "stage $((second - first)) s, Wine $((SECONDS - second)) s)" >&2
echo "$i386_root"
