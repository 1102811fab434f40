#!/usr/bin/env bash
# Soaks the game: one process plays headless for MINUTES under the monkey (random but seeded
# keys, clicks, drags and pauses; scene changes wherever its clicks lead, and its Quit goes back
# to the menu), while its memory is sampled every SOAK_SAMPLE_SECONDS. Fails on any sanitizer
# report, crash, early end, or hang (no frame for SOAK_HANG_SECONDS); prints the memory at the
# start, its least and most, and at the end. At the deadline the process is asked to stop
# (SIGTERM) and must end cleanly, with the sanitizers' leak check.
#   scripts/soak.sh MINUTES [SEED]
# Environment: SOAK_PRESET=asan (default; sanitizers on) or default (the memory a player's build
# takes), SOAK_PLATFORM=desktop or mobile (default desktop). The sanitizer build plays with the
# default build's sounds and pictures (made first when missing). The memory samples stay in
# build/soak/memory-SEED.txt.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
minutes="${1:?usage: scripts/soak.sh MINUTES [SEED]}"
seed="${2:-1}"
preset="${SOAK_PRESET:-asan}"
platform="${SOAK_PLATFORM:-desktop}"
sample_seconds="${SOAK_SAMPLE_SECONDS:-10}"
hang_seconds="${SOAK_HANG_SECONDS:-120}"

cd "$here"
# The game finds its data beside itself (build/PRESET/share/games/nightward); the sanitizer build
# takes the sounds and pictures the default build made.
[ "$preset" = default ] || NIGHTWARD_JOBS="${SOAK_BUILD_JOBS:-4}" scripts/default-assets.sh >/dev/null
scripts/setup.sh "$preset"
cmake --build --preset "$preset" --target nightward --parallel "${SOAK_BUILD_JOBS:-4}"
program="$here/build/$preset/app/nightward"

work="$(mktemp -d "${TMPDIR:-/tmp}/nightward-soak-XXXXXX")"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

mkdir -p "$here/build/soak"
memory="$here/build/soak/memory-$seed.txt"
log="$work/run.log"
frames_file="$work/frames.txt"
echo "# seconds frames rss_kb" > "$memory"
# No frame limit: the run lasts until it is stopped at the deadline.
"$program" --headless --monkey --seed "$seed" --platform "$platform" --frame-times "$frames_file" \
    --data-dir "$work/data" > "$log" 2>&1 &
pid=$!
started=$(date +%s)
deadline=$((started + minutes * 60))
last_frames=0
last_progress=$started
problem=""
while [ "$(date +%s)" -lt "$deadline" ]; do
    sleep "$sample_seconds"
    now=$(date +%s)
    if ! kill -0 "$pid" 2>/dev/null; then
        status=0
        wait "$pid" || status=$?
        pid=""
        problem="an early end (exit status $status)"
        break
    fi
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    frames=$(($(wc -l < "$frames_file") - 1))
    echo "$((now - started)) $frames $rss" >> "$memory"
    if [ "$frames" -gt "$last_frames" ]; then
        last_frames=$frames
        last_progress=$now
    elif [ $((now - last_progress)) -ge "$hang_seconds" ]; then
        problem="a hang (no frame for $hang_seconds s)"
        break
    fi
    if grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Undefined)" "$log"; then
        problem="a sanitizer report"
        break
    fi
done
if [ -n "$pid" ]; then
    # Asked to stop, the run ends after its frame like a closed window: its end lines, then the
    # leak check.
    kill -TERM "$pid" 2>/dev/null || true
    status=0
    if timeout 120 tail --pid="$pid" -f /dev/null; then
        wait "$pid" || status=$?
        if [ -z "$problem" ] && [ "$status" -ne 0 ]; then problem="an unclean end when asked to stop (exit status $status)"; fi
        if [ -z "$problem" ] && grep -qE "ERROR: LeakSanitizer|SUMMARY: (Address|Undefined|Leak)" "$log"; then
            problem="a sanitizer report at the end"
        fi
    else
        kill -KILL "$pid" 2>/dev/null || true
        [ -n "$problem" ] || problem="a hang when asked to stop"
    fi
    pid=""
fi
if [ -n "$problem" ]; then
    cp "$log" "$here/build/soak/failed-seed-$seed.log"
    echo "soak: FAILED with $problem: seed $seed, $platform, $preset build; log kept in build/soak/failed-seed-$seed.log"
    grep -E "ERROR:|runtime error:|SUMMARY:|#[0-9]+ " "$log" | head -30 || true
    exit 1
fi
elapsed=$(( $(date +%s) - started ))
awk -v elapsed="$elapsed" -v seed="$seed" -v platform="$platform" -v preset="$preset" '
    !/^#/ && $3 > 0 { n++; if (n == 1) first = $3; if (min == "" || $3 < min) min = $3; if ($3 > max) max = $3; last = $3; frames = $2 }
    END { printf "soak: one process, %d frames in %d min %d s (seed %s, %s, %s build): no sanitizer report, crash or hang; memory %.1f MB at the first sample, %.1f to %.1f MB, %.1f MB at the end\n",
                 frames, elapsed / 60, elapsed % 60, seed, platform, preset, first / 1024, min / 1024, max / 1024, last / 1024 }' "$memory"
