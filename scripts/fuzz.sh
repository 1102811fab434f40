#!/usr/bin/env bash
# Fuzzes every reader of outside files (save decoder, scene and template loader, text loader,
# preferences reader, baked navigation mesh reader, input recordings, merged meshes, WAV and Ogg
# clips, pictures, animation clips) with libFuzzer under AddressSanitizer and UBSan, SECONDS
# each (default 60).
#   scripts/fuzz.sh [SECONDS] [TARGET...]     targets: saved-data scene-file texts preferences navmesh
#                                             recording mesh-file audio-clip image animation-clip
# Environment: FUZZ_JOBS=N runs N targets at a time (default 1).
# The seeds in fuzz/corpus/ start each run; what the fuzzer learns stays in build/fuzz/corpus/.
# Prints per target how long it ran, why it stopped (its time was up, or the first crash, endless
# input or leak, which libFuzzer stops at), its executions and crashes, and fails when any target
# crashed. Keep a crasher as a regression case by copying it into fuzz/regressions/<target>/: the
# test suite replays it. FUZZ_BUILD_JOBS=N builds with N compilers (default 4).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(saved-data scene-file texts preferences navmesh recording mesh-file audio-clip image animation-clip)
jobs="${FUZZ_JOBS:-1}"

cd "$here"
command -v clang++-14 >/dev/null || { echo "fuzz: needs clang 14 with libFuzzer (apt-get install clang-14)"; exit 2; }
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel "${FUZZ_BUILD_JOBS:-4}"

out="$here/build/fuzz/runs"
mkdir -p "$out"

run_one() {
    local target="$1"
    local program="$here/build/fuzz/fuzz/fuzz_${target//-/_}"
    local corpus="$here/build/fuzz/corpus/$target"
    local crashes="$here/build/fuzz/crashes/$target"
    mkdir -p "$corpus" "$crashes"
    touch "$out/$target.start"
    cp -n "$here/fuzz/corpus/$target/"* "$corpus/" 2>/dev/null || true
    local extra=()
    case "$target" in scene-file|texts|preferences|animation-clip) extra+=("-dict=$here/fuzz/json.dict") ;; esac
    # A slow input is a hang of the game: anything over 10 s counts as a crash.
    local started=$SECONDS
    ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" \
    LSAN_OPTIONS="suppressions=$here/tests/lsan.supp" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        "$program" "$corpus" "$here/fuzz/corpus/$target" -max_total_time="$seconds" -timeout=10 \
            -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$crashes/" "${extra[@]}" \
            > "$out/$target.log" 2>&1 || true
    local executions
    executions="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$target.log" | grep -o '[0-9]*$' || echo 0)"
    local ran=$((SECONDS - started))
    local found
    found="$(find "$crashes" -type f -newer "$out/$target.start" | wc -l)"
    local log="$out/$target.log" why
    if grep -q 'ERROR: libFuzzer: timeout' "$log"; then why="an input ran over 10 s"
    elif grep -q 'ERROR: libFuzzer: out-of-memory' "$log"; then why="an input took over 2 GB"
    elif grep -q 'ERROR: LeakSanitizer' "$log"; then why="an input leaked memory"
    elif grep -qE 'ERROR: (AddressSanitizer|libFuzzer: deadly signal)|runtime error:' "$log"; then why="an input crashed it"
    elif grep -qE '^Done [0-9]+ runs in' "$log"; then why="its time was up"
    else why="it ended without saying why"
    fi
    local artifact
    artifact="$(grep -o 'Test unit written to [^ ]*' "$log" | tail -1 | sed 's/Test unit written to //' || true)"
    echo "$target: ran ${ran} s of ${seconds} and stopped because ${why}${artifact:+ ($artifact)};" \
         "${executions:-0} executions, $found crash(es) kept in $crashes (log $log)"
}

pids=()
for target in "${targets[@]}"; do
    run_one "$target" &
    pids+=($!)
    if [ ${#pids[@]} -ge "$jobs" ]; then
        wait "${pids[0]}"
        pids=("${pids[@]:1}")
    fi
done
for pid in "${pids[@]}"; do wait "$pid"; done

new=0
for target in "${targets[@]}"; do
    new=$((new + $(find "$here/build/fuzz/crashes/$target" -type f -newer "$out/$target.start" | wc -l)))
done
if [ "$new" -gt 0 ]; then
    echo "fuzz: crashes found; reproduce with build/fuzz/fuzz/fuzz_<target> <file>, fix, and keep the file in fuzz/regressions/<target>/"
    exit 1
fi
