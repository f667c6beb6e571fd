#!/usr/bin/env python3
"""Loads the web build in headless Chromium and checks that the game starts.

Serves the build folder on 127.0.0.1 (a free port), opens it in Chromium driven over the DevTools protocol
(through a pipe, so no debugging port is opened), prints the page's console, and waits for the line the game
prints on its first frame. Then it lets a few more frames run and saves a screenshot.

Exit status: 0 when the line appeared, 1 when it did not within the timeout or the page failed, 2 on bad setup.
"""

import argparse
import base64
import fcntl
import functools
import http.server
import json
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time


def find_chromium(explicit):
    candidates = [explicit] if explicit else []
    candidates += [os.environ.get("CHROMIUM", ""), "chromium", "chromium-browser", "google-chrome"]
    for name in candidates:
        if name:
            path = shutil.which(name)
            if path:
                return path
    return None


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def log_message(self, format, *args):
        pass

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Browser:
    """Chromium with --remote-debugging-pipe: it reads commands on fd 3 and writes replies on fd 4,
    each message a JSON text ended by a NUL byte."""

    def __init__(self, chromium, args, log_path):
        to_chrome_r, self.to_chrome = os.pipe()
        self.from_chrome, from_chrome_w = os.pipe()

        def place_pipes():
            # Move both ends above 3 and 4 first, so that neither dup2 overwrites the other.
            r = fcntl.fcntl(to_chrome_r, fcntl.F_DUPFD, 10)
            w = fcntl.fcntl(from_chrome_w, fcntl.F_DUPFD, 10)
            os.dup2(r, 3)
            os.dup2(w, 4)

        self.log = open(log_path, "wb")
        self.process = subprocess.Popen(
            [chromium, "--remote-debugging-pipe", *args, "about:blank"],
            stdin=subprocess.DEVNULL,
            stdout=self.log,
            stderr=subprocess.STDOUT,
            close_fds=False,
            preexec_fn=place_pipes,
        )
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

    def call(self, method, params=None, session=None, timeout=20):
        """Sends a command and waits for its reply; events that arrive meanwhile are kept for later."""
        wanted = self.send(method, params, session)
        deadline = time.monotonic() + timeout
        while True:
            message = self.read(deadline)
            if message is None:
                raise RuntimeError(f"no answer from the browser to {method}")
            if message.get("id") == wanted:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error'].get('message')}")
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


def tap(browser, session, where, width, height):
    """A short touch at a point given as fractions of the viewport."""
    fx, fy = (float(v) for v in where.split(","))
    point = {"x": fx * width, "y": fy * height, "id": 1}
    browser.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [point]}, session=session)
    time.sleep(0.1)
    browser.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []}, session=session)
    print(f"web-check: tapped at {point['x']:.0f}, {point['y']:.0f}")


