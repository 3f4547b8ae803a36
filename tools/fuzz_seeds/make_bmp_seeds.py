#!/usr/bin/env python3
"""Writes the BMP fuzz seeds of tests/fuzz/seeds/bmp: one small image of each
pixel format and compression the engine's BMP loader reads (1, 4, 8, 16, 24
and 32 bits a pixel; RLE8 and RLE4 with runs, literal pixels, a skip, line
and image ends), so fuzzing starts from every branch of it.

Run from anywhere:  python3 tools/fuzz_seeds/make_bmp_seeds.py
"""

import os
import struct

SEEDS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "fuzz", "seeds", "bmp")
PALETTE = [0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF]


def bmp(width, height, bits, compression, palette, data):
    offset = 14 + 40 + 4 * len(palette)
    header = b"BM" + struct.pack("<IIIIiiHHIIiiII", offset + len(data), 0, offset, 40, width, height, 1, bits,
                                 compression, len(data), 0, 0, len(palette), 0)
    return header + b"".join(struct.pack("<I", colour) for colour in palette) + data


def rows(width, height, bytes_per_row, pixel_row):
    """Uncompressed rows, bottom first, each padded to four bytes."""
    padded = (bytes_per_row + 3) // 4 * 4
    return b"".join(pixel_row(y).ljust(padded, b"\0") for y in range(height))


SEEDS = {
    "mono1.bmp": bmp(8, 2, 1, 0, PALETTE[:2], rows(8, 2, 1, lambda y: bytes([0xA5 ^ y]))),
    "palette4.bmp": bmp(4, 2, 4, 0, PALETTE, rows(4, 2, 2, lambda y: bytes([0x01, 0x23]))),
    "palette8.bmp": bmp(3, 2, 8, 0, PALETTE, rows(3, 2, 3, lambda y: bytes([0, 1, 2 + y]))),
    "rgb16.bmp": bmp(2, 2, 16, 0, [], rows(2, 2, 4, lambda y: struct.pack("<HH", 0x7C00, 0x001F))),
    "rgb24.bmp": bmp(2, 2, 24, 0, [], rows(2, 2, 6, lambda y: bytes([0, 0, 255, 255, 0, 0]))),
    "argb32.bmp": bmp(2, 1, 32, 0, [], rows(2, 1, 8, lambda y: bytes([0, 0, 255, 255, 255, 0, 0, 128]))),
    # run, line end, literal pixels (padded), skip, run, image end
    "rle8.bmp": bmp(4, 3, 8, 1, PALETTE, bytes([4, 1, 0, 0, 0, 3, 0, 1, 2, 0, 0, 0, 0, 2, 1, 0, 3, 3, 0, 1])),
    # run of two colours, line end, literal pixels, image end
    "rle4.bmp": bmp(4, 2, 4, 2, PALETTE, bytes([4, 0x12, 0, 0, 0, 4, 0x30, 0x21, 0, 1])),
}


def main():
    os.makedirs(SEEDS_DIR, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(SEEDS_DIR, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
