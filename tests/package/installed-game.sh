#!/usr/bin/env bash
# Makes the package with cpack, unpacks it, runs the installed game and checks what it did.
# Usage: installed-game.sh BUILD_DIR WORK_DIR
set -euo pipefail
build="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/package/nightward_*.deb)
dpkg-deb -x "$deb" "$work/root"
for file in usr/games/nightward usr/share/applications/nightward.desktop usr/share/icons/hicolor/256x256/apps/nightward.png \
            usr/share/games/nightward/assets/Localization/En/Texts.json; do
    [ -e "$work/root/$file" ] || { echo "the package lacks /$file"; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || { echo "the package does not depend on SDL2"; exit 1; }
out=$(XDG_STATE_HOME="$work/state" "$work/root/usr/games/nightward" --headless --frames 30 --data-dir "$work/data" 2>&1)
echo "$out"
echo "$out" | grep -q "nightward: 30 frames" || { echo "the installed game did not run its frames"; exit 1; }
grep -h "Assets from $work/root/usr/share/games/nightward/assets" "$work"/state/nightward/logs/*.log ||
    { echo "the installed game did not take its data from the package"; cat "$work"/state/nightward/logs/*.log; exit 1; }
echo "installed game ran from $work/root"
