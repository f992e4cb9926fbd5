#!/usr/bin/env python3
"""Draws the art of Delvora's play feedback and of the cave beyond the design area.

Usage: python3 tools/gen_feel_art.py [--root DIR] [--list] [--only NAME...]
       (DIR: the repository; default: the one this script is in)

Writes into assets/main/ui/:

- fx_*.svg: the pieces of the tap and craft feedback: the forge flash, a spark, a puff of smoke, the
  glow behind a flying diamond and the little coin of the coin pop.
- bleed/*.svg: the cave around the 960 x 600 design area, in tiles of 240 x 150 design units reaching
  480 units beyond it on the left and right and 600 above and below, so a screen of any shape shows
  rock, timber and wood to every edge. Every tile is a window (its viewBox) onto one world drawn from
  smooth functions of the position, so neighbouring tiles and the design area's own backdrop meet
  without a seam; a tile draws only what reaches into it.

It also writes the class screens.main.Backdrop, which places every tile, into assets/main/library.xml
between the lines "<!-- backdrop tiles: begin -->" and "<!-- backdrop tiles: end -->".

The SVG is written through tools/svgkit.py and drawn with the palette and pieces of tools/gen_ui_art.py,
so the pieces look like the rest of the game; nothing is random without a fixed seed, so a re-run writes the same files.

Options: --list prints each file with its size instead of writing; --only writes just the files whose
names start with one of the given words (the library block is then left alone).
"""
import argparse
import math
import os
import sys

# The SVG writing shared with the other art tools, and the user interface's palette and pieces.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_ui_art as ui  # noqa: E402
from gen_ui_art import GOLD, GOLD_L, INK, WOOD, WOOD_D, WOOD_L, blob, line, twinkle  # noqa: E402
from svgkit import Svg, circle, dark, ellipse, f, light, path, poly, rect, seeded, smooth_d, star_pts  # noqa: E402

DESIGN_W, DESIGN_H = 960, 600
TILE_W, TILE_H = 240, 150
REACH_X, REACH_Y = 480, 600  # how far the world goes beyond the design area on each side
# Each tile shows a unit more of the world on every side than its place, so neighbours overlap with the
# same pixels and no seam shows where a tile edge falls between two device pixels.
OVERLAP = 1

# ---- the effects ---------------------------------------------------------------------------------


def draw_flash(s):
    """The forge's flash: a white-gold burst with rays, drawn over the new pickaxe."""
    cx, cy = s.w / 2, s.h / 2
    s.add(circle(cx, cy, s.w / 2, fill=s.rad([(0, "#fffbe8", 0.95), (0.3, GOLD_L, 0.6), (0.7, GOLD, 0.18),
                                             (1, GOLD, 0)])))
    for i in range(12):
        a = 2 * math.pi * i / 12 + (0.13 if i % 2 else 0)
        r0, r1 = 14, (s.w / 2 - 6) * (1 if i % 2 == 0 else 0.7)
        w = 0.09
        s.add(poly([(cx + math.cos(a - w) * r0, cy + math.sin(a - w) * r0), (cx + math.cos(a) * r1, cy + math.sin(a) * r1),
                    (cx + math.cos(a + w) * r0, cy + math.sin(a + w) * r0)], fill="#fff6c8", op=0.75))
    s.add(poly(star_pts(cx, cy, 30, 9, 4), fill="#ffffff", op=0.95))


def draw_spark(s):
    cx, cy = s.w / 2, s.h / 2
    s.add(circle(cx, cy, s.w / 2, fill=s.rad([(0, "#fff3b8", 0.8), (1, "#ff9a2a", 0)])))
    s.add(poly(star_pts(cx, cy, s.w * 0.42, s.w * 0.1, 4), fill=GOLD, stroke=dark(GOLD, 0.5), sw=0.8))
    s.add(poly(star_pts(cx, cy, s.w * 0.3, s.w * 0.07, 4), fill="#ffffff"))


