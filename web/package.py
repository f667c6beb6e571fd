#!/usr/bin/env python3
"""Finishes the web build's folder after the link: copies the page, its glue, the manifest and the icons beside
lassoland.js/.wasm/.data, writes the service worker with this build's file list and version (a hash of the
files, so a new build gets a new cache), and writes a gzip copy (X.gz) of every file that compresses, for
scripts/serve.py to send to browsers that accept it. Prints the sizes.

Usage: package.py SOURCE_WEB_DIR OUTPUT_DIR
"""

import gzip
import hashlib
import json
import os
import shutil
import sys

PAGE_FILES = ["index.html", "lassoland-shell.js", "manifest.webmanifest"]
BUILD_FILES = ["lassoland.js", "lassoland.wasm", "lassoland.data"]
ICONS = ["icons/icon-192.png", "icons/icon-512.png"]
COMPRESSED = (".html", ".js", ".wasm", ".data", ".webmanifest")


def write_if_changed(dst, data):
    """Writes the file unless it holds these bytes already (so that its time, and what depends on it, stay)."""
    if os.path.exists(dst):
        with open(dst, "rb") as f:
            if f.read() == data:
                return
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    with open(dst, "wb") as f:
        f.write(data)


def copy_if_changed(src, dst):
    with open(src, "rb") as f:
        write_if_changed(dst, f.read())


def write_gzip(path):
    with open(path, "rb") as f:
        data = f.read()
    # mtime 0: the same input gives the same bytes.
    packed = gzip.compress(data, compresslevel=9, mtime=0)
    with open(path + ".gz", "wb") as f:
        f.write(packed)
    return len(data), len(packed)


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    source, out = sys.argv[1], sys.argv[2]
    for name in PAGE_FILES + ICONS:
        copy_if_changed(os.path.join(source, name), os.path.join(out, name))
    for name in BUILD_FILES:
        if not os.path.isfile(os.path.join(out, name)):
            print(f"package: {name} missing in {out}", file=sys.stderr)
            return 1

    cached = PAGE_FILES + BUILD_FILES + ICONS
    digest = hashlib.sha256()
    for name in cached:
        with open(os.path.join(out, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    version = digest.hexdigest()[:16]
    with open(os.path.join(source, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    files = ["./" + n for n in cached]
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(files))
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)

    total = total_gz = 0
    for name in cached + ["sw.js"]:
        path = os.path.join(out, name)
        if name.endswith(COMPRESSED):
            size, packed = write_gzip(path)
        else:
            size = packed = os.path.getsize(path)
        total += size
        total_gz += packed
        print(f"package: {name:28} {size:9,d} bytes, {packed:9,d} gzip")
    print(f"package: total {total:,d} bytes, {total_gz:,d} with gzip; build {version}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
