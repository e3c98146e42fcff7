#!/usr/bin/env bash
# The namespace that runs i386 programs here, used by scripts/i386_root.sh (which makes the
# root) and scripts/i386_run.sh (which runs the 32-bit Windows programs in it).
#
# Sourced, it gives:
#   i386_cache, i386_root, i386_qemu   where the root and the unpacked qemu-i386 are kept
#   i386_root_complete RECIPE          whether the root is there and made by that recipe
#   i386_require_private_binfmt        refuses, with the reason, where the kernel gives a user
#                                      namespace no binfmt_misc of its own
#   i386_in_namespace ROOT [FOLDER...] -- COMMAND...
#                                      runs COMMAND (a host command) in a new user, mount and PID
#                                      namespace where i386 ELF files start under qemu-i386 and
#                                      ROOT is ready to chroot into; see below
#
# In the namespace (the uids and gids map to themselves, so files keep their owners):
# - a binfmt_misc of the namespace's own has qemu-i386 for i386 ELF files, opened once ("F"), so
#   it starts programs inside the root too; the host's binfmt_misc is never touched;
# - ROOT has /proc (the namespace's own), /dev and /sys, and /tmp is one private tmpfs that the
#   host side and ROOT share at the same path, with the host's X11 socket folder in it, so a
#   display started on either side is reached from both;
# - each FOLDER is bound into ROOT at its own path, so paths mean the same on both sides;
# - PATH starts with commands wine, wineboot and wineserver that run the root's 32-bit ones in
#   ROOT, in the folder of the caller and with its environment.
# Everything goes when COMMAND ends: the PID namespace's processes (a Wine server among them) are
# ended by the kernel and its mounts go with it.

i386_script=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")
i386_cache=${ORVANTA_I386_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvanta-i386}
i386_root=$i386_cache/root
i386_qemu=$i386_cache/tools/usr/bin/qemu-i386

# The i386 ELF files, executables and shared objects (the loader), as qemu registers them.
i386_magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
i386_mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

i386_root_complete() {
  [ -x "$i386_qemu" ] && [ -x "$i386_root/usr/lib/wine/wine" ] &&
    [ "$(cat "$i386_root/.orvanta-i386-recipe" 2>/dev/null)" = "$1" ]
}

# i386_unshare OPTIONS... -- COMMAND...: unshare --user OPTIONS... COMMAND..., with every id up
# to 65535 mapped to itself when run as root (the root's files have owners other than root), else
# the caller's id to itself. unshare writes only one-id maps without the newuidmap helper, so
# root's map is written from here while the namespace's first command waits on a pipe for it.
i386_unshare() {
  local options=()
  while [ "$1" != -- ]; do
    options+=("$1")
    shift
  done
  shift
  if [ "$(id -u)" != 0 ]; then
    unshare --user --map-current-user "${options[@]}" "$@"
    return
  fi
  local sync mapped status=0 unshare_pid own
  sync=$(mktemp -d)
  mkfifo "$sync/mapped"
  # Open for reading and writing here too, so that telling never waits, whatever became of unshare.
  exec {mapped}<>"$sync/mapped"
  unshare --user "${options[@]}" sh -c 'read -r _ <&3; exec 3<&-; exec "$@"' sh "$@" \
    3<&"$mapped" &
  unshare_pid=$!
  # unshare enters the new namespace before it forks the command; its maps can be written then.
  own=$(readlink /proc/self/ns/user)
  until [ "$(readlink "/proc/$unshare_pid/ns/user" 2>/dev/null)" != "$own" ]; do
    kill -0 "$unshare_pid" 2>/dev/null || break
    sleep 0.05
  done
  { echo "0 0 65536" >"/proc/$unshare_pid/uid_map"; } 2>/dev/null || true
  { echo "0 0 65536" >"/proc/$unshare_pid/gid_map"; } 2>/dev/null || true
  echo >&"$mapped"
  wait "$unshare_pid" || status=$?
  exec {mapped}>&-
  rm -rf "$sync"
  return "$status"
}

i386_require_private_binfmt() {
  if ! i386_unshare --mount --pid --fork --mount-proc -- \
    sh -c 'mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc' 2>/dev/null; then
    echo "FAIL: the 32-bit programs cannot run here: this kernel ($(uname -r)) gives a user" \
      "namespace no binfmt_misc of its own (Linux 6.7 and later do, where user namespaces are" \
      "allowed), and qemu-i386 is never registered on the host itself" >&2
    exit 1
  fi
}

i386_in_namespace() {
  i386_unshare --mount --pid --fork --mount-proc --kill-child -- \
    bash "$i386_script" "$@"
}

# What runs inside the namespace: bash i386_namespace.sh ROOT [FOLDER...] -- COMMAND...
i386_enter() {
  set -euo pipefail
  local root=$1 folder
  shift
  local folders=()
  while [ "$1" != -- ]; do
    folders+=("$1")
    shift
  done
  shift

  mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
  printf ':orvanta-i386:M::%s:%s:%s:FP' "$i386_magic" "$i386_mask" "$i386_qemu" \
    >/proc/sys/fs/binfmt_misc/register

  for folder in proc dev sys; do mount --rbind "/$folder" "$root/$folder"; done
  mount -t tmpfs -o mode=1777 orvanta-i386-tmp "$root/tmp"
  if [ -d /tmp/.X11-unix ]; then
    mkdir -p "$root/tmp/.X11-unix"
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
  fi
  # Before the host's /tmp is covered, so that a folder below it is bound too.
  for folder in "${folders[@]}"; do
    mkdir -p "$root$folder"
    mount --rbind "$folder" "$root$folder"
  done
  mount --rbind "$root/tmp" /tmp

  local bin=/tmp/.orvanta-i386-bin name
  mkdir -p "$bin"
  for name in wine wineboot wineserver; do
    cat >"$bin/$name" <<EOF
#!/bin/sh
# $name of the i386 root, run there in the caller's folder (bound at the same path).
PATH=/usr/local/bin:/usr/bin:/bin exec /usr/sbin/chroot '$root' /bin/sh -c \\
  'cd "\$1" 2>/dev/null || cd /; shift; exec "\$@"' sh "\$PWD" $name "\$@"
EOF
    chmod +x "$bin/$name"
  done
  export PATH="$bin:$PATH"
  exec "$@"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  i386_enter "$@"
fi
