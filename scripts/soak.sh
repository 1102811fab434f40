#!/usr/bin/env bash
# Soaks the game: the AddressSanitizer and UBSan build plays headless for MINUTES under the
# monkey (random but seeded keys, clicks, drags and pauses; scene changes wherever its clicks
# lead), run after run with the next seed, desktop and phone mode in turn. Fails on any
# sanitizer report, crash or hang (a run that does not end in time).
#   scripts/soak.sh MINUTES [FIRST_SEED]
# Builds only the game program of the "asan" preset; uses the sounds and pictures of the
# default build when it has made them.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
minutes="${1:?usage: scripts/soak.sh MINUTES [FIRST_SEED]}"
seed="${2:-1}"
frames_per_run="${SOAK_FRAMES_PER_RUN:-20000}"
hang_seconds="${SOAK_HANG_SECONDS:-180}"   # a run of frames_per_run takes well under a minute

cd "$here"
cmake --preset asan >/dev/null
cmake --build --preset asan --target nightward --parallel "$(nproc)"
program="$here/build/asan/app/nightward"

work="$(mktemp -d "${TMPDIR:-/tmp}/nightward-soak-XXXXXX")"
trap 'rm -rf "$work"' EXIT
assets=()
[ -d "$here/build/default/generated-assets" ] && assets=(--assets "$here/build/default/generated-assets")
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

deadline=$(( $(date +%s) + minutes * 60 ))
started=$(date +%s)
runs=0
total_frames=0
platforms=(desktop mobile)
while [ "$(date +%s)" -lt "$deadline" ]; do
    platform="${platforms[$((runs % 2))]}"
    log="$work/run-$seed.log"
    status=0
    timeout --signal=ABRT --kill-after=10 "$hang_seconds" \
        "$program" --headless --monkey --seed "$seed" --platform "$platform" --frames "$frames_per_run" \
        --data-dir "$work/data" "${assets[@]}" > "$log" 2>&1 || status=$?
    runs=$((runs + 1))
    problem=""
    if grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Undefined|Leak)" "$log"; then
        problem="a sanitizer report"
    elif [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        problem="a hang (the run had not ended after $hang_seconds s)"
    elif [ "$status" -ne 0 ]; then
        problem="a crash (exit status $status)"
    fi
    if [ -n "$problem" ]; then
        mkdir -p "$here/build/soak"
        cp "$log" "$here/build/soak/failed-seed-$seed.log"
        echo "soak: FAILED with $problem: seed $seed, $platform; log kept in build/soak/failed-seed-$seed.log"
        echo "soak: again with: $program --headless --monkey --seed $seed --platform $platform --frames $frames_per_run"
        grep -E "ERROR:|runtime error:|SUMMARY:|#[0-9]+ " "$log" | head -30 || true
        exit 1
    fi
    frames="$(grep -o "^nightward: [0-9]* frames" "$log" | grep -o "[0-9]*" || echo 0)"
    total_frames=$((total_frames + frames))
    seed=$((seed + 1))
done
elapsed=$(( $(date +%s) - started ))
echo "soak: $runs runs, $total_frames frames in $((elapsed / 60)) min $((elapsed % 60)) s (seeds ${2:-1} to $((seed - 1)), desktop and phone mode in turn): no sanitizer report, crash or hang"
