#!/usr/bin/env bash
# Builds and starts the game: in a window where a display exists, headless otherwise. Installs
# and builds only what playing needs (the "play" preset: no tests, no benchmarks).
# Extra arguments go to the game (see: build/play/app/nightward --help).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh" play
cd "$here"
cmake --build --preset play --parallel "$(nproc)" --target nightward nightward_assets
game="$here/build/play/app/nightward"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$game" "$@"
fi
echo "play: no display found, running headless (set DISPLAY to play in a window)"
exec "$game" --headless --seconds 10 "$@"
