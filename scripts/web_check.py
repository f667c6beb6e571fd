#!/usr/bin/env python3
"""Checks the web build as a phone player meets it, in headless Chromium driven over the DevTools protocol.

The checks are a list of named steps (CHECKS at the bottom); each passes or fails on its own, and all run unless
--only names some. Those without a browser look at the files; the others open the page served by
scripts/serve.py on 127.0.0.1 (its gzip files, MIME types and cache headers) in a fresh browser profile,
with touch emulation at phone sizes, and read what the game reports through `window.lassoland.report()`
(game time, state, the player's share, the joystick, the laid-out buttons and texts, frame costs). Screenshots
of every step go to the artefacts folder.

Exit status: 0 when every check passed, 1 when one failed, 2 on bad setup.
"""

import argparse
import base64
import fcntl
import functools
import gzip
import http.client
import json
import math
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import serve  # noqa: E402

# What the build may weigh (bytes): every file the page and its service worker fetch.
MAX_TOTAL = 2_000_000
MAX_TOTAL_GZIP = 700_000
# Time budgets (milliseconds).
MAX_START_AFTER_LOAD = 500
MAX_FRAME_WORK = 50
MAX_SLOW_FIRST_STATE = 5000
# The time budgets are for a quiet machine; --time-slack widens them where the checks share a few busy cores.
time_slack = 1.0


def time_budget(ms):
    return ms * time_slack
# The slow line: 1.6 Mbit/s down and up, 150 ms latency.
SLOW_LINE = {"offline": False, "latency": 150, "downloadThroughput": 1.6e6 / 8, "uploadThroughput": 1.6e6 / 8}
# Phone screens in CSS pixels and their pixel ratio.
PORTRAIT = (390, 844, 3)
PORTRAIT_TALL = (412, 915, 3)
LANDSCAPE = (844, 390, 3)
MIN_BUTTON = 44  # CSS pixels each way
MAX_PIXEL_RATIO = 2  # the canvas's device pixels per CSS pixel, at most
# A phone's notch and home bar as safe-area insets (CSS pixels: top, right, bottom, left), by orientation.
NOTCH_PORTRAIT = (47, 0, 34, 0)
NOTCH_LANDSCAPE = (0, 47, 21, 47)
FRAME = 1 / 60


class CheckFailed(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise CheckFailed(what)


def find_chromium(explicit):
    for name in ([explicit] if explicit else []) + [os.environ.get("CHROMIUM", ""), "chromium",
                                                    "chromium-browser", "google-chrome"]:
        if name and shutil.which(name):
            return shutil.which(name)
    return None


# ---------------------------------------------------------------------------------------------------- server

class Server:
    """scripts/serve.py's handler on a free port of 127.0.0.1; `offline` makes it drop every connection (a
    phone out of reach of the network), so that only the service worker's cache can answer."""

    def __init__(self, folder):
        server = self

        class Handler(serve.GameRequestHandler):
            quiet = True

            def handle_one_request(self):
                if server.offline:
                    self.close_connection = True
                    try:
                        self.connection.shutdown(2)
                    except OSError:
                        pass
                    return
                super().handle_one_request()

        self.offline = False
        self.httpd = serve.http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                           functools.partial(Handler, directory=folder))
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, query=""):
        return f"http://127.0.0.1:{self.port}/index.html" + ("?" + query if query else "")

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


# --------------------------------------------------------------------------------------------------- browser

