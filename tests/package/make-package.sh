#!/usr/bin/env bash
# Makes the Debian package of a build tree with cpack into OUT_DIR and unpacks it into
# OUT_DIR/root, under a umask other than the usual one, which must not show in the package.
# Usage: make-package.sh BUILD_DIR OUT_DIR
set -euo pipefail
build="$1"
out="$2"
rm -rf "$out"
mkdir -p "$out"
umask 0077
cpack -G DEB -B "$out/package" --config "$build/CPackConfig.cmake" > "$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/package/nightward_*.deb)
cp "$deb" "$out/nightward.deb"
dpkg-deb -x "$out/nightward.deb" "$out/root"
