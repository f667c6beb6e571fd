#!/usr/bin/env python3
"""Writes the small hand-made seeds of the fuzz corpora (the rest are copies of shipped content).

Usage: tests/fuzz/make_seeds.py   (from anywhere; rewrites the files it owns under tests/fuzz/corpus/)
"""
import base64
import json
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "..", "content")


def out(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(os.path.join(folder, name), mode) as f:
        f.write(data)


def tiny_gltf():
    """One triangle under a two-node hierarchy, a material, and an 'idle' clip with one sampler of each
    interpolation (STEP, LINEAR, CUBICSPLINE)."""
    blob = b""
    views = []

    def view(data):
        nonlocal blob
        while len(blob) % 4:
            blob += b"\0"
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data)})
        blob += data
        return len(views) - 1

    pos = view(struct.pack("<9f", 0, 0, 0, 1, 0, 0, 0, 0, 1))
    idx = view(struct.pack("<3H", 0, 1, 2))
    times = view(struct.pack("<2f", 0, 1))
    trans = view(struct.pack("<6f", 0, 0, 0, 0, 1, 0))
    rot = view(struct.pack("<8f", 0, 0, 0, 1, 0, 0.7071, 0, 0.7071))
    cubic = view(struct.pack("<18f", *([0] * 3 + [1, 1, 1] + [0] * 3 + [0] * 3 + [2, 2, 2] + [0] * 3)))
    accessors = [
        {"bufferView": pos, "componentType": 5126, "count": 3, "type": "VEC3",
         "min": [0, 0, 0], "max": [1, 0, 1]},
        {"bufferView": idx, "componentType": 5123, "count": 3, "type": "SCALAR"},
        {"bufferView": times, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [1]},
        {"bufferView": trans, "componentType": 5126, "count": 2, "type": "VEC3"},
        {"bufferView": rot, "componentType": 5126, "count": 2, "type": "VEC4"},
        {"bufferView": cubic, "componentType": 5126, "count": 6, "type": "VEC3"},
    ]
    doc = {
        "asset": {"version": "2.0"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "Root", "children": [1]},
                  {"name": "Body", "mesh": 0, "translation": [0, 0.5, 0], "scale": [1, 2, 1]}],
        "meshes": [{"name": "Tri", "primitives": [{"attributes": {"POSITION": 0}, "indices": 1,
                                                   "material": 0}]}],
        "materials": [{"name": "m", "pbrMetallicRoughness": {"baseColorFactor": [1, 0.5, 0.2, 1]}}],
        "animations": [{"name": "idle",
                        "samplers": [{"input": 2, "output": 3, "interpolation": "STEP"},
                                     {"input": 2, "output": 4, "interpolation": "LINEAR"},
                                     {"input": 2, "output": 5, "interpolation": "CUBICSPLINE"}],
                        "channels": [{"sampler": 0, "target": {"node": 1, "path": "translation"}},
                                     {"sampler": 1, "target": {"node": 1, "path": "rotation"}},
                                     {"sampler": 2, "target": {"node": 0, "path": "scale"}}]}],
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(blob)}],
    }
    return doc, blob


def main():
    doc, blob = tiny_gltf()
    embedded = dict(doc)
    embedded["buffers"] = [{"byteLength": len(blob),
                            "uri": "data:application/octet-stream;base64," + base64.b64encode(blob).decode()}]
    out("gltf", "tiny.gltf", json.dumps(embedded, indent=1))
    # The same as a binary .glb: header, JSON chunk, BIN chunk.
    text = json.dumps(doc).encode()
    text += b" " * (-len(text) % 4)
    bin_ = blob + b"\0" * (-len(blob) % 4)
    glb = struct.pack("<4sII", b"glTF", 2, 12 + 8 + len(text) + 8 + len(bin_))
    glb += struct.pack("<I4s", len(text), b"JSON") + text + struct.pack("<I4s", len(bin_), b"BIN\0") + bin_
    out("gltf", "tiny.glb", glb)
    textured = dict(embedded)
    textured["images"] = [{"uri": "palette.png"}]
    textured["textures"] = [{"source": 0}]
    textured["materials"] = [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}, "alphaMode": "BLEND"}]
    out("gltf", "textured.gltf", json.dumps(textured, indent=1))

    # Outlines: mode byte, then points. A square and an L of raw floats; a rope-like walk on the grid.
    out("outline", "square", bytes([0]) + struct.pack("<8f", 0, 0, 4, 0, 4, 4, 0, 4))
    out("outline", "ell", bytes([0]) + struct.pack("<12f", 0, 0, 3, 0, 3, 1, 1, 1, 1, 3, 0, 3))
    walk = [(4, 0)] * 6 + [(0, 4)] * 6 + [(-4, 0)] * 3 + [(0, -2), (-4, 0), (0, -2)] * 1 + [(-4, 0)] * 2
    walk += [(0, -8)]
    out("outline", "walk", bytes([1]) + bytes((x & 0xFF) for p in walk for x in p))
    out("outline", "fine_walk", bytes([2]) + bytes((x & 0xFF) for p in walk for x in p))

    out("input_script", "play.txt",
        "# lassoland input, seed 7\n0.000000 start\n0.500000 stick 1 0\n1.25 stick -0.5 0.866025\n"
        "3 stick 0 0\n4.5 button Restart\n6 quit\n")
    out("input_script", "start_only.txt", "0 start\n")

    out("settings", "both.json", '{\n  "aiAvailable": 1,\n  "level": 4\n}\n')
    out("settings", "empty.json", "{}\n")
    out("settings", "other_keys.json", '{"level": 2, "volume": 7, "musicOn": 0}\n')

    # Content: small documents of their own beside copies of shipped templates and the loader scene.
    out("content", "scene_small.json", json.dumps({"objects": [
        {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
        {"name": "Holder", "children": [{"name": "Child", "rotation": [0, 90, 0], "scale": [1, 2, 1]}]},
        {"template": "post", "position": [1, 0, 1]}]}, indent=1))
    out("content", "template_nested.json", json.dumps(
        {"name": "A", "children": [{"name": "B", "children": [{"template": "cut_particle"}]}]}, indent=1))
    for name in ("post", "cut_particle", "rank_row", "player"):
        with open(os.path.join(CONTENT, "templates", name + ".json")) as f:
            out("content", "template_" + name + ".json", f.read())
    with open(os.path.join(CONTENT, "scenes", "loader.json")) as f:
        out("content", "scene_loader.json", f.read())


if __name__ == "__main__":
    main()