def draw_smoke(s):
    """A puff of grey smoke: a few soft outlined lobes, lighter on the upper left."""
    rng = seeded("fx_smoke")
    lobes = [(32, 40, 17), (20, 34, 12), (44, 32, 13), (30, 22, 13), (46, 46, 10), (18, 46, 9)]
    for x, y, r in lobes:
        st = blob(rng, x, y, r * 1.1, r, 8, 0.1)
        s.add(path(smooth_d(st), fill="#4a4246", stroke="#241c20", sw=2, op=0.9))
    for x, y, r in lobes:
        st = blob(rng, x - 1.5, y - 1.5, r * 0.95, r * 0.85, 8, 0.08)
        s.add(path(smooth_d(st), fill=s.lin([(0, "#b7aca8"), (1, "#6e6466")], 0, 0, 1, 1), op=0.95))
    for x, y, r in lobes[:3]:
        s.add(ellipse(x - r * 0.35, y - r * 0.4, r * 0.4, r * 0.25, fill="#ffffff", op=0.25))


def draw_glow(s):
    cx, cy = s.w / 2, s.h / 2
    s.add(circle(cx, cy, s.w / 2, fill=s.rad([(0, "#e8fcff", 0.85), (0.4, ui.GEM, 0.4), (1, ui.GEM, 0)])))
    s.add(twinkle(cx + s.w * 0.22, cy - s.h * 0.2, s.w * 0.12, op=0.9))


def draw_coin(s):
    ui.icon_coin(s, ui.Look("up"), s.w / 2, s.h / 2, s.w - 2)


# ---- the cave beyond the design area -------------------------------------------------------------
# World coordinates: the design area is (0, 0) to (960, 600); the world reaches REACH_X and REACH_Y
# beyond it. Everything is a function of the position, so any window onto it joins its neighbours.

X0, X1 = -REACH_X, DESIGN_W + REACH_X
Y0, Y1 = -REACH_Y, DESIGN_H + REACH_Y

# The rock layers of the design area's backdrop (upper edge at the middle, slope, colour), and the same
# rhythm continued above and below it.
INNER_LAYERS = [(58, "#3d2d2a", 0.02), (112, "#30262c", 0.03), (196, "#3e2f29", -0.02), (246, "#2d2429", -0.03),
                (338, "#3a2c26", 0.015), (410, "#2f262d", 0.03), (492, "#392a24", -0.02), (552, "#2b2126", -0.01)]
COLOURS = ["#3d2d2a", "#30262c", "#3e2f29", "#2d2429", "#3a2c26", "#2f262d", "#392a24", "#2b2126"]


def layers():
    out = []
    y, i = INNER_LAYERS[0][0], 0
    rng = seeded("bleed_layers")
    above = []
    while y > Y0 - 80:
        y -= rng.uniform(56, 92)
        above.append((y, COLOURS[i % 8], rng.uniform(-0.03, 0.03)))
        i += 1
    out = list(reversed(above)) + INNER_LAYERS
    y = INNER_LAYERS[-1][0]
    while y < Y1 + 80:
        y += rng.uniform(56, 92)
        out.append((y, COLOURS[i % 8], rng.uniform(-0.03, 0.03)))
        i += 1
    return out


LAYERS = layers()


def edge_y(k, x):
    """The upper edge of layer k at x: its line, tilted, with two slow waves on it."""
    y, _, slope = LAYERS[k]
    return y + slope * (x - DESIGN_W / 2) + 6 * math.sin(x * 0.013 + k * 1.7) + 4 * math.sin(x * 0.031 + k * 0.6)


def edge_pts(k, xa, xb):
    n = max(2, int((xb - xa) / 16) + 1)
    return [(xa + (xb - xa) * i / (n - 1), edge_y(k, xa + (xb - xa) * i / (n - 1))) for i in range(n)]


