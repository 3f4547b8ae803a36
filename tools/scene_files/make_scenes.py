#!/usr/bin/env python3
"""Writes the scene files of data/scenes in the engine's XML scene format,
the benchmark's contact fixture (bench/quality/contact_walls.xml) and the
error view tests' wall (tests/fixtures/error_view/wall_on_ground.xml).

The files hold what the engine's saveScene writes and its loader reads:
each node's attributes, and for mesh nodes one attribute block per material
(the loader builds a material from these alone, so every field is given).
Texture and mesh paths are relative to the working directory, which holds
"data". Empty texture slots are written as "" (the engine's own writer puts
"0", which it then fails to load as a file).

All three scenes are laid out along the test camera's start: it stands at
the origin, turned by yaw 308.5 degrees, looking down 23 degrees. The
ground lies 40 units below it, and things are placed by their distance
ahead of the camera along the ground ("forward") and to its right.

Run from anywhere:  python3 tools/scene_files/make_scenes.py
"""

import math
import os

ROOT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SCENES_DIR = os.path.join(ROOT_DIR, "data", "scenes")
FIXTURES_DIR = os.path.join(ROOT_DIR, "bench", "quality")
TEST_FIXTURES_DIR = os.path.join(ROOT_DIR, "tests", "fixtures", "error_view")

CAMERA_YAW = 308.5
GROUND_Y = -40.0
MAX_TEXTURES = 8
EAC_OFF, EAC_BOX = 0, 1

# A grid's "Angle" turns its rows the other way round from a node's Y
# rotation; this one lines them up with the view.
GRID_ANGLE_ALONG_VIEW = 360.0 - CAMERA_YAW

_YAW = math.radians(CAMERA_YAW)
FORWARD = (math.sin(_YAW), math.cos(_YAW))
RIGHT = (math.cos(_YAW), -math.sin(_YAW))


def on_track(forward, right, height=0.0):
    """World position of a point `forward` units ahead of the camera along
    the ground, `right` units to its right and `height` above the ground."""
    return (forward * FORWARD[0] + right * RIGHT[0], GROUND_Y + height, forward * FORWARD[1] + right * RIGHT[1])


def along_track(turn=0.0):
    """Rotation that points a node's +Z along the camera's view, turned
    further by `turn` degrees about the vertical."""
    return (0.0, (CAMERA_YAW + turn) % 360.0, 0.0)


def texture(name):
    return "data/textures/%s.png" % name


class Node:
    def __init__(self, type_name, attributes, materials=(), children=()):
        self.type_name = type_name
        self.attributes = attributes
        self.materials = list(materials)
        self.children = list(children)


def vector(v):
    return "%f, %f, %f" % tuple(v)


def base_attributes(name, position, rotation, scale, visible, culling, node_id=-1):
    return [
        ("string", "Name", name),
        ("int", "Id", "%d" % node_id),
        ("vector3d", "Position", vector(position)),
        ("vector3d", "Rotation", vector(rotation)),
        ("vector3d", "Scale", vector(scale)),
        ("bool", "Visible", "true" if visible else "false"),
        ("int", "AutomaticCulling", "%d" % culling),
        ("int", "DebugDataVisible", "0"),
        ("bool", "IsDebugObject", "false"),
    ]


def material(kind, textures=(), lighting=True, backface_culling=True):
    """kind: the engine's material type name ("solid", "trans_alphach", ...)."""
    paths = [texture(t) for t in textures] + [""] * (MAX_TEXTURES - len(textures))
    flag = lambda value: "true" if value else "false"
    attributes = [
        ("enum", "Type", kind),
        ("color", "Ambient", "ffffffff"),
        ("color", "Diffuse", "ffffffff"),
        ("color", "Emissive", "00000000"),
        ("color", "Specular", "ffffffff"),
        ("float", "Shininess", "0.000000"),
        ("float", "Param1", "0.000000"),
        ("float", "Param2", "0.000000"),
    ]
    attributes += [("texture", "Texture%d" % (i + 1), path) for i, path in enumerate(paths)]
    attributes += [
        ("bool", "Wireframe", "false"),
        ("bool", "GouraudShading", "true"),
        ("bool", "Lighting", flag(lighting)),
        ("bool", "ZWriteEnable", "true"),
        ("int", "ZBuffer", "1"),
        ("bool", "BackfaceCulling", flag(backface_culling)),
        ("bool", "FrontfaceCulling", "false"),
        ("bool", "FogEnable", "false"),
        ("bool", "NormalizeNormals", "false"),
        ("bool", "UseMipMaps", "true"),
        ("int", "AntiAliasing", "1"),
        ("int", "ColorMask", "15"),
        ("int", "ColorMaterial", "1"),
        ("int", "PolygonOffsetFactor", "0"),
        ("enum", "PolygonOffsetDirection", "Front"),
    ]
    for prefix, kind_name, value in (("BilinearFilter", "bool", "true"), ("TrilinearFilter", "bool", "false"),
                                     ("AnisotropicFilter", "int", "0"),
                                     ("TextureWrapU", "enum", "texture_clamp_repeat"),
                                     ("TextureWrapV", "enum", "texture_clamp_repeat"), ("LODBias", "int", "0")):
        attributes += [(kind_name, "%s%d" % (prefix, i + 1), value) for i in range(MAX_TEXTURES)]
    return attributes


