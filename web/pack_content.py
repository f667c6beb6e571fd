#!/usr/bin/env python3
"""Writes the content folder as the web build packs it, smaller and quicker to load with the same values:
JSON and glTF files without their indentation and their "comment" notes (a quarter smaller); a glTF model's embedded base64 buffers as
binary files beside it (a quarter smaller again, and nothing to decode), each identical vertex of a
triangle list stored once (a fifth smaller again; the same triangles); sounds (16-bit PCM WAV) at half their
sample rate as 4-bit IMA ADPCM (an eighth of the bytes; the game reads both kinds); every other file as it is,
and nothing that the source no longer has. Standard library only.

Usage: pack_content.py CONTENT_DIR OUTPUT_DIR
"""

import base64
import io
import json
import math
import os
import struct
import sys
import wave

from package import write_if_changed

MINIFIED = (".json", ".gltf")
ADPCM_BLOCK = 512  # bytes a block: 1017 samples
ADPCM_STEPS = [
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80, 88, 97,
    107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544, 598, 658, 724,
    796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660, 4026,
    4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500,
    20350, 22385, 24623, 27086, 29794, 32767]
ADPCM_INDEX_MOVES = [-1, -1, -1, -1, 2, 4, 6, 8]


def minified(path, data):
    try:
        value = without_comments(json.loads(data))
    except ValueError as error:
        raise SystemExit(f"pack_content: {path}: not valid JSON ({error})")
    return value, json.dumps(value, separators=(",", ":"), ensure_ascii=False).encode("utf-8")


def without_comments(value):
    """The value without its "comment" keys: notes for whoever edits the content, which the game skips."""
    if isinstance(value, dict):
        return {k: without_comments(v) for k, v in value.items() if k != "comment"}
    if isinstance(value, list):
        return [without_comments(v) for v in value]
    return value


COMPONENT_BYTES = {5120: 1, 5121: 1, 5122: 2, 5123: 2, 5125: 4, 5126: 4}
TYPE_COUNT = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT2": 4, "MAT3": 9, "MAT4": 16}
INDEX_FORMAT = {5121: "B", 5123: "H", 5125: "I"}


