#!/usr/bin/env python3
"""Structural check of glTF 2.0 files: buffers, views, accessors and bounds, indices, materials and textures, the node
tree, animations; plus the expectations the game has of its own models (node names, clips, sizes).

Usage: python3 tools/validate_gltf.py [FILE.gltf ...]     (default: every content/models/*.gltf)
Exit status 1 when any file has a problem.
"""

import base64
import glob
import json
import math
import os
import struct
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
COMPONENT = {5120: ("b", 1), 5121: ("B", 1), 5122: ("h", 2), 5123: ("H", 2), 5125: ("I", 4), 5126: ("f", 4)}
WIDTH = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}
PATH_TYPE = {"translation": "VEC3", "rotation": "VEC4", "scale": "VEC3"}

CHARACTER_NODES = ["Root", "Body", "Head", "ArmL", "ArmR", "LegL", "LegR"]
CHARACTER_CLIPS = ["idle", "run", "cut", "fall", "win", "lose"]
CHARACTER_LOOPS = ["idle", "run", "win", "lose"]  # these must end where they start


class Checker:
    def __init__(self, path):
        self.path = path
        self.errors = []
        self.info = []

    def err(self, msg):
        self.errors.append(msg)

    def run(self):
        try:
            with open(self.path) as f:
                self.doc = json.load(f)
        except (OSError, ValueError) as e:
            self.err("cannot parse: %s" % e)
            return
        d = self.doc
        if d.get("asset", {}).get("version") != "2.0":
            self.err("asset.version is not 2.0")
        self.buffers = []
        for i, b in enumerate(d.get("buffers", [])):
            uri = b.get("uri", "")
            try:
                if uri.startswith("data:"):
                    data = base64.b64decode(uri.split(",", 1)[1], validate=True)
                else:
                    with open(os.path.join(os.path.dirname(self.path), uri), "rb") as f:
                        data = f.read()
            except (OSError, ValueError) as e:
                self.err("buffer %d unreadable: %s" % (i, e))
                data = b""
            if len(data) < b.get("byteLength", -1) or len(data) > b.get("byteLength", 0) + 3:
                self.err("buffer %d: byteLength %s but %d bytes" % (i, b.get("byteLength"), len(data)))
            self.buffers.append(data)
        for i, v in enumerate(d.get("bufferViews", [])):
            if not 0 <= v.get("buffer", -1) < len(self.buffers):
                self.err("bufferView %d: bad buffer" % i)
                continue
            if v.get("byteOffset", 0) + v["byteLength"] > len(self.buffers[v["buffer"]]):
                self.err("bufferView %d runs past its buffer" % i)
        self.accessors = [self.check_accessor(i, a) for i, a in enumerate(d.get("accessors", []))]
        self.check_materials()
        self.check_meshes()
        self.check_nodes()
        self.check_animations()
        self.check_expectations()

    def check_accessor(self, i, a):
        views = self.doc.get("bufferViews", [])
        if a.get("componentType") not in COMPONENT or a.get("type") not in WIDTH:
            self.err("accessor %d: bad componentType/type" % i)
            return None
        if not 0 <= a.get("bufferView", -1) < len(views):
            self.err("accessor %d: bad bufferView" % i)
            return None
        fmt, size = COMPONENT[a["componentType"]]
        width = WIDTH[a["type"]]
        view = views[a["bufferView"]]
        stride = view.get("byteStride", size * width)
        off = a.get("byteOffset", 0)
        count = a.get("count", 0)
        if count <= 0:
            self.err("accessor %d: count %d" % (i, count))
            return None
        if (view.get("byteOffset", 0) + off) % size:
            self.err("accessor %d: misaligned" % i)
        if off + stride * (count - 1) + size * width > view["byteLength"]:
            self.err("accessor %d: %d elements do not fit its bufferView" % (i, count))
            return None
        data = self.buffers[view["buffer"]]
        base = view.get("byteOffset", 0) + off
        vals = [struct.unpack_from("<%d%s" % (width, fmt), data, base + k * stride) for k in range(count)]
        if any(isinstance(x, float) and not math.isfinite(x) for v in vals for x in v):
            self.err("accessor %d: non-finite values" % i)
        if "min" in a or "max" in a:
            if len(a.get("min", [])) != width or len(a.get("max", [])) != width:
                self.err("accessor %d: min/max size" % i)
            else:
                for c in range(width):
                    lo = min(v[c] for v in vals)
                    hi = max(v[c] for v in vals)
                    if abs(lo - a["min"][c]) > 1e-5 * max(1, abs(lo)) or abs(hi - a["max"][c]) > 1e-5 * max(1, abs(hi)):
                        self.err("accessor %d: min/max do not match the data (component %d)" % (i, c))
        return vals

    def acc(self, index, want_type=None, purpose=""):
        if not isinstance(index, int) or not 0 <= index < len(self.accessors) or self.accessors[index] is None:
            self.err("%s: bad accessor %r" % (purpose, index))
            return None
        a = self.doc["accessors"][index]
        if want_type and a["type"] != want_type:
            self.err("%s: accessor %d is %s, want %s" % (purpose, index, a["type"], want_type))
            return None
        return self.accessors[index]

    def check_materials(self):
        d = self.doc
        for i, t in enumerate(d.get("textures", [])):
            if not 0 <= t.get("source", -1) < len(d.get("images", [])):
                self.err("texture %d: bad image" % i)
            if "sampler" in t and not 0 <= t["sampler"] < len(d.get("samplers", [])):
                self.err("texture %d: bad sampler" % i)
        for i, im in enumerate(d.get("images", [])):
            uri = im.get("uri", "")
            if not uri.startswith("data:") and not os.path.isfile(os.path.join(os.path.dirname(self.path), uri)):
                self.err("image %d: missing file %s" % (i, uri))
        for i, m in enumerate(d.get("materials", [])):
            tex = m.get("pbrMetallicRoughness", {}).get("baseColorTexture")
            if tex is not None and not 0 <= tex.get("index", -1) < len(d.get("textures", [])):
                self.err("material %d: bad texture" % i)

    def check_meshes(self):
        d = self.doc
        self.triangles = 0
        for mi, mesh in enumerate(d.get("meshes", [])):
            for pi, prim in enumerate(mesh.get("primitives", [])):
                where = "mesh %d (%s) primitive %d" % (mi, mesh.get("name", ""), pi)
                attrs = prim.get("attributes", {})
                pos = self.acc(attrs.get("POSITION"), "VEC3", where + " POSITION")
                if pos is None:
                    continue
                pa = d["accessors"][attrs["POSITION"]]
                if "min" not in pa or "max" not in pa:
                    self.err(where + ": POSITION has no min/max")
                n = len(pos)
                nrm = self.acc(attrs["NORMAL"], "VEC3", where + " NORMAL") if "NORMAL" in attrs else None
                uv = self.acc(attrs["TEXCOORD_0"], "VEC2", where + " TEXCOORD_0") if "TEXCOORD_0" in attrs else None
                for name, vals in (("NORMAL", nrm), ("TEXCOORD_0", uv)):
                    if vals is not None and len(vals) != n:
                        self.err("%s: %s count %d != POSITION count %d" % (where, name, len(vals), n))
                if nrm is not None and any(abs(math.sqrt(sum(c * c for c in v)) - 1) > 1e-3 for v in nrm):
                    self.err(where + ": normals are not unit length")
                if uv is not None and any(not -1e-6 <= c <= 1 + 1e-6 for v in uv for c in v):
                    self.err(where + ": texture coordinates outside 0..1")
                if "material" in prim and not 0 <= prim["material"] < len(d.get("materials", [])):
                    self.err(where + ": bad material")
                if prim.get("mode", 4) != 4:
                    self.err(where + ": not a triangle list")
                if "indices" in prim:
                    idx = self.acc(prim["indices"], "SCALAR", where + " indices")
                    if idx is None:
                        continue
                    idx = [v[0] for v in idx]
                    if d["accessors"][prim["indices"]]["componentType"] not in (5121, 5123, 5125):
                        self.err(where + ": indices must be unsigned integers")
                else:
                    idx = list(range(n))
                if len(idx) % 3:
                    self.err(where + ": index count not a multiple of 3")
                if any(not 0 <= k < n for k in idx):
                    self.err(where + ": index out of range")
                    continue
                self.triangles += len(idx) // 3
                if nrm is not None:
                    wrong = 0
                    for t in range(0, len(idx) - 2, 3):
                        a, b, c = (pos[idx[t]], pos[idx[t + 1]], pos[idx[t + 2]])
                        e1 = [b[k] - a[k] for k in range(3)]
                        e2 = [c[k] - a[k] for k in range(3)]
                        fn = (e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0])
                        if sum(fn[k] * nrm[idx[t]][k] for k in range(3)) <= 0:
                            wrong += 1
                    if wrong:
                        self.err("%s: %d triangles wound against their normals" % (where, wrong))

    def check_nodes(self):
        d = self.doc
        nodes = d.get("nodes", [])
        names = [n.get("name") for n in nodes]
        if any(not nm for nm in names):
            self.err("a node has no name")
        dup = sorted({nm for nm in names if nm and names.count(nm) > 1})
        if dup:
            self.err("node names not unique: %s" % ", ".join(dup))
        parent = {}
        for i, n in enumerate(nodes):
            if "mesh" in n and not 0 <= n["mesh"] < len(d.get("meshes", [])):
                self.err("node %s: bad mesh" % n.get("name"))
            if "rotation" in n and abs(math.sqrt(sum(c * c for c in n["rotation"])) - 1) > 1e-4:
                self.err("node %s: rotation not a unit quaternion" % n.get("name"))
            for c in n.get("children", []):
                if not 0 <= c < len(nodes) or c == i:
                    self.err("node %s: bad child %r" % (n.get("name"), c))
                elif c in parent:
                    self.err("node %d has two parents" % c)
                else:
                    parent[c] = i
        for i in range(len(nodes)):
            seen, k = set(), i
            while k in parent:
                if k in seen:
                    self.err("node hierarchy has a cycle")
                    break
                seen.add(k)
                k = parent[k]
        scenes = d.get("scenes", [])
        if not scenes or not 0 <= d.get("scene", 0) < len(scenes):
            self.err("no valid default scene")
        for s in scenes:
            for r in s.get("nodes", []):
                if not 0 <= r < len(nodes) or r in parent:
                    self.err("scene root %r is not a root node" % r)

    def check_animations(self):
        d = self.doc
        self.clips = {}
        names = [a.get("name") for a in d.get("animations", [])]
        if len(set(names)) != len(names):
            self.err("animation names not unique")
        for a in d.get("animations", []):
            where = "animation %s" % a.get("name")
            end = 0.0
            for si, s in enumerate(a.get("samplers", [])):
                inp = self.acc(s.get("input"), "SCALAR", where + " sampler %d input" % si)
                if inp is None:
                    continue
                ia = d["accessors"][s["input"]]
                if ia["componentType"] != 5126 or "min" not in ia or "max" not in ia:
                    self.err(where + ": sampler %d input must be float with min/max" % si)
                times = [v[0] for v in inp]
                if any(t1 <= t0 for t0, t1 in zip(times, times[1:])) or times[0] < 0:
                    self.err(where + ": sampler %d times not strictly increasing from >= 0" % si)
                end = max(end, times[-1])
                interp = s.get("interpolation", "LINEAR")
                if interp not in ("LINEAR", "STEP", "CUBICSPLINE"):
                    self.err(where + ": bad interpolation " + interp)
                out = self.acc(s.get("output"), None, where + " sampler %d output" % si)
                if out is not None:
                    want = len(times) * (3 if interp == "CUBICSPLINE" else 1)
                    if len(out) != want:
                        self.err(where + ": sampler %d has %d outputs for %d times" % (si, len(out), len(times)))
            for ci, ch in enumerate(a.get("channels", [])):
                t = ch.get("target", {})
                if not 0 <= ch.get("sampler", -1) < len(a.get("samplers", [])):
                    self.err(where + ": channel %d bad sampler" % ci)
                    continue
                if not 0 <= t.get("node", -1) < len(d.get("nodes", [])):
                    self.err(where + ": channel %d bad node" % ci)
                path = t.get("path")
                if path not in PATH_TYPE:
                    self.err(where + ": channel %d bad path %r" % (ci, path))
                    continue
                s = a["samplers"][ch["sampler"]]
                if 0 <= s.get("output", -1) < len(self.accessors) and self.accessors[s["output"]] is not None:
                    oa = d["accessors"][s["output"]]
                    if oa["type"] != PATH_TYPE[path]:
                        self.err(where + ": channel %d output type %s for %s" % (ci, oa["type"], path))
                    elif path == "rotation" and any(abs(math.sqrt(sum(c * c for c in q)) - 1) > 1e-3
                                                    for q in self.accessors[s["output"]]):
                        self.err(where + ": channel %d rotations not unit quaternions" % ci)
            self.clips[a.get("name")] = end
            self.seamless = getattr(self, "seamless", {})
            self.seamless[a.get("name")] = all(
                s.get("interpolation", "LINEAR") != "LINEAR" or self.loops_cleanly(s) for s in a.get("samplers", []))

    def loops_cleanly(self, sampler):
        out = self.accessors[sampler["output"]] if 0 <= sampler.get("output", -1) < len(self.accessors) else None
        if not out:
            return False
        first, last = out[0], out[-1]
        if len(first) == 4 and sum(a * b for a, b in zip(first, last)) < 0:
            last = tuple(-c for c in last)  # q and -q are the same rotation
        return all(abs(a - b) < 1e-4 for a, b in zip(first, last))

    def bounds(self):
        """World-space bounds of the rest pose (translations, rotations and scales of the node tree)."""
        d = self.doc
        lo, hi = [1e9] * 3, [-1e9] * 3

        def rot(q, v):
            x, y, z, w = q
            tx = 2 * (y * v[2] - z * v[1])
            ty = 2 * (z * v[0] - x * v[2])
            tz = 2 * (x * v[1] - y * v[0])
            return (v[0] + w * tx + y * tz - z * ty, v[1] + w * ty + z * tx - x * tz, v[2] + w * tz + x * ty - y * tx)

        def visit(i, xf):
            n = d["nodes"][i]
            t, r, s = n.get("translation", [0, 0, 0]), n.get("rotation", [0, 0, 0, 1]), n.get("scale", [1, 1, 1])

            def mine(p):
                q = rot(r, (p[0] * s[0], p[1] * s[1], p[2] * s[2]))
                return xf((q[0] + t[0], q[1] + t[1], q[2] + t[2]))
            if "mesh" in n:
                for prim in d["meshes"][n["mesh"]]["primitives"]:
                    for p in self.accessors[prim["attributes"]["POSITION"]] or []:
                        w = mine(p)
                        for k in range(3):
                            lo[k], hi[k] = min(lo[k], w[k]), max(hi[k], w[k])
            for c in n.get("children", []):
                visit(c, mine)
        for r in d["scenes"][d.get("scene", 0)]["nodes"]:
            visit(r, lambda p: p)
        return lo, hi

    def check_expectations(self):
        if self.errors:
            return
        base = os.path.splitext(os.path.basename(self.path))[0]
        lo, hi = self.bounds()
        size = [hi[k] - lo[k] for k in range(3)]
        names = [n.get("name") for n in self.doc.get("nodes", [])]
        self.info.append("%d nodes, %d triangles, bounds x %.2f..%.2f y %.2f..%.2f z %.2f..%.2f" % (
            len(names), self.triangles, lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]))
        if base == "character":
            missing = [n for n in CHARACTER_NODES if n not in names]
            if missing:
                self.err("character nodes missing: " + ", ".join(missing))
            for c in CHARACTER_CLIPS:
                if c not in self.clips:
                    self.err("character clip missing: " + c)
            for c in CHARACTER_LOOPS:
                if c in self.clips and not self.seamless.get(c):
                    self.err("character clip %s does not end where it starts" % c)
            if abs(hi[1] - 1.6) > 0.12 or abs(lo[1]) > 0.01:
                self.err("character should stand on y = 0 and be about 1.6 tall (y %.2f..%.2f)" % (lo[1], hi[1]))
            self.info.append("nodes: " + ", ".join(names))
            self.info.append("clips: " + ", ".join("%s %.2f s" % (c, t) for c, t in self.clips.items()))
        elif base == "post":
            if not lo[1] < 0 < hi[1] or abs(hi[1] - 1.6) > 0.15:
                self.err("post should reach below y = 0 and be about 1.6 tall")
        elif base == "scissors":
            length = max(size[0], size[2])
            if abs(length - 0.6) > 0.08 or not (lo[2] < 0 < hi[2]):
                self.err("scissors should be about 0.6 long around their screw (%.2f)" % length)
        elif not -0.2 <= lo[1] <= 0.05:
            self.err("scenery should stand on y = 0, sunk at most 0.2 into the ground (min y %.2f)" % lo[1])


def main():
    files = sys.argv[1:] or sorted(glob.glob(os.path.join(ROOT, "content", "models", "*.gltf")))
    bad = 0
    for path in files:
        c = Checker(path)
        c.run()
        status = "ok" if not c.errors else "FAIL"
        print("%-20s %-4s %6.1f KB  %s" % (os.path.basename(path), status, os.path.getsize(path) / 1024,
                                          c.info[0] if c.info else ""))
        for line in c.info[1:]:
            print("    " + line)
        for e in c.errors:
            print("    error: " + e)
        bad += bool(c.errors)
    print("%d file(s), %d with problems" % (len(files), bad))
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
