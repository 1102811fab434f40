#!/usr/bin/env python3
"""Frame rates along a run through the hospital, view by view, from `nightward --frame-times`.

  bench/levels/view_fps.py FILE [FILE...]

Each file is one run (for instance the walkthrough bot's hospital route in a window:
  LP_NUM_THREADS=2 taskset -c 12,13 build/default/app/nightward --autoplay hospital \
      --data-dir "$(mktemp -d)" --frame-times run.txt
). The first second of a run (loading, first uses of each shader) is left out. A view is a
second of play; the table gives, per floor and over the whole run, the median frame rate and
the slowest view's, and lists the slowest views with where the camera stood.
"""
import statistics
import sys

FLOOR_HEIGHT = 4.0   # the level's storeys (assets/Level/building.json)
SKIP_MS = 1000.0


def views(path):
    """One-second windows of a run: (fps, x, y, z, heading, draws, triangles, render scale) of each."""
    rows = []
    with open(path) as lines:
        for line in lines:
            if line.startswith("#") or not line.strip():
                continue
            fields = line.split()
            frame, ms, x, y, z, heading, draws, triangles = fields[:8]
            scale = float(fields[8]) if len(fields) > 8 else 1.0
            rows.append((float(ms), float(x), float(y), float(z), float(heading), int(draws), int(triangles), scale))
    out, elapsed, window = [], 0.0, []
    for row in rows:
        elapsed += row[0]
        if elapsed < SKIP_MS:
            continue
        window.append(row)
        if sum(r[0] for r in window) >= 1000.0:
            mid = window[len(window) // 2]
            out.append((len(window) * 1000.0 / sum(r[0] for r in window),) + mid[1:])
            window = []
    return out


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    for path in sys.argv[1:]:
        seen = views(path)
        if not seen:
            print(f"{path}: no full second of frames")
            continue
        print(f"{path}: {len(seen)} views of one second")
        floors = {}
        for view in seen:
            floors.setdefault(int((view[2] - 0.5) // FLOOR_HEIGHT), []).append(view)
        print("  floor  views  median fps  slowest view fps  median render scale")
        for floor in sorted(floors):
            rates = [v[0] for v in floors[floor]]
            scale = statistics.median(v[7] for v in floors[floor])
            print(f"  {floor:5d}  {len(rates):5d}  {statistics.median(rates):10.1f}  {min(rates):16.1f}  {scale:19.2f}")
        rates = [v[0] for v in seen]
        scale = statistics.median(v[7] for v in seen)
        print(f"  all    {len(rates):5d}  {statistics.median(rates):10.1f}  {min(rates):16.1f}  {scale:19.2f}")
        print("  slowest views: fps at (x, y, z) heading, draws, triangles, render scale")
        for view in sorted(seen)[:5]:
            print(f"    {view[0]:5.1f} at ({view[1]:.1f}, {view[2]:.1f}, {view[3]:.1f}) {view[4]:.0f} deg, "
                  f"{view[5]} draws, {view[6]} triangles, {view[7]:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
