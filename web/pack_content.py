#!/usr/bin/env python3
"""Writes the content folder as the web build packs it: JSON and glTF files without their indentation (the
same values, a quarter smaller), every other file as it is, and nothing that the source no longer has.

Usage: pack_content.py CONTENT_DIR OUTPUT_DIR
"""

import json
import os
import sys

MINIFIED = (".json", ".gltf")


def packed(path):
    with open(path, "rb") as f:
        data = f.read()
    if path.endswith(MINIFIED):
        try:
            value = json.loads(data)
        except ValueError as error:
            raise SystemExit(f"pack_content: {path}: not valid JSON ({error})")
        data = json.dumps(value, separators=(",", ":"), ensure_ascii=False).encode("utf-8")
    return data


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    source, out = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    wanted = set()
    for base, _, files in os.walk(source):
        for name in files:
            src = os.path.join(base, name)
            rel = os.path.relpath(src, source)
            dst = os.path.join(out, rel)
            wanted.add(rel)
            data = packed(src)
            if os.path.isfile(dst):
                with open(dst, "rb") as f:
                    if f.read() == data:
                        continue
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            with open(dst, "wb") as f:
                f.write(data)
    keep = {"fonts/DejaVuSans-Bold.ttf"}  # the cut-down font, written by the build beside the content
    for base, _, files in os.walk(out):
        for name in files:
            rel = os.path.relpath(os.path.join(base, name), out)
            if rel not in wanted and rel not in keep:
                os.remove(os.path.join(base, name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
