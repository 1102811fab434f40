#!/usr/bin/env bash
# Installs the Debian packages that are missing, then configures the build tree for the preset
# given (default: "default"). The "play" preset builds the game alone and needs only
# scripts/debian-packages.txt; every other preset builds the tests and the benchmarks too and
# adds scripts/debian-packages-tests.txt, and the sanitizer build ("asan") its compiler from
# scripts/debian-packages-asan.txt. Safe to run again.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-default}"

lists=("$here/scripts/debian-packages.txt")
[ "$preset" = play ] || lists+=("$here/scripts/debian-packages-tests.txt")
[ "$preset" != asan ] || lists+=("$here/scripts/debian-packages-asan.txt")
"$here/scripts/install-packages.sh" "${lists[@]}"

cd "$here"
cmake --preset "$preset" >/dev/null
