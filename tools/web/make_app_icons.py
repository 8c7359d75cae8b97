#!/usr/bin/env python3
"""Draws the home-screen icons of the browser build: a wooden crate with a lit bomb on it,
on the page's dark blue.

Run from the repository root: python3 tools/web/make_app_icons.py. Writes tools/web/app/
icon-192.png, icon-512.png (rounded corners, clear outside) and icon-maskable-512.png (full
bleed; the picture stays inside the middle 80% that launchers keep when they cut a shape).
Each pixel is the mean of 3x3 samples of the shapes below, so edges come out smooth.
"""
import math
import os
import sys

# The PNG writer of the game's own icons (tools/make_icons.py).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from make_icons import png  # noqa: E402

SAMPLES = 3
BACKGROUND = (0x1B, 0x24, 0x30)
WOOD = (0xC8, 0x89, 0x3A)
WOOD_DARK = (0x8A, 0x5A, 0x22)
BOMB = (0x2A, 0x2F, 0x38)
SHINE = (0x5A, 0x63, 0x70)
FUSE = (0xD8, 0xC8, 0xA0)
SPARK = (0xF0, 0xA0, 0x30)


def crate(x, y):
    """The crate: a square with a dark frame and one diagonal plank."""
    x0, x1, y0, y1 = 0.22, 0.78, 0.46, 0.86
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return None
    frame = 0.055
    if x < x0 + frame or x > x1 - frame or y < y0 + frame or y > y1 - frame:
        return WOOD_DARK
    # The diagonal brace from the lower left to the upper right.
    t = (x - x0) / (x1 - x0)
    if abs((y1 - t * (y1 - y0)) - y) < 0.045:
        return WOOD_DARK
    return WOOD


def bomb(x, y):
    """A round bomb sitting on the crate, with a shine, a fuse and a spark."""
    cx, cy, r = 0.50, 0.33, 0.15
    d = math.hypot(x - cx, y - cy)
    spark_at = (0.70, 0.10)
    ds = math.hypot(x - spark_at[0], y - spark_at[1])
    if ds < 0.055:
        return SPARK
    # Four rays of the spark.
    for ang in (0, 45, 90, 135):
        a = math.radians(ang)
        along = (x - spark_at[0]) * math.cos(a) + (y - spark_at[1]) * math.sin(a)
        across = -(x - spark_at[0]) * math.sin(a) + (y - spark_at[1]) * math.cos(a)
        if abs(along) < 0.095 and abs(across) < 0.012:
            return SPARK
    # The fuse: a short curve from the bomb's top right towards the spark.
    for k in range(24):
        t = k / 23
        fx = 0.58 + 0.12 * t
        fy = 0.20 - 0.10 * t + 0.04 * math.sin(math.pi * t)
        if math.hypot(x - fx, y - fy) < 0.017:
            return FUSE
    if d <= r:
        if math.hypot(x - (cx - 0.05), y - (cy - 0.05)) < 0.035:
            return SHINE
        return BOMB
    # The cap where the fuse enters.
    if abs(x - 0.575) < 0.035 and abs(y - 0.205) < 0.03:
        return BOMB
    return None


def picture(x, y):
    return bomb(x, y) or crate(x, y)


def rounded_square(x, y, radius=0.18):
    """True inside a square with rounded corners filling the icon."""
    dx = max(radius - x, 0.0, x - (1.0 - radius))
    dy = max(radius - y, 0.0, y - (1.0 - radius))
    return dx * dx + dy * dy <= radius * radius


def render(size, maskable):
    # A maskable icon draws the picture smaller: launchers keep only a centred circle of 80%.
    scale = 0.72 if maskable else 0.92
    rows = []
    for j in range(size):
        row = bytearray([0])
        for i in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    x = (i + (si + 0.5) / SAMPLES) / size
                    y = (j + (sj + 0.5) / SAMPLES) / size
                    if not maskable and not rounded_square(x, y):
                        continue
                    px = (x - 0.5) / scale + 0.5
                    py = (y - 0.5) / scale + 0.5
                    c = picture(px, py) or BACKGROUND
                    acc[0] += c[0]
                    acc[1] += c[1]
                    acc[2] += c[2]
                    acc[3] += 1
            n = SAMPLES * SAMPLES
            if acc[3] == 0:
                row += bytes([0, 0, 0, 0])
            else:
                row += bytes([round(acc[0] / acc[3]), round(acc[1] / acc[3]),
                              round(acc[2] / acc[3]), round(255 * acc[3] / n)])
        rows.append(bytes(row))
    return b"".join(rows)


if __name__ == "__main__":
    for name, size, maskable in (("icon-192", 192, False), ("icon-512", 512, False),
                                 ("icon-maskable-512", 512, True)):
        path = f"tools/web/app/{name}.png"
        with open(path, "wb") as f:
            f.write(png(render(size, maskable), size))
        print(path)
