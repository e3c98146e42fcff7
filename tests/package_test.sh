#!/bin/sh
# The Debian package of this build: what it installs and what it declares it needs.
# Usage: package_test.sh BUILD_FOLDER
set -eu
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

(cd "$build" && cpack -G DEB -B "$out" >/dev/null 2>&1)
deb=$(ls "$out"/orvanta_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $1, $6, $7, $8}' | sed 's/ *$//')
info=$(dpkg-deb -f "$deb" Package Architecture Depends Recommends)
failed=0
expect() {
  if ! printf '%s\n' "$1" | grep -q -- "$2"; then
    echo "missing from the package $3: $2"
    failed=1
  fi
}
# The programs live together in their own folder, where their data root goes; bin has links.
expect "$contents" '^-rwxr-xr-x ./usr/lib/orvanta/orvanta$' contents
expect "$contents" '^-rwxr-xr-x ./usr/lib/orvanta/orvanta-cli$' contents
expect "$contents" '^lrwxrwxrwx ./usr/bin/orvanta -> ../lib/orvanta/orvanta$' contents
expect "$contents" '^lrwxrwxrwx ./usr/bin/orvanta-cli -> ../lib/orvanta/orvanta-cli$' contents
expect "$contents" './usr/share/applications/orvanta.desktop$' contents
expect "$contents" './usr/share/icons/hicolor/scalable/apps/orvanta.svg$' contents
expect "$info" '^Package: orvanta$' control
expect "$info" '^Architecture: amd64$' control
for dependency in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  expect "$info" "^Depends: .*$dependency (>= " control
done
expect "$info" '^Recommends: xdg-utils, wine, fonts-wqy-zenhei | fonts-noto-cjk$' control
# Nothing of the tests or the demo generator is shipped.
if printf '%s\n' "$contents" | grep -q -e test -e make-demo; then
  echo "the package ships test or demo programs:"
  printf '%s\n' "$contents"
  failed=1
fi
# Whether apt would install it here, with its dependencies, without installing anything.
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
  apt-get install -s -qq "$deb" >/dev/null || { echo "apt-get cannot install $deb"; failed=1; }
fi
[ "$failed" -eq 0 ] && echo "package ok: $(basename "$deb")"
exit "$failed"
