#!/usr/bin/env python3
"""Plays many seeded headless games and tabulates how the levels go.

Modes:
  autoplay  the bot steers the player, opponents on
  noai      the bot steers the player, opponents off
  idle      the player stands still on its area, opponents on (60 s of play)

  python3 scripts/measure_levels.py --mode autoplay --games 200 --levels 0-5 [--jobs 4] [--bin PATH]

Prints one row per level; with --json FILE also writes every game's summary.
"""
import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess
import sys
import tempfile

FPS = 60


def run_game(binary, mode, level, seed, workdir):
    report = os.path.join(workdir, f"{mode}-{level}-{seed}.json")
    # Headless settings live in memory, so every game starts with the opponents on unless told otherwise.
    cmd = [binary, "--headless", "--seed", str(seed), "--level", str(level), "--report", report]
    if mode in ("autoplay", "noai"):
        cmd.append("--autoplay")
    if mode == "noai":
        cmd.append("--no-ai")
    if mode == "idle":
        # One script per game: games run side by side, and one rewriting a shared file while another reads it
        # left that one without its start.
        script = os.path.join(workdir, f"idle-{level}-{seed}.txt")
        with open(script, "w") as f:
            f.write("0.1 start\n")
        cmd += ["--input", script, "--frames", str(61 * FPS)]
    # A run that fails (the machine short of something for a moment) is tried once more before giving up.
    for attempt in range(2):
        done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode == 0:
            break
        print(f"level {level} seed {seed}: exit {done.returncode}: {done.stderr.strip()[-300:]}", file=sys.stderr)
    else:
        raise RuntimeError(f"level {level} seed {seed} failed twice")
    with open(report) as f:
        r = json.load(f)
    os.remove(report)
    return r


def start_frame(r):
    for c in r["stateChanges"]:
        if c["state"] == "Gameplay":
            return c["frame"]
    return 0


def player(r):
    return next(c for c in r["characters"] if c["name"] == "Player")


def fail_cause(r):
    p = [c for c in r["cuts"] if c["owner"] == "Player"]
    if p:
        return "self-cut" if p[0]["cutter"] == "Player" else "cut by " + p[0]["cutter"]
    if r["winner"] and r["winner"] != "Player":
        return "lost race to " + r["winner"]
    return "other"


def summarise_play(level, games):
    wins = sum(1 for r in games if r["result"] == "Win")
    causes = {}
    for r in games:
        if r["result"] != "Win":
            k = fail_cause(r) if r["result"] == "Fail" else "undecided"
            causes[k] = causes.get(k, 0) + 1
    self_cuts = sum(1 for r in games for c in r["cuts"] if c["cutter"] == c["owner"])
    lengths = [((r["endFrame"] or r["frames"]) - start_frame(r)) / FPS for r in games]
    shares = [player(r)["share"] for r in games]
    won_by_half = sum(1 for r in games if r["result"] == "Win" and player(r)["share"] > 50)
    return {
        "level": level, "games": len(games), "wins": wins, "winRate": wins / len(games),
        "wonByHalf": won_by_half, "selfCuts": self_cuts, "fails": causes,
        "medianLength": statistics.median(lengths), "longestLength": max(lengths),
        "medianShare": statistics.median(shares),
    }


def summarise_idle(level, games):
    per = {}
    long_stays = 0
    stays = []
    for r in games:
        t0 = start_frame(r)
        for c in r["characters"]:
            if c["name"] == "Player":
                continue
            got = c["firstCaptureFrame"] is not None and c["firstCaptureFrame"] - t0 <= 60 * FPS
            per.setdefault(c["name"], []).append(got)
            stays.append(c.get("longestStay") or 0)
            long_stays += (c.get("longestStay") or 0) > 20
    return {
        "level": level, "games": len(games),
        "capturedWithin60s": {k: sum(v) / len(v) for k, v in sorted(per.items())},
        "staysOver20s": long_stays, "longestStay": max(stays) if stays else 0,
    }


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--mode", choices=["autoplay", "noai", "idle"], default="autoplay")
    ap.add_argument("--games", type=int, default=200)
    ap.add_argument("--levels", default="0-5")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--bin", default=os.path.join(os.path.dirname(__file__), "..", "build", "release", "lassoland"))
    ap.add_argument("--json")
    a = ap.parse_args()
    lo, _, hi = a.levels.partition("-")
    levels = range(int(lo), int(hi or lo) + 1)
    rows, everything = [], {}
    with tempfile.TemporaryDirectory() as work, concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for level in levels:
            seeds = range(a.first_seed, a.first_seed + a.games)
            games = list(pool.map(lambda s: run_game(a.bin, a.mode, level, s, work), seeds))
            everything[level] = games
            row = summarise_idle(level, games) if a.mode == "idle" else summarise_play(level, games)
            rows.append(row)
            print(json.dumps(row), flush=True)
    if a.json:
        with open(a.json, "w") as f:
            json.dump({"rows": rows, "games": everything}, f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