def mesh_node(name, mesh, position, rotation, materials, scale=(1.0, 1.0, 1.0), node_id=-1, children=()):
    attributes = base_attributes(name, position, rotation, scale, True, EAC_BOX, node_id)
    attributes += [("string", "Mesh", "data/objects/%s.obj" % mesh), ("bool", "ReadOnlyMaterials", "false")]
    return Node("mesh", attributes, materials, children)


def group_node(name, position, rotation=(0.0, 0.0, 0.0), visible=True, children=()):
    return Node("empty", base_attributes(name, position, rotation, (1.0, 1.0, 1.0), visible, EAC_OFF), (), children)


def starting_grid(name, position, rotation, marbles_per_row, width, row_length, angle, offset):
    attributes = base_attributes(name, position, rotation, (1.0, 1.0, 1.0), True, EAC_BOX)
    attributes += [
        ("int", "MarblesPerRow", "%d" % marbles_per_row),
        ("float", "Width", "%f" % width),
        ("float", "RowLength", "%f" % row_length),
        ("float", "Angle", "%f" % angle),
        ("float", "Offset", "%f" % offset),
    ]
    return Node("StartingGridScenenode", attributes)


def checkpoint(name, index, forward, right, width, post_height=30.0):
    """A gate of the marble game: its own node type, which this program does
    not know, holding two posts and a glowing banner as mesh children."""
    attributes = base_attributes(name, on_track(forward, right), along_track(), (1.0, 1.0, 1.0), True, EAC_BOX)
    attributes += [("int", "CheckpointIndex", "%d" % index), ("bool", "LapStart", "false")]
    half = width / 2.0 + 2.0
    posts = [mesh_node("%sPost%s" % (name, side), "post", (x, 0.0, 0.0), (0.0, 0.0, 0.0),
                       [material("solid", ["post_stripes"])])
             for side, x in (("Left", -half), ("Right", half))]
    banner = mesh_node(name + "Banner", "banner", (0.0, post_height - 8.0, 0.0), (0.0, 0.0, 0.0),
                       [material("trans_add", ["checkpoint_glow"], lighting=False, backface_culling=False)],
                       scale=(width / 60.0, 1.0, 1.0))
    return Node("CheckpointSceneNode", attributes, (), posts + [banner])


def four_obstacles():
    """The default scene: four obstacles of different materials, a coloured
    glass pane, a glowing boost pad, a turned starting grid, a hidden group
    and a checkpoint."""
    return [
        mesh_node("Ground", "ground", on_track(0, 0), along_track(), [material("solid", ["ground_grass"])], node_id=1),
        mesh_node("StartLine", "start_line", on_track(36, -8), along_track(),
                  [material("solid", ["start_line"], lighting=False)], node_id=2),
        starting_grid("StartingGrid", on_track(40, -8), (0.0, 0.0, 0.0), 2, 10.0, 13.0, GRID_ANGLE_ALONG_VIEW, 0.2),
        mesh_node("Fence", "fence", on_track(62, 30), along_track(10),
                  [material("trans_alphach", ["fence"], lighting=False)], node_id=3),
        mesh_node("Crate", "box", on_track(85, -42), along_track(25), [material("solid", ["crate"])], node_id=4),
        mesh_node("GlassPane", "glass_pane", on_track(105, 6), along_track(-15),
                  [material("trans_alphach", ["glass_blue"], lighting=False)], node_id=5),
        mesh_node("Ramp", "ramp", on_track(125, 52), along_track(-25),
                  [material("solid", ["concrete", "dirt_detail"])], node_id=6),
        mesh_node("BoostPad", "boost_pad", on_track(48, -22), along_track(),
                  [material("trans_add", ["checkpoint_glow"], lighting=False)], node_id=7),
        mesh_node("Pillar", "pillar", on_track(170, 40), along_track(),
                  [material("solid", ["stone", "moss", "grime"]), material("solid", ["stone"])], node_id=8),
        group_node("HiddenGroup", on_track(150, -30), visible=False, children=[
            mesh_node("HiddenCrate", "box", (0.0, 0.0, 0.0), (0.0, 0.0, 0.0), [material("solid", ["crate"])],
                      node_id=9),
        ]),
        checkpoint("Checkpoint", 1, 225, -22, 60.0),
    ]


