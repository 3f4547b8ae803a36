#!/usr/bin/env python3
"""Writes small files in each mesh and image format the engine is built to
read besides OBJ (B3D, X, 3DS, MD2, MS3D, .irrmesh, PLY, STL, MD3; JPG,
TGA, BMP, PNG):

  tests/fixtures/common_formats/   a block in each mesh format, a texture in
                                   each image format, the scene that places
                                   them on a ground, and the scene of files
                                   that are left out or broken
  tests/fixtures/hostile_loaders/  broken variants of each: cut short, counts
                                   beyond the file, chunk loops, indices
                                   beyond their lists, huge declared sizes
  tests/fuzz/seeds/NAME/           the good files again, as fuzz seeds

Every block is the same cube: side 10, standing on y = 0 around its
origin, one texture over each face. Each format's writer puts it in that
format's own axes, so the engine's loader turns it back into the same cube.

Run from anywhere:  python3 tools/loader_files/make_loader_files.py
"""

import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scene_files"))
import make_scenes  # noqa: E402  (the scene files' writer: nodes, materials)

ROOT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
FIXTURES_DIR = os.path.join(ROOT_DIR, "tests", "fixtures", "common_formats")
HOSTILE_DIR = os.path.join(ROOT_DIR, "tests", "fixtures", "hostile_loaders")
SEEDS_DIR = os.path.join(ROOT_DIR, "tests", "fuzz", "seeds")
FIXTURE_PATH = "fixtures/common_formats/"

SIDE = 10.0
TEXTURE_SIDE = 16

# ---------------------------------------------------------------- the cube

# Faces as four corners (x, y, z in units of the side, y up), counter-
# clockwise seen from outside, with the normal.
FACES = [
    ((0, 0, 0), (0, 1, 0), (1, 1, 0), (1, 0, 0), (0, 0, -1)),
    ((1, 0, 1), (1, 1, 1), (0, 1, 1), (0, 0, 1), (0, 0, 1)),
    ((0, 0, 1), (0, 1, 1), (0, 1, 0), (0, 0, 0), (-1, 0, 0)),
    ((1, 0, 0), (1, 1, 0), (1, 1, 1), (1, 0, 1), (1, 0, 0)),
    ((0, 1, 0), (0, 1, 1), (1, 1, 1), (1, 1, 0), (0, 1, 0)),
    ((0, 0, 1), (0, 0, 0), (1, 0, 0), (1, 0, 1), (0, -1, 0)),
]
FACE_UV = [(0.0, 1.0), (0.0, 0.0), (1.0, 0.0), (1.0, 1.0)]


def corner(c):
    """A corner in world units: the cube stands on y = 0, centred on x and z."""
    return ((c[0] - 0.5) * SIDE, c[1] * SIDE, (c[2] - 0.5) * SIDE)


def cube():
    """24 vertices (position, normal, uv) and 12 triangles of vertex indices."""
    vertices, triangles = [], []
    for face in FACES:
        base = len(vertices)
        for i in range(4):
            vertices.append((corner(face[i]), face[4], FACE_UV[i]))
        triangles += [(base, base + 1, base + 2), (base, base + 2, base + 3)]
    return vertices, triangles


# ------------------------------------------------------------ mesh writers

def chunk_b3d(tag, data):
    return tag + struct.pack("<i", len(data)) + data


def b3d(vertex_bytes=None, tris_bytes=None, brush=b""):
    vertices, triangles = cube()
    if vertex_bytes is None:
        vertex_bytes = b"".join(struct.pack("<5f", *p, u, v) for p, n, (u, v) in vertices)
    if tris_bytes is None:
        tris_bytes = b"".join(struct.pack("<3i", *t) for t in triangles)
    vrts = chunk_b3d(b"VRTS", struct.pack("<3i", 0, 1, 2) + vertex_bytes)
    tris = chunk_b3d(b"TRIS", struct.pack("<i", -1) + tris_bytes)
    mesh = chunk_b3d(b"MESH", struct.pack("<i", -1) + vrts + tris)
    node = chunk_b3d(b"NODE", b"block\0" + struct.pack("<10f", 0, 0, 0, 1, 1, 1, 1, 0, 0, 0) + mesh)
    return chunk_b3d(b"BB3D", struct.pack("<i", 1) + brush + node)


