#!/usr/bin/env python3
"""Headless frame cost of generated levels, for one or more builds side by side.

  bench/levels/frame_cost.py LEVELS_DIR CORE BINARY [BINARY...]

Each level is run for a short and a long number of frames on one pinned core; the cost of a
frame is the difference of the wall times over the difference of the frames (so loading the
scene drops out; CPU time would not do, as clips decode on a thread of their own while a run
starts). Best of five runs (a busy machine only ever adds time); bigger levels run fewer frames. The scene "ward_base" is
the ward the levels were made from (copy it into LEVELS_DIR/Scenes).
"""
import subprocess
import sys
import time

SHORT = 60
LONG = {"ward_base": 20060, 100: 20060, 1000: 6060, 10000: 1260}


def wall(binary, core, levels, scene, frames):
    best = 1e9
    for _ in range(5):
        start = time.perf_counter()
        subprocess.run(["taskset", "-c", core, binary, "--headless", "--assets", levels, "--scene", scene,
                        "--frames", str(frames)], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        best = min(best, time.perf_counter() - start)
    return best


def main():
    levels, core, binaries = sys.argv[1], sys.argv[2], sys.argv[3:]
    scenes = [("ward_base", LONG["ward_base"])] + [("level_%d_%s" % (n, m), LONG[n]) for n in (100, 1000, 10000)
                                                   for m in ("frustum", "disabled", "inactive")]
    print("%-22s" % "scene" + "".join("%16s" % ("us/frame #%d" % i) for i in range(len(binaries))))
    for scene, frames in scenes:
        row = "%-22s" % scene
        for binary in binaries:
            cost = (wall(binary, core, levels, scene, frames) - wall(binary, core, levels, scene, SHORT)) / (frames - SHORT)
            row += "%16.1f" % (cost * 1e6)
        print(row, flush=True)


main()
