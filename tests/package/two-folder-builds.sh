#!/usr/bin/env bash
# Builds the package of one source tree twice from scratch, in two folders of different names
# and depths, and compares the two packages byte for byte: no path of the folder it was built in
# may reach the program, its data or the archive. Two whole builds of the game without the
# compiler cache (which would hand the second build the first one's objects and hide exactly
# this): slow, so it carries the label "slow" and stays out of the default test run.
# Usage: two-folder-builds.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
export CCACHE_DISABLE=1
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
jobs="${NIGHTWARD_REPRODUCIBLE_JOBS:-$(nproc)}"
places=("$work/a/nightward" "$work/elsewhere/deeper/nightward-copy")
# The sources as they stand, without any build tree, copied once and then the copy copied, so
# the two builds read the same files even if the tree changes meanwhile.
mkdir -p "${places[@]}"
tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "${places[0]}" -xf -
tar -C "${places[0]}" -cf - . | tar -C "${places[1]}" -xf -
debs=()
for place in "${places[@]}"; do
    cmake -S "$place" -B "$place/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DNIGHTWARD_BUILD_TESTS=OFF -DNIGHTWARD_BUILD_BENCHMARKS=OFF > "$place.configure.log" 2>&1 ||
        { cat "$place.configure.log"; exit 1; }
    cmake --build "$place/build" --parallel "$jobs" > "$place.build.log" 2>&1 || { tail -40 "$place.build.log"; exit 1; }
    (cd "$place/build" && cpack -G DEB > "$place.cpack.log" 2>&1) || { cat "$place.cpack.log"; exit 1; }
    debs+=("$(ls "$place"/build/nightward_*.deb)")
done
if ! cmp "${debs[0]}" "${debs[1]}"; then
    echo "the packages of the two folders differ:"
    for deb in "${debs[@]}"; do
        mkdir -p "$deb.root"
        dpkg-deb -x "$deb" "$deb.root"
    done
    diff -rq "${debs[0]}.root" "${debs[1]}.root" | head -20 || true
    exit 1
fi
echo "two builds in two folders gave the same package: $(sha256sum < "${debs[0]}" | cut -c1-16)"