def long_track():
    """A track running 1600 units ahead, walled on both sides, with tall
    obstacles far out where only the far shadow cascade reaches, and a grid
    of four marbles a row turned with its node."""
    nodes = [
        mesh_node("Track", "ground_long", on_track(0, 0), along_track(),
                  [material("solid", ["track_asphalt", "dirt_detail"])]),
        starting_grid("StartingGrid", on_track(30, 0), along_track(), 4, 30.0, 16.0, 0.0, 0.3),
    ]
    for i in range(16):
        forward = 100.0 * i
        nodes.append(mesh_node("BarrierLeft%d" % (i + 1), "barrier", on_track(forward, -70), along_track(),
                               [material("solid", ["concrete"])]))
        nodes.append(mesh_node("BarrierRight%d" % (i + 1), "barrier", on_track(forward, 70), along_track(),
                               [material("lightmap", ["concrete", "barrier_lightmap"], lighting=False)]))
    tall = (2.0, 2.0, 2.0)
    for i, (forward, right) in enumerate(((400, 45), (700, -50), (1000, 48), (1300, -48), (1560, 40))):
        nodes.append(mesh_node("Tower%d" % (i + 1), "pillar", on_track(forward, right), along_track(),
                               [material("solid", ["stone", "moss", "grime"]), material("solid", ["stone"])],
                               scale=tall))
    for i, (forward, right) in enumerate(((250, -50), (550, 50), (850, -50), (1150, 50), (1450, -50))):
        nodes.append(mesh_node("Block%d" % (i + 1), "box", on_track(forward, right), along_track(20 * i),
                               [material("solid", ["crate"])], scale=(2.0, 2.0, 2.0)))
    for i, forward in enumerate((500, 1000, 1500)):
        nodes.append(checkpoint("Checkpoint%d" % (i + 1), i + 1, forward, 0, 130.0))
    return nodes


def glass_garden():
    """Mostly coloured glass: panes of four colours whose shadows overlap,
    fences and leaf bushes with holes, and a grid of three marbles a row
    among them; one stone pillar for a solid shadow to compare."""
    colours = ["glass_red", "glass_green", "glass_blue", "glass_amber"]
    alpha = lambda name: material("trans_alphach", [name], lighting=False)
    nodes = [mesh_node("Lawn", "ground", on_track(0, 0), along_track(), [material("solid", ["ground_grass"])])]
    # A ring of panes around the sundial, open towards the camera so that
    # the grid runs in through the gap.
    centre, radius = 180.0, 75.0
    for i, step in enumerate((0, 1, 2, 3, 4, 8, 9, 10, 11)):
        angle = math.radians(30.0 * step)
        height = 12.0 if i % 3 == 1 else 0.0
        nodes.append(mesh_node("Pane%d" % (i + 1), "glass_pane",
                               on_track(centre + radius * math.cos(angle), radius * math.sin(angle), height),
                               along_track(30.0 * step + 90.0), [alpha(colours[i % 4])], scale=(1.5, 1.5, 1.5)))
    for i, (forward, right, turn) in enumerate(((60, -45, 0), (60, 45, 0), (280, -70, 60), (280, 70, -60))):
        nodes.append(mesh_node("Fence%d" % (i + 1), "fence", on_track(forward, right), along_track(turn),
                               [alpha("fence")]))
    for i, (forward, right) in enumerate(((80, -80), (90, 85), (190, -110), (200, 110), (300, 10), (320, -50))):
        nodes.append(mesh_node("Bush%d" % (i + 1), "leaf_bush", on_track(forward, right), along_track(15 * i),
                               [alpha("leaves")]))
    nodes.append(mesh_node("Sundial", "pillar", on_track(centre, 0), along_track(),
                           [material("solid", ["stone", "moss"]), material("solid", ["stone"])],
                           scale=(1.0, 0.5, 1.0)))
    nodes.append(starting_grid("StartingGrid", on_track(100, -6), (0.0, 0.0, 0.0), 3, 12.0, 10.0,
                               GRID_ANGLE_ALONG_VIEW, 0.25))
    return nodes


