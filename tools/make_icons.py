#!/usr/bin/env python3
"""Draws the time-control, undo, save and replay icons as white-on-clear PNGs (the UI tints them).

Run from the repository root: python3 tools/make_icons.py. Each icon is a signed-distance
shape sampled 4x4 per pixel, so edges come out smooth at any size the UI scales them to.
"""
import math
import struct
import zlib

SIZE = 128
SAMPLES = 4


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def in_triangle(px, py, a, b, c):
    def side(p1, p2):
        return (px - p2[0]) * (p1[1] - p2[1]) - (p1[0] - p2[0]) * (py - p2[1])
    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def bar(x0, x1, y0, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def tri(a, b, c):
    return lambda x, y: in_triangle(x, y, a, b, c)


def arc_arrow(mirror):
    # Three quarters of a ring, open at the top left, with a head at its left end.
    def shape(x, y):
        if mirror:
            x = 1.0 - x
        cx, cy, r, w = 0.54, 0.56, 0.27, 0.085
        d = math.hypot(x - cx, y - cy)
        ang = math.degrees(math.atan2(cy - y, x - cx)) % 360
        on_ring = abs(d - r) <= w / 2 and not (100 <= ang <= 190)
        head = in_triangle(x, y, (0.13, 0.36), (0.41, 0.22), (0.40, 0.52))
        return on_ring or head
    return shape


def gauge(x, y):
    cx, cy, r, w = 0.5, 0.66, 0.36, 0.08
    d = math.hypot(x - cx, y - cy)
    ring = abs(d - r) <= w / 2 and y <= cy
    needle = seg_dist(x, y, cx, cy, 0.72, 0.40) <= 0.045
    hub = d <= 0.08
    return ring or needle or hub


def floppy(x, y):
    # A disk's outline with its corner cut, a shutter at the top and a label below.
    body = 0.18 <= x <= 0.82 and 0.18 <= y <= 0.82 and x - y <= 0.52
    shutter = 0.32 <= x <= 0.64 and 0.18 <= y <= 0.40
    slot = 0.52 <= x <= 0.59 and 0.23 <= y <= 0.35
    label = 0.29 <= x <= 0.71 and 0.52 <= y <= 0.75
    return (body and not shutter and not label) or slot


def replay_ring(x, y):
    # Play inside a ring that runs back round to its arrowhead: the last seconds again.
    cx, cy, r, w = 0.5, 0.5, 0.36, 0.075
    d = math.hypot(x - cx, y - cy)
    ang = math.degrees(math.atan2(cy - y, x - cx)) % 360
    on_ring = abs(d - r) <= w / 2 and not (95 <= ang <= 135)
    head = in_triangle(x, y, (0.28, 0.14), (0.48, 0.02), (0.48, 0.26))
    play = in_triangle(x, y, (0.42, 0.34), (0.42, 0.66), (0.68, 0.50))
    return on_ring or head or play


ICONS = {
    "pause": lambda x, y: bar(0.28, 0.43, 0.22, 0.78)(x, y) or bar(0.57, 0.72, 0.22, 0.78)(x, y),
    "play": tri((0.30, 0.20), (0.30, 0.80), (0.80, 0.50)),
    "step": lambda x, y: tri((0.24, 0.22), (0.24, 0.78), (0.62, 0.50))(x, y)
    or bar(0.66, 0.78, 0.22, 0.78)(x, y),
    "undo": arc_arrow(False),
    "redo": arc_arrow(True),
    "speed": gauge,
    "save": floppy,
    "replay": replay_ring,
}


def render(shape):
    rows = []
    for j in range(SIZE):
        row = bytearray([0])
        for i in range(SIZE):
            hits = 0
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    x = (i + (si + 0.5) / SAMPLES) / SIZE
                    y = (j + (sj + 0.5) / SAMPLES) / SIZE
                    hits += 1 if shape(x, y) else 0
            a = round(255 * hits / (SAMPLES * SAMPLES))
            row += bytes([255, 255, 255, a])
        rows.append(bytes(row))
    return b"".join(rows)


def png(pixels, size=SIZE):
    """A square RGBA PNG of `size` pixels a side from its filtered rows."""
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    for name, shape in ICONS.items():
        with open(f"assets/ui/icons/{name}.png", "wb") as f:
            f.write(png(render(shape)))
        print(f"assets/ui/icons/{name}.png")
