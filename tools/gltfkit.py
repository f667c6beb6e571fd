"""Small helpers to build flat-shaded low-poly meshes and write them as glTF 2.0 with an embedded buffer.

Geometry is authored in the game's axes (y up, models face +z) and is meant to be read verbatim. Triangles follow
glTF's rule (counter-clockwise seen from the front in glTF's right-handed frame), which is the same triangle
clockwise seen from the front once the numbers sit in the game's left-handed world.
"""

import base64
import json
import math
import struct

# ---------------------------------------------------------------- vectors


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    n = math.sqrt(dot(a, a))
    return (a[0] / n, a[1] / n, a[2] / n) if n > 1e-12 else (0.0, 0.0, 0.0)


def quat_euler(x=0.0, y=0.0, z=0.0):
    """Quaternion (x, y, z, w) for rotations in degrees applied in the order z, then x, then y (y outermost)."""
    def axis(ax, deg):
        h = math.radians(deg) / 2
        s = math.sin(h)
        return (ax[0] * s, ax[1] * s, ax[2] * s, math.cos(h))
    return qmul(axis((0, 1, 0), y), qmul(axis((1, 0, 0), x), axis((0, 0, 1), z)))


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz)


def qrotate(q, v):
    x, y, z, w = q
    qv = (x, y, z)
    t = mul(cross(qv, v), 2)
    return add(add(v, mul(t, w)), cross(qv, t))


# ---------------------------------------------------------------- meshes


class Mesh:
    """Triangle soup; every triangle carries one texture coordinate (a palette patch) for its three corners."""

    def __init__(self):
        self.tris = []  # (p0, p1, p2, uv)

    def tri(self, a, b, c, uv, outward=None):
        """Adds a triangle; when `outward` (a direction) is given, the winding is chosen so the face points along it."""
        if outward is not None and dot(cross(sub(b, a), sub(c, a)), outward) < 0:
            b, c = c, b
        if dot(cross(sub(b, a), sub(c, a)), cross(sub(b, a), sub(c, a))) < 1e-14:
            return  # degenerate
        self.tris.append((a, b, c, uv))

    def quad(self, a, b, c, d, uv, outward=None):
        self.tri(a, b, c, uv, outward)
        self.tri(a, c, d, uv, outward)

    def extend(self, other):
        self.tris.extend(other.tris)
        return self

    def transformed(self, rot=(0.0, 0.0, 0.0, 1.0), move=(0.0, 0.0, 0.0), scale=(1.0, 1.0, 1.0)):
        """Scale, then rotate (quaternion), then move; windings stay consistent (a mirror scale flips them back)."""
        out = Mesh()
        flip = scale[0] * scale[1] * scale[2] < 0
        for a, b, c, uv in self.tris:
            pts = [add(qrotate(rot, (p[0] * scale[0], p[1] * scale[1], p[2] * scale[2])), move) for p in (a, b, c)]
            if flip:
                pts[1], pts[2] = pts[2], pts[1]
            out.tris.append((pts[0], pts[1], pts[2], uv))
        return out


