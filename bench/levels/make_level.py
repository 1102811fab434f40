#!/usr/bin/env python3
"""Writes a scene of N props around the ward, of which a tenth stand where the player looks.

  bench/levels/make_level.py OUT_ASSETS_DIR N [frustum|disabled|inactive] [WARD_SCENE_FILE]

The hidden nine tenths are out of view (behind the spawn, outside the frustum), switched off
(renderers disabled, as the floor controller does with a floor) or under an inactive parent.
The scene is named "level_N_MODE"; load it with --assets OUT_ASSETS_DIR --scene level_N_MODE.
"""
import json
import os
import sys


def main():
    out, count, mode = sys.argv[1], int(sys.argv[2]), sys.argv[3] if len(sys.argv) > 3 else "frustum"
    here = os.path.dirname(os.path.abspath(__file__))
    # Another ward (an older build's) keeps the level loadable by the build it is measured against.
    source = sys.argv[4] if len(sys.argv) > 4 else os.path.join(here, "..", "..", "tests", "fixtures", "ward", "Scenes", "ward.json")
    ward = json.load(open(source))
    objects = list(ward["objects"])
    visible = max(1, count // 10)
    objects.append({"id": "hidden_floor", "name": "Hidden Floor", "active": mode != "inactive"})
    for i in range(count):
        seen = i < visible
        if seen:
            # Boxes along the corridor in front of the spawn, on the floor.
            position = [(-0.9 if i % 2 else 0.9), 0.15 + 0.3 * ((i // 2) % 8), 4.0 + (0.2 * (i // 16)) % 12]
        else:
            # A grid behind the back wall, which the camera at the spawn looking +z never sees.
            j = i - visible
            position = [-30 + (j % 60), 0.15 + 0.5 * ((j // 3600) % 10), -3 - ((j // 60) % 60)]
        renderer = {"type": "MeshRenderer", "texture": "Textures/plaster", "color": [0.7, 0.7, 0.72]}
        if not seen and mode == "disabled":
            renderer["enabled"] = False
        entry = {
            "id": "prop_%d" % i,
            "name": "Prop",
            "position": position,
            "components": [{"type": "MeshFilter", "box": [0.25, 0.25, 0.25]}, renderer],
        }
        if not seen:
            entry["parent"] = "hidden_floor"
        objects.append(entry)
    os.makedirs(os.path.join(out, "Scenes"), exist_ok=True)
    name = "level_%d_%s" % (count, mode)
    with open(os.path.join(out, "Scenes", name + ".json"), "w") as f:
        json.dump({"objects": objects}, f)
    print(name)


main()
