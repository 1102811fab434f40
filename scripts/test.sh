#!/usr/bin/env bash
# Builds and runs the test suites (in parallel). Installs missing packages first.
# Usage: scripts/test.sh            the native suite, then the browser version's suite in headless
#                                   Chromium (what CI runs)
#        scripts/test.sh default    the native suite alone
#        scripts/test.sh asan       the native suite under AddressSanitizer and UBSan
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-default}"
jobs="$(nproc)"
started=$SECONDS
step() { echo "test: $1 ($((SECONDS - started)) s)"; }

cd "$here"
# The sanitizer build plays and checks the sounds and pictures the default build made.
[ "$preset" = default ] || NIGHTWARD_JOBS="$jobs" scripts/default-assets.sh >/dev/null
scripts/setup.sh "$preset"
cmake --build --preset "$preset" --parallel "$jobs"
step "$preset build done"
ctest --preset "$preset" --parallel "$jobs"
step "$preset suite passed"
if [ $# -eq 0 ]; then
    scripts/web.sh --build-only
    step "browser version built"
    node tests/browser/browser-tests.mjs
    step "browser suite passed"
fi