def console_text(params):
    parts = []
    for arg in params.get("args", []):
        if "value" in arg:
            parts.append(str(arg["value"]))
        else:
            parts.append(arg.get("description", arg.get("type", "")))
    return " ".join(parts)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", help="the built page's folder (index.html, lassoland.js, ...)")
    parser.add_argument("--expect", default="state: Start", help="console line that shows the game started")
    parser.add_argument("--timeout", type=float, default=60, help="seconds to wait for that line")
    parser.add_argument("--screenshot", help="PNG file to write once the game runs")
    parser.add_argument("--settle", type=float, default=3, help="seconds to let the game run before the shot")
    parser.add_argument("--size", default="540x960", help="viewport in CSS pixels, WIDTHxHEIGHT")
    parser.add_argument("--query", default="", help="address query for the page, e.g. 'render-test' or 'seed=7'")
    parser.add_argument("--tap", help="after the line appeared, tap the page at X,Y (fractions of the viewport)")
    parser.add_argument("--then-expect", help="console line that must follow the tap")
    parser.add_argument("--chromium", help="browser to use (default: chromium on PATH, or $CHROMIUM)")
    options = parser.parse_args()

    if not os.path.isfile(os.path.join(options.folder, "index.html")):
        print(f"web-check: no index.html in {options.folder}: build the web preset first", file=sys.stderr)
        return 2
    chromium = find_chromium(options.chromium)
    if not chromium:
        print("web-check: no chromium on PATH (bash scripts/bootstrap.sh web installs it)", file=sys.stderr)
        return 2
    width, height = (int(v) for v in options.size.split("x"))

    server = serve(options.folder)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    if options.query:
        url += "?" + options.query.lstrip("?")
    profile = tempfile.mkdtemp(prefix="lassoland-chromium-")
    log_path = os.path.join(profile, "chromium.log")
    args = [
        "--headless",
        "--use-gl=swiftshader",
        "--enable-unsafe-swiftshader",
        "--disable-gpu",
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-quic",
        "--mute-audio",
        f"--window-size={width},{height}",
        f"--user-data-dir={profile}",
    ]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        args.append("--no-sandbox")  # Chromium refuses to start as root otherwise.

    browser = Browser(chromium, args, log_path)
    started = time.monotonic()
    found = False
    failure = None
    try:
        target = browser.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = browser.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        browser.call("Runtime.enable", session=session)
        browser.call("Page.enable", session=session)
        browser.call("Log.enable", session=session)
        browser.call(
            "Emulation.setDeviceMetricsOverride",
            {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False},
            session=session,
        )
        browser.call("Page.navigate", {"url": url}, session=session)
        print(f"web-check: opened {url}")

        expect = re.compile(r"^\s*" + re.escape(options.expect) + r"(?!\w)")
        then_expect = re.compile(r"^\s*" + re.escape(options.then_expect or "") + r"(?!\w)")
        waiting_for_tap_result = False
        deadline = started + options.timeout
        settle_until = None
        while True:
            now = time.monotonic()
            if settle_until is not None and now >= settle_until:
                break
            if settle_until is None and now >= deadline:
                break
            message = browser.events.pop(0) if browser.events else browser.read(settle_until or deadline)
            if message is None:
                if browser.process.poll() is not None:
                    failure = "the browser exited"
                    break
                continue
            method = message.get("method")
            params = message.get("params", {})
            if method == "Runtime.consoleAPICalled":
                for line in console_text(params).splitlines():
                    print(f"  console: {line}")
                    if line.startswith("fatal: "):
                        failure = f"the page reports: {line[len('fatal: '):]}"
                    if waiting_for_tap_result and then_expect.search(line):
                        waiting_for_tap_result = False
                        print(f"web-check: '{options.then_expect}' appeared after the tap")
                        settle_until = time.monotonic() + options.settle
                    if not found and expect.search(line):
                        found = True
                        print(f"web-check: '{options.expect}' appeared after {time.monotonic() - started:.1f} s")
                        if options.tap:
                            tap(browser, session, options.tap, width, height)
                            waiting_for_tap_result = bool(options.then_expect)
                            deadline = time.monotonic() + options.timeout
                        if not waiting_for_tap_result:
                            settle_until = time.monotonic() + options.settle
                if failure:
                    break
            elif method == "Runtime.exceptionThrown":
                details = params.get("exceptionDetails", {})
                text = details.get("exception", {}).get("description") or details.get("text", "")
                print(f"  exception: {text}")
                if not found:
                    failure = f"the page threw: {text.splitlines()[0] if text else 'an exception'}"
                    break
            elif method == "Log.entryAdded":
                entry = params.get("entry", {})
                # The screenshot's read-back makes the software renderer warn about a stall: not a fault.
                if entry.get("level") in ("error", "warning") and "GPU stall" not in entry.get("text", ""):
                    print(f"  log {entry.get('level')}: {entry.get('text')} {entry.get('url', '')}".rstrip())
            elif method == "Inspector.targetCrashed":
                failure = "the page crashed"
                break

        if options.screenshot:
            shot = browser.call("Page.captureScreenshot", {"format": "png"}, session=session)
            os.makedirs(os.path.dirname(os.path.abspath(options.screenshot)), exist_ok=True)
            with open(options.screenshot, "wb") as f:
                f.write(base64.b64decode(shot["data"]))
            print(f"web-check: screenshot in {options.screenshot}")
    except RuntimeError as error:
        failure = str(error)
    finally:
        browser.close()
        server.shutdown()

    if waiting_for_tap_result and not failure:
        failure = f"the page did not print '{options.then_expect}' within {options.timeout:.0f} s of the tap"
    if found and not failure:
        shutil.rmtree(profile, ignore_errors=True)
        print("web-check: passed")
        return 0
    reason = failure or f"the page did not print '{options.expect}' within {options.timeout:.0f} s"
    print(f"web-check: FAILED: {reason} (browser log: {log_path})", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