def x_text(vertex_count=None, face_lines=None, extra=""):
    vertices, triangles = cube()
    lines = ["xof 0303txt 0032", "Mesh block {", " %d;" % (len(vertices) if vertex_count is None else vertex_count)]
    lines += [" %g;%g;%g;%s" % (*p, "," if i + 1 < len(vertices) else ";") for i, (p, n, uv) in enumerate(vertices)]
    if face_lines is None:
        face_lines = ["3;%d,%d,%d;" % t for t in triangles]
    lines.append(" %d;" % len(face_lines))
    lines += [" %s%s" % (f, "," if i + 1 < len(face_lines) else ";") for i, f in enumerate(face_lines)]
    lines += [" MeshTextureCoords {", "  %d;" % len(vertices)]
    lines += ["  %g;%g;%s" % (*uv, "," if i + 1 < len(vertices) else ";") for i, (p, n, uv) in enumerate(vertices)]
    lines += [" }", " MeshNormals {", "  %d;" % len(vertices)]
    lines += ["  %g;%g;%g;%s" % (*n, "," if i + 1 < len(vertices) else ";") for i, (p, n, uv) in enumerate(vertices)]
    lines.append("  %d;" % len(triangles))
    lines += ["  3;%d,%d,%d;%s" % (*t, "," if i + 1 < len(triangles) else ";") for i, t in enumerate(triangles)]
    lines += [" }", extra, "}", ""]
    return "\n".join(lines).encode()


def chunk_3ds(chunk_id, data, length=None):
    return struct.pack("<HI", chunk_id, 6 + len(data) if length is None else length) + data


def m3ds(faces=None, vertex_count=None, groups=b"", main_length=None):
    vertices, triangles = cube()
    # 3DS has z up: the engine reads (x, z, y) and takes t from the top.
    verts = b"".join(struct.pack("<3f", p[0], p[2], p[1]) for p, n, uv in vertices)
    count = len(vertices) if vertex_count is None else vertex_count
    tri_vert = chunk_3ds(0x4110, struct.pack("<H", count) + verts)
    if faces is None:
        faces = triangles
    tri_face = chunk_3ds(0x4120, struct.pack("<H", len(faces)) +
                         b"".join(struct.pack("<4H", *f, 0) for f in faces) + groups)
    tri_uv = chunk_3ds(0x4140, struct.pack("<H", len(vertices)) +
                       b"".join(struct.pack("<2f", u, 1.0 - v) for p, n, (u, v) in vertices))
    obj = chunk_3ds(0x4000, b"block\0" + chunk_3ds(0x4100, tri_vert + tri_face + tri_uv))
    edit = chunk_3ds(0x3D3D, obj)
    return chunk_3ds(0x4D4D, chunk_3ds(0x0002, struct.pack("<I", 3)) + edit, main_length)


# Quake 2's normal table: entry 5 points up its z, the engine's y.
MD2_NORMAL_UP = 5


def md2(counts=None, triangles=None, frame_size=None, normal=MD2_NORMAL_UP):
    # Eight positions, four texture corners; the engine reads (x, z, y).
    corners = [(x, y, z) for x in (0, 1) for y in (0, 1) for z in (0, 1)]
    st = [(0, 0), (TEXTURE_SIDE - 1, 0), (0, TEXTURE_SIDE - 1), (TEXTURE_SIDE - 1, TEXTURE_SIDE - 1)]
    if triangles is None:
        triangles = []
        for face in FACES:
            ids = [corners.index(c) for c in face[:4]]
            uvs = [0, 2, 3, 1]
            triangles += [(ids[0], ids[1], ids[2], uvs[0], uvs[1], uvs[2]),
                          (ids[0], ids[2], ids[3], uvs[0], uvs[2], uvs[3])]
    c = {"verts": len(corners), "st": len(st), "tris": len(triangles), "frames": 1}
    c.update(counts or {})
    header_size = 68
    ofs_st = header_size
    ofs_tris = ofs_st + 4 * len(st)
    ofs_frames = ofs_tris + 12 * len(triangles)
    size = 40 + 4 * len(corners) if frame_size is None else frame_size
    frame = struct.pack("<3f", SIDE / 255.0, SIDE / 255.0, SIDE / 255.0)
    frame += struct.pack("<3f", -SIDE / 2, -SIDE / 2, 0.0) + b"block".ljust(16, b"\0")
    frame += b"".join(struct.pack("<4B", x * 255, z * 255, y * 255, normal) for x, y, z in corners)
    ofs_end = ofs_frames + len(frame)
    header = struct.pack("<17i", 844121161, 8, TEXTURE_SIDE, TEXTURE_SIDE, size, 0, c["verts"], c["st"],
                         c["tris"], 0, c["frames"], ofs_end, ofs_st, ofs_tris, ofs_frames, ofs_end, ofs_end)
    return (header + b"".join(struct.pack("<2h", *p) for p in st) +
            b"".join(struct.pack("<6H", *t) for t in triangles) + frame)


