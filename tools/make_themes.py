#!/usr/bin/env python3
"""Writes the level themes (content/templates/themes/*.json): ground, a path around the field, the posts that come
with the theme, and scenery scattered around the field.

Usage: python3 tools/make_themes.py    (output is reproducible byte for byte)

The field's posts stand within x, z in -21..21 (the post layouts of content/config/layouts). Around it runs a path,
2.8 wide, on which the theme's own posts stand, 2.2 or more from any layout's post. Scenery keeps out of the square
|x|, |z| < 25 and fills the ground the game camera can see when the player reaches the field's edge: it looks from
behind (-z) and far ahead, so the scenery reaches further towards +z. Scenery has no colliders and casts no shadows.
"""

import json
import math
import os
import random

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(ROOT, "content", "templates", "themes")

GROUND_Y = -0.4  # top of the level's ground collider
GROUND_SIZE = 200
PATH_MID = 22.7  # the path's centre line, |x| or |z|
PATH_WIDTH = 2.8
CLEAR = 25.0  # scenery keeps out of |x|, |z| < CLEAR
BOUNDS = (-39.0, 39.0, -39.0, 52.0)  # x min, x max, z min, z max of the scenery: what the camera can see

# Scenery kinds: model, scale range, footprint radius at scale 1 (keeps neighbours apart).
KINDS = {
    "tree": ("models/tree_round.gltf", (0.9, 1.5), 1.0),
    "bush": ("models/bush.gltf", (0.8, 1.4), 0.8),
    "flower": ("models/flower.gltf", (1.1, 1.7), 0.5),
    "rock": ("models/rock.gltf", (0.8, 1.6), 0.8),
    "cactus": ("models/cactus.gltf", (0.9, 1.5), 0.8),
    "dune": ("models/dune_rock.gltf", (1.0, 2.4), 1.4),
    "pine": ("models/pine_snow.gltf", (0.9, 1.6), 1.0),
    "snowrock": ("models/snow_rock.gltf", (0.9, 1.8), 0.7),
    "fence": ("models/fence.gltf", (1.0, 1.0), 1.0),
}

THEMES = {
    "meadow": {
        "ground": "ground_meadow",
        "path": "#c8b47e",
        "seed": 11,
        # (kind, weight) near the field, then further out
        "near": [("bush", 4), ("flower", 4), ("tree", 3), ("rock", 1)],
        "far": [("tree", 7), ("bush", 3), ("rock", 1), ("flower", 1)],
        "gaps": 0.28,
        "posts": "corners_and_sides",
    },
    "desert": {
        "ground": "ground_desert",
        "path": "#c8996a",
        "seed": 23,
        "near": [("cactus", 4), ("rock", 3), ("dune", 2)],
        "far": [("dune", 4), ("cactus", 4), ("rock", 2)],
        "gaps": 0.42,
        "posts": "gates",
    },
    "winter": {
        "ground": "ground_winter",
        "path": "#b0c8e0",
        "seed": 37,
        "near": [("pine", 4), ("snowrock", 3)],
        "far": [("pine", 7), ("snowrock", 2)],
        "gaps": 0.3,
        "posts": "three_a_side",
        "fences": True,
    },
}


def post_places(kind):
    e = PATH_MID
    if kind == "corners_and_sides":  # eight: the corners and the middle of each side
        return [(-e, e), (0, e), (e, e), (e, 0), (e, -e), (0, -e), (-e, -e), (-e, 0)]
    if kind == "gates":  # ten: a gate of two pairs at the top and the bottom, one post each side
        return [(-9, e), (-3, e), (3, e), (9, e), (e, 0), (9, -e), (3, -e), (-3, -e), (-9, -e), (-e, 0)]
    if kind == "three_a_side":  # twelve: three on each side
        out = []
        for a in (-12, 0, 12):
            out += [(a, e), (e, -a), (-a, -e), (-e, a)]
        return out
    raise ValueError(kind)


def num(v):
    r = round(v, 3)
    return int(r) if r == int(r) else r


def obj_line(o):
    return json.dumps(o, separators=(", ", ": "))


def pick(rng, table):
    total = sum(w for _, w in table)
    x = rng.uniform(0, total)
    for k, w in table:
        x -= w
        if x <= 0:
            return k
    return table[-1][0]


def noise(x, z, seed):
    """A smooth field in about -1..1: a few waves, so scenery gathers into groves with clearings between."""
    r = random.Random(seed)
    v = 0.0
    for _ in range(4):
        a = r.uniform(0, math.tau)
        f = r.uniform(0.08, 0.16)
        p = r.uniform(0, math.tau)
        v += math.sin((x * math.cos(a) + z * math.sin(a)) * f + p)
    return v / 2.0


def fence_runs():
    """Fence stretches along the top corners, just outside the path: (x, z, yaw) of each segment."""
    out = []
    y = PATH_MID + PATH_WIDTH / 2 + 1.2
    for side in (-1, 1):
        for i in range(5):  # along the top edge, from the corner inwards
            out.append((side * (y - 1.0 - 1.9 * i), y, 0))
        for i in range(4):  # down the side from the corner
            out.append((side * y, y - 1.0 - 1.9 * i, 90))
    return out


