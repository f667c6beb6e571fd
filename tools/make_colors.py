#!/usr/bin/env python3
"""Character colours: checks the palette for colour-blind players, then writes the colour atlases, the ground and
helper textures, their materials and one AtlasHolderSO asset per colour.

Usage: python3 tools/make_colors.py    (writes under content/ and tools/palette_report.txt; output is reproducible)

Texture convention: v = 0 is the first (top) row of the PNG, as in glTF; textures wrap (REPEAT). A material's offset
is added to the mesh UVs before sampling. The atlases are painted mirror-symmetric in v (row y equals row H-1-y), so
they read the same if a loader flips images vertically (v = 0 at the bottom row) instead.

Atlas layout by v (the v < 0.5 half mirrors it); columns are the same except two small patches in the plain band:
  v 0.78 .. 1.00  plain colour           - models, posts and the flat area mesh sample (0.1, 0.9);
                  u 0.45 .. 0.65 steel   - scissor blades, eye glints (0.55, 0.9), the same in every atlas
                  u 0.65 .. 0.85 ink     - eyes, shoes, the scissors' screw (0.75, 0.9), the same in every atlas
  v 0.62 .. 0.78  side gradient          - side walls of the raised copies: along 0..1 with offset -0.35 reads
                                           0.65 -> 1 -> 0 -> 0.65; the part above the ground (the top tenth, 0.15 of
                                           1.5) reads 0.65 .. 0.75: light at its top edge, darker below
  v 0.50 .. 0.62  lighter plate top      - caps of the raised copies: 0.9 - 0.35 = 0.55
"""

import itertools
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import colorsci  # noqa: E402
import png  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
CONTENT = os.path.join(ROOT, "content")

# Okabe-Ito's colour-blind-safe set, with its black swapped for a deep berry (black reads as a hole in the field).
PALETTE = [
    ("orange", "#e69f00"),
    ("sky", "#56b4e9"),
    ("green", "#009e73"),
    ("yellow", "#f0e442"),
    ("blue", "#0072b2"),
    ("red", "#d55e00"),
    ("pink", "#cc79a7"),
    ("berry", "#7a1f3d"),
]

GROUNDS = [("meadow", "#9fd46e"), ("desert", "#deb887"), ("winter", "#e6eef5")]
NEUTRAL = "#b8b2a7"  # posts nobody has taken yet

# Acceptance thresholds (CIEDE2000) checked on every run.
MIN_PAIR_NORMAL = 20.0
MIN_PAIR_SIMULATED = 10.0
MIN_GROUND = 9.0

ATLAS_SIZE = 64
KINDS = ["normal", "protanopia", "deuteranopia", "tritanopia"]


def seen(rgb, kind):
    return rgb if kind == "normal" else colorsci.simulate(rgb, kind)


def check_palette():
    lines = ["Character palette check (CIEDE2000; Machado et al. 2009 dichromat simulation, severity 1.0)",
             "Regenerate with: python3 tools/make_colors.py", ""]
    lines.append("colours: " + ", ".join("%s %s" % (n, h) for n, h in PALETTE))
    lines.append("grounds: " + ", ".join("%s %s" % (n, h) for n, h in GROUNDS) + "; untaken post " + NEUTRAL)
    lines.append("")
    failures = []
    entries = [(n, colorsci.hex_to_rgb(h)) for n, h in PALETTE]
    backdrops = [(n, colorsci.hex_to_rgb(h)) for n, h in GROUNDS] + [("post", colorsci.hex_to_rgb(NEUTRAL))]
    for kind in KINDS:
        lab = {n: colorsci.rgb_to_lab(seen(c, kind)) for n, c in entries + backdrops}
        pairs = sorted((colorsci.ciede2000(lab[a], lab[b]), a, b)
                       for (a, _), (b, _) in itertools.combinations(entries, 2))
        ground = sorted((colorsci.ciede2000(lab[a], lab[g]), a, g) for a, _ in entries for g, _ in backdrops)
        lines.append("%-13s min pair dE %5.1f (%s/%s), next %s; min vs ground/post dE %5.1f (%s on %s)" % (
            kind, pairs[0][0], pairs[0][1], pairs[0][2],
            ", ".join("%.1f %s/%s" % p for p in pairs[1:3]), ground[0][0], ground[0][1], ground[0][2]))
        want = MIN_PAIR_NORMAL if kind == "normal" else MIN_PAIR_SIMULATED
        if pairs[0][0] < want:
            failures.append("%s: %s/%s only %.1f apart" % (kind, pairs[0][1], pairs[0][2], pairs[0][0]))
        if ground[0][0] < MIN_GROUND:
            failures.append("%s: %s too close to %s (%.1f)" % (kind, ground[0][1], ground[0][2], ground[0][0]))
    lines.append("")
    lines.append("thresholds: pairs >= %.0f (normal), >= %.0f (simulated); against grounds and posts >= %.0f" % (
        MIN_PAIR_NORMAL, MIN_PAIR_SIMULATED, MIN_GROUND))
    lines.append("result: " + ("PASS" if not failures else "FAIL: " + "; ".join(failures)))
    return lines, failures


