#!/usr/bin/env python3
"""Serves the web bundle (build/web) on 127.0.0.1 only, with the right types (application/wasm for the
.wasm, the manifest's own type), and only the bundle's files: the build folder's other files stay unseen.

    serve.py [--dir build/web] [--port 8080] [--quiet]
"""
import argparse
import functools
import http.server
import json
import os
import sys

PAGE = {"index.html", "page.js", "sw.js", "manifest.webmanifest", "bundle.json", "icon-192.png",
        "icon-512.png", "bench/bare.html", "bench/bare.js", "bench/bare.wasm"}
TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
         ".webmanifest": "application/manifest+json", ".json": "application/json", ".ttf": "font/ttf",
         ".txt": "text/plain; charset=utf-8", ".png": "image/png", ".html": "text/html; charset=utf-8"}


def bundle_files(root):
    files = set(PAGE)
    try:
        with open(os.path.join(root, "bundle.json")) as f:
            files |= set(json.load(f)["files"])
    except (OSError, ValueError, KeyError):
        pass
    fonts = os.path.join(root, "fonts")
    if os.path.isdir(fonts):
        files |= {"fonts/" + n for n in os.listdir(fonts)}
    return files


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES)
    quiet = False

    def do_GET(self):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        name = path.lstrip("/") or "index.html"
        if name not in bundle_files(self.directory):
            self.send_error(404, "Not in the bundle")
            return
        if path == "/":
            self.path = "/index.html"
        super().do_GET()

    do_HEAD = do_GET

    def end_headers(self):
        # The page checks every file against bundle.json itself; the service worker keeps the offline copy.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if not self.quiet:
            super().log_message(fmt, *args)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--dir", default=os.path.join(here, "..", "..", "build", "web"))
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--quiet", action="store_true")
    args = ap.parse_args()
    root = os.path.abspath(args.dir)
    if not os.path.exists(os.path.join(root, "index.html")):
        sys.exit(f"serve: no web bundle in {root}: build it with `cmake --preset web && cmake --build --preset web`")
    if not os.path.exists(os.path.join(root, "bundle.json")):
        print(f"serve: {root} has no bundle.json: the page will say the game cannot start", file=sys.stderr)
    Handler.quiet = args.quiet
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), functools.partial(Handler, directory=root))
    print(f"serving {root} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
