#!/usr/bin/env python3
"""Writes the scene textures of data/textures as PNG files.

Everything is drawn procedurally from fixed seeds, so a run gives the same
files again. Colour textures are light enough for shadows to show on them;
the second and third layers of multi-texture materials stay near white so
that multiplying them in only adds detail.

Run from anywhere:  python3 tools/scene_textures/make_textures.py
"""

import math
import os
import random
import struct
import zlib

TEXTURES_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "textures")


def write_png(path, width, height, pixels, alpha):
    """pixels: rows of (r, g, b) or (r, g, b, a) tuples, top row first."""
    channels = 4 if alpha else 3
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter type: none
        for pixel in row:
            raw.extend(clamp(value) for value in pixel[:channels])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        out.write(chunk(b"IEND", b""))


def clamp(value):
    return max(0, min(255, int(round(value))))


class TileableNoise:
    """Value noise on a periodic lattice, so textures repeat without seams."""

    def __init__(self, seed, period):
        rng = random.Random(seed)
        self.period = period
        self.values = [[rng.random() for _ in range(period)] for _ in range(period)]

    def at(self, x, y):
        """x and y in lattice cells; result 0 to 1."""
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        p = self.period
        v00 = self.values[y0 % p][x0 % p]
        v10 = self.values[y0 % p][(x0 + 1) % p]
        v01 = self.values[(y0 + 1) % p][x0 % p]
        v11 = self.values[(y0 + 1) % p][(x0 + 1) % p]
        top = v00 + (v10 - v00) * fx
        bottom = v01 + (v11 - v01) * fx
        return top + (bottom - top) * fy


def fractal(seed, size, base_cells, octaves):
    """A size x size field of fractal noise, 0 to 1, repeating at its edges."""
    layers = [TileableNoise(seed + i, base_cells << i) for i in range(octaves)]
    field = []
    for y in range(size):
        row = []
        for x in range(size):
            total, weight, amplitude = 0.0, 0.0, 1.0
            for i, layer in enumerate(layers):
                cells = base_cells << i
                total += amplitude * layer.at(x * cells / size, y * cells / size)
                weight += amplitude
                amplitude *= 0.5
            row.append(total / weight)
        field.append(row)
    return field


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def shade(color, factor):
    return tuple(c * factor for c in color)


def grass(size=256):
    noise = fractal(11, size, 4, 4)
    rng = random.Random(12)
    pixels = [[mix((150, 182, 104), (186, 206, 130), noise[y][x]) for x in range(size)] for y in range(size)]
    for _ in range(size * 6):
        x, y = rng.randrange(size), rng.randrange(size)
        pixels[y][x] = shade(pixels[y][x], 0.82)
    return pixels


def asphalt(size=256):
    noise = fractal(21, size, 8, 3)
    rng = random.Random(22)
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            grain = rng.uniform(-10, 10)
            value = 150 + 30 * noise[y][x] + grain
            row.append((value, value, value - 4))
        pixels.append(row)
    return pixels


