#!/usr/bin/env python3
"""Renders every preview under tools/previews/ (models, character clips, one arena per theme).

Usage: python3 tools/make_previews.py
"""

import os
import subprocess
import sys

TOOLS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(TOOLS)
OUT = os.path.join(TOOLS, "previews")
GROUND = {"meadow": "#9fd46e", "desert": "#deb887", "winter": "#e6eef5"}
SCENERY = {"meadow": ["tree_round", "flower", "bush"], "desert": ["cactus", "rock", "dune_rock"],
           "winter": ["pine_snow", "snow_rock", "fence"]}


def run(*args):
    subprocess.run([sys.executable] + list(args), check=True, cwd=ROOT)


def main():
    os.makedirs(OUT, exist_ok=True)
    model = os.path.join(ROOT, "content", "models")
    render = os.path.join(TOOLS, "render_preview.py")
    jobs = [[render, os.path.join(model, "character.gltf"), os.path.join(OUT, "character.png"), "--atlas",
             "textures/atlas_sky.png", "--size", "300"],
            [render, os.path.join(model, "post.gltf"), os.path.join(OUT, "post.png"), "--size", "200"],
            [render, os.path.join(model, "scissors.gltf"), os.path.join(OUT, "scissors.png"), "--atlas",
             "textures/atlas_red.png", "--size", "200"]]
    for clip in ("idle", "run", "cut", "fall", "win", "lose"):
        jobs.append([render, os.path.join(model, "character.gltf"), os.path.join(OUT, "character_%s.png" % clip),
                     "--atlas", "textures/atlas_orange.png", "--clip", clip, "--frames", "6", "--size", "170"])
    for theme, names in SCENERY.items():
        for name in names:
            jobs.append([render, os.path.join(model, name + ".gltf"), os.path.join(OUT, name + ".png"), "--size",
                         "180", "--ground", GROUND[theme]])
    arena = os.path.join(TOOLS, "preview_scene.py")
    for theme, colors in (("meadow", "sky,orange"), ("desert", "yellow,berry"), ("winter", "green,pink")):
        jobs.append([arena, os.path.join(OUT, "arena_%s.png" % theme), "--theme", theme, "--colors", colors])
    procs = [subprocess.Popen([sys.executable] + j, cwd=ROOT) for j in jobs]
    if any(p.wait() for p in procs):
        sys.exit(1)


if __name__ == "__main__":
    main()
