#!/usr/bin/env python3
"""Writes the saved views shipped with the scenes of data/scenes
(data/scenes/<scene>.views): for each scene two or three spots where the
shadows are hard, in the format F6 writes and F7 reads. Each view looks at
a point placed as make_scenes.py places the scene's things (distance ahead
of the start camera along the ground, and to its right) from a camera
placed the same way.

Run from anywhere:  python3 tools/scene_files/make_views.py
"""

import math
import os
import struct

from make_scenes import SCENES_DIR, ROOT_DIR, on_track

# The test camera's field of view (the engine's default, pi / 2.5).
FOV = math.pi / 2.5
# The program's start light, and a low one that grazes the ground.
START_LIGHT = (0.6, 0.8, 0.3)
LOW_LIGHT = (0.7, 0.25, 0.45)
QUALITIES = {512: "Poor", 1024: "Low", 2048: "LoMid", 4096: "HiMid"}


def single(value):
    """The value as the program's single-precision float holds it."""
    return struct.unpack("f", struct.pack("f", value))[0]


def number(value):
    return "%.9g" % single(value)


def vector(v):
    return " ".join(number(c) for c in v)


def unit(v):
    length = math.sqrt(sum(c * c for c in v))
    return tuple(c / length for c in v)


def view(name, camera, target, mode, side, light=START_LIGHT):
    """camera and target: (forward, right, height) as on_track takes them."""
    return ('\t<view name="%s" position="%s" target="%s" up="0 1 0" fov="%s" light="%s" mode="%d" quality="%s"/>'
            % (name, vector(on_track(*camera)), vector(on_track(*target)), number(FOV), vector(unit(light)),
               mode, QUALITIES[side]))


# Crate: 20 units a side at (85, -42); fence: 40 wide and 10 high at
# (62, 30); with the start light a shadow reaches 0.84 units across the
# ground per unit of height, away from the light (to the left and back).
VIEWS = {
    "four_obstacles": [
        view("crate base crease", (66, -84, 14), (88, -56, 0), 3, 2048),
        view("fence lattice at 512", (84, 6, 16), (64, 24, 0), 3, 512),
        view("far cascade beyond the near map", (-40, 10, 18), (225, -22, 4), 1, 2048),
    ],
    "long_track": [
        view("barrier base, low light", (78, -100, 7), (100, -76, 0), 1, 1024, LOW_LIGHT),
        view("block in the blend band", (0, -10, 22), (250, -50, 8), 3, 2048),
        view("far tower", (120, 0, 30), (700, -50, 20), 3, 2048),
    ],
    "glass_garden": [
        view("overlapping glass", (120, 0, 48), (185, 0, 0), 3, 2048),
        view("fence lattice at 512", (36, -26, 14), (58, -50, 0), 3, 512),
        view("leaf bush holes", (60, -60, 12), (82, -86, 0), 2, 1024),
    ],
}


def main():
    for scene, views in VIEWS.items():
        path = os.path.join(SCENES_DIR, scene + ".views")
        with open(path, "w", newline="\n") as out:
            out.write('<?xml version="1.0" encoding="UTF-8"?>\n')
            out.write("<!-- Saved views of %s.xml, where its shadows are hard; made by "
                      "tools/scene_files/make_views.py. F6 adds one, F7 and Shift+F7 step through them. -->\n"
                      % scene)
            out.write("<views>\n")
            for line in views:
                out.write(line + "\n")
            out.write("</views>\n")
        print(os.path.relpath(path, ROOT_DIR))


if __name__ == "__main__":
    main()