def mix(rgb, other, t):
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(rgb, other))


STEEL = (222, 227, 235)
INK = (38, 36, 48)


def atlas_texel(rgb, u, v):
    white, black = (255, 255, 255), (0, 0, 0)
    v = max(v, 1.0 - v)
    if v >= 0.78:
        if 0.45 <= u < 0.65:
            return STEEL
        if 0.65 <= u < 0.85:
            return INK
        return rgb
    if v >= 0.62:
        rim = mix(rgb, white, 0.28)
        shade = mix(rgb, black, 0.4)
        return mix(rim, shade, min(1.0, max(0.0, (v - 0.65) / 0.1)))
    return mix(rgb, white, 0.12)


def write_atlas(path, hexcol):
    rgb = colorsci.hex_to_rgb(hexcol)
    rows = []
    for y in range(ATLAS_SIZE):
        v = (y + 0.5) / ATLAS_SIZE
        rows.append([atlas_texel(rgb, (x + 0.5) / ATLAS_SIZE, v) for x in range(ATLAS_SIZE)])
    png.write(path, ATLAS_SIZE, ATLAS_SIZE, rows)


def write_plain(path, hexcol, size):
    rgb = colorsci.hex_to_rgb(hexcol)
    png.write(path, size, size, [[rgb] * size for _ in range(size)])


def write_sprite(path, size, alpha_at):
    """White RGBA sprite whose alpha is alpha_at(r, angle), r = distance from the centre in half-sizes."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = (x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1
            a = alpha_at(math.hypot(dx, dy), math.atan2(dy, dx))
            row.append((255, 255, 255, int(round(255 * min(1.0, max(0.0, a))))))
        rows.append(row)
    png.write(path, size, size, rows, alpha=True)


def halo_alpha(r, _):
    # a soft ring, brightest at 0.72 of the radius, fading out at the rim and towards the middle
    return math.exp(-((r - 0.72) / 0.11) ** 2) + 0.25 * max(0.0, 1 - r / 0.72)


def spark_alpha(r, a):
    # a round glow with four short rays
    rays = max(0.0, 1 - r) ** 2 * (abs(math.cos(2 * a)) ** 12)
    return max(0.0, 1 - r / 0.45) ** 1.5 + 0.9 * rays


def write_json(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        json.dump(obj, f, indent=2)
        f.write("\n")


def material(color, texture, transparent=False):
    return {"color": color, "texture": texture, "offset": [0, 0], "transparent": transparent}


def main():
    lines, failures = check_palette()
    with open(os.path.join(ROOT, "tools", "palette_report.txt"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))
    if failures:
        sys.exit(1)

    textures = os.path.join(CONTENT, "textures")
    materials = os.path.join(CONTENT, "materials")
    colors = os.path.join(CONTENT, "config", "colors")
    os.makedirs(textures, exist_ok=True)

    for name, hexcol in PALETTE:
        write_atlas(os.path.join(textures, "atlas_%s.png" % name), hexcol)
        write_json(os.path.join(materials, "atlas_%s.json" % name),
                   material("#ffffff", "textures/atlas_%s.png" % name))
        write_json(os.path.join(colors, "%s.json" % name),
                   {"type": "AtlasHolderSO", "atlasColor": hexcol, "atlasMaterial": {"material": "atlas_%s" % name}})

    write_atlas(os.path.join(textures, "atlas_neutral.png"), NEUTRAL)
    write_json(os.path.join(materials, "post_neutral.json"), material("#ffffff", "textures/atlas_neutral.png"))

    # Ground atlases: the ground's UVs all point at (0.5, 0.5); the whole texture is the plain ground colour.
    for name, hexcol in GROUNDS:
        write_plain(os.path.join(textures, "ground_%s.png" % name), hexcol, 16)
        write_json(os.path.join(materials, "ground_%s.json" % name),
                   material("#ffffff", "textures/ground_%s.png" % name))

    # The rope is tinted through its material colour at run time; its alpha shows or hides it.
    write_plain(os.path.join(textures, "white.png"), "#ffffff", 4)
    write_json(os.path.join(materials, "rope.json"), material("#ffffffff", "textures/white.png", True))
    # Tintable sprites: the halo under a post that is touched, and the spark of the cut burst.
    write_sprite(os.path.join(textures, "halo.png"), 64, halo_alpha)
    write_sprite(os.path.join(textures, "spark.png"), 32, spark_alpha)
    # Fade-out material for cut characters: it takes over the model's texture and tweens its alpha to 0.
    write_json(os.path.join(materials, "transparentMat.json"), material("#ffffffff", "textures/white.png", True))


if __name__ == "__main__":
    main()
