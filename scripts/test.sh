#!/usr/bin/env bash
# Builds everything (in parallel) and runs the whole test suite. Installs missing packages first.
# Usage: scripts/test.sh [preset]      presets: default, asan
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-default}"
"$here/scripts/setup.sh" "$preset"
cd "$here"
jobs="$(nproc)"
cmake --build --preset "$preset" --parallel "$jobs"
ctest --preset "$preset" --parallel "$jobs"