def inside_design(b):
    x0, y0, x1, y1 = b
    return x0 >= 0 and y0 >= 0 and x1 <= DESIGN_W and y1 <= DESIGN_H


def features():
    """Everything in the world that is not a rock layer: (bounds, draw(svg)) in drawing order."""
    out = []
    rng = seeded("bleed_features")
    # pebbles, ore specks and sediment, one chance per cell of a grid over the world
    for gx in range(X0, X1, 60):
        for gy in range(Y0, Y1, 50):
            r = rng.uniform(2.5, 6.5)
            px, py = gx + rng.uniform(5, 55), gy + rng.uniform(5, 45)
            keep = rng.random() < 0.55
            k = sum(1 for j in range(len(LAYERS)) if edge_y(j, px) < py) - 1
            col = LAYERS[max(0, k)][1]
            pb = blob(rng, px, py, r * 1.4, r, 6, 0.2)
            speck = rng.random() < 0.12
            sc = rng.choice([GOLD, "#7fd6e8", "#d9a46a"])
            sx, sy = gx + rng.uniform(0, 50), gy + rng.uniform(0, 50)
            if keep:
                out.append(((px - r * 1.5, py - r * 1.2, px + r * 1.5, py + r * 1.2),
                            (lambda pb_, col_: lambda s: s.add(path(smooth_d(pb_), fill=s.lin([(0, light(col_, 0.2)),
                                                                                             (1, dark(col_, 0.1))]),
                                                                  stroke="#150d10", sw=1, op=0.8)))(pb, col)))
            if speck:
                out.append(((sx - 2, sy - 2, sx + 2, sy + 2),
                            (lambda x_, y_, c_: lambda s: s.add(circle(x_, y_, 1.4, fill=c_, op=0.6)))(sx, sy, sc)))
    # big stones bedded in the wall, one in most tiles
    for gx in range(X0, X1, TILE_W):
        for gy in range(Y0, Y1, TILE_H):
            if rng.random() < 0.35:
                continue
            r = rng.uniform(20, 38)
            bx, by = gx + rng.uniform(30, TILE_W - 30), gy + rng.uniform(30, TILE_H - 30)
            st = blob(rng, bx, by, r * 1.35, r, 9, 0.14)

            def stone(s, st_=st, bx_=bx, by_=by, r_=r):
                s.add(path(smooth_d([(x + 2, y + 4) for x, y in st_]), fill="#000000", op=0.3))
                s.add(path(smooth_d(st_), fill=s.lin([(0, "#5a4640"), (1, "#2c2224")], 0, 0, 1, 1), stroke="#140c0f",
                           sw=2))
                s.add(path(ui.arc_d(bx_ - 4, by_ - 2, r_ * 0.8, math.pi * 1.1, math.pi * 1.45), stroke="#ffffff", sw=2,
                           op=0.12))
            out.append(((bx - r * 1.6, by - r * 1.4, bx + r * 1.6, by + r * 1.5), stone))
    # crystals here and there
    for x, y, ang, col in [(-300, 150, 0.5, "#7fd6e8"), (1150, 420, -0.4, "#c08ae8"), (300, -200, 0.3, GOLD),
                           (700, 820, -0.3, "#7fd6e8"), (-150, 700, 0.2, GOLD), (1320, -120, -0.5, "#7fd6e8"),
                           (120, -420, 0.4, "#c08ae8"), (860, 1050, 0.1, GOLD)]:
        out.append(((x - 30, y - 45, x + 30, y + 15),
                    (lambda x_, y_, a_, c_: lambda s: ui.crystals(s, x_, y_, a_, c_, 0.8))(x, y, ang, col)))
    # timber: the design area's two posts run on above and below it, more posts stand further out, and
    # the lintel at its top runs the whole width, with another frame above and below
    for px in (22, DESIGN_W - 22, -238, DESIGN_W + 238):
        for ya, yb in ((Y0, 38), (DESIGN_H - 10, Y1)) if px in (22, DESIGN_W - 22) else ((Y0, Y1),):
            def post(s, px_=px, ya_=ya, yb_=yb):
                s.add(rect(px_ - 16, ya_, 32, yb_ - ya_, 3, fill=s.lin([(0, WOOD_D), (0.35, WOOD), (1, "#3a2414")],
                                                                       0, 0, 1, 0), stroke=ui.INK, sw=2))
                r2 = seeded("post%d" % px_)
                for yy in range(int(ya_) + 40, int(yb_) - 30, 110):
                    s.add(path("M%s,%s q6,%s 0,%s" % (f(px_ - 6), f(yy), f(r2.uniform(8, 14)), f(r2.uniform(20, 34))),
                               stroke="#3a2414", sw=1.2, op=0.7))
            out.append(((px - 18, ya, px + 18, yb), post))
    for ly in (8, -292, DESIGN_H + 250):
        def lintel(s, ly_=ly):
            s.add(rect(X0 - 4, ly_, X1 - X0 + 8, 30, 3, fill=s.lin([(0, WOOD_L), (0.5, WOOD), (1, WOOD_D)]), stroke=INK,
                       sw=2))
            s.add(line(X0, ly_ + 3, X1, ly_ + 3, stroke="#ffffff", sw=1, op=0.18))
            for x in range(X0 + 60, X1 - 40, 120):
                s.add(circle(x, ly_ + 15, 3, fill="#5a3f2c", stroke=INK, sw=1))
                s.add(circle(x - 0.8, ly_ + 14.2, 1, fill="#c79a6a", op=0.6))
        out.append(((X0 - 4, ly - 2, X1 + 4, ly + 32), lintel))
    # lanterns on the outer posts
    for lx, lyy in ((-238, 80), (DESIGN_W + 238, 80), (-238, 700), (DESIGN_W + 238, 700)):
        out.append(((lx - 190, lyy - 170, lx + 190, lyy + 210),
                    (lambda x_, y_: lambda s: ui.lantern(s, x_, y_, 0.8))(lx, lyy)))
    return [ft for ft in out if not inside_design(ft[0])]


