#!/usr/bin/env python3
"""Headless frame cost of generated levels, for one or more builds side by side.

  bench/levels/frame_cost.py LEVELS_DIR CORE BINARY [BINARY...]

Each level is run for a short and a long number of frames on one pinned core; the cost of a
frame is the difference of the wall times over the difference of the frames (so loading the
scene drops out). Best of three runs.
"""
import subprocess
import sys
import time

SHORT, LONG = 60, 1260


def wall(binary, core, levels, scene, frames):
    best = 1e9
    for _ in range(3):
        start = time.perf_counter()
        subprocess.run(["taskset", "-c", core, binary, "--headless", "--assets", levels, "--scene", scene,
                        "--frames", str(frames)], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        best = min(best, time.perf_counter() - start)
    return best


def main():
    levels, core, binaries = sys.argv[1], sys.argv[2], sys.argv[3:]
    scenes = ["ward"] + ["level_%d_%s" % (n, m) for n in (100, 1000, 10000) for m in ("frustum", "disabled", "inactive")]
    print("%-22s" % "scene" + "".join("%16s" % ("us/frame #%d" % i) for i in range(len(binaries))))
    for scene in scenes:
        row = "%-22s" % scene
        for binary in binaries:
            cost = (wall(binary, core, levels, scene, LONG) - wall(binary, core, levels, scene, SHORT)) / (LONG - SHORT)
            row += "%16.1f" % (cost * 1e6)
        print(row, flush=True)


main()