def box(center, size, uv, bevel=0.0):
    """Axis-aligned box; with `bevel` > 0 its edges and corners are chamfered (a rounded, chunky look)."""
    cx, cy, cz = center
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    m = Mesh()
    if bevel <= 0:
        corners = [(sx, sy, sz) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
        faces = [((1, 0, 0), [(1, -1, -1), (1, 1, -1), (1, 1, 1), (1, -1, 1)]),
                 ((-1, 0, 0), [(-1, -1, -1), (-1, 1, -1), (-1, 1, 1), (-1, -1, 1)]),
                 ((0, 1, 0), [(-1, 1, -1), (1, 1, -1), (1, 1, 1), (-1, 1, 1)]),
                 ((0, -1, 0), [(-1, -1, -1), (1, -1, -1), (1, -1, 1), (-1, -1, 1)]),
                 ((0, 0, 1), [(-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)]),
                 ((0, 0, -1), [(-1, -1, -1), (1, -1, -1), (1, 1, -1), (-1, 1, -1)])]
        del corners
        for n, quad in faces:
            p = [(cx + sx * hx, cy + sy * hy, cz + sz * hz) for sx, sy, sz in quad]
            m.quad(p[0], p[1], p[2], p[3], uv, n)
        return m
    # Chamfered box: the convex hull of three inset boxes, built face by face.
    b = min(bevel, hx * 0.9, hy * 0.9, hz * 0.9)
    ix, iy, iz = hx - b, hy - b, hz - b

    def P(sx, sy, sz, ex, ey, ez):
        # point on the corner region: full extent on axes flagged e, inset on the others
        return (cx + sx * (hx if ex else ix), cy + sy * (hy if ey else iy), cz + sz * (hz if ez else iz))

    for sx in (-1, 1):
        for sy in (-1, 1):
            for sz in (-1, 1):
                # corner triangle
                a, bb, c = P(sx, sy, sz, 1, 0, 0), P(sx, sy, sz, 0, 1, 0), P(sx, sy, sz, 0, 0, 1)
                m.tri(a, bb, c, uv, (sx, sy, sz))
    # main faces
    for axis in range(3):
        for s in (-1, 1):
            n = [0, 0, 0]
            n[axis] = s
            pts = []
            for u, v in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                sg = [0, 0, 0]
                e = [0, 0, 0]
                sg[axis], e[axis] = s, 1
                o = [i for i in range(3) if i != axis]
                sg[o[0]], sg[o[1]] = u, v
                pts.append(P(sg[0], sg[1], sg[2], e[0], e[1], e[2]))
            m.quad(pts[0], pts[1], pts[2], pts[3], uv, tuple(n))
    # edge bevels: between faces of axes a1, a2, along the third axis
    for a1, a2 in ((0, 1), (0, 2), (1, 2)):
        a3 = 3 - a1 - a2
        for s1 in (-1, 1):
            for s2 in (-1, 1):
                pts = []
                for s3, first in ((-1, a1), (1, a1), (1, a2), (-1, a2)):
                    sg = [0, 0, 0]
                    e = [0, 0, 0]
                    sg[a1], sg[a2], sg[a3] = s1, s2, s3
                    e[first] = 1
                    pts.append(P(sg[0], sg[1], sg[2], e[0], e[1], e[2]))
                n = [0, 0, 0]
                n[a1], n[a2] = s1, s2
                m.quad(pts[0], pts[1], pts[2], pts[3], uv, tuple(n))
    return m


def lathe(profile, segments, uv, center=(0.0, 0.0, 0.0), scale_xz=(1.0, 1.0), phase=0.0):
    """Surface of revolution around the y axis. `profile` is a list of (radius, y) from bottom to top; points with
    radius 0 close the shape. Faces point away from the axis (outward for a profile walked bottom to top)."""
    m = Mesh()
    cx, cy, cz = center
    angles = [2 * math.pi * (i + phase) / segments for i in range(segments)]

    def pt(r, y, a):
        return (cx + r * math.cos(a) * scale_xz[0], cy + y, cz + r * math.sin(a) * scale_xz[1])

    for (r0, y0), (r1, y1) in zip(profile, profile[1:]):
        dr, dy = r1 - r0, y1 - y0
        for i in range(segments):
            a, b = angles[i], angles[(i + 1) % segments]
            mid = a + math.pi / segments
            out = (dy * math.cos(mid) * scale_xz[1], -dr * scale_xz[0] * scale_xz[1], dy * math.sin(mid) * scale_xz[0])
            p00, p01, p10, p11 = pt(r0, y0, a), pt(r0, y0, b), pt(r1, y1, a), pt(r1, y1, b)
            if r0 == 0:
                m.tri(p00, p10, p11, uv, out)
            elif r1 == 0:
                m.tri(p00, p01, p10, uv, out)
            else:
                m.quad(p00, p01, p11, p10, uv, out)
    return m


def sphere(center, radius, uv, segments=8, rings=5, scale=(1.0, 1.0, 1.0)):
    prof = [(math.sin(math.pi * i / rings) * radius, -math.cos(math.pi * i / rings) * radius) for i in range(rings + 1)]
    prof[0] = (0.0, prof[0][1])
    prof[-1] = (0.0, prof[-1][1])
    m = lathe(prof, segments, uv, phase=0.5)
    return m.transformed(move=center, scale=scale)


def cylinder(center_bottom, radius, height, uv, segments=8, top_radius=None):
    tr = radius if top_radius is None else top_radius
    prof = [(0.0, 0.0), (radius, 0.0), (tr, height), (0.0, height)]
    if tr == 0:
        prof = prof[:3]
    return lathe(prof, segments, uv, center=center_bottom, phase=0.5)


def torus(center, radius, tube, uv, segments=10, sides=5):
    """Ring lying in the x-z plane."""
    m = Mesh()
    for i in range(segments):
        a0, a1 = 2 * math.pi * i / segments, 2 * math.pi * (i + 1) / segments
        for j in range(sides):
            b0, b1 = 2 * math.pi * j / sides, 2 * math.pi * (j + 1) / sides

            def pt(a, b):
                r = radius + tube * math.cos(b)
                return (center[0] + r * math.cos(a), center[1] + tube * math.sin(b), center[2] + r * math.sin(a))
            am = (a0 + a1) / 2
            ring_c = (center[0] + radius * math.cos(am), center[1], center[2] + radius * math.sin(am))
            corners = [pt(a0, b0), pt(a1, b0), pt(a1, b1), pt(a0, b1)]
            fc = mul(add(add(corners[0], corners[1]), add(corners[2], corners[3])), 0.25)
            m.quad(corners[0], corners[1], corners[2], corners[3], uv, sub(fc, ring_c))
    return m


def rock(center, radius, uv, seed, squash=0.7):
    """A faceted boulder: an icosahedron with deterministic per-vertex jitter, flattened."""
    t = (1 + math.sqrt(5)) / 2
    verts = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t), (0, -1, -t), (0, 1, -t),
             (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2),
             (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5), (2, 4, 11),
             (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    state = seed * 2654435761 % 4294967296
    pts = []
    for v in verts:
        state = (state * 1103515245 + 12345) % 2147483648
        j = 0.8 + 0.35 * (state / 2147483648)
        n = norm(v)
        pts.append((center[0] + n[0] * radius * j, center[1] + n[1] * radius * j * squash, center[2] + n[2] * radius * j))
    m = Mesh()
    for a, b, c in faces:
        fc = mul(add(add(pts[a], pts[b]), pts[c]), 1 / 3)
        m.tri(pts[a], pts[b], pts[c], uv, sub(fc, center))
    return m


# ---------------------------------------------------------------- glTF writing


def _r(x):
    return float("%.6g" % x)


class Gltf:
    def __init__(self):
        self.doc = {"asset": {"version": "2.0", "generator": "lassoland tools/gltfkit.py"},
                    "scene": 0, "scenes": [{"nodes": []}], "nodes": [], "meshes": [], "accessors": [],
                    "bufferViews": [], "buffers": []}
        self.blob = bytearray()

    def _view(self, data, target=None):
        while len(self.blob) % 4:
            self.blob.append(0)
        view = {"buffer": 0, "byteOffset": len(self.blob), "byteLength": len(data)}
        if target:
            view["target"] = target
        self.blob.extend(data)
        self.doc["bufferViews"].append(view)
        return len(self.doc["bufferViews"]) - 1

    def accessor(self, values, kind, target=None, bounds=False):
        """Float accessor of SCALAR/VEC2/VEC3/VEC4 values."""
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}[kind]
        flat = []
        for v in values:
            flat.extend([v] if width == 1 else list(v))
        flat = [_r(x) for x in flat]
        data = struct.pack("<%df" % len(flat), *flat)
        acc = {"bufferView": self._view(data, target), "componentType": 5126, "count": len(values), "type": kind}
        if bounds:
            # bounds of the values as stored (float32), so readers comparing them exactly agree
            stored = struct.unpack("<%df" % len(flat), data)
            cols = [stored[i::width] for i in range(width)]
            acc["min"] = [_r(min(c)) for c in cols]
            acc["max"] = [_r(max(c)) for c in cols]
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def indices(self, idx):
        data = struct.pack("<%dH" % len(idx), *idx)
        acc = {"bufferView": self._view(data, 34963), "componentType": 5123, "count": len(idx), "type": "SCALAR",
               "min": [min(idx)], "max": [max(idx)]}
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def mesh(self, name, m, material=0):
        """Flat-shaded mesh: three vertices of its own per triangle, each with the triangle's normal."""
        pos, nrm, uvs = [], [], []
        for a, b, c, uv in m.tris:
            n = norm(cross(sub(b, a), sub(c, a)))
            for p in (a, b, c):
                pos.append(tuple(_r(x) for x in p))
                nrm.append(n)
                uvs.append(uv)
        if len(pos) > 65535:
            raise ValueError(name + ": too many vertices")
        prim = {"attributes": {"POSITION": self.accessor(pos, "VEC3", 34962, bounds=True),
                               "NORMAL": self.accessor(nrm, "VEC3", 34962),
                               "TEXCOORD_0": self.accessor(uvs, "VEC2", 34962)},
                "indices": self.indices(list(range(len(pos)))), "material": material, "mode": 4}
        self.doc["meshes"].append({"name": name, "primitives": [prim]})
        return len(self.doc["meshes"]) - 1

    def node(self, name, mesh=None, translation=None, rotation=None, scale=None, parent=None):
        n = {"name": name}
        if mesh is not None:
            n["mesh"] = mesh
        if translation is not None and any(abs(t) > 0 for t in translation):
            n["translation"] = [_r(t) for t in translation]
        if rotation is not None and tuple(rotation) != (0, 0, 0, 1):
            n["rotation"] = [_r(t) for t in rotation]
        if scale is not None and tuple(scale) != (1, 1, 1):
            n["scale"] = [_r(t) for t in scale]
        self.doc["nodes"].append(n)
        idx = len(self.doc["nodes"]) - 1
        if parent is None:
            self.doc["scenes"][0]["nodes"].append(idx)
        else:
            self.doc["nodes"][parent].setdefault("children", []).append(idx)
        return idx

    def material(self, name, image_uri):
        self.doc.setdefault("samplers", []).append({"magFilter": 9729, "minFilter": 9987, "wrapS": 10497,
                                                    "wrapT": 10497})
        self.doc.setdefault("images", []).append({"uri": image_uri})
        self.doc.setdefault("textures", []).append({"sampler": len(self.doc["samplers"]) - 1,
                                                    "source": len(self.doc["images"]) - 1})
        self.doc.setdefault("materials", []).append({
            "name": name,
            "pbrMetallicRoughness": {"baseColorTexture": {"index": len(self.doc["textures"]) - 1},
                                     "metallicFactor": 0.0, "roughnessFactor": 1.0}})
        return len(self.doc["materials"]) - 1

    def animation(self, name, channels):
        """channels: list of (node index, path, times, values, interpolation)."""
        anim = {"name": name, "channels": [], "samplers": []}
        kinds = {"translation": "VEC3", "rotation": "VEC4", "scale": "VEC3"}
        for node, path, times, values, interp in channels:
            inp = self.accessor(times, "SCALAR", bounds=True)
            out = self.accessor(values, kinds[path])
            anim["samplers"].append({"input": inp, "output": out, "interpolation": interp})
            anim["channels"].append({"sampler": len(anim["samplers"]) - 1, "target": {"node": node, "path": path}})
        self.doc.setdefault("animations", []).append(anim)

    def write(self, path):
        while len(self.blob) % 4:
            self.blob.append(0)
        self.doc["buffers"] = [{"byteLength": len(self.blob),
                                "uri": "data:application/octet-stream;base64," +
                                       base64.b64encode(bytes(self.blob)).decode("ascii")}]
        with open(path, "w", newline="\n") as f:
            json.dump(self.doc, f, indent=1)
            f.write("\n")
