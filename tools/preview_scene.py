#!/usr/bin/env python3
"""Renders a small arena the way the game builds it, to judge the atlases: the ground, two raised area slabs (cap at
(0.1, 0.9) and side walls with v 0 -> 1 from top to bottom, drawn with the texture offset (0, -0.35) the game puts on
the slab copies), posts and characters, seen from the game camera. Textures are sampled per pixel, bilinear, wrapping.

Usage: python3 tools/preview_scene.py OUT.png [--theme meadow|desert|winter] [--colors sky,orange] [--size W]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402
from gltfkit import cross, dot, norm, sub  # noqa: E402
from render_preview import Model  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TEX = os.path.join(ROOT, "content", "textures")

GROUND_Y = -0.4
SLAB_TOP = -0.25
SLAB_DEPTH = 1.5
OFFSET = (0.0, -0.35)


class Texture:
    def __init__(self, name):
        self.w, self.h, self.rows = png.read(os.path.join(TEX, name))

    def sample(self, u, v):
        x = u * self.w - 0.5
        y = v * self.h - 0.5
        x0, y0 = math.floor(x), math.floor(y)
        fx, fy = x - x0, y - y0
        out = [0.0, 0.0, 0.0]
        for dx, dy, w in ((0, 0, (1 - fx) * (1 - fy)), (1, 0, fx * (1 - fy)), (0, 1, (1 - fx) * fy), (1, 1, fx * fy)):
            p = self.rows[(y0 + dy) % self.h][(x0 + dx) % self.w]
            for k in range(3):
                out[k] += p[k] * w
        return out


class Scene:
    def __init__(self, w, h, eye_el, eye_az, center, scale):
        self.w, self.h = w, h
        self.px = [[(235, 240, 245)] * w for _ in range(h)]
        self.z = [[-1e9] * w for _ in range(h)]
        el, az = math.radians(eye_el), math.radians(eye_az)
        self.d = (math.sin(az) * math.cos(el), math.sin(el), math.cos(az) * math.cos(el))
        self.right = norm(cross((0, 1, 0), self.d))
        self.up = cross(self.d, self.right)
        self.center, self.scale = center, scale
        self.light = norm((0.35, 0.85, -0.45))  # from above, over the camera's shoulder

    def proj(self, p):
        q = sub(p, self.center)
        return (self.w / 2 + dot(q, self.right) * self.scale, self.h / 2 - dot(q, self.up) * self.scale, dot(q, self.d))

    def tri(self, ps, uvs, tex, offset=(0.0, 0.0)):
        n = norm(cross(sub(ps[1], ps[0]), sub(ps[2], ps[0])))
        if dot(n, self.d) <= 0:
            return
        shade = 0.55 + 0.5 * max(0.0, dot(n, self.light))
        (ax, ay, az), (bx, by, bz), (cx, cy, cz) = [self.proj(p) for p in ps]
        den = (by - cy) * (ax - cx) + (cx - bx) * (ay - cy)
        if abs(den) < 1e-9:
            return
        x0, x1 = max(0, int(min(ax, bx, cx))), min(self.w - 1, int(max(ax, bx, cx)) + 1)
        y0, y1 = max(0, int(min(ay, by, cy))), min(self.h - 1, int(max(ay, by, cy)) + 1)
        for y in range(y0, y1 + 1):
            py = y + 0.5
            for x in range(x0, x1 + 1):
                px = x + 0.5
                w0 = ((by - cy) * (px - cx) + (cx - bx) * (py - cy)) / den
                w1 = ((cy - ay) * (px - cx) + (ax - cx) * (py - cy)) / den
                w2 = 1 - w0 - w1
                if w0 < -1e-9 or w1 < -1e-9 or w2 < -1e-9:
                    continue
                z = w0 * az + w1 * bz + w2 * cz
                if z <= self.z[y][x]:
                    continue
                u = w0 * uvs[0][0] + w1 * uvs[1][0] + w2 * uvs[2][0] + offset[0]
                v = w0 * uvs[0][1] + w1 * uvs[1][1] + w2 * uvs[2][1] + offset[1]
                c = tex.sample(u, v)
                self.z[y][x] = z
                self.px[y][x] = tuple(min(255, int(k * shade)) for k in c)


def slab(scene, outline, tex):
    """Raised area copy: cap at the top facing up, side walls from the top ring (v 0) to the bottom ring (v 1)."""
    top = [(x, SLAB_TOP, z) for x, z in outline]
    bot = [(x, SLAB_TOP - SLAB_DEPTH, z) for x, z in outline]
    cx = sum(p[0] for p in outline) / len(outline)
    cz = sum(p[1] for p in outline) / len(outline)
    for i in range(1, len(top) - 1):
        tri = [top[0], top[i], top[i + 1]]
        if cross(sub(tri[1], tri[0]), sub(tri[2], tri[0]))[1] < 0:
            tri = [tri[0], tri[2], tri[1]]
        scene.tri(tri, [(0.1, 0.9)] * 3, tex, OFFSET)
    for i in range(len(top)):
        j = (i + 1) % len(top)
        quad = [(top[i], (0.1, 0.0)), (top[j], (0.1, 0.0)), (bot[j], (0.1, 1.0)), (bot[i], (0.1, 1.0))]
        mid = ((top[i][0] + top[j][0]) / 2 - cx, 0, (top[i][2] + top[j][2]) / 2 - cz)
        for a, b, c in ((0, 1, 2), (0, 2, 3)):
            ps = [quad[a][0], quad[b][0], quad[c][0]]
            uvs = [quad[a][1], quad[b][1], quad[c][1]]
            if dot(cross(sub(ps[1], ps[0]), sub(ps[2], ps[0])), mid) < 0:
                ps[1], ps[2] = ps[2], ps[1]
                uvs[1], uvs[2] = uvs[2], uvs[1]
            scene.tri(ps, uvs, tex, OFFSET)


def model(scene, m, tex, move, anim=None, t=0.0, yaw=0.0):
    ca, sa = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    for a, b, c, uv in m.triangles(t, anim):
        ps = [(p[0] * ca + p[2] * sa + move[0], p[1] + move[1], -p[0] * sa + p[2] * ca + move[2]) for p in (a, b, c)]
        scene.tri(ps, [uv] * 3, tex)


def blob(cx, cz, r, n, wobble, seed):
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        rr = r * (1 + wobble * math.sin(3 * a + seed) * math.cos(2 * a - seed))
        pts.append((cx + rr * math.cos(a), cz + rr * math.sin(a)))
    return pts


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--theme", default="meadow")
    ap.add_argument("--colors", default="sky,orange")
    ap.add_argument("--size", type=int, default=480)
    ap.add_argument("--zoom", type=float, default=1.0, help="magnification around the left slab's near edge")
    args = ap.parse_args()
    colors = args.colors.split(",")
    focus = (0.0, -0.4, 1.0) if args.zoom == 1.0 else (-2.6, -0.4, -1.6)
    scene = Scene(args.size, int(args.size * 0.8), 60, 180, focus, args.size / 15 * args.zoom)
    ground = Texture("ground_%s.png" % args.theme)
    g = 12
    quad = [(-g, GROUND_Y, -g), (g, GROUND_Y, -g), (g, GROUND_Y, g), (-g, GROUND_Y, g)]
    for tri in ((quad[0], quad[2], quad[1]), (quad[0], quad[3], quad[2])):
        scene.tri(list(tri), [(0.5, 0.5)] * 3, ground)
    atlases = [Texture("atlas_%s.png" % c) for c in colors]
    neutral = Texture("atlas_neutral.png")
    slab(scene, blob(-2.6, 0.5, 2.4, 14, 0.12, 1.0), atlases[0])
    slab(scene, blob(2.8, 2.5, 2.2, 12, 0.15, 2.0), atlases[1 % len(atlases)])
    post = Model(os.path.join(ROOT, "content", "models", "post.gltf"))
    char = Model(os.path.join(ROOT, "content", "models", "character.gltf"))
    posts = [(-4.0, -1.0, 0), (-1.0, -1.0, 0), (-1.5, 2.5, 0), (1.5, 1.0, 1), (4.2, 1.5, 1), (3.0, 4.6, 1),
             (0.5, 5.0, None), (-4.5, 4.0, None), (5.5, -1.5, None)]
    for x, z, owner in sorted(posts, key=lambda p: -p[1]):
        model(scene, post, neutral if owner is None else atlases[owner % len(atlases)], (x, 0.0, z))
    model(scene, char, atlases[0], (-2.5, GROUND_Y, 0.6), "run", 0.1, 20)
    model(scene, char, atlases[1 % len(atlases)], (2.4, GROUND_Y, 2.2), "idle", 0.3, 200)
    png.write(args.out, scene.w, scene.h, scene.px)


if __name__ == "__main__":
    main()