def crate(size=128):
    noise = fractal(31, size, 4, 3)
    wood, dark = (184, 132, 78), (120, 80, 44)
    frame = 12
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            grain = 0.85 + 0.3 * noise[(y * 5) % size][x // 4]
            color = shade(wood, grain)
            inside = frame <= x < size - frame and frame <= y < size - frame
            if not inside:
                color = shade(color, 0.82)
            elif (y - frame) % 26 < 2:
                color = dark
            if inside and abs(x - y) < 7:
                color = shade(mix(wood, (150, 104, 60), 0.5), grain)
            if x in (0, size - 1) or y in (0, size - 1) or x in (frame - 1, size - frame) or y in (frame - 1, size - frame):
                color = dark
            row.append(color)
        pixels.append(row)
    return pixels


def concrete(size=128):
    noise = fractal(41, size, 8, 3)
    rng = random.Random(42)
    pixels = [[shade((188, 186, 178), 0.9 + 0.15 * noise[y][x]) for x in range(size)] for y in range(size)]
    for _ in range(60):
        cx, cy, r = rng.randrange(size), rng.randrange(size), rng.uniform(0.8, 2.0)
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    pixels[y % size][x % size] = shade(pixels[y % size][x % size], 0.75)
    return pixels


def dirt_detail(size=128):
    noise = fractal(51, size, 4, 4)
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            dirt = max(0.0, noise[y][x] - 0.45) * 2.0
            row.append(mix((255, 255, 255), (190, 160, 120), min(1.0, dirt)))
        pixels.append(row)
    return pixels


def stone_blocks(size=128):
    noise = fractal(61, size, 8, 3)
    pixels = []
    rows, block = 4, size // 4
    for y in range(size):
        row = []
        band = y // (size // rows)
        for x in range(size):
            offset = (band % 2) * block // 2
            mortar = y % (size // rows) < 3 or (x + offset) % block < 3
            base = (170, 166, 154) if not mortar else (120, 116, 108)
            row.append(shade(base, 0.88 + 0.2 * noise[y][x]))
        pixels.append(row)
    return pixels


def moss(size=128):
    noise = fractal(71, size, 4, 4)
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            # More moss towards the bottom of the texture, where V is 1.
            amount = max(0.0, noise[y][x] - 0.75 + 0.35 * y / size) * 2.5
            row.append(mix((255, 255, 255), (140, 190, 110), min(1.0, amount)))
        pixels.append(row)
    return pixels


def grime(size=128):
    noise = fractal(81, size, 8, 2)
    rng = random.Random(82)
    streaks = [rng.uniform(0.0, 0.45) for _ in range(size)]
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            darkness = streaks[x] * (0.6 + 0.4 * noise[y][x]) * (1.0 - 0.5 * y / size)
            row.append(shade((255, 250, 240), 1.0 - darkness))
        pixels.append(row)
    return pixels


def fence(size=128):
    """Diamond wire between two rails, with a post at the left edge: the
    texture repeats along the fence, giving a post every repeat."""
    metal = (150, 156, 164, 255)
    hole = (150, 156, 164, 0)
    mesh_cell = size // 8
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            u, v = (x + y) % mesh_cell, (x - y) % mesh_cell
            wire = u < 2 or v < 2
            rail = y < 8 or y >= size - 6
            post = x < 7
            row.append(shade(metal[:3], 0.8) + (255,) if post or rail else (metal if wire else hole))
        pixels.append(row)
    return pixels


def glass(color, size=64):
    """Tinted glass, mostly see-through, with a denser frame and a faint
    streak of reflection."""
    frame = 4
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            if x < frame or y < frame or x >= size - frame or y >= size - frame:
                row.append(shade(color, 0.6) + (230,))
            elif 10 < (x + y) % 48 < 16:
                row.append(mix(color, (255, 255, 255), 0.45) + (150,))
            else:
                row.append(color + (110,))
        pixels.append(row)
    return pixels


def leaves(size=128):
    """Leaves scattered over a card, opaque, with open gaps between them."""
    rng = random.Random(91)
    pixels = [[(60, 110, 40, 0)] * size for _ in range(size)]
    for _ in range(150):
        cx, cy = rng.uniform(0, size), rng.uniform(size * 0.05, size)
        length, width = rng.uniform(7, 13), rng.uniform(3, 5)
        angle = rng.uniform(0, math.pi)
        ca, sa = math.cos(angle), math.sin(angle)
        color = mix((50, 110, 35), (120, 175, 60), rng.random())
        for y in range(int(cy - length) - 1, int(cy + length) + 2):
            for x in range(int(cx - length) - 1, int(cx + length) + 2):
                if not (0 <= x < size and 0 <= y < size):
                    continue
                dx, dy = x - cx, y - cy
                along, across = dx * ca + dy * sa, -dx * sa + dy * ca
                if (along / length) ** 2 + (across / width) ** 2 <= 1.0:
                    vein = 0.85 if abs(across) < 0.6 else 1.0
                    pixels[y][x] = shade(color, vein) + (255,)
    return pixels


def chequer(size=64, squares=4):
    cell = size // squares
    return [[(245, 245, 245) if (x // cell + y // cell) % 2 == 0 else (24, 24, 24) for x in range(size)]
            for y in range(size)]


def glow_chevrons(width=256, height=32):
    """Bright chevrons on black: black adds nothing, so only they show."""
    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            distance = abs((x + abs(y - height / 2.0) * 1.2) % 32 - 16)
            strength = max(0.0, 1.0 - distance / 5.0)
            edge = min(y, height - 1 - y) < 2
            row.append((255, 230, 80) if edge else shade((80, 230, 255), strength))
        pixels.append(row)
    return pixels


def stripes(width=32, height=64):
    return [[(220, 40, 30) if y < height // 2 else (240, 240, 236) for _ in range(width)] for y in range(height)]


def lightmap_gradient(size=64):
    """Baked light on a wall: bright at the top (V = 0), dark at its foot."""
    noise = fractal(101, size, 4, 2)
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            light = 255 - 150 * (y / (size - 1.0)) ** 1.5 - 12 * noise[y][x]
            row.append((light, light, light * 0.96))
        pixels.append(row)
    return pixels


# name: (drawing, has alpha)
TEXTURES = {
    "ground_grass": (grass, False),
    "track_asphalt": (asphalt, False),
    "crate": (crate, False),
    "concrete": (concrete, False),
    "dirt_detail": (dirt_detail, False),
    "stone": (stone_blocks, False),
    "moss": (moss, False),
    "grime": (grime, False),
    "fence": (fence, True),
    "glass_blue": (lambda: glass((60, 120, 255)), True),
    "glass_red": (lambda: glass((235, 55, 50)), True),
    "glass_green": (lambda: glass((60, 205, 95)), True),
    "glass_amber": (lambda: glass((255, 170, 30)), True),
    "leaves": (leaves, True),
    "start_line": (chequer, False),
    "checkpoint_glow": (glow_chevrons, False),
    "post_stripes": (stripes, False),
    "barrier_lightmap": (lightmap_gradient, False),
}


def main():
    os.makedirs(TEXTURES_DIR, exist_ok=True)
    for name, (draw, alpha) in TEXTURES.items():
        pixels = draw()
        write_png(os.path.join(TEXTURES_DIR, name + ".png"), len(pixels[0]), len(pixels), pixels, alpha)
        print("%-18s %d x %d%s" % (name, len(pixels[0]), len(pixels), " with alpha" if alpha else ""))


if __name__ == "__main__":
    main()
