#!/usr/bin/env bash
# Runs the game of an unpacked package headless and checks that it took its data from the
# package, then the same game moved elsewhere without its data: it must not find any.
# Usage: installed-game.sh PACKAGE_DIR (as make-package.sh left it)
set -euo pipefail
work="$1"
root="$work/root"
out=$(XDG_STATE_HOME="$work/state" "$root/usr/games/nightward" --headless --frames 30 --data-dir "$work/data" 2>&1)
echo "$out"
echo "$out" | grep -q "nightward: 30 frames" || { echo "the installed game did not run its frames"; exit 1; }
grep -h "Assets from $root/usr/share/games/nightward/assets" "$work"/state/nightward/logs/*.log ||
    { echo "the installed game did not take its data from the package"; cat "$work"/state/nightward/logs/*.log; exit 1; }

# A copy of the program alone must not quietly play from the folders of the machine it was
# built on: without data beside it, it finds none and says so.
moved="$work/moved/bin"
rm -rf "$work/moved"
mkdir -p "$moved"
cp "$root/usr/games/nightward" "$moved/"
status=0
out=$(XDG_STATE_HOME="$work/moved/state" "$moved/nightward" --headless --frames 30 --data-dir "$work/moved/data" 2>&1) || status=$?
echo "$out"
[ "$status" -ne 0 ] || { echo "the program without its data ran as if it had some"; exit 1; }
if grep -h "Assets from" "$work"/moved/state/nightward/logs/*.log 2>/dev/null | grep -v "Assets from $" ; then
    echo "the program without its data found assets somewhere"; exit 1
fi
echo "installed game ran from $root"