class Browser:
    """Chromium with --remote-debugging-pipe: commands on fd 3, replies on fd 4, each a JSON text ended by NUL."""

    def __init__(self, chromium, profile):
        to_chrome_r, self.to_chrome = os.pipe()
        self.from_chrome, from_chrome_w = os.pipe()

        def place_pipes():
            # Move both ends above 3 and 4 first, so that neither dup2 overwrites the other.
            r = fcntl.fcntl(to_chrome_r, fcntl.F_DUPFD, 10)
            w = fcntl.fcntl(from_chrome_w, fcntl.F_DUPFD, 10)
            os.dup2(r, 3)
            os.dup2(w, 4)

        args = ["--headless", "--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu",
                "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-quic", "--mute-audio",
                # Hidden pages keep their timers, so the check sees what the game does while hidden.
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                "--window-size=1280,1280", f"--user-data-dir={profile}"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses to start as root otherwise.
        self.log_path = os.path.join(profile, "chromium.log")
        self.log = open(self.log_path, "wb")
        self.process = subprocess.Popen([chromium, "--remote-debugging-pipe", *args, "about:blank"],
                                        stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT,
                                        close_fds=False, preexec_fn=place_pipes)
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []

    def send(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_chrome, json.dumps(message).encode() + b"\0")
        return self.next_id

    def read(self, deadline):
        """The next message, or None when the deadline passes or the browser closes the pipe."""
        while b"\0" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            ready, _, _ = select.select([self.from_chrome], [], [], left)
            if not ready:
                return None
            chunk = os.read(self.from_chrome, 1 << 16)
            if not chunk:
                return None
            self.buffer += chunk
        text, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(text)

    def call(self, method, params=None, session=None, timeout=30):
        """Sends a command and waits for its reply; events that arrive meanwhile are kept for later."""
        wanted = self.send(method, params, session)
        deadline = time.monotonic() + timeout
        while True:
            message = self.read(deadline)
            if message is None:
                raise CheckFailed(f"no answer from the browser to {method}")
            if message.get("id") == wanted:
                if "error" in message:
                    raise CheckFailed(f"{method}: {message['error'].get('message')}")
                return message.get("result", {})
            self.events.append(message)

    def close(self):
        if self.process.poll() is None:
            try:
                self.send("Browser.close")
                self.process.wait(timeout=5)
            except (OSError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()
        for fd in (self.to_chrome, self.from_chrome):
            try:
                os.close(fd)
            except OSError:
                pass
        self.log.close()


def console_text(params):
    parts = []
    for arg in params.get("args", []):
        parts.append(str(arg["value"]) if "value" in arg else arg.get("description", arg.get("type", "")))
    return " ".join(parts)


class Page:
    """One tab in its own browser context (no shared storage or service worker), sized like a phone."""

    def __init__(self, browser, artefacts, name, size, touch=True, notch=False):
        self.browser = browser
        self.artefacts = artefacts
        self.name = name
        self.context = browser.call("Target.createBrowserContext")["browserContextId"]
        self.target = browser.call("Target.createTarget", {"url": "about:blank",
                                                           "browserContextId": self.context})["targetId"]
        self.session = browser.call("Target.attachToTarget", {"targetId": self.target, "flatten": True})["sessionId"]
        self.console = []
        self.failure = None
        self.shots = []
        for old in os.listdir(artefacts):  # the last run's screenshots of this page
            if old.startswith(name + "-") and old.endswith(".png"):
                os.remove(os.path.join(artefacts, old))
        self.transferred = {}
        for domain in ("Runtime", "Page", "Log", "Network"):
            self.call(f"{domain}.enable")
        self.resize(size, notch)
        if touch:
            self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.size = size

    def call(self, method, params=None, timeout=30):
        result = self.browser.call(method, params, session=self.session, timeout=timeout)
        self.pump(0)
        return result

    def resize(self, size, notch=False):
        """Sizes the page like a phone held that way; `notch` adds the safe-area insets of a phone with a notch
        (they turn with the phone)."""
        w, h, dpr = size
        self.size = size
        self.call("Emulation.setDeviceMetricsOverride", {
            "width": w, "height": h, "deviceScaleFactor": dpr, "mobile": True,
            "screenOrientation": {"type": "portraitPrimary" if h >= w else "landscapePrimary",
                                  "angle": 0 if h >= w else 90}})
        self.insets = (NOTCH_PORTRAIT if h >= w else NOTCH_LANDSCAPE) if notch else (0, 0, 0, 0)
        top, right, bottom, left = self.insets
        self.call("Emulation.setSafeAreaInsetsOverride",
                  {"insets": {"top": top, "right": right, "bottom": bottom, "left": left}})

    def pump(self, seconds):
        """Handles the browser's events for `seconds` (0: only those already here)."""
        deadline = time.monotonic() + seconds
        while True:
            if self.browser.events:
                message = self.browser.events.pop(0)
            else:
                message = self.browser.read(deadline) if seconds > 0 else None
            if message is None:
                if self.browser.process.poll() is not None:
                    raise CheckFailed("the browser exited")
                return
            if message.get("sessionId") not in (None, self.session):
                continue
            method, params = message.get("method"), message.get("params", {})
            if method == "Runtime.consoleAPICalled":
                for line in console_text(params).splitlines():
                    self.console.append(line)
                    if line.startswith("fatal: "):
                        self.failure = f"the page reports: {line[len('fatal: '):]}"
            elif method == "Runtime.exceptionThrown":
                details = params.get("exceptionDetails", {})
                text = details.get("exception", {}).get("description") or details.get("text", "")
                self.console.append("exception: " + text)
                self.failure = f"the page threw: {text.splitlines()[0] if text else 'an exception'}"
            elif method == "Network.loadingFinished":
                self.transferred[params["requestId"]] = params.get("encodedDataLength", 0)
            elif method == "Inspector.targetCrashed":
                self.failure = "the page crashed"
            if self.failure:
                raise CheckFailed(self.failure)

    def wait(self, seconds):
        self.pump(seconds)

    def evaluate(self, expression, await_promise=False, timeout=30):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": await_promise}, timeout=timeout)
        if "exceptionDetails" in result:
            raise CheckFailed(f"in the page: {expression[:60]}: {result['exceptionDetails'].get('text')}")
        return result.get("result", {}).get("value")

    def open(self, url):
        self.console.clear()
        self.call("Page.navigate", {"url": url})

    def wait_for(self, what, condition, timeout=60):
        """Pumps events until `condition()` is true; fails naming `what` after `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise CheckFailed(f"{what} did not happen within {timeout:.0f} s")
            self.pump(0.05)

    def wait_console(self, line, timeout=60):
        pattern = re.compile(r"^\s*" + re.escape(line) + r"(?!\w)")
        start = len(self.console)
        return self.wait_for(f"'{line}' on the console", lambda: any(
            pattern.search(l) for l in self.console[start - 1 if start else 0:]) or any(
            pattern.search(l) for l in self.console), timeout)

    def seen(self, line):
        pattern = re.compile(r"^\s*" + re.escape(line) + r"(?!\w)")
        return any(pattern.search(l) for l in self.console)

    def report(self):
        text = self.evaluate("window.lassoland ? window.lassoland.report() : ''")
        expect(text, "the game reports nothing (window.lassoland.report)")
        return json.loads(text)

    def wait_game_time(self, seconds, timeout=60):
        """Waits until the game's own clock has advanced by `seconds` (slow machines run slower frames)."""
        start = self.report()["time"]
        return self.wait_for(f"{seconds} s of game time", lambda: self.report()["time"] >= start + seconds,
                             timeout)

    # ---- fingers (CSS pixels from the top left)
    def touch(self, kind, points):
        self.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [
            {"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1} for i, (x, y) in points.items()]})

    def tap(self, x, y):
        self.touch("touchStart", {1: (x, y)})
        self.wait(0.08)
        self.touch("touchEnd", {})

    def tap_button(self, name):
        button = self.button(name)
        expect(button, f"no {name} on screen")
        x0, y0, x1, y1 = button["rect"]
        self.tap((x0 + x1) / 2, (y0 + y1) / 2)

    def button(self, name, report=None):
        for b in (report or self.report())["buttons"]:
            if b["name"] == name:
                return b
        return None

    def screenshot(self, step, clip=None):
        """Saves the page (or a CSS-pixel region of it, at one pixel per CSS pixel) as a PNG; returns its path."""
        params = {"format": "png"}
        if clip:
            x, y, w, h = clip
            params["clip"] = {"x": x, "y": y, "width": w, "height": h, "scale": 1 / self.size[2]}
        data = base64.b64decode(self.call("Page.captureScreenshot", params, timeout=60)["data"])
        w, h, _ = self.size
        suffix = "-clip" if clip else ""
        path = os.path.join(self.artefacts, f"{self.name}-{len(self.shots) + 1:02d}-{step}-{w}x{h}{suffix}.png")
        with open(path, "wb") as f:
            f.write(data)
        if not clip:
            self.shots.append(path)
        return path

    def close(self):
        try:
            self.browser.call("Target.disposeBrowserContext", {"browserContextId": self.context})
        except CheckFailed:
            pass


def brightness(path):
    """Mean brightness (0..255) of a small PNG."""
    import png
    width, height, rows = png.read(path)
    total = sum(sum(px[:3]) / 3 for row in rows for px in row)
    return total / max(1, width * height)


# ------------------------------------------------------------------------------------------------ the checks

def build_files(folder):
    """The files the page and its service worker fetch, from the worker's own list."""
    with open(os.path.join(folder, "sw.js"), encoding="utf-8") as f:
        match = re.search(r"var FILES = (\[.*?\]);", f.read())
    expect(match, "sw.js has no file list")
    return [name[2:] for name in json.loads(match.group(1))] + ["sw.js"]


def check_sizes(ctx):
    """The build is small: every file it fetches, uncompressed and as served with gzip."""
    total = total_gz = 0
    for name in build_files(ctx.folder):
        path = os.path.join(ctx.folder, name)
        expect(os.path.isfile(path), f"{name} is missing")
        size = os.path.getsize(path)
        packed = os.path.getsize(path + ".gz") if os.path.isfile(path + ".gz") else size
        total += size
        total_gz += packed
        ctx.note(f"{name}: {size:,d} bytes, {packed:,d} with gzip")
    ctx.note(f"total {total:,d} bytes, {total_gz:,d} with gzip (at most {MAX_TOTAL:,d} and {MAX_TOTAL_GZIP:,d})")
    ctx.measure("bytes", total)
    ctx.measure("bytesGzip", total_gz)
    expect(total <= MAX_TOTAL, f"the build is {total:,d} bytes, more than {MAX_TOTAL:,d}")
    expect(total_gz <= MAX_TOTAL_GZIP, f"the build is {total_gz:,d} bytes with gzip, more than {MAX_TOTAL_GZIP:,d}")


def shown_strings():
    """Every string the game may show: Text components' texts in the content, and the string literals of the
    game's code (a superset: names and keys too)."""
    strings = []

    def walk(node):
        if isinstance(node, dict):
            if node.get("type") == "Text" and isinstance(node.get("text"), str):
                strings.append(node["text"])
            for value in node.values():
                walk(value)
        elif isinstance(node, list):
            for value in node:
                walk(value)

    for folder in ("scenes", "templates"):
        for base, _, files in os.walk(os.path.join(ROOT, "content", folder)):
            for name in files:
                if name.endswith(".json"):
                    with open(os.path.join(base, name), encoding="utf-8") as f:
                        walk(json.load(f))
    literal = re.compile(r'(?<![\w\'])"((?:[^"\\\n]|\\.)*)"')
    for base, _, files in os.walk(os.path.join(ROOT, "src", "game")):
        for name in files:
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(base, name), encoding="utf-8") as f:
                    for line in f:
                        if line.lstrip().startswith("#include"):
                            continue
                        for m in literal.finditer(line):
                            strings.append(cpp_string(m.group(1)))
    return strings


def cpp_string(body):
    """The text of a C++ string literal's body (UTF-8 source, with \\n, \\xNN and the like)."""
    out = bytearray()
    i = 0
    while i < len(body):
        ch = body[i]
        if ch == "\\" and i + 1 < len(body):
            nxt = body[i + 1]
            hexed = re.match(r"x([0-9A-Fa-f]{1,2})", body[i + 1:])
            if hexed:
                out.append(int(hexed.group(1), 16))
                i += 1 + len(hexed.group(0))
                continue
            out.extend({"n": b"\n", "t": b"\t", "0": b"\0"}.get(nxt, nxt.encode("utf-8")))
            i += 2
            continue
        out.extend(ch.encode("utf-8"))
        i += 1
    return out.decode("utf-8", "replace")


def atlas_characters():
    """The characters rt::Font bakes: printable ASCII and its kExtra list."""
    with open(os.path.join(ROOT, "src", "platform", "ui", "Font.h"), encoding="utf-8") as f:
        text = f.read()
    match = re.search(r"kExtra\[\] = \{([^}]*)\}", text)
    expect(match, "Font.h has no kExtra list")
    extra = {chr(int(code, 16)) for code in re.findall(r"\\u([0-9A-Fa-f]{4})", match.group(1))}
    return {chr(c) for c in range(32, 127)} | extra


def check_glyphs(ctx):
    """Every string the game shows has its glyphs, in the font atlas and in the cut-down font that ships."""
    from fontTools.ttLib import TTFont
    font_path = os.path.join(ctx.folder, "..", "web-content", "fonts", "DejaVuSans-Bold.ttf")
    expect(os.path.isfile(font_path), f"no cut-down font at {font_path}")
    cmap = {chr(c) for c in TTFont(font_path).getBestCmap()}
    atlas = atlas_characters()
    expect(atlas <= cmap, "the shipped font lacks atlas characters: " + "".join(sorted(atlas - cmap)))
    strings = shown_strings()
    missing = {}
    for s in strings:
        for ch in s:
            if ch != "\n" and ch not in atlas:
                missing.setdefault(ch, s)
    for ch, s in missing.items():
        ctx.note(f"U+{ord(ch):04X} {ch!r} in {s!r}")
    expect(not missing, f"{len(missing)} characters of shown strings have no glyph")
    ctx.note(f"{len(strings)} strings, {len(atlas)} characters in the atlas, {len(cmap)} glyphs in the font "
             f"({os.path.getsize(font_path):,d} bytes)")


def check_serving(ctx):
    """scripts/serve.py sends the gzip copies to browsers that take them, with the right types and caching."""
    server = Server(ctx.folder)
    try:
        for name, mime in (("lassoland.wasm", "application/wasm"), ("lassoland.js", "text/javascript"),
                           ("index.html", "text/html"), ("manifest.webmanifest", "application/manifest+json")):
            for accept in ("gzip, deflate, br", "identity"):
                c = http.client.HTTPConnection("127.0.0.1", server.port, timeout=10)
                c.request("GET", "/" + name, headers={"Accept-Encoding": accept})
                r = c.getresponse()
                body = r.read()
                expect(r.status == 200, f"{name}: status {r.status}")
                expect(r.getheader("Content-Type", "").startswith(mime), f"{name}: type {r.getheader('Content-Type')}")
                expect(r.getheader("Cache-Control") == "no-cache", f"{name}: no Cache-Control: no-cache")
                gz = r.getheader("Content-Encoding") == "gzip"
                expect(gz == (accept != "identity"), f"{name}: Content-Encoding {r.getheader('Content-Encoding')} "
                                                     f"for Accept-Encoding {accept}")
                with open(os.path.join(ctx.folder, name), "rb") as f:
                    expect((gzip.decompress(body) if gz else body) == f.read(), f"{name}: wrong body")
                modified = r.getheader("Last-Modified")
                c.request("GET", "/" + name, headers={"Accept-Encoding": accept, "If-Modified-Since": modified})
                r = c.getresponse()
                r.read()
                expect(r.status == 304, f"{name}: status {r.status} for an unchanged file")
                c.close()
        c = http.client.HTTPConnection("127.0.0.1", server.port, timeout=10)
        c.request("GET", "/../../etc/passwd")
        r = c.getresponse()
        r.read()
        expect(r.status == 404, "a path outside the folder is served")
    finally:
        server.close()


def start_game(page, url, timeout=60):
    page.open(url)
    page.wait_console("state: Start", timeout)
    page.wait_for("the game's report", lambda: page.evaluate("!!window.lassoland"), 10)


def check_start(ctx):
    """At 390x844: the first state message soon after the load event, the transfer small, every frame quick."""
    page = ctx.page("start", PORTRAIT)
    start_game(page, ctx.server.url())
    timing = page.evaluate("JSON.stringify(window.lassolandTiming || {})")
    timing = json.loads(timing or "{}")
    expect("load" in timing and "firstState" in timing, f"the page did not time its start: {timing}")
    after_load = timing["firstState"] - timing["load"]
    ctx.note(f"load event at {timing['load']:.0f} ms, program ready at {timing.get('runtime', 0):.0f} ms, first "
             f"state at {timing['firstState']:.0f} ms ({after_load:.0f} ms after the load event)")
    ctx.measure("firstStateAfterLoadMs", round(after_load))
    page.screenshot("start")
    page.tap_button("StartButton")
    page.wait_console("state: Gameplay", 20)
    # A few seconds of play with the stick held, then the frame costs.
    w, h, _ = PORTRAIT
    page.touch("touchStart", {1: (w / 2, h * 0.7)})
    page.touch("touchMove", {1: (w / 2 + 60, h * 0.7)})
    page.wait_game_time(3)
    page.touch("touchEnd", {})
    page.wait(0.5)
    page.screenshot("played")
    report = page.report()
    work = report["frameWork"]
    ctx.note(f"{work['frames']} frames after the first shown: frame work median {work['medianMs']:.1f} ms, "
             f"max {work['maxMs']:.1f} ms; frames over 20 ms (frame, ms): {work.get('slow')}")
    ctx.measure("frameWorkMedianMs", work["medianMs"])
    ctx.measure("frameWorkMaxMs", work["maxMs"])
    transferred = sum(page.transferred.values())
    ctx.note(f"transferred {transferred:,d} bytes for the page")
    ctx.measure("transferred", transferred)
    expect(after_load <= time_budget(MAX_START_AFTER_LOAD),
           f"the first state came {after_load:.0f} ms after the load event "
           f"(at most {time_budget(MAX_START_AFTER_LOAD):.0f})")
    expect(work["frames"] > 30, "too few frames were measured")
    expect(work["maxMs"] <= time_budget(MAX_FRAME_WORK),
           f"a frame took {work['maxMs']:.1f} ms (at most {time_budget(MAX_FRAME_WORK):.0f})")
    expect(transferred <= MAX_TOTAL_GZIP, f"{transferred:,d} bytes were transferred (at most {MAX_TOTAL_GZIP:,d})")


def layout_problems(report, size):
    """What a player would see wrong in the laid-out UI: things outside the screen's safe area, buttons
    under 44 CSS pixels, buttons over each other."""
    w, h, _ = size
    top, right, bottom, left = report.get("safeArea", [0, 0, 0, 0])
    problems = []
    slack = 1.5

    def full(rect):
        """A tap-anywhere surface (the start panel, the pause overlay) spans the safe screen."""
        return rect[2] - rect[0] >= 0.9 * (w - left - right) and rect[3] - rect[1] >= 0.9 * (h - top - bottom)

    for item in report["buttons"] + report["texts"]:
        x0, y0, x1, y1 = item["rect"]
        if full(item["rect"]):
            continue
        # A text as wide as the screen is a centred line: its box may reach past the sides, its letters do not.
        if item in report["texts"] and x1 - x0 >= w - left - right:
            x0, x1 = left, w - right
        if x0 < left - slack or y0 < top - slack or x1 > w - right + slack or y1 > h - bottom + slack:
            problems.append(f"{item['name']} at {[round(v) for v in item['rect']]} is outside the safe screen")
    buttons = [b for b in report["buttons"] if not full(b["rect"])]
    for b in buttons:
        x0, y0, x1, y1 = b["rect"]
        if x1 - x0 < MIN_BUTTON or y1 - y0 < MIN_BUTTON:
            problems.append(f"{b['name']} is {x1 - x0:.0f}x{y1 - y0:.0f} CSS pixels (at least {MIN_BUTTON})")
    for i, a in enumerate(buttons):
        for b in buttons[i + 1:]:
            ax0, ay0, ax1, ay1 = a["rect"]
            bx0, by0, bx1, by1 = b["rect"]
            if min(ax1, bx1) - max(ax0, bx0) > slack and min(ay1, by1) - max(ay0, by0) > slack:
                problems.append(f"{a['name']} and {b['name']} overlap")
    return problems


def expect_layout(ctx, page, step):
    """The laid-out UI fits the page's screen as it is now: the game sees its size, pixel ratio and safe area,
    and nothing is clipped, too small or overlapping."""
    deadline = time.monotonic() + 5
    while (problem := screen_problem(page, page.report())) and time.monotonic() < deadline:
        page.pump(0.05)
    expect(not problem, f"{step}: {problem}")
    report = page.report()
    problems = layout_problems(report, page.size)
    for p in problems:
        ctx.note(f"{step}: {p}")
    if problems:
        raise CheckFailed(f"{step} at {page.size[0]}x{page.size[1]}: {problems[0]}")
    return report


def screen_problem(page, report):
    """What differs between the page's screen and the one the game lays its UI out on (None when nothing)."""
    w, h, dpr = page.size
    sw, sh, ratio = report["screen"]
    if abs(sw - w) > 1 or abs(sh - h) > 1:
        return f"the game lays out for {sw:.0f}x{sh:.0f} CSS pixels on a {w}x{h} screen"
    if abs(ratio - min(dpr, MAX_PIXEL_RATIO)) > 0.05:
        return f"the canvas has {ratio:.2f} pixels per CSS pixel at a pixel ratio of {dpr} (at most {MAX_PIXEL_RATIO})"
    if any(abs(a - b) > 0.5 for a, b in zip(report["safeArea"], page.insets)):
        return f"the game's safe area is {report['safeArea']}, the screen's {list(page.insets)}"
    return None


def drag_joystick(ctx, page, finger, at, toward, seconds, step=None):
    """Puts a finger down at `at`, moves it toward the direction `toward` (CSS pixels) and holds it for
    `seconds` of game time; checks the joystick follows it. Leaves the finger down."""
    x, y = at
    dx, dy = toward
    page.touch("touchStart", {finger: (x, y)})
    page.touch("touchMove", {finger: (x + dx, y + dy)})
    page.wait(0.15)
    report = page.report()
    stick = report["joystick"]
    expect(stick["active"], "the joystick did not appear under the finger")
    expect(abs(stick["base"][0] - x) < 3 and abs(stick["base"][1] - y) < 3,
           f"the joystick's base is at {stick['base']}, not under the finger at {x, y}")
    if step:
        clip = page.screenshot(step + "-joystick", clip=(x - 40, y - 40, 80, 80))
        ctx.joystick_brightness = brightness(clip)
        page.screenshot(step)
    page.wait_game_time(seconds)
    return report


def steer(page, finger, at, direction, seconds, others=None):
    """Moves a held finger to steer in `direction` for `seconds` of game time."""
    x, y = at
    points = dict(others or {})
    points[finger] = (x + direction[0] * 60, y + direction[1] * 60)
    page.touch("touchMove", points)
    page.wait_game_time(seconds)


def share(report):
    return report["share"]


class Ground:
    """Steers the player to ground points (x, z) by the joystick. A short run to the screen's right measures the
    ground direction of the screen's right (and that the character runs); the screen's up is across it, toward
    the far side of the field (+z, the camera looks that way)."""

    def __init__(self, page, finger, at):
        self.page, self.finger, self.at = page, finger, at
        p0 = page.report()["position"]
        steer(page, finger, at, (1, 0), 0.3)
        p1 = page.report()["position"]
        self.right, run = unit(p1[0] - p0[0], p1[1] - p0[1])
        expect(run > 0.3, f"the character hardly moved with the stick held ({run:.2f} units in 0.3 s)")
        self.up = (-self.right[1], self.right[0]) if self.right[0] > 0 else (self.right[1], -self.right[0])

    def run_to(self, target, others=None, until=None, limit=6.0):
        """Steers the held finger toward a ground point until the player is within a unit of it or
        `until(report)` holds; fails after `limit` seconds of game time."""
        start = self.page.report()["time"]
        while True:
            report = self.page.report()
            if until and until(report):
                return report
            x, z = report["position"]
            dx, dz = target[0] - x, target[1] - z
            if (dx * dx + dz * dz) ** 0.5 < 1.0:
                return report
            expect(report["time"] - start < limit, f"the player did not reach {target} in {limit} s of game time "
                                                   f"(at {report['position']}, state {report['state']})")
            sx = dx * self.right[0] + dz * self.right[1]
            sy = dx * self.up[0] + dz * self.up[1]
            (sx, sy), _ = unit(sx, sy)
            points = dict(others or {})
            points[self.finger] = (self.at[0] + sx * 60, self.at[1] - sy * 60)
            self.page.touch("touchMove", points)
            self.page.pump(0.03)


def circle(centre, radius):
    """Ground points round a circle, clockwise seen from above, from its top (far side) round twice."""
    angles = [90 - 45 * i for i in range(17)]
    return [(centre[0] + radius * math.cos(math.radians(a)), centre[1] + radius * math.sin(math.radians(a)))
            for a in angles]


def route(origin, *steps):
    """Ground points at offsets (x, z) in units from `origin`."""
    return [(origin[0] + dx, origin[1] + dz) for dx, dz in steps]


def unit(x, y):
    length = (x * x + y * y) ** 0.5
    return ((x / length, y / length) if length > 0 else (0.0, 0.0)), length


def ended(page):
    return page.seen("state: Win") or page.seen("state: Fail")


def check_touch(ctx, size):
    """A level played by touch: tap to start, a drag that shows the joystick and runs the character out, a loop
    that captures (the share rises), a second finger that does not disturb the first and takes over when the
    first lifts, the phone turned mid-level, the pause button, a run across the own rope that ends the level,
    the finish panel turned back, and a tap on its button. The layout is checked after each step."""
    w, h, _ = size
    page = ctx.page(f"touch-{w}x{h}", size, notch=True)
    start_game(page, ctx.server.url("seed=5&no-ai"))
    expect_layout(ctx, page, "start panel")
    page.screenshot("start")
    at = (w / 2, h * 0.72)
    before = brightness(page.screenshot("no-joystick", clip=(at[0] - 40, at[1] - 40, 80, 80)))
    page.tap(w / 2, h * 0.5)
    page.wait_console("state: Gameplay", 20)
    page.wait(0.3)
    expect(page.report()["joystick"]["active"] is False, "a joystick stayed after the tap that started the level")
    expect_layout(ctx, page, "play")

    # Finger 1 takes the joystick: it is drawn under the finger and the character runs out of its home.
    first = page.report()
    home, start_share = first["position"], share(first)
    drag_joystick(ctx, page, 1, at, (60, 0), 0.1, step="drag")
    expect(ctx.joystick_brightness > before + 15,
           f"no joystick drawn under the finger (brightness {before:.0f} before, {ctx.joystick_brightness:.0f} "
           f"while dragging)")
    ground = Ground(page, 1, at)
    ran = page.report()["position"]
    expect(ran[0] - home[0] > 1, f"the character did not run to the right: {home} -> {ran}")

    # A loop out and back home (the start is the middle of the home area, a few units across).
    captured = lambda report: share(report) > start_share + 1 or ended(page)
    out, corner, back, inside = route(home, (6, 0), (6, 6), (0, 6), (0, 0))
    ground.run_to(out)
    ground.run_to(corner)
    page.screenshot("loop")
    # A second finger comes down and moves on the way back: the joystick stays with the first.
    held = page.report()["joystick"]
    second = {2: (w * 0.25, h * 0.3)}
    page.touch("touchMove", {1: page_finger(page, held), **second})
    second = {2: (w * 0.2, h * 0.25)}
    page.touch("touchMove", {1: page_finger(page, held), **second})
    page.wait(0.1)
    now = page.report()["joystick"]
    expect(now["active"] and now["base"] == held["base"], f"a second finger moved the joystick: {held} -> {now}")
    ground.run_to(back, others=second, until=captured)
    ground.run_to(inside, others=second, until=captured)
    expect(not ended(page), "the level ended during the loop")
    # The first finger lifts: the second takes over where it is (a touchEnd lists the fingers that lift).
    page.touch("touchEnd", {1: page_finger(page, page.report()["joystick"])})
    page.wait(0.15)
    now = page.report()["joystick"]
    expect(now["active"] and abs(now["base"][0] - w * 0.2) < 3 and abs(now["base"][1] - h * 0.25) < 3,
           f"the second finger did not take the joystick over: {now}")
    page.touch("touchEnd", {})
    page.wait_game_time(0.5)
    after = page.report()
    ctx.note(f"share {start_share:.1f}% -> {share(after):.1f}% after the loop")
    ctx.measure("shareBefore", start_share)
    ctx.measure("shareAfter", share(after))
    page.screenshot("captured")
    expect(share(after) > start_share + 1, f"the loop captured nothing (share {start_share:.1f}% -> {share(after):.1f}%)")
    expect(after["joystick"]["active"] is False, "the joystick stayed after the last finger lifted")

    # The phone turns mid-level: the UI is laid out again for the new shape, its buttons work.
    turned = (h, w, size[2])
    page.resize(turned, notch=True)
    expect_layout(ctx, page, "turned")
    page.screenshot("turned")
    page.tap_button("PauseButton")
    page.wait(0.2)
    report = page.report()
    expect(report["paused"], "the pause button did not pause")
    expect(report["joystick"]["active"] is False, "a joystick appeared with the tap on the pause button")
    expect_layout(ctx, page, "paused")
    page.screenshot("paused")
    page.tap(turned[0] * 0.5, turned[1] * 0.5)
    page.wait(0.2)
    expect(not page.report()["paused"], "a tap on the overlay did not resume")

    # Turned, a run out of the home area and back across the own rope: the level fails, the finish panel shows.
    tw, th, _ = turned
    at = (tw / 2, th * 0.7)
    drag_joystick(ctx, page, 1, at, (0, 60), 0.05)
    # Out of the home area's near side and round a circle that holds a post: the rope, wrapped round that post,
    # lies across the way back to where the circle began, and running into it ends the level.
    ground.at = at
    for point in [(home[0], home[1] - 5.0)] + circle((home[0], home[1] - 8.5), 3.5):
        ground.run_to(point, until=lambda report: ended(page))
    page.screenshot("self-cut")
    page.touch("touchEnd", {})
    page.wait_for("the level's end", lambda: ended(page), 10)
    page.wait(1.0)
    expect_layout(ctx, page, "finish panel")
    page.screenshot("finish")
    # Turned back, the finish panel fits again; its button starts the level anew.
    page.resize(size, notch=True)
    expect_layout(ctx, page, "finish panel turned back")
    page.screenshot("finish-turned-back")
    button = "NextButton" if page.seen("state: Win") else "RetryButton"
    page.tap_button(button)
    page.wait_for("the next start", lambda: sum(1 for l in page.console if l.startswith("state: Start")) >= 2, 20)
    page.wait(0.5)
    expect(page.report()["joystick"]["active"] is False, f"a joystick appeared with the tap on {button}")
    expect_layout(ctx, page, "after " + button)
    page.screenshot("after-" + button)
    page.close()


def page_finger(page, joystick):
    """Where the finger holding the joystick is (its knob), in CSS pixels."""
    return tuple(joystick["knob"])


def check_pause(ctx):
    """Hidden for 10 s the game pauses: its time stands still, the overlay waits, nothing resumes by itself; a tap
    resumes with no physics steps owed. Losing focus pauses too."""
    page = ctx.page("pause", PORTRAIT)
    w, h, _ = PORTRAIT
    start_game(page, ctx.server.url("seed=5"))
    page.tap(w / 2, h / 2)
    page.wait_console("state: Gameplay", 20)
    at = (w / 2, h * 0.72)
    drag_joystick(ctx, page, 1, at, (60, 0), 0.5)
    page.screenshot("running")

    # The page is hidden (another app in front) with the finger still down.
    page.evaluate("window.lasslandTestHide = true; Object.defineProperty(document, 'visibilityState', "
                  "{configurable: true, get: function () { return 'hidden'; }}); "
                  "Object.defineProperty(document, 'hidden', {configurable: true, get: function () { return true; }}); "
                  "document.dispatchEvent(new Event('visibilitychange'));")
    page.wait(0.3)
    hidden = page.report()
    expect(hidden["paused"], "hiding the page did not pause the game")
    page.wait(10)
    later = page.report()
    ctx.note(f"hidden 10 s: game time {hidden['time']:.4f} s -> {later['time']:.4f} s")
    ctx.measure("pausedTimeAdvance", later["time"] - hidden["time"])
    expect(later["time"] - hidden["time"] < FRAME, f"game time advanced {later['time'] - hidden['time']:.3f} s while hidden")
    # Shown again: still paused, the overlay up.
    page.evaluate("delete document.visibilityState; delete document.hidden; "
                  "document.dispatchEvent(new Event('visibilitychange'));")
    page.touch("touchEnd", {})
    page.wait(1.0)
    shown = page.report()
    expect(shown["paused"] and shown["time"] - hidden["time"] < FRAME, "the game resumed by itself")
    expect(any(t["text"] == "PAUSED — TAP TO CONTINUE" for t in shown["texts"]), "no pause overlay on screen")
    page.screenshot("paused")
    page.tap(w / 2, h / 2)
    page.wait(0.05)
    resumed = page.report()
    expect(not resumed["paused"], "a tap on the overlay did not resume")
    page.wait(0.5)
    after = page.report()
    # Nothing owed: the game goes on from where it stopped at the pace of real time.
    expect(after["time"] - shown["time"] < 1.0, f"the game jumped {after['time'] - shown['time']:.2f} s on resume")
    expect(after["time"] > shown["time"], "the game did not go on after the tap")
    page.screenshot("resumed")

    # The window loses focus: paused again.
    page.evaluate("window.dispatchEvent(new Event('blur'))")
    page.wait(0.3)
    expect(page.report()["paused"], "losing focus did not pause the game")
    page.tap(w / 2, h / 2)
    page.wait(0.2)
    expect(not page.report()["paused"], "a tap did not resume after the blur")
    page.close()


def check_offline(ctx):
    """After one visit the game installs its service worker; with no network a reload plays from its cache; a new
    build replaces the old cache."""
    folder = tempfile.mkdtemp(prefix="lassoland-offline-")
    try:
        shutil.copytree(ctx.folder, folder, dirs_exist_ok=True)
        server = Server(folder)
        try:
            page = ctx.page("offline", PORTRAIT, server=server)
            w, h, _ = PORTRAIT
            start_game(page, server.url())
            page.evaluate("navigator.serviceWorker.ready.then(function () { return true; })", await_promise=True)
            page.wait_for("the service worker taking the page", lambda: page.evaluate(
                "!!navigator.serviceWorker.controller"), 20)
            caches = page.evaluate("caches.keys().then(function (k) { return k; })", await_promise=True)
            expect(len(caches) == 1, f"caches after the first visit: {caches}")
            # Offline: the browser's network emulation, and the server itself unreachable.
            page.call("Network.emulateNetworkConditions", {"offline": True, "latency": 0, "downloadThroughput": -1,
                                                           "uploadThroughput": -1})
            server.offline = True
            page.call("Page.reload", {"ignoreCache": False})
            page.console.clear()
            page.wait_console("state: Start", 60)
            page.wait(0.5)
            page.screenshot("offline-start")
            page.tap(w / 2, h / 2)
            page.wait_console("state: Gameplay", 20)
            drag_joystick(ctx, page, 1, (w / 2, h * 0.72), (60, 0), 1.0)
            page.touch("touchEnd", {})
            page.screenshot("offline-play")
            # Online again with a new build: its worker replaces the old cache.
            server.offline = False
            page.call("Network.emulateNetworkConditions", {"offline": False, "latency": 0, "downloadThroughput": -1,
                                                           "uploadThroughput": -1})
            sw = os.path.join(folder, "sw.js")
            with open(sw, encoding="utf-8") as f:
                text = f.read()
            text = re.sub(r'var VERSION = "([^"]*)"', r'var VERSION = "\1-next"', text, count=1)
            with open(sw, "w", encoding="utf-8") as f:
                f.write(text)
            # The server sends the gzip copy when there is one: it is the new build's too.
            with open(sw + ".gz", "wb") as f:
                f.write(gzip.compress(text.encode("utf-8"), mtime=0))
            page.evaluate("navigator.serviceWorker.getRegistration().then(function (r) { return r.update(); })"
                          ".then(function () { return true; })", await_promise=True)
            page.wait_for("the new build's cache replacing the old", lambda: page.evaluate(
                "caches.keys().then(function (k) { return k.length === 1 && /-next$/.test(k[0]); })",
                await_promise=True), 30)
            page.close()
        finally:
            server.close()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def check_slow_line(ctx):
    """At 1.6 Mbit/s with 150 ms latency the first state message comes within 5 s, and the loading bar moves."""
    page = ctx.page("slow-line", PORTRAIT)
    page.call("Network.emulateNetworkConditions", SLOW_LINE)
    page.open(ctx.server.url())
    widths = []
    shot = False
    deadline = time.monotonic() + 30
    while not page.seen("state: Start"):
        expect(time.monotonic() < deadline, "the game did not start within 30 s on the slow line")
        width = page.evaluate("(document.getElementById('fill') || {style: {}}).style.width || ''")
        if width and (not widths or widths[-1] != width):
            widths.append(width)
            if not shot and 20 <= float(width.rstrip("%") or 0) <= 80:
                page.screenshot("loading-bar")
                shot = True
        page.pump(0.1)
    timing = json.loads(page.evaluate("JSON.stringify(window.lassolandTiming || {})") or "{}")
    first = timing.get("firstState", 1e9)
    ctx.note(f"first state at {first:.0f} ms; the bar showed {', '.join(widths)}")
    ctx.measure("slowLineFirstStateMs", round(first))
    moving = [v for v in widths if 0 < float(v.rstrip("%")) < 100]
    expect(len(moving) >= 3, f"the loading bar hardly moved: {widths}")
    expect(first <= time_budget(MAX_SLOW_FIRST_STATE),
           f"the first state came at {first:.0f} ms (at most {time_budget(MAX_SLOW_FIRST_STATE):.0f})")
    page.close()


def check_sound(ctx):
    """Sound waits for the first tap, as browsers require: the audio context is suspended before it and running
    after it. The settings menu's sound switch is kept in localStorage across a reload."""
    page = ctx.page("sound", PORTRAIT)
    w, h, _ = PORTRAIT
    start_game(page, ctx.server.url())

    def audio():
        return page.evaluate("window.Module && Module.audioState ? Module.audioState() : 'none'")

    before = audio()
    ctx.note(f"audio context before the first tap: {before}")
    expect(before == "suspended", f"the audio context is '{before}' before any tap (expected 'suspended')")
    page.tap(w / 2, h / 2)
    page.wait_console("state: Gameplay", 20)
    page.wait_for("the audio context running after the first tap", lambda: audio() == "running", 5)
    ctx.note("audio context after the first tap: running")

    def sound_label():
        texts = [t["text"] for t in page.report()["texts"] if t["text"].startswith("SOUND:")]
        return texts[0] if texts else None

    start_game(page, ctx.server.url())
    page.tap_button("GearButton")
    page.wait_for("the settings menu", lambda: sound_label() == "SOUND: ON", 5)
    page.tap_button("Sound")
    page.wait_for("the sound switched off", lambda: sound_label() == "SOUND: OFF", 5)
    page.screenshot("menu-sound-off")
    stored = json.loads(page.evaluate("window.localStorage.getItem('lassoland.settings') || '{}'"))
    expect(stored.get("sound") == 0, f"the stored settings after switching sound off: {stored}")
    start_game(page, ctx.server.url())
    page.tap_button("GearButton")
    page.wait_for("the settings menu after a reload", lambda: sound_label() is not None, 5)
    expect(sound_label() == "SOUND: OFF", f"after a reload the menu shows {sound_label()}")
    page.tap_button("Sound")
    page.wait_for("the sound switched on again", lambda: sound_label() == "SOUND: ON", 5)
    page.close()


def check_render_test(ctx):
    """The renderer's own scene draws through WebGL 2 (?render-test)."""
    page = ctx.page("render-test", (540, 960, 1), touch=False)
    page.open(ctx.server.url("render-test"))
    page.wait_console("render test:", 120)
    for line in page.console:
        if line.startswith("render test:"):
            ctx.note(line)
    page.screenshot("render-test")
    page.close()


class Check:
    def __init__(self, name, run, browser=True):
        self.name, self.run, self.browser = name, run, browser


# The checks, in order. Others add theirs here: a name, a function taking the context, whether it needs a browser.
CHECKS = [
    Check("sizes", check_sizes, browser=False),
    Check("glyphs", check_glyphs, browser=False),
    Check("serving", check_serving, browser=False),
    Check("start", check_start),
    Check("touch-390x844", lambda ctx: check_touch(ctx, PORTRAIT)),
    Check("touch-412x915", lambda ctx: check_touch(ctx, PORTRAIT_TALL)),
    Check("touch-844x390", lambda ctx: check_touch(ctx, LANDSCAPE)),
    Check("pause", check_pause),
    Check("sound", check_sound),
    Check("offline", check_offline),
    Check("slow-line", check_slow_line),
    Check("render-test", check_render_test),
]


class Context:
    """What a check gets: the build folder, a server for it, pages in the shared browser, notes, measurements."""

    def __init__(self, folder, artefacts, chromium):
        self.folder = folder
        self.artefacts = artefacts
        self.chromium = chromium
        self.browser = None
        self.profile = None
        self.server = None
        self.pages = []
        self.measurements = {}
        self.current = ""

    def note(self, text):
        print(f"  {self.current}: {text}")

    def measure(self, key, value):
        self.measurements[f"{self.current}.{key}"] = value

    def ensure_browser(self):
        if self.browser and self.browser.process.poll() is None:
            return
        self.profile = tempfile.mkdtemp(prefix="lassoland-chromium-")
        self.browser = Browser(self.chromium, self.profile)

    def page(self, name, size, touch=True, server=None, notch=False):
        self.ensure_browser()
        if not server and not self.server:
            self.server = Server(self.folder)
        page = Page(self.browser, self.artefacts, name, size, touch, notch)
        self.pages.append(page)
        return page

    def finish_check(self, failed):
        for page in self.pages:
            if failed:
                for line in page.console[-25:]:
                    print(f"    console: {line}")
            if page.shots:
                print(f"  {self.current}: screenshots " + " ".join(os.path.relpath(p, ROOT) for p in page.shots))
            page.close()
        self.pages = []

    def close(self, keep_profile):
        if self.browser:
            self.browser.close()
        if self.server:
            self.server.close()
        if self.profile and not keep_profile:
            shutil.rmtree(self.profile, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", nargs="?", default=os.path.join(ROOT, "build", "web", "lassoland-web"),
                        help="the built page's folder (index.html, lassoland.js, ...)")
    parser.add_argument("--only", help="comma-separated names of the checks to run")
    parser.add_argument("--artefacts", default=os.path.join(ROOT, "build", "web", "checks"),
                        help="folder for screenshots and measurements")
    parser.add_argument("--chromium", help="browser to use (default: chromium on PATH, or $CHROMIUM)")
    parser.add_argument("--list", action="store_true", help="list the checks and stop")
    parser.add_argument("--time-slack", type=float, default=1.0,
                        help="multiply the time budgets by this factor (default 1: the budgets of a quiet machine)")
    options = parser.parse_args()
    global time_slack
    time_slack = options.time_slack

    if options.list:
        for c in CHECKS:
            print(f"{c.name:16} {(c.run.__doc__ or '').strip().splitlines()[0] if c.run.__doc__ else ''}")
        return 0
    folder = os.path.abspath(options.folder)
    if not os.path.isfile(os.path.join(folder, "index.html")):
        print(f"web-check: no index.html in {folder}: build the web preset first", file=sys.stderr)
        return 2
    wanted = options.only.split(",") if options.only else [c.name for c in CHECKS]
    unknown = [n for n in wanted if n not in {c.name for c in CHECKS}]
    if unknown:
        print(f"web-check: no check named {', '.join(unknown)} (see --list)", file=sys.stderr)
        return 2
    checks = [c for c in CHECKS if c.name in wanted]
    chromium = find_chromium(options.chromium)
    if any(c.browser for c in checks) and not chromium:
        print("web-check: no chromium on PATH (bash scripts/bootstrap.sh web installs it)", file=sys.stderr)
        return 2
    os.makedirs(options.artefacts, exist_ok=True)

    ctx = Context(folder, options.artefacts, chromium)
    failures = []
    try:
        for check in checks:
            ctx.current = check.name
            began = time.monotonic()
            failed = False
            try:
                check.run(ctx)
            except CheckFailed as error:
                failed = True
                failures.append(f"{check.name}: {error}")
            except Exception as error:  # a fault of the check itself: say where
                failed = True
                failures.append(f"{check.name}: {type(error).__name__}: {error}")
                traceback.print_exc()
            ctx.finish_check(failed)
            print(f"web-check: {check.name} {'FAILED' if failed else 'passed'} ({time.monotonic() - began:.1f} s)")
    finally:
        ctx.close(keep_profile=bool(failures))
    with open(os.path.join(options.artefacts, "measurements.json"), "w") as f:
        json.dump(ctx.measurements, f, indent=2)
    if failures:
        for f in failures:
            print(f"web-check: FAILED: {f}", file=sys.stderr)
        if ctx.profile:
            print(f"web-check: browser log in {ctx.profile}/chromium.log", file=sys.stderr)
        return 1
    print(f"web-check: all {len(checks)} checks passed; artefacts in {os.path.relpath(options.artefacts, ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
