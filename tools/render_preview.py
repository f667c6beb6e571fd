#!/usr/bin/env python3
"""Tiny software rasteriser for looking at the generated models: flat shading, one fixed light, orthographic camera.

Usage:
  python3 tools/render_preview.py MODEL.gltf OUT.png [--atlas textures/atlas_sky.png] [--clip NAME --frames N]
         [--size PX] [--elevation DEG] [--azimuth DEG] [--ground #rrggbb]
Without --clip it draws four views (game camera from behind, front three-quarter, side, top); with --clip it draws
N evenly spaced frames of that animation from the front three-quarter view.
"""

import argparse
import base64
import json
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402
from gltfkit import add, cross, dot, norm, qmul, qrotate, sub  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


class Model:
    def __init__(self, path):
        self.path = path
        with open(path) as f:
            self.doc = json.load(f)
        self.buffers = []
        for b in self.doc["buffers"]:
            uri = b["uri"]
            if uri.startswith("data:"):
                self.buffers.append(base64.b64decode(uri.split(",", 1)[1]))
            else:
                with open(os.path.join(os.path.dirname(path), uri), "rb") as f:
                    self.buffers.append(f.read())

    def read(self, index):
        acc = self.doc["accessors"][index]
        view = self.doc["bufferViews"][acc["bufferView"]]
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}[acc["type"]]
        fmt = {5126: "f", 5123: "H", 5125: "I", 5121: "B"}[acc["componentType"]]
        size = struct.calcsize(fmt)
        stride = view.get("byteStride", size * width)
        base = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
        data = self.buffers[view["buffer"]]
        out = []
        for i in range(acc["count"]):
            vals = struct.unpack_from("<%d%s" % (width, fmt), data, base + i * stride)
            out.append(vals[0] if width == 1 else vals)
        return out

    def local_trs(self, t_anim, clip):
        trs = {}
        for i, n in enumerate(self.doc["nodes"]):
            trs[i] = [tuple(n.get("translation", (0, 0, 0))), tuple(n.get("rotation", (0, 0, 0, 1))),
                      tuple(n.get("scale", (1, 1, 1)))]
        if clip is not None:
            anim = [a for a in self.doc.get("animations", []) if a["name"] == clip][0]
            for ch in anim["channels"]:
                s = anim["samplers"][ch["sampler"]]
                times, values = self.read(s["input"]), self.read(s["output"])
                slot = {"translation": 0, "rotation": 1, "scale": 2}[ch["target"]["path"]]
                trs[ch["target"]["node"]][slot] = sample(times, values, t_anim, s.get("interpolation", "LINEAR"))
        return trs

    def triangles(self, t_anim=0.0, clip=None):
        trs = self.local_trs(t_anim, clip)
        out = []

        def visit(i, parent):
            t, r, s = trs[i]

            def xf(p):
                return parent(add(qrotate(r, (p[0] * s[0], p[1] * s[1], p[2] * s[2])), t))
            n = self.doc["nodes"][i]
            if "mesh" in n:
                for prim in self.doc["meshes"][n["mesh"]]["primitives"]:
                    pos = [xf(p) for p in self.read(prim["attributes"]["POSITION"])]
                    uv = self.read(prim["attributes"]["TEXCOORD_0"])
                    idx = self.read(prim["indices"]) if "indices" in prim else list(range(len(pos)))
                    for k in range(0, len(idx), 3):
                        a, b, c = idx[k:k + 3]
                        out.append((pos[a], pos[b], pos[c], tuple((uv[a][j] + uv[b][j] + uv[c][j]) / 3 for j in (0, 1))))
            for ch in n.get("children", []):
                visit(ch, xf)
        for root in self.doc["scenes"][self.doc.get("scene", 0)]["nodes"]:
            visit(root, lambda p: p)
        return out

    def image(self):
        uri = self.doc["images"][0]["uri"]
        return os.path.normpath(os.path.join(os.path.dirname(self.path), uri))


def sample(times, values, t, interp):
    if t <= times[0]:
        return values[0]
    if t >= times[-1]:
        return values[-1]
    for k in range(len(times) - 1):
        if times[k] <= t <= times[k + 1]:
            if interp == "STEP":
                return values[k]
            u = (t - times[k]) / (times[k + 1] - times[k])
            a, b = values[k], values[k + 1]
            v = tuple(x + (y - x) * u for x, y in zip(a, b))
            if len(v) == 4:
                n = math.sqrt(sum(c * c for c in v))
                v = tuple(c / n for c in v)
            return v
    return values[-1]


