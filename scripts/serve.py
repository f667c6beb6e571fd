#!/usr/bin/env python3
"""Serves the web build over HTTP, as a phone's browser should get it.

Sends the precompressed X.gz beside a file with `Content-Encoding: gzip` when the browser accepts gzip (the
plain file otherwise), with the right MIME types (application/wasm, so browsers compile while downloading) and
`Cache-Control: no-cache`: the file names carry no version, so a browser keeps its copy but asks every time
whether it changed (a cheap "304 Not Modified" when it did not); the service worker is what lets the game start
with no network. Standard library only.

Usage: scripts/serve.py [--bind ADDRESS] [--port PORT] [FOLDER]   (default: 127.0.0.1:8000, build/web/lassoland-web)
"""

import argparse
import email.utils
import functools
import http.server
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
}


def accepts_gzip(header):
    """Whether an Accept-Encoding header allows gzip (and does not refuse it with q=0)."""
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        if fields[0].lower() not in ("gzip", "*"):
            continue
        q = 1.0
        for f in fields[1:]:
            if f.lower().startswith("q="):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        return q > 0
    return False


class GameRequestHandler(http.server.SimpleHTTPRequestHandler):
    """Serves one folder read-only; `quiet` drops the access log."""

    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    quiet = False

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # redirects to the folder's address with a slash
            path = os.path.join(path, "index.html")
        packed = path + ".gz"
        if not (os.path.isfile(path) and os.path.isfile(packed)):
            return super().send_head()
        use_gzip = accepts_gzip(self.headers.get("Accept-Encoding"))
        served = packed if use_gzip else path
        try:
            f = open(served, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        stat = os.fstat(f.fileno())
        modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
        since = self.headers.get("If-Modified-Since")
        if since and "If-None-Match" not in self.headers:
            try:
                if int(email.utils.parsedate_to_datetime(since).timestamp()) >= int(stat.st_mtime):
                    f.close()
                    self.send_response(304)
                    self.send_header("Vary", "Accept-Encoding")
                    self.end_headers()
                    return None
            except (TypeError, ValueError, OverflowError):
                pass
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if use_gzip:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", modified)
        self.end_headers()
        return f


def make_server(folder, bind="127.0.0.1", port=0, quiet=False):
    """A threading server for `folder` (port 0: a free one); call serve_forever() on it."""
    handler = functools.partial(type("Handler", (GameRequestHandler,), {"quiet": quiet}), directory=folder)
    return http.server.ThreadingHTTPServer((bind, port), handler)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", nargs="?", default=os.path.join(ROOT, "build", "web", "lassoland-web"))
    parser.add_argument("--bind", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=8000)
    options = parser.parse_args()
    if not os.path.isfile(os.path.join(options.folder, "index.html")):
        print(f"serve: no index.html in {options.folder}: build the web preset first", file=sys.stderr)
        return 2
    server = make_server(options.folder, options.bind, options.port)
    print(f"serve: http://{options.bind}:{server.server_address[1]}/ ({options.folder})")
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
