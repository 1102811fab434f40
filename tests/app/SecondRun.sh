#!/usr/bin/env bash
# Two runs of the game on one data folder: the second says in one line that the game already
# runs with that folder and ends at once; when the first has ended, a run starts again.
#   SecondRun.sh <nightward> <work folder>
set -u
game=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
fail() { echo "SecondRun: $*"; kill "$first" 2>/dev/null; exit 1; }

"$game" --headless --frames 1000000 --data-dir "$work/data" >"$work/first.txt" 2>&1 &
first=$!
for _ in $(seq 100); do
    [ -e "$work/data/.nightward.lock" ] && break
    sleep 0.1
done
kill -0 "$first" 2>/dev/null || fail "the first run ended before the second started: $(cat "$work/first.txt")"

"$game" --headless --frames 5 --data-dir "$work/data" >"$work/second-out.txt" 2>"$work/second-err.txt"
status=$?
[ "$status" -eq 4 ] || fail "the second run ended with $status, not 4"
[ ! -s "$work/second-out.txt" ] || fail "the second run printed: $(cat "$work/second-out.txt")"
[ "$(wc -l <"$work/second-err.txt")" -eq 1 ] || fail "not one line: $(cat "$work/second-err.txt")"
grep -q "already runs with the data folder $work/data" "$work/second-err.txt" || fail "it says: $(cat "$work/second-err.txt")"
kill -0 "$first" 2>/dev/null || fail "the first run did not go on"

kill "$first"
wait "$first" 2>/dev/null
"$game" --headless --frames 5 --data-dir "$work/data" >"$work/third.txt" 2>&1 || fail "no run after the first ended: $(cat "$work/third.txt")"
echo "SecondRun: refused while the first ran, started after it"
