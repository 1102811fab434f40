#!/usr/bin/env bash
# Installs the Debian packages that are missing, then configures the build tree for the preset
# given (default: "default"). The "play" preset builds the game alone and needs only
# scripts/debian-packages.txt; every other preset builds the tests and the benchmarks too and
# adds scripts/debian-packages-tests.txt. Safe to run again.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-default}"

lists=("$here/scripts/debian-packages.txt")
[ "$preset" = play ] || lists+=("$here/scripts/debian-packages-tests.txt")
mapfile -t wanted < <(cat "${lists[@]}" | grep -v '^\s*#' | sed '/^\s*$/d')
missing=()
for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ "${#missing[@]}" -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cd "$here"
cmake --preset "$preset" >/dev/null