def welded(model, buffers):
    """The model's buffers with each indexed triangle list's identical vertices (every attribute equal, byte
    for byte) stored once and its indices pointing at them: the same triangles, corners in the same order,
    with fewer vertices. A primitive is left as it is unless each of its accessors is its own, alone at the
    start of its own buffer view, and its view is tightly packed."""
    accessors, views = model.get("accessors", []), model.get("bufferViews", [])
    uses = {}

    def count_uses(value):
        if isinstance(value, dict):
            for key, item in value.items():
                if key in ("indices", "input", "output", "inverseBindMatrices") and isinstance(item, int):
                    uses[item] = uses.get(item, 0) + 1
                elif key in ("attributes",) and isinstance(item, dict):
                    for index in item.values():
                        uses[index] = uses.get(index, 0) + 1
                else:
                    count_uses(item)
        elif isinstance(value, list):
            for item in value:
                count_uses(item)

    count_uses({k: v for k, v in model.items() if k != "accessors"})
    view_users = {}
    for accessor in accessors:
        if "bufferView" in accessor:
            view_users[accessor["bufferView"]] = view_users.get(accessor["bufferView"], 0) + 1

    def plain(index):
        accessor = accessors[index]
        view = views[accessor.get("bufferView", -1)] if 0 <= accessor.get("bufferView", -1) < len(views) else None
        if view is None or "sparse" in accessor or accessor.get("byteOffset", 0) or uses.get(index) != 1:
            return None
        if view_users.get(accessor["bufferView"]) != 1 or accessor["componentType"] not in COMPONENT_BYTES:
            return None
        size = COMPONENT_BYTES[accessor["componentType"]] * TYPE_COUNT[accessor["type"]]
        if view.get("byteStride", size) != size or view["byteLength"] < size * accessor["count"]:
            return None
        start = view.get("byteOffset", 0)
        data = buffers[view["buffer"]][start:start + size * accessor["count"]]
        return [data[k * size:(k + 1) * size] for k in range(accessor["count"])]

    replaced = {}
    for mesh in model.get("meshes", []):
        for primitive in mesh.get("primitives", []):
            if primitive.get("mode", 4) != 4 or "indices" not in primitive or "targets" in primitive:
                continue
            names = sorted(primitive["attributes"])
            columns = [plain(primitive["attributes"][name]) for name in names]
            index_accessor = accessors[primitive["indices"]]
            index_rows = plain(primitive["indices"])
            if index_rows is None or any(c is None for c in columns) or index_accessor["type"] != "SCALAR":
                continue
            if index_accessor["componentType"] not in INDEX_FORMAT or len({len(c) for c in columns}) != 1:
                continue
            form = "<" + INDEX_FORMAT[index_accessor["componentType"]]
            indices = [struct.unpack(form, row)[0] for row in index_rows]
            if any(i >= len(columns[0]) for i in indices):
                continue
            kept, new_index = [], {}
            remap = []
            for i in range(len(columns[0])):
                key = tuple(column[i] for column in columns)
                if key not in new_index:
                    new_index[key] = len(kept)
                    kept.append(i)
                remap.append(new_index[key])
            if len(kept) == len(columns[0]):
                continue
            for name, column in zip(names, columns):
                accessor = accessors[primitive["attributes"][name]]
                accessor["count"] = len(kept)
                replaced[accessor["bufferView"]] = b"".join(column[i] for i in kept)
            replaced[index_accessor["bufferView"]] = b"".join(struct.pack(form, remap[i]) for i in indices)

    if not replaced:
        return buffers
    # Lay every buffer out again, view after view, each on a four-byte boundary.
    out = [bytearray() for _ in buffers]
    for number, view in enumerate(views):
        source = buffers[view["buffer"]]
        start = view.get("byteOffset", 0)
        data = replaced.get(number, source[start:start + view["byteLength"]])
        target = out[view["buffer"]]
        target += b"\0" * (-len(target) % 4)
        view["byteOffset"] = len(target)
        view["byteLength"] = len(data)
        target += data
    for buffer, data in zip(model["buffers"], out):
        buffer["byteLength"] = len(data)
    return [bytes(data) for data in out]


def gltf_files(path, rel, data):
    """The model with each embedded buffer moved to `<name>.bin` (`<name>-<n>.bin` after the first), its
    identical vertices welded."""
    model, _ = minified(path, data)
    stem = os.path.splitext(rel)[0]
    files = []
    prefix = "data:application/octet-stream;base64,"
    buffers = model.get("buffers", [])
    if all(b.get("uri", "").startswith(prefix) for b in buffers):
        decoded = welded(model, [base64.b64decode(b["uri"][len(prefix):]) for b in buffers])
    else:
        decoded = [None] * len(buffers)
    for i, buffer in enumerate(buffers):
        uri = buffer.get("uri", "")
        if not uri.startswith(prefix):
            continue
        name = f"{stem}.bin" if i == 0 else f"{stem}-{i}.bin"
        files.append((name, decoded[i]))
        buffer["uri"] = os.path.basename(name)
    text = json.dumps(model, separators=(",", ":"), ensure_ascii=False).encode("utf-8")
    return [(rel, text)] + files


def halved(samples):
    """Every second sample after a low-pass filter (a windowed sinc at a quarter of the old rate), so that
    nothing above the new rate's limit folds back into the sound."""
    taps = 31
    middle = taps // 2
    kernel = []
    for i in range(taps):
        x = i - middle
        sinc = 0.5 if x == 0 else math.sin(math.pi * x / 2) / (math.pi * x)
        kernel.append(sinc * (0.54 - 0.46 * math.cos(2 * math.pi * i / (taps - 1))))
    total = sum(kernel)
    kernel = [k / total for k in kernel]
    out = []
    n = len(samples)
    for centre in range(0, n, 2):
        acc = 0.0
        for i, k in enumerate(kernel):
            j = centre + i - middle
            if 0 <= j < n:
                acc += k * samples[j]
        out.append(max(-32768, min(32767, round(acc))))
    return out