def ms3d(vertex_count=None, index_shift=0, group_triangles=None, comment_length=None):
    vertices, triangles = cube()
    # MilkShape's z points the other way.
    out = b"MS3D000000" + struct.pack("<i", 4)
    out += struct.pack("<H", len(vertices) if vertex_count is None else vertex_count)
    out += b"".join(struct.pack("<B3fbB", 0, p[0], p[1], -p[2], -1, 1) for p, n, uv in vertices)
    out += struct.pack("<H", len(triangles))
    for t in triangles:
        normals = b"".join(struct.pack("<3f", n[0], n[1], -n[2]) for p, n, uv in (vertices[i] for i in t))
        s = [vertices[i][2][0] for i in t]
        v = [vertices[i][2][1] for i in t]
        out += struct.pack("<H3H", 0, *(i + index_shift for i in t)) + normals
        out += struct.pack("<3f3fBB", *s, *v, 1, 0)
    grouped = len(triangles) if group_triangles is None else group_triangles
    out += struct.pack("<H", 1) + struct.pack("<B32sH", 0, b"block", grouped)
    out += b"".join(struct.pack("<H", i % len(triangles)) for i in range(grouped)) + struct.pack("<b", -1)
    out += struct.pack("<H", 0) + struct.pack("<ffiH", 24.0, 0.0, 1, 0 if comment_length is None else 1)
    if comment_length is not None:
        # one joint, then the version 4 comments: one with the given length
        out += struct.pack("<B32s32s6fHH", 0, b"joint", b"", 0, 0, 0, 0, 0, 0, 0, 0)
        out += struct.pack("<iI", 1, 1) + struct.pack("<ii", 0, comment_length) + b"comment"
    return out


def irrmesh(vertex_type="standard", vertex_count=None, indices=None):
    vertices, triangles = cube()
    rows = ["%g %g %g %g %g %g ffffffff %g %g" % (*p, *n, *uv) for p, n, uv in vertices]
    if indices is None:
        indices = [i for t in triangles for i in t]
    count = len(vertices) if vertex_count is None else vertex_count
    return ("<?xml version=\"1.0\"?>\n"
            "<mesh xmlns=\"http://irrlicht.sourceforge.net/IRRMESH_09_2007\" version=\"1.0\">\n"
            "<buffer>\n<material>\n\t<enum name=\"Type\" value=\"solid\" />\n</material>\n"
            "<vertices type=\"%s\" vertexCount=\"%d\">\n%s\n</vertices>\n"
            "<indices indexCount=\"%d\">\n%s\n</indices>\n</buffer>\n</mesh>\n" %
            (vertex_type, count, "\n".join(rows), len(indices), " ".join("%d" % i for i in indices))).encode()


def ply(binary=False, vertex_count=None, face_lines=None, end_header=True):
    """The cube as a PLY file, one 4-corner polygon a face. The loader reads
    PLY's y as its z and z as y, and turns each polygon's winding."""
    vertices, _ = cube()
    count = len(vertices) if vertex_count is None else vertex_count
    header = ["ply", "format %s 1.0" % ("binary_little_endian" if binary else "ascii"),
              "comment the block of the loader tests",
              "element vertex %d" % count] + ["property float " + n for n in ("x", "y", "z", "nx", "ny", "nz", "u", "v")]
    header += ["element face %d" % len(FACES), "property list uchar int vertex_indices"]
    if end_header:
        header.append("end_header")
    rows = [(p[0], p[2], p[1], n[0], n[2], n[1], uv[0], uv[1]) for p, n, uv in vertices]
    faces = [(4, 4 * f, 4 * f + 1, 4 * f + 2, 4 * f + 3) for f in range(len(FACES))]
    text = ("\n".join(header) + "\n").encode()
    if binary:
        return (text + b"".join(struct.pack("<8f", *r) for r in rows) +
                b"".join(struct.pack("<B4i", *f) for f in faces))
    if face_lines is None:
        face_lines = [" ".join("%d" % i for i in f) for f in faces]
    body = ["%g %g %g %g %g %g %g %g" % r for r in rows] + face_lines
    return text + ("\n".join(body) + "\n").encode()