def scatter(cfg, taken):
    rng = random.Random(cfg["seed"])
    placed = []  # (x, z, radius)
    placed += taken
    items = []
    x0, x1, z0, z1 = BOUNDS
    attempts = 0
    while attempts < 40000:
        attempts += 1
        x, z = rng.uniform(x0, x1), rng.uniform(z0, z1)
        edge = max(abs(x), abs(z))
        if edge < CLEAR:
            continue
        near = edge < CLEAR + 7
        n = noise(x, z, cfg["seed"])
        if n < -1 + 2 * cfg["gaps"] and not (near and rng.random() < 0.35):
            continue  # a clearing
        kind = pick(rng, cfg["near" if near else "far"])
        lo, hi = KINDS[kind][1]
        s = rng.uniform(lo, hi)
        if not near:
            s *= 1.25
        rad = KINDS[kind][2] * s
        spacing = 0.8 if near else 2.4  # extra room between neighbours
        if any((x - px) ** 2 + (z - pz) ** 2 < (rad + pr + spacing) ** 2 for px, pz, pr in placed):
            continue
        placed.append((x, z, rad))
        items.append((kind, x, z, rng.uniform(0, 360), s))
    return items


def theme(name, cfg):
    posts = post_places(cfg["posts"])
    taken = [(x, z, 2.0) for x, z in posts]
    fences = fence_runs() if cfg.get("fences") else []
    taken += [(x, z, 1.1) for x, z, _ in fences]
    items = scatter(cfg, taken)
    items.sort(key=lambda i: (-i[2], i[1]))  # far rows first: a stable, readable order

    ground = {
        "name": "Ground",
        "comment": "The visible ground; its top at the ground collider's top, where characters stand.",
        "position": [0, GROUND_Y, 0],
        "components": [
            {"type": "MeshFilter", "mesh": {"primitive": "plane", "size": [GROUND_SIZE, 1, GROUND_SIZE]}},
            {"type": "MeshRenderer", "material": {"material": cfg["ground"]}, "shadowCasting": False},
            {"type": "WrapperGround"},
            {"type": "UVChanger"},
        ],
    }
    e, w = PATH_MID, PATH_WIDTH
    path_mat = {"color": cfg["path"], "texture": "textures/white.png"}
    sides = [("Top", [0, e], [2 * e + w, w]), ("Bottom", [0, -e], [2 * e + w, w]),
             ("Left", [-e, 0], [w, 2 * e - w]), ("Right", [e, 0], [w, 2 * e - w])]
    path = {
        "name": "Path",
        "comment": "A flat band round the field, a hair above the ground; the theme's posts stand on it.",
        "children": [{"name": n, "position": [num(p[0]), num(GROUND_Y + 0.005), num(p[1])],
                      "components": [{"type": "MeshFilter", "mesh": {"primitive": "box",
                                                                     "size": [num(s[0]), 0.01, num(s[1])]}},
                                     {"type": "MeshRenderer", "material": path_mat, "shadowCasting": False}]}
                     for n, p, s in sides],
    }
    post_children = [{"name": "P%d" % i, "template": "post", "position": [num(x), 0, num(z)]}
                     for i, (x, z) in enumerate(posts)]
    scenery = []
    counts = {}
    for kind, x, z, yaw, s in items:
        counts[kind] = counts.get(kind, 0) + 1
        scenery.append({"name": "%s%d" % (kind, counts[kind]), "position": [num(x), GROUND_Y, num(z)],
                        "rotation": [0, num(yaw), 0], "scale": [num(s)] * 3,
                        "components": [{"type": "ModelView", "model": KINDS[kind][0], "shadowCasting": False}]})
    for i, (x, z, yaw) in enumerate(fences):
        scenery.append({"name": "fence%d" % (i + 1), "position": [num(x), GROUND_Y, num(z)], "rotation": [0, yaw, 0],
                        "components": [{"type": "ModelView", "model": KINDS["fence"][0], "shadowCasting": False}]})
    pivots = [("Center", 0, 0), ("TopLeft", -20, 20), ("TopRight", 20, 20), ("BottomRight", 20, -20),
              ("BottomLeft", -20, -20)]
    root = {
        "comment": "The %s theme: ground, the path round the field, %d posts of its own and %d pieces of scenery. "
                   "Written by tools/make_themes.py." % (name, len(posts), len(scenery)),
        "name": name.capitalize(),
        "components": [{
            "type": "ThemeMain",
            "wrapperGround": {"object": "Ground"},
            "wrappers": [{"object": "Posts/P%d" % i} for i in range(len(posts))],
            "pivots": [{"object": "Pivots/" + n} for n, _, _ in pivots],
        }],
    }
    pivot_children = [{"name": n, "position": [x, 0, z]} for n, x, z in pivots]
    return root, [ground, path, ("Posts", post_children), ("Pivots", pivot_children), ("Scenery", scenery)]


def pretty(v, indent=0, width=118):
    """JSON with every value that fits on its line written on one line."""
    flat = obj_line(v)
    if len(flat) + indent <= width or not isinstance(v, (dict, list)) or not v:
        return flat
    pad = " " * (indent + 2)
    if isinstance(v, list):
        inner = ",\n".join(pad + pretty(x, indent + 2, width) for x in v)
        return "[\n%s\n%s]" % (inner, " " * indent)
    inner = ",\n".join("%s%s: %s" % (pad, json.dumps(k), pretty(x, indent + 2, width)) for k, x in v.items())
    return "{\n%s\n%s}" % (inner, " " * indent)


def write(name, root, children):
    tree = dict(root)
    tree["children"] = [{"name": c[0], "children": c[1]} if isinstance(c, tuple) else c for c in children]
    text = pretty(tree) + "\n"
    json.loads(text)  # well-formed
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        f.write(text)
    return text


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, cfg in THEMES.items():
        root, children = theme(name, cfg)
        write(name, root, children)
        print("%s: %s" % (name, root["comment"]))


if __name__ == "__main__":
    main()