FEATURES = None


def draw_tile(s, tx, ty):
    global FEATURES
    if FEATURES is None:
        FEATURES = features()
    xa, ya, xb, yb = tx, ty, tx + TILE_W, ty + TILE_H
    pad = 20
    for k in range(len(LAYERS)):
        top = edge_pts(k, xa - pad, xb + pad)
        bottom = edge_pts(k + 1, xa - pad, xb + pad) if k + 1 < len(LAYERS) else [(xb + pad, Y1 + 100),
                                                                                  (xa - pad, Y1 + 100)]
        if k + 1 < len(LAYERS):
            bottom = list(reversed(bottom))
        lo = min(y for _, y in top)
        hi = max(y for _, y in bottom)
        if hi < ya - pad or lo > yb + pad:
            continue
        col = LAYERS[k][1]
        d = "M" + " L".join("%s,%s" % (f(x), f(y)) for x, y in top + bottom) + " Z"
        s.add(path(d, fill=col))
        edge = "M" + " L".join("%s,%s" % (f(x), f(y)) for x, y in top)
        s.add(path(edge, stroke="#140c0f", sw=2.4, op=0.75))
        s.add(path(edge, stroke="#7a5642", sw=1, op=0.28))
    for (bx0, by0, bx1, by1), draw in FEATURES:
        if bx1 < xa or bx0 > xb or by1 < ya or by0 > yb:
            continue
        draw(s)
    # the cave beyond the lit design area lies in shadow
    s.add(rect(xa - OVERLAP, ya - OVERLAP, TILE_W + 2 * OVERLAP, TILE_H + 2 * OVERLAP, fill="#000000", op=0.36))


