#!/usr/bin/env python3
"""Writes the web app's home-screen icons into web/icons/: a rope loop in the player's yellow round three posts
on the field's green, full bleed (the picture stays inside the central 80 % circle, so the icon also serves as a
maskable icon that launchers crop to their own shape). Standard library only; re-running reproduces the files
byte for byte.

    python3 tools/make_icons.py
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web", "icons")
# The 192 one serves as the apple-touch-icon too (iOS scales it).
SIZES = {"icon-192.png": 192, "icon-512.png": 512}

FIELD = (61, 92, 66)      # the ground's green
FIELD_EDGE = (45, 70, 52)
ROPE = (242, 196, 48)     # the player's yellow
AREA = (242, 196, 48, 90)  # the captured area, see-through
POST = (110, 116, 128)
POST_TOP = (150, 156, 168)


def inside_loop(x, y):
    """The lasso's loop: a slightly squashed circle with a wobble, in unit coordinates centred on 0."""
    a = math.atan2(y, x)
    r = 0.30 * (1 + 0.06 * math.sin(3 * a + 0.6))
    return math.hypot(x * 1.0, y * 1.12), r


def shade(u, v):
    """Colour at unit coordinates u, v in -0.5..0.5 (v down)."""
    d = math.hypot(u, v)
    t = min(1.0, d / 0.72)
    color = [FIELD[i] + (FIELD_EDGE[i] - FIELD[i]) * t for i in range(3)]
    dist, r = inside_loop(u, v - 0.02)
    if dist < r:
        color = [color[i] + (AREA[i] - color[i]) * AREA[3] / 255 for i in range(3)]
    # Posts: three discs inside the loop, each with a lighter top.
    for px, py in ((-0.11, 0.06), (0.12, 0.04), (0.0, -0.12)):
        pd = math.hypot(u - px, (v - py) * 1.25)
        if pd < 0.065:
            color = list(POST_TOP if math.hypot(u - px, (v - py + 0.02) * 1.25) < 0.045 else POST)
    # The rope: the loop's outline and a tail running out to the lower right.
    if abs(dist - r) < 0.028:
        color = list(ROPE)
    tail_t = (u - 0.2) * 0.7 + (v - 0.2) * 0.7
    if 0 <= tail_t < 0.2 and abs((u - 0.2) * 0.7 - (v - 0.2) * 0.7) < 0.02:
        color = list(ROPE)
    return color


def render(size, samples=3):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    u = (x + (sx + 0.5) / samples) / size - 0.5
                    v = (y + (sy + 0.5) / samples) / size - 0.5
                    c = shade(u, v)
                    for i in range(3):
                        acc[i] += c[i]
            row.append(tuple(int(round(a / (samples * samples))) for a in acc))
        rows.append(row)
    return rows


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, size in SIZES.items():
        png.write(os.path.join(OUT, name), size, size, render(size))
        print(f"make_icons: {name} ({size}x{size})")


if __name__ == "__main__":
    main()
