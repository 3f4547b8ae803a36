#!/usr/bin/env python3
"""Writes the marble data: a UV sphere mesh and two marble textures.

    data/objects/sphere.obj              UV sphere, radius 2.5, with UVs and normals
    data/textures/spheretexture.png      white marble with grey veins
    data/textures/spheretexture_blue.png blue marble with pale veins (the leading marble)

Run from anywhere; the files land in the project's data folder. The output
is the same on every run, so regenerating never shows up as a change.
Standard library only.
"""

import math
import os
import struct
import zlib

RADIUS = 2.5
SEGMENTS = 32          # around the equator
RINGS = 16             # pole to pole
TEXTURE_SIZE = (256, 128)

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MESH_PATH = os.path.join(ROOT, "data", "objects", "sphere.obj")
TEXTURE_PATH = os.path.join(ROOT, "data", "textures", "spheretexture.png")
BLUE_TEXTURE_PATH = os.path.join(ROOT, "data", "textures", "spheretexture_blue.png")

# Marble colours: base and vein, RGB.
WHITE_MARBLE = ((236, 232, 224), (96, 96, 104))
BLUE_MARBLE = ((28, 64, 200), (170, 200, 255))


def sphere_obj():
    """OBJ text of a UV sphere. Each ring of vertices repeats its first one
    so the texture seam has its own UVs; faces wind counter-clockwise seen
    from outside, as OBJ expects."""
    lines = ["# UV sphere, radius %g, %d segments, %d rings" % (RADIUS, SEGMENTS, RINGS)]
    for ring in range(RINGS + 1):
        v = ring / RINGS
        theta = v * math.pi
        for seg in range(SEGMENTS + 1):
            u = seg / SEGMENTS
            phi = u * 2.0 * math.pi
            nx = math.sin(theta) * math.cos(phi)
            ny = math.cos(theta)
            nz = math.sin(theta) * math.sin(phi)
            lines.append("v %.6f %.6f %.6f" % (RADIUS * nx, RADIUS * ny, RADIUS * nz))
            lines.append("vt %.6f %.6f" % (u, 1.0 - v))
            lines.append("vn %.6f %.6f %.6f" % (nx, ny, nz))

    def index(ring, seg):
        return ring * (SEGMENTS + 1) + seg + 1

    for ring in range(RINGS):
        for seg in range(SEGMENTS):
            a = index(ring, seg)
            b = index(ring + 1, seg)
            c = index(ring + 1, seg + 1)
            d = index(ring, seg + 1)
            # Degenerate triangles at the poles are left out.
            if ring != 0:
                lines.append("f %d/%d/%d %d/%d/%d %d/%d/%d" % (a, a, a, d, d, d, c, c, c))
            if ring != RINGS - 1:
                lines.append("f %d/%d/%d %d/%d/%d %d/%d/%d" % (a, a, a, c, c, c, b, b, b))
    return "\n".join(lines) + "\n"


def lattice(ix, iy, seed):
    """Repeatable pseudo-random value in [0, 1) for a lattice point."""
    h = (ix * 374761393 + iy * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65536.0


def value_noise(x, y, period_x, seed):
    """Smooth noise that wraps around in x, so the texture has no seam."""
    ix, iy = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - ix, y - iy
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    x0, x1 = ix % period_x, (ix + 1) % period_x
    top = lattice(x0, iy, seed) * (1 - sx) + lattice(x1, iy, seed) * sx
    bottom = lattice(x0, iy + 1, seed) * (1 - sx) + lattice(x1, iy + 1, seed) * sx
    return top * (1 - sy) + bottom * sy


def turbulence(u, v):
    total, amplitude, frequency = 0.0, 1.0, 4
    for octave in range(4):
        total += amplitude * value_noise(u * frequency, v * frequency, frequency, octave)
        amplitude *= 0.5
        frequency *= 2
    return total


def marble_pixels(colors):
    base, vein = colors
    width, height = TEXTURE_SIZE
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            u, v = x / width, y / height
            # Veins: a sine band across the texture, bent by turbulence.
            band = math.sin(2.0 * math.pi * (2.0 * u + 3.0 * v + 1.2 * turbulence(u, v)))
            t = (1.0 - abs(band)) ** 6
            row.extend(int(round(b + (c - b) * t)) for b, c in zip(base, vein))
        rows.append(bytes(row))
    return rows


def png_bytes(rows):
    width, height = TEXTURE_SIZE

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8-bit RGB
    raw = b"".join(b"\x00" + row for row in rows)                   # filter 0 per row
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write(path, data, mode):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, mode) as out:
        out.write(data)
    print("wrote", os.path.relpath(path, ROOT))


def main():
    write(MESH_PATH, sphere_obj(), "w")
    write(TEXTURE_PATH, png_bytes(marble_pixels(WHITE_MARBLE)), "wb")
    write(BLUE_TEXTURE_PATH, png_bytes(marble_pixels(BLUE_MARBLE)), "wb")


if __name__ == "__main__":
    main()