def stl(binary=False, triangle_count=None, header=b"block of the loader tests"):
    """The cube as an STL file, a facet a triangle with the face's normal,
    no texture coordinates. The loader turns x round and each winding."""
    vertices, triangles = cube()
    flip = lambda v: (-v[0], v[1], v[2])
    facets = [(flip(vertices[t[0]][1]), [flip(vertices[i][0]) for i in reversed(t)]) for t in triangles]
    if binary:
        count = len(facets) if triangle_count is None else triangle_count
        return (header.ljust(80, b" ") + struct.pack("<I", count) +
                b"".join(struct.pack("<12fH", *n, *c[0], *c[1], *c[2], 0) for n, c in facets))
    lines = ["solid block"]
    for n, corners in facets:
        lines += ["facet normal %g %g %g" % n, " outer loop"]
        lines += ["  vertex %g %g %g" % c for c in corners]
        lines += [" endloop", "endfacet"]
    return ("\n".join(lines + ["endsolid block"]) + "\n").encode()


MD3_SCALE = 64.0


def md3_normal(n):
    """Quake 3's latitude and longitude bytes of a normal in world axes (the
    loader's z is the file's y)."""
    lng = math.acos(max(-1.0, min(1.0, n[1])))
    lat = math.atan2(n[2], n[0])
    step = 2.0 * math.pi / 255.0
    return int(round(lng / step)) % 256, int(round(lat / step)) % 256


def md3(counts=None, triangles=None):
    """The cube as a Quake 3 MD3 model: one frame, no tags, one surface
    without a shader. Positions are in 1/64 units, the file's y and z swapped."""
    vertices, tris = cube()
    if triangles is None:
        triangles = tris
    c = {"frames": 1, "vertices": len(vertices), "triangles": len(triangles)}
    c.update(counts or {})
    frame = b"\0" * 56
    tri_bytes = b"".join(struct.pack("<3i", *t) for t in triangles)
    st_bytes = b"".join(struct.pack("<2f", *uv) for _, _, uv in vertices)
    xyz_bytes = b"".join(struct.pack("<3h2B", *(int(round(v * MD3_SCALE)) for v in (p[0], p[2], p[1])), *md3_normal(n))
                         for p, n, _ in vertices)
    header_size = 108
    ofs_triangles = header_size
    ofs_st = ofs_triangles + len(tri_bytes)
    ofs_xyz = ofs_st + len(st_bytes)
    ofs_end = ofs_xyz + len(xyz_bytes)
    surface = (b"IDP3" + b"block".ljust(68, b"\0") +
               struct.pack("<4i5i", c["frames"], 0, c["vertices"], c["triangles"],
                           ofs_triangles, ofs_triangles, ofs_st, ofs_xyz, ofs_end) + tri_bytes + st_bytes + xyz_bytes)
    frame_start = header_size
    tag_start = frame_start + len(frame)
    size = tag_start + len(surface)
    return (b"IDP3" + struct.pack("<i", 15) + b"block".ljust(68, b"\0") +
            struct.pack("<8i", c["frames"], 0, 1, 0, frame_start, tag_start, tag_start, size) + frame + surface)


# ----------------------------------------------------------- image writers