def adpcm_block(samples, index):
    """One mono IMA ADPCM block: the first sample and the step index, then a nibble a sample. Returns the
    block and the step index it ends on."""
    predicted = samples[0]
    block = bytearray(struct.pack("<hBB", predicted, index, 0))
    nibbles = []
    for sample in samples[1:]:
        step = ADPCM_STEPS[index]
        delta = sample - predicted
        nibble = 8 if delta < 0 else 0
        delta = abs(delta)
        if delta >= step:
            nibble |= 4
            delta -= step
        if delta >= step >> 1:
            nibble |= 2
            delta -= step >> 1
        if delta >= step >> 2:
            nibble |= 1
        # Follow the decoder exactly, so that its errors do not add up.
        diff = step >> 3
        if nibble & 4:
            diff += step
        if nibble & 2:
            diff += step >> 1
        if nibble & 1:
            diff += step >> 2
        predicted = max(-32768, min(32767, predicted - diff if nibble & 8 else predicted + diff))
        index = max(0, min(len(ADPCM_STEPS) - 1, index + ADPCM_INDEX_MOVES[nibble & 7]))
        nibbles.append(nibble)
    if len(nibbles) % 2:
        nibbles.append(0)
    for low, high in zip(nibbles[0::2], nibbles[1::2]):
        block.append(low | high << 4)
    return bytes(block), index


def adpcm_wav(path, data):
    """A 16-bit PCM WAV (mono or stereo, mixed down) as mono IMA ADPCM at half its sample rate."""
    try:
        with wave.open(io.BytesIO(data)) as w:
            channels, width, rate, frames = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
            raw = w.readframes(frames)
    except (wave.Error, EOFError) as error:
        raise SystemExit(f"pack_content: {path}: not a WAV file ({error})")
    if width != 2 or channels not in (1, 2):
        raise SystemExit(f"pack_content: {path}: only 16-bit mono or stereo WAV files are packed")
    values = struct.unpack(f"<{len(raw) // 2}h", raw)
    samples = [sum(values[i:i + channels]) // channels for i in range(0, len(values), channels)]
    if rate >= 32000:
        samples, rate = halved(samples), rate // 2
    per_block = (ADPCM_BLOCK - 4) * 2 + 1
    body = bytearray()
    index = 0
    for start in range(0, len(samples), per_block):
        block, index = adpcm_block(samples[start:start + per_block], index)
        body += block
    fmt = struct.pack("<HHIIHHHH", 0x11, 1, rate, rate * ADPCM_BLOCK // per_block, ADPCM_BLOCK, 4, 2, per_block)
    fact = struct.pack("<I", len(samples))
    chunks = b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"fact" + struct.pack("<I", 4) + fact
    chunks += b"data" + struct.pack("<I", len(body)) + bytes(body) + (b"\0" if len(body) % 2 else b"")
    return b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks


def packed(path, rel):
    """The files (relative name, bytes) that stand for one content file in the packed folder."""
    with open(path, "rb") as f:
        data = f.read()
    if path.endswith(".gltf"):
        return gltf_files(path, rel, data)
    if path.endswith(MINIFIED):
        return [(rel, minified(path, data)[1])]
    if path.endswith(".wav"):
        return [(rel, adpcm_wav(path, data))]
    return [(rel, data)]


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    source, out = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    wanted = set()
    for base, _, files in os.walk(source):
        for name in files:
            src = os.path.join(base, name)
            for rel, data in packed(src, os.path.relpath(src, source)):
                wanted.add(rel)
                write_if_changed(os.path.join(out, rel), data)
    keep = {"fonts/DejaVuSans-Bold.ttf"}  # the cut-down font, written by the build beside the content
    for base, _, files in os.walk(out):
        for name in files:
            rel = os.path.relpath(os.path.join(base, name), out)
            if rel not in wanted and rel not in keep:
                os.remove(os.path.join(base, name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
