#!/usr/bin/env python3
"""Writes the game's low-poly models (content/models/*.gltf) and the scenery palette texture.

Usage: python3 tools/make_models.py    (output is reproducible byte for byte)

Character, post and scissors sample the colour atlas (see make_colors.py): the plain colour at (0.1, 0.9), steel at
(0.55, 0.9) and ink at (0.75, 0.9), so swapping the material to a character's atlas recolours them. Scenery samples
patches of content/textures/scenery_palette.png (8 x 8 patches, v = 0 at the top row; rows r and 7 - r hold the same
colours, so the models read the same if a loader flips images vertically).
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402
from gltfkit import Gltf, Mesh, box, cylinder, lathe, qmul, quat_euler, rock, sphere, torus  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
MODELS = os.path.join(ROOT, "content", "models")
TEXTURES = os.path.join(ROOT, "content", "textures")

COL = (0.1, 0.9)
STEEL = (0.55, 0.9)
INK = (0.75, 0.9)
DEFAULT_ATLAS = "../textures/atlas_neutral.png"

# ---------------------------------------------------------------- scenery palette

SCENERY = [
    ("leaf", "#5cbd4a"), ("leaf_dark", "#3e9642"), ("trunk", "#8a5a3b"), ("petal_pink", "#ff8fc7"),
    ("petal_white", "#fff4e6"), ("flower_heart", "#ffc93c"), ("stem", "#4a9f45"), ("bush", "#73c74f"),
    ("cactus", "#4f9f5a"), ("cactus_light", "#79c07a"), ("rock_warm", "#a99b8b"), ("sandstone", "#d48c55"),
    ("sandstone_light", "#e9b47c"), ("cactus_flower", "#ff5f6d"), ("rock_warm_dark", "#8c7f71"), ("spare", "#808080"),
    ("pine", "#2e7a5a"), ("snow", "#f6f9fd"), ("snow_shade", "#d3e2f1"), ("rock_cool", "#8f99a8"),
    ("wood", "#a8774e"), ("wood_dark", "#7a5236"), ("pine_light", "#3f9470"), ("ice", "#bfe3f5"),
]
GRID = 8
PATCH = 8
assert len(SCENERY) <= GRID * GRID // 2


def spot(name):
    i = [n for n, _ in SCENERY].index(name)
    return ((i % GRID + 0.5) / GRID, (i // GRID + 0.5) / GRID)


def patch_at(px, py):
    """Colour index of texel (px, py): the top four patch rows, mirrored into the bottom four."""
    row = py // PATCH
    row = min(row, GRID - 1 - row)
    return row * GRID + px // PATCH


def write_scenery_palette():
    size = GRID * PATCH
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            i = patch_at(x, y)
            h = SCENERY[i][1] if i < len(SCENERY) else "#808080"
            row.append(tuple(int(h[k:k + 2], 16) for k in (1, 3, 5)))
        rows.append(row)
    png.write(os.path.join(TEXTURES, "scenery_palette.png"), size, size, rows)


# ---------------------------------------------------------------- helpers


def prism(outline, y0, y1, uv):
    """Convex outline [(x, z), ...] extruded from y0 to y1."""
    m = Mesh()
    cx = sum(p[0] for p in outline) / len(outline)
    cz = sum(p[1] for p in outline) / len(outline)
    for i in range(1, len(outline) - 1):
        a, b, c = outline[0], outline[i], outline[i + 1]
        m.tri((a[0], y1, a[1]), (b[0], y1, b[1]), (c[0], y1, c[1]), uv, (0, 1, 0))
        m.tri((a[0], y0, a[1]), (b[0], y0, b[1]), (c[0], y0, c[1]), uv, (0, -1, 0))
    for i in range(len(outline)):
        a, b = outline[i], outline[(i + 1) % len(outline)]
        out = ((a[0] + b[0]) / 2 - cx, 0, (a[1] + b[1]) / 2 - cz)
        m.quad((a[0], y0, a[1]), (b[0], y0, b[1]), (b[0], y1, b[1]), (a[0], y1, a[1]), uv, out)
    return m


def smooth(t):
    t = min(1.0, max(0.0, t))
    return t * t * (3 - 2 * t)


def keys(t, table):
    """Eased interpolation through [(time, value), ...]; values are floats or tuples."""
    if t <= table[0][0]:
        return table[0][1]
    for (t0, v0), (t1, v1) in zip(table, table[1:]):
        if t <= t1:
            u = smooth((t - t0) / (t1 - t0)) if t1 > t0 else 1.0
            if isinstance(v0, tuple):
                return tuple(a + (b - a) * u for a, b in zip(v0, v1))
            return v0 + (v1 - v0) * u
    return table[-1][1]


def times_for(duration, fps=24):
    n = max(2, int(round(duration * fps)))
    return [duration * i / n for i in range(n + 1)]


def hemisphere(quats):
    out = [quats[0]]
    for q in quats[1:]:
        p = out[-1]
        if sum(a * b for a, b in zip(p, q)) < 0:
            q = tuple(-c for c in q)
        out.append(q)
    return out


# ---------------------------------------------------------------- character

REST = {"Root": (0.0, 0.0, 0.0), "Body": (0.0, 0.42, 0.0), "Head": (0.0, 0.5, 0.0), "ArmL": (-0.42, 0.42, 0.0),
        "ArmR": (0.42, 0.42, 0.0), "LegL": (-0.16, 0.02, 0.0), "LegR": (0.16, 0.02, 0.0)}
HIP = REST["Body"][1]
TAU = 2 * math.pi


def pose(**kw):
    """A full pose: translations for Root and Body, Euler rotations (degrees) for all, Body scale."""
    p = {"Root.t": (0.0, 0.0, 0.0), "Body.t": REST["Body"], "Body.s": (1.0, 1.0, 1.0)}
    for n in REST:
        p[n + ".r"] = (0.0, 0.0, 0.0)
    for k, v in kw.items():
        p[k.replace("_", ".")] = v
    return p


def idle(t):
    s = math.sin(TAU * t / 1.2)
    return pose(Body_t=(0.0, HIP + 0.02 * s, 0.0), Body_s=(1 - 0.012 * s, 1 + 0.03 * s, 1 - 0.012 * s),
                Head_r=(2.0 * s, 0.0, 0.0), ArmL_r=(0.0, 0.0, -4.0 - 3.0 * s), ArmR_r=(0.0, 0.0, 4.0 + 3.0 * s))


def run(t):
    ph = TAU * t / 0.5
    s = math.sin(ph)
    return pose(Body_t=(0.0, HIP + 0.07 * abs(math.cos(ph)), 0.0), Body_r=(10.0, 7.0 * s, 0.0),
                Head_r=(-8.0, -5.0 * s, 0.0),
                ArmL_r=(45.0 * s, 0.0, -10.0), ArmR_r=(-45.0 * s, 0.0, 10.0),
                LegL_r=(-40.0 * s, 0.0, 0.0), LegR_r=(40.0 * s, 0.0, 0.0))


def cut(t):
    # a wide horizontal snip: the right arm swings out to the side, then sweeps across the front
    arm = keys(t, [(0.0, (0.0, 0.0, 5.0)), (0.13, (-95.0, 75.0, 0.0)), (0.27, (-80.0, -55.0, 0.0)),
                   (0.5, (0.0, 0.0, 5.0))])
    body = keys(t, [(0.0, (0.0, 0.0, 0.0)), (0.13, (0.0, 22.0, 0.0)), (0.27, (8.0, -28.0, 0.0)),
                    (0.5, (0.0, 0.0, 0.0))])
    hop = keys(t, [(0.0, HIP), (0.13, HIP + 0.03), (0.27, HIP - 0.04), (0.5, HIP)])
    return pose(Body_t=(0.0, hop, 0.0), Body_r=body, ArmR_r=arm,
                ArmL_r=(-25.0 * math.sin(math.pi * t / 0.5), 0.0, -15.0 * math.sin(math.pi * t / 0.5)),
                Head_r=(keys(t, [(0.0, 0.0), (0.27, 8.0), (0.5, 0.0)]), keys(t, [(0.0, 0.0), (0.27, -12.0), (0.5, 0.0)]),
                        0.0),
                LegL_r=(keys(t, [(0.0, 0.0), (0.27, -20.0), (0.5, 0.0)]), 0.0, 0.0),
                LegR_r=(keys(t, [(0.0, 0.0), (0.27, 15.0), (0.5, 0.0)]), 0.0, 0.0))


def fall(t):
    tip = [(0.0, 0.0), (0.12, 8.0), (0.55, -90.0), (0.66, -82.0), (0.8, -90.0)]
    angle = keys(t, tip) if t > 0.12 else 8.0 * smooth(t / 0.12)
    lift = 0.24 * min(1.0, max(0.0, -angle / 90.0))
    spread = keys(t, [(0.0, 0.0), (0.3, 1.0), (0.55, 1.0), (0.8, 0.8)])
    return pose(Root_t=(0.0, lift, 0.0), Root_r=(angle, 0.0, 0.0),
                ArmL_r=(-30.0 * spread, 0.0, -75.0 * spread), ArmR_r=(-30.0 * spread, 0.0, 75.0 * spread),
                LegL_r=(-25.0 * spread, 0.0, -6.0 * spread), LegR_r=(-10.0 * spread, 0.0, 6.0 * spread),
                Head_r=(-18.0 * spread, 0.0, 0.0))


def win(t):
    u = (t % 0.8) / 0.8
    air = math.sin(math.pi * u / 0.6) if u < 0.6 else 0.0
    crouch = 0.0 if u < 0.6 else math.sin(math.pi * (u - 0.6) / 0.4)
    wave = math.sin(TAU * u)
    return pose(Root_t=(0.0, 0.45 * air, 0.0), Body_t=(0.0, HIP - 0.07 * crouch, 0.0),
                Body_s=(1 + 0.06 * crouch, 1 - 0.1 * crouch + 0.04 * air, 1 + 0.06 * crouch),
                ArmL_r=(0.0, 0.0, -150.0 - 15.0 * wave), ArmR_r=(0.0, 0.0, 150.0 + 15.0 * wave),
                LegL_r=(-20.0 * air, 0.0, -6.0 * air), LegR_r=(-20.0 * air, 0.0, 6.0 * air))


def lose(t):
    s = math.sin(TAU * t / 1.6)
    return pose(Body_t=(0.0, HIP - 0.03 + 0.012 * s, 0.0), Body_r=(18.0 + 2.0 * s, 0.0, 0.0),
                Body_s=(1.0, 1 + 0.015 * s, 1.0), Head_r=(28.0 + 4.0 * s, 0.0, 0.0),
                ArmL_r=(-12.0, 0.0, 6.0), ArmR_r=(-12.0, 0.0, -6.0))


# name, pose function, duration (s), loops
CLIPS = [("idle", idle, 1.2, True), ("run", run, 0.5, True), ("cut", cut, 0.5, False), ("fall", fall, 0.8, False),
         ("win", win, 0.8, True), ("lose", lose, 1.6, True)]


def character_meshes():
    body = box((0.0, 0.27, 0.0), (0.7, 0.56, 0.5), COL, bevel=0.13)
    body.extend(box((0.0, 0.05, 0.0), (0.56, 0.14, 0.42), COL, bevel=0.05))  # hips under the torso
    head = sphere((0.0, 0.33, 0.0), 0.36, COL, segments=10, rings=6, scale=(1.1, 0.92, 1.0))
    for sx in (-1, 1):
        head.extend(box((sx * 0.13, 0.36, 0.31), (0.1, 0.15, 0.07), INK, bevel=0.025))
        head.extend(box((sx * 0.13 - 0.02, 0.4, 0.346), (0.032, 0.04, 0.02), STEEL))
    head.extend(box((0.0, 0.68, -0.02), (0.12, 0.12, 0.2), COL, bevel=0.035))  # a little tuft
    arms = {}
    for name in ("ArmL", "ArmR"):
        m = box((0.0, -0.17, 0.0), (0.18, 0.4, 0.19), COL, bevel=0.055)
        m.extend(sphere((0.0, -0.39, 0.0), 0.11, COL, segments=6, rings=4))
        arms[name] = m
    legs = {}
    for name in ("LegL", "LegR"):
        m = box((0.0, -0.16, 0.0), (0.22, 0.34, 0.24), COL, bevel=0.05)
        m.extend(box((0.0, -0.37, 0.05), (0.24, 0.14, 0.34), INK, bevel=0.05))
        legs[name] = m
    return {"Body": body, "Head": head, **arms, **legs}


def write_character():
    g = Gltf()
    g.material("character", DEFAULT_ATLAS)
    meshes = character_meshes()
    ids = {}
    ids["Root"] = g.node("Root")
    ids["Body"] = g.node("Body", g.mesh("Body", meshes["Body"]), REST["Body"], parent=ids["Root"])
    for name in ("Head", "ArmL", "ArmR", "LegL", "LegR"):
        ids[name] = g.node(name, g.mesh(name, meshes[name]), REST[name], parent=ids["Body"])
    for clip, fn, duration, _ in CLIPS:
        ts = times_for(duration)
        poses = [fn(t) for t in ts]
        channels = [(ids["Root"], "translation", ts, [p["Root.t"] for p in poses], "LINEAR"),
                    (ids["Body"], "translation", ts, [p["Body.t"] for p in poses], "LINEAR"),
                    (ids["Body"], "scale", ts, [p["Body.s"] for p in poses], "LINEAR")]
        for name in REST:
            if clip == "win" and name == "Head":
                # a cheerful head bop that snaps from side to side
                step_t = [0.0, 0.2, 0.4, 0.6]
                quats = [quat_euler(0, 0, a) for a in (8.0, 0.0, -8.0, 0.0)]
                channels.append((ids[name], "rotation", step_t, quats, "STEP"))
                continue
            quats = hemisphere([quat_euler(*p[name + ".r"]) for p in poses])
            channels.append((ids[name], "rotation", ts, quats, "LINEAR"))
        g.animation(clip, channels)
    g.write(os.path.join(MODELS, "character.gltf"))


# ---------------------------------------------------------------- post and scissors


def write_post():
    g = Gltf()
    g.material("post", DEFAULT_ATLAS)
    profile = [(0.0, -0.5), (0.56, -0.5), (0.56, 0.1), (0.5, 0.17), (0.5, 1.3), (0.47, 1.44), (0.38, 1.54),
               (0.22, 1.6), (0.0, 1.61)]
    m = lathe(profile, 12, COL, phase=0.5)
    g.node("Post", g.mesh("Post", m))
    g.write(os.path.join(MODELS, "post.gltf"))


def scissors_mesh():
    m = Mesh()
    for side in (1, -1):
        half = Mesh()
        blade = [(-0.036, -0.04), (0.026, -0.04), (0.03, 0.12), (0.008, 0.345), (-0.006, 0.34), (-0.03, 0.16)]
        if side < 0:
            blade = [(-x, z) for x, z in blade]
        y0 = 0.0 if side > 0 else -0.024
        half.extend(prism(blade, y0, y0 + 0.024, STEEL))
        shank = [(-0.022, -0.03), (0.022, -0.03), (0.018 - 0.05 * side, -0.115), (-0.018 - 0.05 * side, -0.115)]
        half.extend(prism(sorted_ccw(shank), y0 - 0.004, y0 + 0.028, COL))
        half.extend(torus((-0.068 * side, y0 + 0.012, -0.165), 0.064, 0.024, COL, segments=10, sides=5))
        m.extend(half.transformed(rot=quat_euler(0, 11.0 * side, 0)))
    m.extend(cylinder((0.0, -0.04, 0.0), 0.024, 0.08, INK, segments=8))
    return m


def sorted_ccw(points):
    cx = sum(p[0] for p in points) / len(points)
    cz = sum(p[1] for p in points) / len(points)
    return sorted(points, key=lambda p: math.atan2(p[1] - cz, p[0] - cx))


def write_scissors():
    g = Gltf()
    g.material("scissors", DEFAULT_ATLAS)
    g.node("Scissors", g.mesh("Scissors", scissors_mesh()))
    g.write(os.path.join(MODELS, "scissors.gltf"))


# ---------------------------------------------------------------- scenery


def tree_round():
    m = cylinder((0, 0, 0), 0.2, 1.2, spot("trunk"), segments=6, top_radius=0.13)
    m.extend(sphere((0, 1.8, 0), 0.85, spot("leaf"), segments=8, rings=5, scale=(1.0, 0.92, 1.0)))
    m.extend(sphere((0.5, 1.35, 0.25), 0.5, spot("leaf_dark"), segments=7, rings=4))
    m.extend(sphere((-0.4, 2.25, -0.15), 0.42, spot("leaf"), segments=7, rings=4))
    return m


def flower():
    m = Mesh()
    for (x, z, h, petal) in ((0.0, 0.0, 0.55, "petal_pink"), (0.28, 0.18, 0.4, "petal_white"),
                             (-0.22, 0.2, 0.32, "petal_pink")):
        m.extend(cylinder((x, 0, z), 0.03, h, spot("stem"), segments=5))
        for k in range(5):
            a = 2 * math.pi * k / 5
            m.extend(sphere((x + 0.11 * math.cos(a), h, z + 0.11 * math.sin(a)), 0.085, spot(petal), segments=6,
                            rings=3, scale=(1.0, 0.4, 1.0)))
        m.extend(sphere((x, h + 0.02, z), 0.065, spot("flower_heart"), segments=6, rings=3))
    for a in (0.4, 2.6, 4.4):
        m.extend(sphere((0.12 * math.cos(a), 0.06, 0.12 * math.sin(a)), 0.16, spot("leaf_dark"), segments=5,
                        rings=3, scale=(1.0, 0.35, 0.6)))
    return m


def bush():
    m = sphere((0, 0.4, 0), 0.48, spot("bush"), segments=8, rings=5)
    m.extend(sphere((0.45, 0.3, 0.1), 0.36, spot("leaf"), segments=7, rings=4))
    m.extend(sphere((-0.38, 0.28, -0.12), 0.33, spot("leaf_dark"), segments=7, rings=4))
    return m


def cactus():
    body = [(0.0, 0.0), (0.3, 0.0), (0.3, 1.45), (0.25, 1.62), (0.14, 1.72), (0.0, 1.75)]
    m = lathe(body, 8, spot("cactus"), phase=0.5)
    arm_r = [(0.0, 0.0), (0.15, 0.0), (0.15, 0.62), (0.11, 0.73), (0.0, 0.77)]
    m.extend(lathe(arm_r, 7, spot("cactus_light"), center=(0.62, 0.8, 0.0), phase=0.5))
    m.extend(cylinder((0.0, 0.0, 0.0), 0.13, 0.48, spot("cactus_light"), segments=7)
             .transformed(rot=quat_euler(0, 0, -90), move=(0.15, 0.88, 0.0)))
    arm_l = [(0.0, 0.0), (0.13, 0.0), (0.13, 0.45), (0.09, 0.55), (0.0, 0.58)]
    m.extend(lathe(arm_l, 7, spot("cactus_light"), center=(-0.55, 0.55, 0.0), phase=0.5))
    m.extend(cylinder((0.0, 0.0, 0.0), 0.11, 0.4, spot("cactus_light"), segments=7)
             .transformed(rot=quat_euler(0, 0, 90), move=(-0.15, 0.6, 0.0)))
    m.extend(sphere((0.0, 1.76, 0.0), 0.09, spot("cactus_flower"), segments=6, rings=3))
    return m


def desert_rock():
    m = rock((0, 0.25, 0), 0.6, spot("rock_warm"), seed=3, squash=0.7)
    m.extend(rock((0.65, 0.12, 0.3), 0.3, spot("rock_warm_dark"), seed=7, squash=0.7))
    return m


def dune_rock():
    lower = [(0.0, 0.0), (1.0, 0.0), (0.95, 0.35), (0.8, 0.42), (0.0, 0.42)]
    upper = [(0.0, 0.4), (0.72, 0.4), (0.66, 0.85), (0.52, 0.92), (0.0, 0.92)]
    m = lathe(lower, 7, spot("sandstone"), scale_xz=(1.35, 0.9), phase=0.3)
    m.extend(lathe(upper, 7, spot("sandstone_light"), scale_xz=(1.3, 0.85), phase=0.1))
    return m


def pine_snow():
    m = cylinder((0, 0, 0), 0.16, 0.5, spot("trunk"), segments=6, top_radius=0.12)
    tiers = [(0.95, 0.4, 1.45), (0.75, 1.05, 2.0), (0.52, 1.65, 2.55)]
    for i, (r, y0, y1) in enumerate(tiers):
        m.extend(cylinder((0, y0, 0), r, y1 - y0, spot("pine" if i % 2 == 0 else "pine_light"), segments=8,
                          top_radius=0.0))
        if i == len(tiers) - 1:
            k = 0.5
            m.extend(cylinder((0, y0 + k * (y1 - y0) + 0.01, 0), r * (1 - k) * 1.12, (1 - k) * (y1 - y0) + 0.03,
                              spot("snow"), segments=8, top_radius=0.0))
        else:
            # a band of snow on the skirt that the tier above leaves uncovered
            k0, k1 = 0.22, 0.5
            m.extend(cylinder((0, y0 + k0 * (y1 - y0), 0), r * (1 - k0) * 1.06, (k1 - k0) * (y1 - y0), spot("snow"),
                              segments=8, top_radius=r * (1 - k1) * 1.06))
    return m


def snow_rock():
    m = rock((0, 0.25, 0), 0.62, spot("rock_cool"), seed=11, squash=0.75)
    m.extend(sphere((0.02, 0.55, 0.0), 0.46, spot("snow"), segments=7, rings=4, scale=(1.0, 0.32, 0.95)))
    return m


def fence():
    m = Mesh()
    for x in (-0.85, 0.85):
        m.extend(box((x, 0.42, 0), (0.16, 0.84, 0.16), spot("wood_dark"), bevel=0.02))
        m.extend(box((x, 0.87, 0), (0.2, 0.07, 0.2), spot("snow"), bevel=0.02))
    for y in (0.34, 0.64):
        m.extend(box((0, y, 0.1), (1.9, 0.11, 0.06), spot("wood"), bevel=0.015))
    m.extend(box((0, 0.72, 0.1), (1.86, 0.05, 0.08), spot("snow"), bevel=0.01))
    return m


SCENERY_MODELS = [("meadow", "tree_round", tree_round), ("meadow", "flower", flower), ("meadow", "bush", bush),
                  ("desert", "cactus", cactus), ("desert", "rock", desert_rock), ("desert", "dune_rock", dune_rock),
                  ("winter", "pine_snow", pine_snow), ("winter", "snow_rock", snow_rock), ("winter", "fence", fence)]


def write_scenery():
    for _, name, fn in SCENERY_MODELS:
        g = Gltf()
        g.material("scenery", "../textures/scenery_palette.png")
        g.node(name, g.mesh(name, fn()))
        g.write(os.path.join(MODELS, name + ".gltf"))


def main():
    os.makedirs(MODELS, exist_ok=True)
    os.makedirs(TEXTURES, exist_ok=True)
    write_scenery_palette()
    write_character()
    write_post()
    write_scissors()
    write_scenery()


if __name__ == "__main__":
    main()