class Canvas:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]
        self.z = [[-1e9] * w for _ in range(h)]

    def draw(self, tris, texture, elevation, azimuth, ox, oy, cell, scale, center, ground=None):
        el, az = math.radians(elevation), math.radians(azimuth)
        d = (math.sin(az) * math.cos(el), math.sin(el), math.cos(az) * math.cos(el))
        right = norm(cross((0, 1, 0), d)) if abs(d[1]) < 0.999 else (1, 0, 0)
        up = cross(d, right)
        light = norm((0.45, 0.85, 0.35))
        tw, th, trows = texture

        def proj(p):
            q = sub(p, center)
            return (ox + cell / 2 + dot(q, right) * scale, oy + cell / 2 - dot(q, up) * scale, dot(q, d))
        if ground is not None:
            g = 4.0
            quad = [(-g, 0, -g), (g, 0, -g), (g, 0, g), (-g, 0, g)]
            gtris = [(quad[0], quad[2], quad[1], None), (quad[0], quad[3], quad[2], None)]
            for a, b, c, _ in gtris:
                self.fill([proj(a), proj(b), proj(c)], ground, ox, oy, cell, bias=-0.02)
        for a, b, c, uv in tris:
            n = norm(cross(sub(b, a), sub(c, a)))
            if dot(n, d) <= 0:
                continue  # back face
            u = min(tw - 1, max(0, int((uv[0] % 1.0) * tw)))
            v = min(th - 1, max(0, int((uv[1] % 1.0) * th)))
            base = trows[v][u]
            k = 0.55 + 0.5 * max(0.0, dot(n, light))
            col = tuple(min(255, int(base[i] * k)) for i in range(3))
            self.fill([proj(a), proj(b), proj(c)], col, ox, oy, cell)

    def fill(self, pts, col, ox, oy, cell, bias=0.0):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        x0, x1 = max(int(ox), int(min(xs))), min(int(ox + cell) - 1, int(max(xs)) + 1)
        y0, y1 = max(int(oy), int(min(ys))), min(int(oy + cell) - 1, int(max(ys)) + 1)
        (ax, ay, az), (bx, by, bz), (cx, cy, cz) = pts
        den = (by - cy) * (ax - cx) + (cx - bx) * (ay - cy)
        if abs(den) < 1e-9:
            return
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            py = y + 0.5
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                px = x + 0.5
                w0 = ((by - cy) * (px - cx) + (cx - bx) * (py - cy)) / den
                w1 = ((cy - ay) * (px - cx) + (ax - cx) * (py - cy)) / den
                w2 = 1 - w0 - w1
                if w0 < 0 or w1 < 0 or w2 < 0:
                    continue
                z = w0 * az + w1 * bz + w2 * cz + bias
                if z > self.z[y][x]:
                    self.z[y][x] = z
                    self.px[y][x] = col


def hexrgb(h):
    return tuple(int(h.lstrip("#")[i:i + 2], 16) for i in (0, 2, 4))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("model")
    ap.add_argument("out")
    ap.add_argument("--atlas")
    ap.add_argument("--clip")
    ap.add_argument("--frames", type=int, default=6)
    ap.add_argument("--size", type=int, default=220)
    ap.add_argument("--ground", default="#9fd46e")
    args = ap.parse_args()
    model = Model(args.model)
    tex_path = os.path.join(ROOT, "content", args.atlas) if args.atlas else model.image()
    texture = png.read(tex_path)
    rest = model.triangles()
    pts = [p for t in rest for p in t[:3]]
    lo = [min(p[i] for p in pts) for i in range(3)]
    hi = [max(p[i] for p in pts) for i in range(3)]
    center = tuple((lo[i] + hi[i]) / 2 for i in range(3))
    extent = max(hi[i] - lo[i] for i in range(3))
    cell = args.size
    ground = hexrgb(args.ground)
    if args.clip:
        anim = [a for a in model.doc["animations"] if a["name"] == args.clip][0]
        end = max(max(model.read(s["input"])) for s in anim["samplers"])
        frames = [(model.triangles(end * i / max(1, args.frames - 1), args.clip), 30, 35) for i in range(args.frames)]
        center = (center[0], center[1] + 0.1 * extent, center[2])
    else:
        frames = [(rest, 60, 180), (rest, 30, 35), (rest, 10, 90), (rest, 89, 0)]
    canvas = Canvas(cell * len(frames), cell, (250, 250, 252))
    scale = cell / (extent * 1.6)
    for k, (tris, el, az) in enumerate(frames):
        canvas.draw(tris, texture, el, az, k * cell, 0, cell, scale, center, ground)
    png.write(args.out, canvas.w, canvas.h, canvas.px)


if __name__ == "__main__":
    main()
