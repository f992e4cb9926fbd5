#!/usr/bin/env python3
"""Finishes the web bundle after the link: the page, the fonts with their licences, the app icons, the
list of files with their sizes and SHA-256 (bundle.json, which the page checks the files against), the
service worker with the file list and a cache named by the build's version, and the download's size.

    bundle.py --out build/web --source . --version 1.90.0 [--limit-mb 15]
"""
import argparse
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

FONTS = [
    ("/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf", "Comfortaa-Regular.ttf"),
    ("/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf", "Comfortaa-Bold.ttf"),
    ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVuSans.ttf"),
    ("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "DejaVuSans-Bold.ttf"),
]
# Licence files of the fonts, from the font packages' documentation: (source, name in fonts/).
LICENCES = [
    ("/usr/share/doc/fonts-comfortaa/OFL.txt.gz", "Comfortaa-OFL.txt"),
    ("/usr/share/doc/fonts-comfortaa/copyright", "Comfortaa-copyright.txt"),
    ("/usr/share/doc/fonts-dejavu-core/copyright", "DejaVu-copyright.txt"),
]
PAGE = ["index.html", "page.js", "manifest.webmanifest"]


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def gzip_size(path):
    with open(path, "rb") as f:
        return len(gzip.compress(f.read(), compresslevel=9, mtime=0))


def copy_if_changed(src, dst):
    if os.path.exists(dst) and os.path.getsize(dst) == os.path.getsize(src) and digest(dst) == digest(src):
        return
    shutil.copyfile(src, dst)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--version", required=True)
    ap.add_argument("--limit-mb", type=float, default=15.0)
    args = ap.parse_args()
    out, page = args.out, os.path.join(args.source, "src/runtime/backend/web/page")

    for name in PAGE:
        copy_if_changed(os.path.join(page, name), os.path.join(out, name))
    fonts_dir = os.path.join(out, "fonts")
    os.makedirs(fonts_dir, exist_ok=True)
    for src, name in FONTS:
        if not os.path.exists(src):
            sys.exit(f"bundle: {src} is missing (run tools/setup.sh)")
        copy_if_changed(src, os.path.join(fonts_dir, name))
    for src, name in LICENCES:
        if not os.path.exists(src):
            sys.exit(f"bundle: {src} is missing (run tools/setup.sh)")
        dst = os.path.join(fonts_dir, name)
        if src.endswith(".gz"):
            with gzip.open(src, "rb") as f, open(dst, "wb") as o:
                o.write(f.read())
        else:
            shutil.copyfile(src, dst)

    icon = os.path.join(args.source, "assets/main/ui/icon_app.svg")
    for size in (192, 512):
        dst = os.path.join(out, f"icon-{size}.png")
        if not os.path.exists(dst) or os.path.getmtime(dst) < os.path.getmtime(icon):
            subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", dst, icon], check=True)

    # What the page checks before it starts the program.
    fonts = [f"fonts/{name}" for _, name in FONTS]
    checked = ["delvora.js", "delvora.wasm", "delvora.data"] + fonts
    files = {}
    for name in checked:
        path = os.path.join(out, name)
        if not os.path.exists(path):
            sys.exit(f"bundle: {path} is missing")
        files[name] = {"size": os.path.getsize(path), "sha256": digest(path)}
    build = hashlib.sha256(json.dumps(files, sort_keys=True).encode()).hexdigest()[:12]
    bundle = {"version": args.version, "build": build, "js": "delvora.js", "wasm": "delvora.wasm",
              "data": "delvora.data", "fonts": fonts, "files": files}
    with open(os.path.join(out, "bundle.json"), "w") as f:
        json.dump(bundle, f, indent=1, sort_keys=True)
        f.write("\n")

    # Everything the page fetches, for the offline cache; the page's own files change the name too.
    cached = ["./", "index.html", "page.js", "manifest.webmanifest", "bundle.json", "icon-192.png",
              "icon-512.png"] + checked
    page_hash = hashlib.sha256()
    for name in cached[1:]:
        page_hash.update(digest(os.path.join(out, name)).encode())
    cache = f"delvora-{args.version}-{page_hash.hexdigest()[:12]}"
    with open(os.path.join(page, "sw.js")) as f:
        worker = f.read()
    worker = worker.replace("@CACHE@", cache).replace("@FILES@", json.dumps(cached))
    with open(os.path.join(out, "sw.js"), "w") as f:
        f.write(worker)

    download = cached[1:] + ["sw.js"]
    total = sum(gzip_size(os.path.join(out, n)) for n in download)
    raw = sum(os.path.getsize(os.path.join(out, n)) for n in download)
    mb = total / (1024 * 1024)
    print(f"web bundle: {len(download)} files, {raw / (1024 * 1024):.1f} MB, {mb:.2f} MB with gzip "
          f"(limit {args.limit_mb:g} MB); offline cache {cache}")
    if mb > args.limit_mb:
        sys.exit(f"bundle: the download is {mb:.2f} MB with gzip, more than {args.limit_mb:g} MB")


if __name__ == "__main__":
    main()
