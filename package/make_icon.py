#!/usr/bin/env python3
"""Writes icon.png, the package's icon in Max's package manager: partial
tracks gliding over a dark ground, each on its own voice colour. Run it
again (python3 package/make_icon.py) only to change the picture."""

import math
import pathlib
import struct
import zlib

SIZE = 256
HERE = pathlib.Path(__file__).resolve().parent
COLOURS = [(255, 196, 64), (96, 200, 255), (255, 112, 150), (140, 230, 120)]


def tracks():
    """(colour, y(x), x from, x to) for four partials."""
    return [
        (COLOURS[0], lambda x: 200 + 4 * math.sin(x / 14), 20, 236),
        (COLOURS[1], lambda x: 160 - 0.35 * x, 20, 200),
        (COLOURS[2], lambda x: 110 + 0.05 * x, 70, 170),
        (COLOURS[3], lambda x: 30 + 0.30 * x, 120, 236),
    ]


def render():
    ground = (24, 26, 34)
    pixels = [[ground for _ in range(SIZE)] for _ in range(SIZE)]
    for colour, y_of, x0, x1 in tracks():
        for x in range(x0, x1):
            centre = y_of(x)
            for y in range(int(centre) - 6, int(centre) + 7):
                if 0 <= y < SIZE:
                    # A soft line, 5 pixels wide at full strength.
                    alpha = max(0.0, min(1.0, 3.5 - abs(y - centre)))
                    base = pixels[y][x]
                    pixels[y][x] = tuple(round(b + (c - b) * alpha) for b, c in zip(base, colour))
        # The start of each run, marked with a dot.
        cy = y_of(x0)
        for y in range(int(cy) - 9, int(cy) + 10):
            for x in range(x0 - 9, x0 + 10):
                if 0 <= x < SIZE and 0 <= y < SIZE and (x - x0) ** 2 + (y - cy) ** 2 <= 64:
                    pixels[y][x] = colour
    return pixels


def png(pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    (HERE / "icon.png").write_bytes(png(render()))