class Window(Svg):
    """An Svg whose picture is a window of the world: its viewBox starts at (x, y)."""

    def __init__(self, x, y, w, h):
        super().__init__(w, h)
        self.ox, self.oy = x, y

    def text(self):
        out = super().text()
        return out.replace('viewBox="0 0 %d %d"' % (self.w, self.h),
                           'viewBox="%d %d %d %d"' % (self.ox, self.oy, self.w, self.h), 1)


def tiles():
    out = []
    for ty in range(Y0, Y1, TILE_H):
        for tx in range(X0, X1, TILE_W):
            if 0 <= tx < DESIGN_W and 0 <= ty < DESIGN_H:
                continue
            out.append((tx, ty))
    return out


def tile_name(tx, ty):
    def n(v):
        return ("m%d" % -v) if v < 0 else "%d" % v
    return "bleed/bleed_%s_%s" % (n(tx), n(ty))


ART = [("fx_flash", 160, 160, draw_flash), ("fx_spark", 24, 24, draw_spark), ("fx_smoke", 64, 64, draw_smoke),
       ("fx_glow", 64, 64, draw_glow), ("fx_coin", 28, 28, draw_coin)]

BEGIN, END = "<!-- backdrop tiles: begin -->", "<!-- backdrop tiles: end -->"


def library_block():
    lines = [BEGIN,
             "  <!-- The cave beyond the design area, written by tools/gen_feel_art.py: the game shows the tiles",
             "       that reach into the screen's margins. -->",
             '  <class linkage="screens.main.Backdrop" code="screens.main.Backdrop">']
    for tx, ty in tiles():
        name = tile_name(tx, ty)
        lines.append('    <bitmap name="%s" src="ui/%s.svg" x="%d" y="%d" width="%d" height="%d" visible="false"/>' % (
            name.split("/")[1], name, tx - OVERLAP, ty - OVERLAP, TILE_W + 2 * OVERLAP, TILE_H + 2 * OVERLAP))
    lines += ["  </class>", "  " + END]
    return "\n".join(lines)


def write_library(root):
    lib = os.path.join(root, "assets", "main", "library.xml")
    with open(lib, encoding="utf-8") as fh:
        text = fh.read()
    block = library_block()
    if BEGIN in text:
        a = text.index(BEGIN)
        b = text.index(END) + len(END)
        text = text[:a] + block.lstrip() + text[b:]
    else:
        at = text.rindex("</library>")
        text = text[:at] + "  " + block + "\n" + text[at:]
    with open(lib, "w", encoding="utf-8") as fh:
        fh.write(text)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap.add_argument("--list", action="store_true", help="print each file with its size and exit")
    ap.add_argument("--only", nargs="+", metavar="NAME", help="write only files whose names start with NAME")
    args = ap.parse_args(argv)
    art = [(n, w, h, fn) for n, w, h, fn in ART]
    art += [(tile_name(tx, ty), TILE_W + 2 * OVERLAP, TILE_H + 2 * OVERLAP, (lambda tx_, ty_: lambda s: draw_tile(s, tx_, ty_))(tx, ty))
            for tx, ty in tiles()]
    if args.list:
        for name, w, h, _ in art:
            print("%-32s %4d x %d" % (name + ".svg", w, h))
        return 0
    out = os.path.join(args.root, "assets", "main", "ui")
    os.makedirs(os.path.join(out, "bleed"), exist_ok=True)
    count = 0
    for name, w, h, fn in art:
        if args.only and not any(name.startswith(p) or name.split("/")[-1].startswith(p) for p in args.only):
            continue
        if name.startswith("bleed/"):
            tx, ty = [int(v.replace("m", "-")) for v in name.split("_")[-2:]]
            s = Window(tx - OVERLAP, ty - OVERLAP, w, h)
        else:
            s = Svg(w, h)
        fn(s)
        with open(os.path.join(out, name + ".svg"), "w", encoding="utf-8") as fh:
            fh.write(s.text())
        count += 1
    if not args.only:
        write_library(args.root)
    print("%d pictures written to %s" % (count, os.path.relpath(out, os.getcwd())))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