# The contact walls: 2 units thick, 10 high, 40 long, standing along the view.
# The default light falls from the right, so each wall's shadow lies on the
# ground to its left, in the camera's sight. The near wall is in the near
# cascade, the far one well beyond the near range.
CONTACT_WALL_SCALE = (0.1, 0.5, 2.0)
CONTACT_WALLS = (("ContactWallNear", 70.0, 12.0), ("ContactWallFar", 420.0, 40.0))


def contact_walls():
    """Thin walls on open ground: where their shadows start shows how far
    the bias pushes a shadow from its caster."""
    nodes = [mesh_node("Ground", "ground_long", on_track(0, 0), along_track(),
                       [material("solid", ["ground_grass"])])]
    for name, forward, right in CONTACT_WALLS:
        nodes.append(mesh_node(name, "box", on_track(forward, right), along_track(), [material("solid", ["concrete"])],
                               scale=CONTACT_WALL_SCALE))
    return nodes


FIXTURES = {
    "contact_walls": contact_walls,
}


def wall_on_ground():
    """The near contact wall alone: a small scene whose lit ground, shadow
    and contact line the error view can be checked on."""
    name, forward, right = CONTACT_WALLS[0]
    return [mesh_node("Ground", "ground_long", on_track(0, 0), along_track(), [material("solid", ["ground_grass"])]),
            mesh_node("Wall", "box", on_track(forward, right), along_track(), [material("solid", ["concrete"])],
                      scale=CONTACT_WALL_SCALE)]


TEST_FIXTURES = {
    "wall_on_ground": wall_on_ground,
}

SCENES = {
    "four_obstacles": four_obstacles,
    "long_track": long_track,
    "glass_garden": glass_garden,
}


def write_attributes(lines, attributes, indent):
    lines.append(indent + "<attributes>")
    for kind, name, value in attributes:
        lines.append('%s\t<%s name="%s" value="%s" />' % (indent, kind, name, value))
    lines.append(indent + "</attributes>")


def write_node(lines, node, indent):
    lines.append('%s<node type="%s">' % (indent, node.type_name))
    write_attributes(lines, node.attributes, indent + "\t")
    if node.materials:
        lines.append("")
        lines.append(indent + "\t<materials>")
        for attributes in node.materials:
            write_attributes(lines, attributes, indent + "\t\t")
        lines.append(indent + "\t</materials>")
    for child in node.children:
        lines.append("")
        write_node(lines, child, indent + "\t")
    lines.append(indent + "</node>")


def scene_text(nodes):
    lines = ['<?xml version="1.0"?>', "<irr_scene>"]
    # The scene manager's own attributes: a grey ambient light, so that lit
    # materials drawn without the shaders (the light cameras' views) are not
    # black; fog as the engine writes it, unused by the materials.
    write_attributes(lines, [
        ("string", "Name", ""),
        ("int", "Id", "-1"),
        ("colorf", "AmbientLight", "0.600000, 0.600000, 0.600000, 1.000000"),
        ("enum", "FogType", "FogLinear"),
        ("colorf", "FogColor", "1.000000, 1.000000, 1.000000, 0.000000"),
        ("float", "FogStart", "50.000000"),
        ("float", "FogEnd", "100.000000"),
        ("float", "FogDensity", "0.010000"),
        ("bool", "FogPixel", "false"),
        ("bool", "FogRange", "false"),
    ], "\t")
    for node in nodes:
        lines.append("")
        write_node(lines, node, "\t")
    lines.append("</irr_scene>")
    return "\n".join(lines) + "\n"


def main():
    for folder, scenes in ((SCENES_DIR, SCENES), (FIXTURES_DIR, FIXTURES), (TEST_FIXTURES_DIR, TEST_FIXTURES)):
        os.makedirs(folder, exist_ok=True)
        for name, build in scenes.items():
            path = os.path.join(folder, name + ".xml")
            with open(path, "w", newline="\n") as out:
                out.write(scene_text(build()))
            print(os.path.relpath(path, ROOT_DIR))


if __name__ == "__main__":
    main()