def checker(colour, dark):
    """A 2 x 2 checker of 8-pixel squares, rows from the top, as RGB."""
    return [[colour if ((x // 8) + (y // 8)) % 2 == 0 else dark for x in range(TEXTURE_SIDE)]
            for y in range(TEXTURE_SIDE)]


def png(pixels):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def bmp(pixels):
    width, height = len(pixels[0]), len(pixels)
    row_bytes = (width * 3 + 3) // 4 * 4
    data = b"".join(bytes(c for r, g, b in row for c in (b, g, r)).ljust(row_bytes, b"\0") for row in reversed(pixels))
    return (b"BM" + struct.pack("<IIIIiiHHIIiiII", 54 + len(data), 0, 54, 40, width, height, 1, 24, 0, len(data),
                                2835, 2835, 0, 0) + data)


TGA_FOOTER = struct.pack("<II", 0, 0) + b"TRUEVISION-XFILE.\0"


def tga_header(image_type, width, height, depth, colour_map=(0, 0, 0)):
    """colour_map: (type, length, entry size); rows from the top."""
    return struct.pack("<BBBHHBHHHHBB", 0, colour_map[0], image_type, 0, colour_map[1], colour_map[2], 0, 0,
                       width, height, depth, 0x20)


def tga_rle(pixels, runs=None):
    """Run-length packets of one row each; runs replaces them when given."""
    data = b""
    for row in pixels:
        x = 0
        while x < len(row):
            n = 1
            while x + n < len(row) and row[x + n] == row[x] and n < 128:
                n += 1
            r, g, b = row[x]
            data += bytes((0x80 | (n - 1), b, g, r))
            x += n
    return tga_header(10, len(pixels[0]), len(pixels), 24) + (data if runs is None else runs) + TGA_FOOTER


def tga_raw(pixels):
    data = b"".join(bytes(c for r, g, b in row for c in (b, g, r)) for row in pixels)
    return tga_header(2, len(pixels[0]), len(pixels), 24) + data + TGA_FOOTER


def tga_mapped(pixels, palette, index_shift=0):
    """8-bit indices into a colour map of the given RGB entries."""
    data = bytes(palette.index(p) + index_shift for row in pixels for p in row)
    colour_map = b"".join(bytes((b, g, r)) for r, g, b in palette)
    return tga_header(1, len(pixels[0]), len(pixels), 8, (1, len(palette), 24)) + colour_map + data + TGA_FOOTER


def jpeg(pixels, width=None, height=None, dc_table=None):
    """A baseline JPEG of flat 8 x 8 blocks: every block holds its first
    pixel's colour, coded by its DC coefficient alone (quantiser 1, a DC
    code table of 4-bit codes for the categories 0 to 11, an AC table of
    end-of-block only)."""
    h, w = len(pixels), len(pixels[0])
    out = b"\xff\xd8"
    out += b"\xff\xe0" + struct.pack(">H5sBBBHHBB", 16, b"JFIF\0", 1, 1, 0, 1, 1, 0, 0)
    out += b"\xff\xdb" + struct.pack(">HB", 67, 0) + bytes([1] * 64)
    out += b"\xff\xc0" + struct.pack(">HBHHB", 17, 8, h if height is None else height, w if width is None else width, 3)
    out += b"".join(struct.pack(">BBB", c, 0x11, 0) for c in (1, 2, 3))
    dc_bits = [0, 0, 0, 12] + [0] * 12 if dc_table is None else dc_table
    out += b"\xff\xc4" + struct.pack(">HB", 2 + 1 + 16 + 12, 0x00) + bytes(dc_bits) + bytes(range(12))
    out += b"\xff\xc4" + struct.pack(">HB", 2 + 1 + 16 + 1, 0x10) + bytes([1] + [0] * 15) + b"\0"
    out += b"\xff\xda" + struct.pack(">HB", 12, 3) + b"".join(struct.pack(">BB", c, 0) for c in (1, 2, 3))
    out += b"\x00\x3f\x00"

    bits = []
    predictions = [0, 0, 0]
    for by in range(0, h, 8):
        for bx in range(0, w, 8):
            r, g, b = pixels[by][bx]
            ycc = (0.299 * r + 0.587 * g + 0.114 * b,
                   128 - 0.168736 * r - 0.331264 * g + 0.5 * b,
                   128 + 0.5 * r - 0.418688 * g - 0.081312 * b)
            for c in range(3):
                dc = int(round(8 * (ycc[c] - 128)))
                diff = dc - predictions[c]
                predictions[c] = dc
                category = abs(diff).bit_length()
                bits += [(category >> i) & 1 for i in (3, 2, 1, 0)]
                value = diff if diff >= 0 else diff + (1 << category) - 1
                bits += [(value >> i) & 1 for i in range(category - 1, -1, -1)]
                bits.append(0)  # end of block
    bits += [1] * (-len(bits) % 8)
    for i in range(0, len(bits), 8):
        byte = int("".join("%d" % bit for bit in bits[i:i + 8]), 2)
        out += bytes([byte]) + (b"\0" if byte == 0xff else b"")
    return out + b"\xff\xd9"


# ------------------------------------------------------------------ scenes

def mesh_node(name, mesh, position, texture, scale=(1.0, 1.0, 1.0)):
    """A mesh node as the scene files of data/scenes have them: every
    material field given (the engine's reader leaves a missing one zero, a
    colour mask of nothing among them), culling off for either winding."""
    attributes = make_scenes.base_attributes(name, position, (0.0, 0.0, 0.0), scale, True, make_scenes.EAC_BOX)
    attributes += [("string", "Mesh", mesh), ("bool", "ReadOnlyMaterials", "false")]
    material = [(kind, field, texture if field == "Texture1" else value)
                for kind, field, value in make_scenes.material("solid", ["-"], backface_culling=False)]
    return make_scenes.Node("mesh", attributes, [material])


def scene(nodes):
    return make_scenes.scene_text(nodes).encode()


# The blocks stand in a row along z, 20 apart, each with a texture of its
# own colour so that a picture tells which one drew.
COLOURS = {"png": ((230, 230, 40), (150, 150, 20)), "jpg": ((230, 40, 40), (150, 20, 20)),
           "tga": ((40, 230, 40), (20, 150, 20)), "bmp": ((40, 40, 230), (20, 20, 150))}
BLOCKS = [("obj", "data/objects/box.obj", "png"), ("b3d", None, "jpg"), ("x", None, "tga"), ("3ds", None, "bmp"),
          ("md2", None, "png"), ("ms3d", None, "jpg"), ("irrmesh", None, "tga"), ("ply", None, "bmp"),
          ("stl", None, "png"), ("md3", None, "jpg")]
ROW_START, ROW_STEP = -90.0, 20.0


def block_position(index):
    return (0.0, 0.0, ROW_START + ROW_STEP * index)


def common_scene():
    nodes = [mesh_node("Ground", "data/objects/ground.obj", (0, 0, 0), FIXTURE_PATH + "ground.png")]
    for i, (fmt, mesh, image) in enumerate(BLOCKS):
        # the OBJ box of the shipped data is twice the side
        scale = (0.5, 0.5, 0.5) if mesh else (1.0, 1.0, 1.0)
        nodes.append(mesh_node("Block_" + fmt, mesh or FIXTURE_PATH + "block." + fmt, block_position(i),
                               FIXTURE_PATH + "block." + image, scale))
    return scene(nodes)


def refused_scene():
    """Files the engine cannot read between ones it can: a mesh and a
    texture in formats left out of the build, a broken mesh and a broken
    texture, each on a block of its own, and one good block."""
    return scene([
        mesh_node("Ground", "data/objects/ground.obj", (0, 0, 0), FIXTURE_PATH + "ground.png"),
        mesh_node("LeftOutMesh", FIXTURE_PATH + "left_out.lmts", block_position(0), FIXTURE_PATH + "block.png"),
        mesh_node("LeftOutTexture", FIXTURE_PATH + "block.b3d", block_position(1), FIXTURE_PATH + "left_out.pcx"),
        mesh_node("BrokenMesh", FIXTURE_PATH + "broken.md2", block_position(2), FIXTURE_PATH + "block.png"),
        mesh_node("BrokenTexture", FIXTURE_PATH + "block.x", block_position(3), FIXTURE_PATH + "broken.tga"),
        mesh_node("GoodBlock", FIXTURE_PATH + "block.3ds", block_position(4), FIXTURE_PATH + "block.jpg"),
    ])


# ----------------------------------------------------------------- hostile

def cut(data):
    return data[:len(data) // 2]


def hostile_files():
    vertices, triangles = cube()
    good_md2 = md2()
    return {
        # B3D: chunks, brush texture counts, indices
        "b3d_cut_short.b3d": cut(b3d()),
        "b3d_chunk_of_no_length.b3d": b3d(brush=b"SKIP" + struct.pack("<i", -8)),
        "b3d_chunk_past_its_parent.b3d": b3d(brush=b"SKIP" + struct.pack("<i", 1 << 30)),
        "b3d_brush_texture_count_huge.b3d": b3d(brush=chunk_b3d(b"BRUS", struct.pack("<I", 0x7fffffff))),
        "b3d_index_beyond_vertices.b3d": b3d(tris_bytes=struct.pack("<3i", 0, 1, 1000)),
        # X: counts, indices, frames that loop
        "x_cut_short.x": x_text()[:200],
        "x_vertex_count_huge.x": x_text(vertex_count=4000000000),
        "x_index_beyond_vertices.x": x_text(face_lines=["3;0,1,999;"]),
        "x_face_corner_count_huge.x": x_text(face_lines=["1431655767;0,1,2;"]),
        # 3DS: chunk lengths, counts, indices
        "3ds_cut_short.3ds": cut(m3ds()),
        "3ds_chunk_of_no_length.3ds": m3ds()[:6] + chunk_3ds(0x1234, b"", length=0) + m3ds()[6:],
        "3ds_main_chunk_huge.3ds": m3ds(main_length=0x7fffffff),
        "3ds_vertex_count_beyond_chunk.3ds": m3ds(vertex_count=65535),
        "3ds_group_face_beyond_faces.3ds": m3ds(groups=chunk_3ds(0x4130, b"block\0" + struct.pack("<HH", 1, 500))),
        # MD2: counts, sizes, indices
        "md2_cut_short.md2": cut(good_md2),
        "md2_triangle_count_huge.md2": md2(counts={"tris": 1000000000}),
        "md2_frame_size_huge.md2": md2(frame_size=1000000),
        "md2_vertex_index_beyond_vertices.md2": md2(triangles=[(0, 1, 200, 0, 1, 2)]),
        "md2_normal_index_beyond_table.md2": md2(normal=200),
        # MS3D: counts, indices, comment lengths
        "ms3d_cut_short.ms3d": cut(ms3d()),
        "ms3d_vertex_count_beyond_file.ms3d": ms3d(vertex_count=65535),
        "ms3d_index_beyond_vertices.ms3d": ms3d(index_shift=500),
        "ms3d_group_more_triangles_than_there_are.ms3d": ms3d(group_triangles=40),
        "ms3d_comment_length_huge.ms3d": ms3d(comment_length=0x7fffffff),
        # .irrmesh: text cut, counts, indices, types
        "irrmesh_cut_short.irrmesh": cut(irrmesh()),
        "irrmesh_vertex_count_huge.irrmesh": irrmesh(vertex_count=2000000000),
        "irrmesh_index_beyond_vertices.irrmesh": irrmesh(indices=[0, 1, 99]),
        "irrmesh_unknown_vertex_type.irrmesh": irrmesh(vertex_type="spline"),
        # PLY: element counts, corner counts, indices, data and header cut
        "ply_cut_short.ply": cut(ply()),
        "ply_binary_cut_short.ply": ply(binary=True)[:-7],
        "ply_vertex_count_huge.ply": ply(vertex_count=2000000000),
        "ply_vertex_count_negative.ply": ply(vertex_count=-5),
        "ply_face_corner_count_huge.ply": ply(face_lines=["200000000 0 1 2"] * 6),
        "ply_index_beyond_vertices.ply": ply(face_lines=["3 0 1 999"] * 6),
        "ply_header_without_end.ply": ply(end_header=False),
        # STL: text cut, binary counts
        "stl_cut_short.stl": cut(stl()),
        "stl_binary_cut_short.stl": cut(stl(binary=True)),
        "stl_triangle_count_huge.stl": stl(binary=True, triangle_count=0x7fffffff),
        # MD3: counts, indices
        "md3_cut_short.md3": cut(md3()),
        "md3_frame_count_huge.md3": md3(counts={"frames": 0x7fffffff}),
        "md3_vertex_count_huge.md3": md3(counts={"vertices": 1000000}),
        "md3_index_beyond_vertices.md3": md3(triangles=[(0, 1, 500)]),
        # TGA: runs, sizes, colour maps
        "tga_runs_cut_short.tga": tga_rle(checker(*COLOURS["tga"]), runs=b"\xff\x00\x00\xff"),
        "tga_size_huge.tga": tga_header(2, 65535, 65535, 32) + b"\0" * 64 + TGA_FOOTER,
        "tga_pixel_size_zero.tga": tga_header(2, 16, 16, 0) + b"\0" * 64 + TGA_FOOTER,
        "tga_colour_map_missing.tga": tga_header(1, 16, 16, 8) + b"\0" * 256 + TGA_FOOTER,
        # JPG: sizes, tables
        "jpg_size_huge.jpg": jpeg(checker(*COLOURS["jpg"]), width=65500, height=65500),
        "jpg_code_table_overfull.jpg": jpeg(checker(*COLOURS["jpg"]), dc_table=[0, 0, 0, 12] + [0] * 11 + [255]),
        "jpg_cut_in_headers.jpg": cut(jpeg(checker(*COLOURS["jpg"]))),
    }


# Broken files that still load: the part that is there (a picture cut short
# in its data ends grey; a run past the image's end is cut at it; frames of
# one name get a joint each); and files that were refused though whole (a
# PLY text whose last line has no line end, a binary STL whose header
# starts with "solid").
LOADING_HOSTILE = {
    "x_frame_names_its_parent.x": lambda: b"xof 0303txt 0032\nFrame loop {\n Frame loop {\n  " + x_text()[17:] +
                                          b"\n }\n}\n",
    "jpg_cut_in_data.jpg": lambda: jpeg(checker(*COLOURS["jpg"]))[:-4],
    "tga_run_past_the_image.tga": lambda: tga_rle(checker(*COLOURS["tga"]),
                                                  runs=b"".join(b"\xff\x00\xff\x00" for _ in range(4))),
    "tga_colour_index_beyond_map.tga": lambda: tga_mapped(checker(*COLOURS["tga"]), list(COLOURS["tga"]), 100),
    "ply_last_line_without_its_end.ply": lambda: ply()[:-1],
    "stl_binary_header_named_solid.stl": lambda: stl(binary=True, header=b"solid block"),
}


# ------------------------------------------------------------------- write

def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    meshes = {"b3d": b3d(), "x": x_text(), "3ds": m3ds(), "md2": md2(), "ms3d": ms3d(), "irrmesh": irrmesh(),
              "ply": ply(), "stl": stl(), "md3": md3()}
    images = {fmt: checker(*COLOURS[fmt]) for fmt in COLOURS}
    textures = {"png": png(images["png"]), "jpg": jpeg(images["jpg"]), "tga": tga_rle(images["tga"]),
                "bmp": bmp(images["bmp"])}
    for fmt, data in list(meshes.items()) + list(textures.items()):
        write(FIXTURES_DIR, "block." + fmt, data)
        write(os.path.join(SEEDS_DIR, fmt), "block." + fmt, data)
    write(FIXTURES_DIR, "ground.png", png([[(200, 200, 200)] * TEXTURE_SIDE] * TEXTURE_SIDE))
    write(FIXTURES_DIR, "common_formats.xml", common_scene())
    write(FIXTURES_DIR, "refused_files.xml", refused_scene())
    write(FIXTURES_DIR, "left_out.lmts", b"LMTS" + b"\0" * 60)
    write(FIXTURES_DIR, "left_out.pcx", b"\x0a\x05\x01\x08" + b"\0" * 124)
    write(FIXTURES_DIR, "broken.md2", md2(counts={"tris": 1000000000}))
    write(FIXTURES_DIR, "broken.tga", tga_header(2, 65535, 65535, 32) + TGA_FOOTER)

    # The fuzz seeds also hold the other variants a loader reads.
    write(os.path.join(SEEDS_DIR, "tga"), "raw.tga", tga_raw(images["tga"]))
    write(os.path.join(SEEDS_DIR, "tga"), "mapped.tga", tga_mapped(images["tga"], list(COLOURS["tga"])))
    write(os.path.join(SEEDS_DIR, "ms3d"), "joint_comments.ms3d", ms3d(comment_length=7))
    write(os.path.join(SEEDS_DIR, "ply"), "binary.ply", ply(binary=True))
    write(os.path.join(SEEDS_DIR, "stl"), "binary.stl", stl(binary=True))
    # a binary file whose header starts as a text file does
    write(os.path.join(SEEDS_DIR, "stl"), "binary_named_solid.stl", stl(binary=True, header=b"solid block"))

    for name, data in hostile_files().items():
        write(HOSTILE_DIR, name, data)
    for name, make in LOADING_HOSTILE.items():
        write(HOSTILE_DIR, name, make())


if __name__ == "__main__":
    main()
