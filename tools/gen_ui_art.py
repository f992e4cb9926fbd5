#!/usr/bin/env python3
"""Draws the user-interface art of Delvora's main asset package.

Usage: python3 tools/gen_ui_art.py [--root DIR] [--list] [--only NAME...] [--no-png]
       (DIR: the repository; default: the one this script is in)

Writes every picture the screens' layouts use into assets/main/ui/: the game screen's backdrop and
mining area, the hit animation, panels, buttons (four states each: _up, _over, _down, _disabled),
icons, the sound check box, the alert and trophy panels, the five trophies, the upgrade and
free-stuff panels with their icons, rows, tiles, badge and waiting indicator, the settings,
records and help panels with their tabs, switches, text boxes and the trophies' dark silhouettes,
and the application icon. The icon is also written as assets/main/ui/icon_app.png (256 x 256) for the
window, rendered with rsvg-convert or ImageMagick when either is installed; without them the
committed PNG is kept and a warning says so.

Every file comes from the table ART below: its name, its size and the drawing function with its
parameters. Nothing is random without a fixed seed, so a re-run writes the same files.

The look follows the rock and pickaxe art (tools/gen_art.py): a warm underground palette (browns,
ambers, lantern gold, deep slate), dark outlines, soft shading and highlights from the upper left.
Buttons: "over" is lighter with a lantern-gold glow, "down" darker, 2 px lower with a smaller
shadow, "disabled" grey and flat. The art carries no text: labels are text fields of the layouts.

The SVG stays within what the game's rasteriser draws: paths, polygons, polylines, circles,
ellipses, rects, linear and radial gradients, fill, stroke and opacity, and no transforms;
gradient coordinates are written as percentages and stop offsets as fractions, the only spelling
of each that it reads right.

Options: --list prints each file with its size instead of writing; --only writes just the files
whose names start with one of the given words; --no-png skips the icon's PNG.
"""
import argparse
import colorsys
import hashlib
import math
import os
import random
import shutil
import subprocess
import sys

# The SVG writing shared with the other art tool.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import (  # noqa: E402
    Svg, circle, dark, ellipse, f, f2, hexc, light, mix, outline_of, paint, path, pc, pline, poly, pts, rect,
    rgb, seeded, smooth_d, star_pts)

# ---- colours -----------------------------------------------------------------------------------


def greyed(c):
    """The colour of a disabled control: its lightness kept (squeezed), its hue gone."""
    h, l, s = colorsys.rgb_to_hls(*rgb(c))
    g = 0.24 + l * 0.4
    return mix(hexc((g, g, g)), "#8c857e", 0.25)


# The palette shared by every piece.
INK = "#1e1218"          # outlines of frames and icons
GOLD = "#f2b33d"         # lantern gold
GOLD_L = "#ffe08a"
GOLD_D = "#a8681c"
BRONZE = "#b87a3c"
WOOD = "#7a4f2e"
WOOD_L = "#a36d3f"
WOOD_D = "#4a2e1a"
SLATE = "#2e2630"
SLATE_D = "#1b151d"
SLATE_L = "#433843"
PANEL_T = "#3b2b24"      # panel interiors, top and bottom of their gradient
PANEL_B = "#261a16"
STEEL = "#9aa3ad"
GEM = "#4fd6f0"          # the diamond's cyan
GREEN = "#62c23a"


# ---- geometry -----------------------------------------------------------------------------------


def rot_pts(points, cx, cy, ang):
    c, s = math.cos(ang), math.sin(ang)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


def move(points, dx, dy, k=1.0, c=(0, 0)):
    return [(c[0] + (x - c[0]) * k + dx, c[1] + (y - c[1]) * k + dy) for x, y in points]


def blob(rng, cx, cy, rx, ry, n, jitter):
    out = []
    spin = rng.uniform(0, 2 * math.pi / n)
    for i in range(n):
        a = spin + 2 * math.pi * i / n + rng.uniform(-0.2, 0.2) * 2 * math.pi / n
        k = 1 + rng.uniform(-jitter, jitter)
        out.append((cx + math.cos(a) * rx * k, cy + math.sin(a) * ry * k))
    return out


def arc_d(cx, cy, r, a0, a1):
    """An open arc from angle a0 to a1 (radians, clockwise on screen when a1 > a0)."""
    x0, y0 = cx + math.cos(a0) * r, cy + math.sin(a0) * r
    x1, y1 = cx + math.cos(a1) * r, cy + math.sin(a1) * r
    large = 1 if abs(a1 - a0) > math.pi else 0
    sweep = 1 if a1 > a0 else 0
    return "M%s,%s A%s,%s 0 %d,%d %s,%s" % (f(x0), f(y0), f(r), f(r), large, sweep, f(x1), f(y1))


# ---- shapes -------------------------------------------------------------------------------------


def line(x1, y1, x2, y2, **kw):
    return pline([(x1, y1), (x2, y2)], **kw)


def twinkle(cx, cy, r, col="#ffffff", op=0.95):
    """A four-pointed sparkle, as on the rocks."""
    return poly(star_pts(cx, cy, r, r * 0.28, 4), fill=col, op=op)


# ---- button states ------------------------------------------------------------------------------

STATES = ("up", "over", "down", "disabled")


class Look:
    """How one state of a control changes its colours and its place."""

    def __init__(self, state):
        self.state = state
        self.dy = 2 if state == "down" else 0
        self.flat = state == "disabled"

    def c(self, col):
        if self.state == "over":
            return light(col, 0.16)
        if self.state == "down":
            return dark(col, 0.16)
        if self.state == "disabled":
            return greyed(col)
        return col

    def ink(self):
        return "#3a3638" if self.flat else INK

    def grad(self, s, top, bottom, mid=None, x2=0, y2=1):
        """A shading gradient, or one flat colour when disabled."""
        if self.flat:
            return self.c(mix(top, bottom, 0.5))
        stops = [(0, self.c(top))] + ([(0.5, self.c(mid))] if mid else []) + [(1, self.c(bottom))]
        return s.lin(stops, 0, 0, x2, y2)


def button_shadow(s, lk, shape):
    """The soft shadow under a control: offset 4 px when up, 2 px when pressed, faint when disabled."""
    off = 2 if lk.state == "down" else (1.5 if lk.flat else 4)
    op = 0.22 if lk.flat else (0.32 if lk.state == "down" else 0.42)
    s.add(shape(off, fill="#000000", op=op))


def glow_ring(s, lk, shape):
    if lk.state == "over":
        s.add(shape(stroke=GOLD_L, sw=4.5, op=0.38))
        s.add(shape(stroke=GOLD, sw=2, op=0.6))


# ---- frames and panels --------------------------------------------------------------------------


def panel_frame(s, x, y, w, h, r=14, rim=BRONZE, top=PANEL_T, bottom=PANEL_B, rivets=True, shadow=True,
                body_op=1.0, rim_w=6):
    """A framed board: bronze rim with a dark outline, a dark warm interior, rivets at the corners."""
    if shadow:
        s.add(rect(x + 1, y + 4, w - 2, h - 4, r, fill="#000000", op=0.4))
    s.add(rect(x, y, w, h - 2, r, fill=s.lin([(0, light(rim, 0.25)), (0.5, rim), (1, dark(rim, 0.35))]),
               stroke=INK, sw=2.5))
    i = rim_w
    s.add(rect(x + i, y + i, w - 2 * i, h - 2 - 2 * i, max(2, r - i + 2), fill=s.lin([(0, top), (1, bottom)]),
               stroke=dark(rim, 0.55), sw=1.5, op=body_op))
    # the light catches the upper rim and the inner lower edge
    s.add(pline([(x + r * 0.6, y + 2.2), (x + w - r * 0.6, y + 2.2)], stroke="#ffffff", sw=1.4, op=0.28))
    s.add(pline([(x + i + r * 0.5, y + h - 3.5 - i), (x + w - i - r * 0.5, y + h - 3.5 - i)],
                stroke=light(top, 0.3), sw=1, op=0.35))
    if rivets:
        # on the rim's straight edges, clear of its rounded corners
        rr = min(3.0, i / 2 - 0.8)
        for rx_ in (x + r + 4, x + w - r - 4):
            for ry_ in (y + i / 2 + 0.3, y + h - 2 - i / 2 - 0.3):
                s.add(circle(rx_, ry_, rr, fill=GOLD_L, stroke=INK, sw=1))
                s.add(circle(rx_ - 0.7, ry_ - 0.8, rr * 0.35, fill="#ffffff", op=0.8))


def title_band(s, x, y, w, h, col=WOOD, r=8):
    """The title band of a panel: a lit wooden plank with a gold edge under it."""
    s.add(rect(x, y, w, h, r, fill=s.lin([(0, light(col, 0.18)), (0.55, col), (1, dark(col, 0.3))]),
               stroke=INK, sw=1.6))
    rng = seeded("grain:%d:%d:%d" % (w, h, x))
    for k in range(3):
        yy = y + h * (0.3 + 0.2 * k) + rng.uniform(-2, 2)
        x0 = x + 10 + rng.uniform(0, w * 0.2)
        x1 = x + w - 10 - rng.uniform(0, w * 0.2)
        s.add(path("M%s,%s Q%s,%s %s,%s" % (f(x0), f(yy), f((x0 + x1) / 2), f(yy + rng.uniform(-3, 3)), f(x1),
                                             f(yy)), stroke=dark(col, 0.35), sw=1, op=0.45))
    s.add(pline([(x + r, y + 2), (x + w - r, y + 2)], stroke="#ffffff", sw=1.2, op=0.3))
    s.add(pline([(x + 4, y + h + 1.5), (x + w - 4, y + h + 1.5)], stroke=GOLD, sw=1.6, op=0.75))


def inset(s, x, y, w, h, r=6, col="#140d10", op=0.55):
    """A recessed slot: dark fill, shadow along its top, a lit lower lip."""
    s.add(rect(x, y, w, h, r, fill=col, op=op))
    s.add(pline([(x + r, y + 1.2), (x + w - r, y + 1.2)], stroke="#000000", sw=1.6, op=0.5))
    s.add(pline([(x + r, y + h - 0.5), (x + w - r, y + h - 0.5)], stroke="#ffd9a0", sw=1, op=0.22))


# ---- icons --------------------------------------------------------------------------------------
# Each icon is drawn in a box of `size` around its centre (cx, cy) with the colours of a Look.


def icon_diamond(s, lk, cx, cy, size, col=GEM):
    k = size / 40.0
    P = lambda x, y: (cx + x * k, cy + y * k)  # noqa: E731
    top = [P(-11, -12), P(11, -12), P(18, -4), P(0, 17), P(-18, -4)]
    s.add(poly(top, fill=lk.grad(s, light(col, 0.35), dark(col, 0.3)), stroke=outline_of(lk.c(col)), sw=2.2 * k))
    s.add(poly([P(-18, -4), P(18, -4), P(11, -12), P(-11, -12)], fill=lk.c(light(col, 0.45))))
    s.add(poly([P(-5, -12), P(5, -12), P(8, -4), P(-8, -4)], fill=lk.c(light(col, 0.75))))
    s.add(poly([P(-8, -4), P(8, -4), P(0, 17)], fill=lk.c(light(col, 0.2))))
    s.add(poly([P(8, -4), P(18, -4), P(0, 17)], fill=lk.c(dark(col, 0.25))))
    s.add(poly(top, stroke=outline_of(lk.c(col)), sw=2.2 * k))
    s.add(pline([P(-18, -4), P(18, -4)], stroke=outline_of(lk.c(col)), sw=1.2 * k, op=0.7))
    if not lk.flat:
        s.add(twinkle(*P(-9, -8), 4.5 * k))


def icon_coin(s, lk, cx, cy, size):
    k = size / 40.0
    s.add(ellipse(cx, cy + 1.5 * k, 17 * k, 17 * k, fill=lk.c(GOLD_D), stroke=outline_of(lk.c(GOLD)), sw=2 * k))
    s.add(circle(cx, cy, 16 * k, fill=lk.grad(s, GOLD_L, GOLD_D, GOLD, 1, 1), stroke=outline_of(lk.c(GOLD)),
                 sw=2 * k))
    s.add(circle(cx, cy, 11.5 * k, fill="none", stroke=lk.c(dark(GOLD, 0.25)), sw=1.6 * k))
    # a small pick struck into the face
    s.add(poly(star_pts(cx, cy, 7.5 * k, 3.2 * k, 4, -math.pi / 4), fill=lk.c("#fff2b0"),
               stroke=lk.c(dark(GOLD, 0.3)), sw=1 * k))
    if not lk.flat:
        s.add(path(arc_d(cx, cy, 13.5 * k, math.pi * 1.05, math.pi * 1.45), stroke="#ffffff", sw=1.6 * k, op=0.7))
        s.add(twinkle(cx + 9 * k, cy - 10 * k, 4 * k))


def icon_hammer(s, lk, cx, cy, size):
    k = size / 40.0
    P = lambda x, y: (cx + x * k, cy + y * k)  # noqa: E731
    ang = math.radians(-40)
    handle = rot_pts([P(-3, -4), P(3, -4), P(3, 20), P(-3, 20)], cx, cy, ang)
    s.add(poly(handle, fill=lk.grad(s, WOOD_L, WOOD_D, x2=1, y2=0), stroke=lk.ink(), sw=2 * k))
    head = rot_pts([P(-14, -15), P(12, -15), P(15, -11), P(15, -3), P(-14, -3), P(-17, -9)], cx, cy, ang)
    s.add(poly(head, fill=lk.grad(s, light(STEEL, 0.4), dark(STEEL, 0.35)), stroke=lk.ink(), sw=2 * k))
    band = rot_pts([P(-4, -15), P(4, -15), P(4, -3), P(-4, -3)], cx, cy, ang)
    s.add(poly(band, fill=lk.c(GOLD_D), stroke=lk.ink(), sw=1.2 * k))
    if not lk.flat:
        s.add(pline(rot_pts([P(-12, -13), P(11, -13)], cx, cy, ang), stroke="#ffffff", sw=1.5 * k, op=0.7))


def anvil_pts(cx, cy, k):
    P = lambda x, y: (cx + x * k, cy + y * k)  # noqa: E731
    return [P(-20, -9), P(12, -9), P(19, -7), P(22, -3), P(10, -1), P(6, 4), P(9, 10), P(12, 12), P(-12, 12),
            P(-9, 10), P(-6, 4), P(-10, -1), P(-16, -3)]


def icon_anvil(s, lk, cx, cy, size, sparks=True):
    k = size / 44.0
    P = lambda x, y: (cx + x * k, cy + y * k)  # noqa: E731
    body = anvil_pts(cx, cy + 4 * k, k)
    s.add(poly(body, fill=lk.grad(s, "#8b8f98", "#3a3c44"), stroke=lk.ink(), sw=2.2 * k))
    s.add(poly([P(-20, -5), P(12, -5), P(19, -3), P(22, 1), P(-16, 1)], fill=lk.c("#b5bac4"), op=0.85))
    s.add(rect(cx - 14 * k, cy + 14 * k, 28 * k, 4 * k, 1.5 * k, fill=lk.c(WOOD), stroke=lk.ink(), sw=1.6 * k))
    if sparks and not lk.flat:
        for x, y, r in [(-8, -16, 4.6), (3, -20, 3.4), (12, -15, 2.6), (-15, -19, 2.2)]:
            s.add(twinkle(*P(x, y), r * k * 1.25, col=GOLD_L))
        for x, y in [(7, -11), (-2, -13), (15, -20)]:
            s.add(circle(*P(x, y), 1.2 * k, fill="#ffd36b"))
    elif sparks:
        s.add(twinkle(*P(-6, -16), 5 * k, col=lk.c(GOLD_L)))


def icon_arrow(s, lk, cx, cy, size, right):
    k = size / 40.0
    sgn = 1 if right else -1
    P = lambda x, y: (cx + sgn * x * k, cy + y * k)  # noqa: E731
    shape = [P(-13, -6), P(0, -6), P(0, -15), P(16, 0), P(0, 15), P(0, 6), P(-13, 6)]
    s.add(poly(move(shape, 0, 2 * k), fill=lk.c(dark(GOLD_D, 0.4))))
    s.add(poly(shape, fill=lk.grad(s, GOLD_L, GOLD_D), stroke=lk.ink(), sw=2.2 * k))
    if not lk.flat:
        s.add(pline([P(-11, -3.8), P(1.5, -3.8), P(1.5, -10)], stroke="#ffffff", sw=1.4 * k, op=0.6))


def icon_question(s, lk, cx, cy, size):
    k = size / 40.0
    d = "M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s L%s,%s" % (
        f(cx - 8 * k), f(cy - 7 * k), f(cx - 8 * k), f(cy - 17 * k), f(cx + 9 * k), f(cy - 17 * k),
        f(cx + 9 * k), f(cy - 7 * k), f(cx + 9 * k), f(cy - 1 * k), f(cx), f(cy - 1 * k), f(cx), f(cy + 5 * k),
        f(cx), f(cy + 6 * k))
    s.add(path(d, stroke=lk.ink(), sw=9.2 * k))
    s.add(path(d, stroke=lk.c(GOLD_L), sw=6 * k))
    s.add(circle(cx, cy + 13 * k, 4.6 * k, fill=lk.c(GOLD_L), stroke=lk.ink(), sw=1.8 * k))


def icon_book(s, lk, cx, cy, size):
    k = size / 40.0
    P = lambda x, y: (cx + x * k, cy + y * k)  # noqa: E731
    s.add(poly([P(-18, -9), P(0, -6), P(18, -9), P(18, 12), P(0, 15), P(-18, 12)], fill=lk.c("#8a3a26"),
               stroke=lk.ink(), sw=2 * k))
    for sgn in (-1, 1):
        page = [P(0, -9), P(sgn * 8, -13), P(sgn * 16, -12), P(sgn * 16, 9), P(sgn * 8, 8), P(0, 12)]
        s.add(poly(page, fill=lk.grad(s, "#fff6dc", "#d9c49a"), stroke=lk.ink(), sw=1.6 * k))
        for j in range(3):
            y = -7 + j * 5
            s.add(pline([P(sgn * 3, y + 1.5), P(sgn * 8, y - 1.5), P(sgn * 13, y - 1)], stroke=lk.c("#9c7d55"),
                        sw=1.2 * k))
    s.add(pline([P(0, -9), P(0, 12)], stroke=lk.ink(), sw=1.6 * k))


def icon_podium(s, lk, cx, cy, size):
    k = size / 40.0
    P = lambda x, y: (cx + x * k, cy + y * k)  # noqa: E731
    for x, y, w, col in [(-17, 4, 11, "#c7ccd4"), (6, 8, 11, "#c9874a"), (-6, -1, 12, GOLD)]:
        s.add(rect(*P(x, y), w * k, (16 - y) * k, 1.5 * k, fill=lk.grad(s, light(col, 0.3), dark(col, 0.25)),
                   stroke=lk.ink(), sw=1.6 * k))
    cup = [P(-6, -15), P(6, -15), P(5, -9), P(1.5, -6), P(1.5, -4), P(4, -2), P(-4, -2), P(-1.5, -4), P(-1.5, -6),
           P(-5, -9)]
    s.add(path(arc_d(cx - 6 * k, cy - 12 * k, 3 * k, math.pi * 0.5, math.pi * 1.5), stroke=lk.ink(), sw=3 * k))
    s.add(path(arc_d(cx + 6 * k, cy - 12 * k, 3 * k, -math.pi * 0.5, math.pi * 0.5), stroke=lk.ink(), sw=3 * k))
    s.add(poly(cup, fill=lk.grad(s, GOLD_L, GOLD_D), stroke=lk.ink(), sw=1.6 * k))
    if not lk.flat:
        s.add(twinkle(*P(-3, -11), 3 * k))


def gear_pts(cx, cy, r_out, r_in, teeth):
    out = []
    n = teeth * 4
    for i in range(n):
        a = 2 * math.pi * (i - 0.5) / n
        r = r_out if (i % 4) in (1, 2) else r_in
        out.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    return out


def icon_gear(s, lk, cx, cy, size):
    k = size / 40.0
    g = gear_pts(cx, cy, 17 * k, 12.5 * k, 8)
    s.add(poly(g, fill=lk.grad(s, "#d6dbe2", "#5c6370", x2=1, y2=1), stroke=lk.ink(), sw=2 * k))
    s.add(circle(cx, cy, 9 * k, fill="none", stroke=lk.c("#707886"), sw=1.4 * k))
    s.add(circle(cx, cy, 5 * k, fill=lk.c(SLATE_D), stroke=lk.ink(), sw=1.6 * k))
    if not lk.flat:
        s.add(path(arc_d(cx, cy, 14 * k, math.pi * 1.05, math.pi * 1.45), stroke="#ffffff", sw=1.4 * k, op=0.6))


def icon_speaker(s, lk, cx, cy, size, on):
    k = size / 40.0
    P = lambda x, y: (cx + x * k, cy + y * k)  # noqa: E731
    body = [P(-15, -5), P(-8, -5), P(1, -13), P(1, 13), P(-8, 5), P(-15, 5)]
    s.add(poly(body, fill=lk.grad(s, GOLD_L, GOLD_D), stroke=lk.ink(), sw=2 * k))
    if on:
        for r, w in [(7, 3.2), (13, 3.2)]:
            d = arc_d(cx + 2 * k, cy, r * k, -0.9, 0.9)
            s.add(path(d, stroke=lk.ink(), sw=(w + 3) * k))
            s.add(path(d, stroke=lk.c(GOLD_L), sw=w * k))
    else:
        red = "#e0412e"
        for a, b in [((6, -7), (17, 7)), ((17, -7), (6, 7))]:
            s.add(line(*P(*a), *P(*b), stroke=lk.ink(), sw=7 * k))
        for a, b in [((6, -7), (17, 7)), ((17, -7), (6, 7))]:
            s.add(line(*P(*a), *P(*b), stroke=lk.c(red), sw=4 * k))


def icon_plus(s, lk, cx, cy, size):
    k = size / 40.0
    P = lambda x, y: (cx + x * k, cy + y * k)  # noqa: E731
    a, b = 4.5, 14
    shape = [P(-a, -b), P(a, -b), P(a, -a), P(b, -a), P(b, a), P(a, a), P(a, b), P(-a, b), P(-a, a), P(-b, a),
             P(-b, -a), P(-a, -a)]
    s.add(poly(shape, fill=lk.grad(s, "#ffffff", "#d9f2c8"), stroke=lk.ink(), sw=2.4 * k))


def icon_info(s, lk, cx, cy, size):
    k = size / 40.0
    s.add(circle(cx, cy - 9 * k, 4.2 * k, fill=lk.c("#fff6dc"), stroke=lk.ink(), sw=1.8 * k))
    s.add(poly([(cx - 6 * k, cy - 2 * k), (cx + 3.5 * k, cy - 2 * k), (cx + 3.5 * k, cy + 10 * k),
                (cx + 6 * k, cy + 10 * k), (cx + 6 * k, cy + 15 * k), (cx - 6 * k, cy + 15 * k),
                (cx - 6 * k, cy + 10 * k), (cx - 3.5 * k, cy + 10 * k), (cx - 3.5 * k, cy + 3 * k),
                (cx - 6 * k, cy + 3 * k)], fill=lk.c("#fff6dc"), stroke=lk.ink(), sw=1.8 * k))


def icon_cross(s, lk, cx, cy, size):
    k = size / 40.0
    for a, b in [((-10, -10), (10, 10)), ((10, -10), (-10, 10))]:
        s.add(line(cx + a[0] * k, cy + a[1] * k, cx + b[0] * k, cy + b[1] * k, stroke=lk.ink(), sw=10 * k))
    for a, b in [((-10, -10), (10, 10)), ((10, -10), (-10, 10))]:
        s.add(line(cx + a[0] * k, cy + a[1] * k, cx + b[0] * k, cy + b[1] * k, stroke=lk.c("#fff1de"), sw=6 * k))


def icon_star(s, lk, cx, cy, size, col=GOLD):
    k = size / 40.0
    st = star_pts(cx, cy + 1 * k, 18 * k, 8 * k, 5)
    s.add(poly(move(st, 0, 2 * k), fill="#000000", op=0.25))
    s.add(poly(st, fill=lk.grad(s, GOLD_L, GOLD_D, col), stroke=lk.ink(), sw=2.2 * k))
    s.add(poly(star_pts(cx, cy + 1 * k, 10 * k, 4.5 * k, 5), fill=lk.c("#fff3b8"), op=0.55))
    if not lk.flat:
        s.add(twinkle(cx + 15 * k, cy - 14 * k, 4.5 * k))


def icon_play(s, lk, cx, cy, size):
    k = size / 40.0
    s.add(circle(cx, cy, 17 * k, fill=lk.grad(s, "#ffffff", "#e8d9c8"), stroke=lk.ink(), sw=2.2 * k))
    tri = [(cx - 5 * k, cy - 9 * k), (cx + 10 * k, cy), (cx - 5 * k, cy + 9 * k)]
    s.add(poly(tri, fill=lk.c("#c8402f"), stroke=outline_of(lk.c("#c8402f")), sw=1.6 * k))


def icon_f_mark(s, lk, cx, cy, size):
    """Our own mark for the first social tile: a rounded letter f in the outline of a speech bubble."""
    k = size / 40.0
    white = lk.c("#ffffff")
    bub = "M%s,%s L%s,%s L%s,%s" % (f(cx - 8 * k), f(cy + 12 * k), f(cx - 13 * k), f(cy + 19 * k),
                                   f(cx - 1 * k), f(cy + 12 * k))
    s.add(rect(cx - 17 * k, cy - 16 * k, 34 * k, 28 * k, 12 * k, stroke=white, sw=2.6 * k))
    s.add(path(bub, stroke=white, sw=2.6 * k))
    stem = "M%s,%s L%s,%s C%s,%s %s,%s %s,%s" % (
        f(cx - 1 * k), f(cy + 7 * k), f(cx - 1 * k), f(cy - 3 * k), f(cx - 1 * k), f(cy - 9.5 * k),
        f(cx + 3 * k), f(cy - 11 * k), f(cx + 7.5 * k), f(cy - 9 * k))
    s.add(path(stem, stroke=white, sw=4.6 * k))
    s.add(line(cx - 6.5 * k, cy - 2.5 * k, cx + 5 * k, cy - 2.5 * k, stroke=white, sw=4 * k))


def icon_bird(s, lk, cx, cy, size):
    """Our own mark for the second social tile: a round little songbird, singing."""
    k = size / 40.0
    P = lambda x, y: (cx + x * k, cy + y * k)  # noqa: E731
    white = lk.c("#ffffff")
    s.add(poly([P(-10, 4), P(-19, -1), P(-18, 6)], fill=white))                      # tail
    s.add(ellipse(*P(-1, 3), 12 * k, 9.5 * k, fill=white))                           # body
    s.add(circle(*P(8, -5), 6.5 * k, fill=white))                                    # head
    s.add(poly([P(13, -7), P(20, -5), P(13, -2.5)], fill=lk.c("#ffd36b")))         # beak
    s.add(circle(*P(9.5, -6.5), 1.4 * k, fill=lk.c("#1f6fa8")))                   # eye
    s.add(path("M%s,%s Q%s,%s %s,%s" % (f(P(-8, 0)[0]), f(P(-8, 0)[1]), f(P(-2, -8)[0]), f(P(-2, -8)[1]),
                                         f(P(5, 2)[0]), f(P(5, 2)[1])), stroke=lk.c("#bfe4ff"), sw=2.2 * k))  # wing
    for j, (x, y) in enumerate([(16, -15), (20, -11)]):                            # song
        s.add(circle(*P(x, y), (1.6 - 0.3 * j) * k, fill=white, op=0.9))
    s.add(line(*P(-2, 12), *P(-3, 16), stroke=white, sw=1.6 * k))
    s.add(line(*P(3, 12), *P(3, 16), stroke=white, sw=1.6 * k))


def clover(s, lk, cx, cy, r):
    green = "#4cb33a"
    for a in range(4):
        ang = math.pi / 4 + a * math.pi / 2
        x, y = cx + math.cos(ang) * r * 0.55, cy + math.sin(ang) * r * 0.55
        s.add(circle(x, y, r * 0.55, fill=lk.grad(s, light(green, 0.3), dark(green, 0.2)), stroke=lk.ink(),
                     sw=1.4))
    s.add(path("M%s,%s Q%s,%s %s,%s" % (f(cx), f(cy), f(cx + r * 0.3), f(cy + r * 1.1), f(cx + r * 0.9),
                                         f(cy + r * 1.4)), stroke=lk.ink(), sw=3))
    s.add(path("M%s,%s Q%s,%s %s,%s" % (f(cx), f(cy), f(cx + r * 0.3), f(cy + r * 1.1), f(cx + r * 0.9),
                                         f(cy + r * 1.4)), stroke=lk.c(green), sw=1.6))
    s.add(circle(cx, cy, r * 0.2, fill=lk.c(light(green, 0.4))))


def small_pick(s, lk, cx, cy, size, ang=-0.7):
    """A little pickaxe, like the ones of the pickaxe pictures."""
    k = size / 40.0
    P = lambda x, y: (cx + x * k, cy + y * k)  # noqa: E731
    handle = rot_pts([P(-2.2, -12), P(2.2, -12), P(2.2, 18), P(-2.2, 18)], cx, cy, ang)
    s.add(poly(handle, fill=lk.grad(s, WOOD_L, WOOD_D, x2=1, y2=0), stroke=lk.ink(), sw=1.6 * k))
    head = rot_pts([P(-19, -9), P(-8, -15), P(0, -16.5), P(8, -15), P(19, -9), P(8, -11.5), P(0, -12.5),
                    P(-8, -11.5)], cx, cy, ang)
    s.add(poly(head, fill=lk.grad(s, light(STEEL, 0.4), dark(STEEL, 0.3)), stroke=lk.ink(), sw=1.8 * k))


# ---- buttons ------------------------------------------------------------------------------------


def round_button(s, lk, w, h, face, icon, rim=GOLD_D):
    """A round stone button with a metal rim; the icon sits in its middle."""
    cx, r = w / 2, min(w, h) / 2 - 4
    cy = h / 2 - 2 + lk.dy
    button_shadow(s, lk, lambda off, **kw: circle(w / 2, h / 2 - 2 + 2 + off, r, **kw))
    glow_ring(s, lk, lambda **kw: circle(cx, cy, r + 1.6, **kw))
    s.add(circle(cx, cy, r, fill=lk.grad(s, light(rim, 0.3), dark(rim, 0.35)), stroke=lk.ink(), sw=2.4))
    ri = r - max(3, r * 0.12)
    if lk.flat:
        s.add(circle(cx, cy, ri, fill=lk.c(face), stroke=lk.c(dark(face, 0.4)), sw=1.2))
    else:
        s.add(circle(cx, cy, ri, fill=s.rad([(0, lk.c(light(face, 0.25))), (0.7, lk.c(face)),
                                            (1, lk.c(dark(face, 0.35)))], 0.45, 0.38, 0.62),
                     stroke=dark(lk.c(face), 0.5), sw=1.2))
        s.add(path(arc_d(cx, cy, ri - 2.2, math.pi * 1.08, math.pi * 1.6), stroke="#ffffff", sw=1.6, op=0.35))
    icon(s, lk, cx, cy, ri * 1.45)


def wide_button(s, lk, w, h, face, icon, icon_face=None, rim=GOLD_D):
    """A wide rounded button: a metal-rimmed face with a round icon socket at its left end."""
    x, y, bw, bh = 3, 2 + lk.dy, w - 6, h - 8
    r = bh / 2.4
    button_shadow(s, lk, lambda off, **kw: rect(3, 2 + 2 + off, bw, bh, r, **kw))
    glow_ring(s, lk, lambda **kw: rect(x - 1, y - 1, bw + 2, bh + 2, r + 1, **kw))
    s.add(rect(x, y, bw, bh, r, fill=lk.grad(s, light(rim, 0.3), dark(rim, 0.35)), stroke=lk.ink(), sw=2.4))
    i = 3.5
    s.add(rect(x + i, y + i, bw - 2 * i, bh - 2 * i, r - i, fill=lk.grad(s, light(face, 0.22), dark(face, 0.28), face),
               stroke=lk.c(dark(face, 0.5)), sw=1.2))
    if not lk.flat:
        s.add(rect(x + i + 4, y + i + 2, bw - 2 * i - 8, (bh - 2 * i) * 0.38, (bh - 2 * i) * 0.19, fill="#ffffff",
                   op=0.16))
    # the icon socket
    sr = bh / 2 - 5
    scx, scy = x + 5 + sr, y + bh / 2
    sf = icon_face or dark(face, 0.45)
    s.add(circle(scx, scy, sr, fill=lk.grad(s, dark(sf, 0.2), light(sf, 0.1)), stroke=lk.c(dark(face, 0.55)),
                 sw=1.2))
    icon(s, lk, scx, scy, sr * 1.7)


def tile_button(s, lk, w, h, face, icon, plate=None):
    """An offer tile: a coloured card with a round plate for its icon on the left and room for text."""
    x, y, bw, bh = 3, 2 + lk.dy, w - 6, h - 8
    r = 16
    button_shadow(s, lk, lambda off, **kw: rect(3, 4 + off, bw, bh, r, **kw))
    glow_ring(s, lk, lambda **kw: rect(x - 1, y - 1, bw + 2, bh + 2, r + 1, **kw))
    s.add(rect(x, y, bw, bh, r, fill=lk.grad(s, light(GOLD_D, 0.3), dark(GOLD_D, 0.35)), stroke=lk.ink(), sw=2.4))
    i = 4
    s.add(rect(x + i, y + i, bw - 2 * i, bh - 2 * i, r - i, fill=lk.grad(s, light(face, 0.18), dark(face, 0.25), face),
               stroke=lk.c(dark(face, 0.5)), sw=1.2))
    if not lk.flat:
        s.add(rect(x + i + 6, y + i + 3, bw - 2 * i - 12, bh * 0.3, 10, fill="#ffffff", op=0.12))
    pr = bh / 2 - 14
    pcx, pcy = x + 14 + pr, y + bh / 2
    pf = plate or dark(face, 0.3)
    s.add(circle(pcx, pcy + 2, pr + 1, fill="#000000", op=0.25))
    s.add(circle(pcx, pcy, pr, fill=lk.grad(s, light(pf, 0.15), dark(pf, 0.2)), stroke=lk.c(dark(face, 0.55)),
                 sw=1.4))
    icon(s, lk, pcx, pcy, pr * 1.55)


def sound_box(s, on, disabled):
    lk = Look("disabled" if disabled else "up")
    face = "#3f5d3a" if on else "#4a3a36"
    round_button(s, lk, s.w, s.h, face, lambda s_, lk_, cx, cy, sz: icon_speaker(s_, lk_, cx, cy, sz, on),
                 rim=GOLD_D if on else "#7a5a3c")


# ---- game screen --------------------------------------------------------------------------------


def strata_d(rng, w, y, amp, slope, n=9):
    """The upper edge of a rock layer across the screen, tilted by `slope`."""
    p = []
    for i in range(n):
        x = -10 + (w + 20) * i / (n - 1) + (rng.uniform(-25, 25) if 0 < i < n - 1 else 0)
        p.append((x, y + slope * (x - w / 2) + rng.uniform(-amp, amp)))
    d = "M%s,%s" % (f(p[0][0]), f(p[0][1]))
    for a, b in zip(p, p[1:]):
        d += " Q%s,%s %s,%s" % (f(a[0] + (b[0] - a[0]) * 0.5), f((a[1] + b[1]) / 2 + rng.uniform(-amp, amp)),
                                f(b[0]), f(b[1]))
    return d, p


def crystals(s, x, y, ang, col, size=1.0):
    """A small cluster of crystals growing out of the rock at (x, y), leaning by `ang`."""
    s.add(circle(x, y - 10 * size, 24 * size, fill=s.rad([(0, col, 0.35), (1, col, 0)])))
    for j, (da, L, wd) in enumerate([(-0.5, 22, 4.5), (0.55, 18, 4), (0.0, 32, 5.5)]):
        a = ang + da
        L, wd = L * size, wd * size
        ux, uy = math.sin(a), -math.cos(a)
        px, py = -uy, ux
        base = (x + px * (j - 1) * 3 * size, y + py * (j - 1) * 3 * size)
        P = lambda u, v: (base[0] + ux * u + px * v, base[1] + uy * u + py * v)  # noqa: E731
        body = [P(0, -wd), P(L * 0.78, -wd), P(L, 0), P(L * 0.78, wd), P(0, wd)]
        s.add(poly(body, fill=s.lin([(0, light(col, 0.45)), (1, dark(col, 0.25))], 0, 0, 1, 0),
                   stroke=outline_of(col), sw=1.4))
        s.add(poly([P(L * 0.1, -wd * 0.2), P(L * 0.78, -wd * 0.2), P(L, 0), P(L * 0.78, wd * 0.5),
                    P(L * 0.1, wd * 0.5)], fill=light(col, 0.55), op=0.5))
    # the rock they grow from
    s.add(ellipse(x, y + 2 * size, 10 * size, 5.5 * size, fill=s.lin([(0, "#6a5446"), (1, "#3a2c26")]),
                  stroke="#1a1012", sw=1.4))
    s.add(twinkle(x + 4 * size, y - 20 * size, 4 * size, op=0.8))


def lantern(s, x, y, scale=1.0, glow=True):
    k = scale
    if glow:
        s.add(circle(x, y + 20 * k, 190 * k, fill=s.rad([(0, "#ffb84a", 0.2), (0.5, "#ff9a2a", 0.07),
                                                        (1, "#ff8a1f", 0)])))
        s.add(circle(x, y + 6 * k, 60 * k, fill=s.rad([(0, "#ffe0a0", 0.45), (1, "#ffb84a", 0)])))
    s.add(line(x, y - 26 * k, x, y - 12 * k, stroke=INK, sw=2))
    s.add(path(arc_d(x, y - 12 * k, 5 * k, math.pi, 2 * math.pi), stroke="#6a4a2a", sw=2))
    s.add(rect(x - 10 * k, y - 10 * k, 20 * k, 5 * k, 2, fill="#5a3a22", stroke=INK, sw=1.6))
    s.add(rect(x - 8 * k, y - 5 * k, 16 * k, 22 * k, 4, fill=s.rad([(0, "#fff6c8"), (0.5, "#ffc04a"),
                                                                    (1, "#d9731a")]), stroke=INK, sw=1.6))
    s.add(line(x, y - 5 * k, x, y + 17 * k, stroke="#5a3a22", sw=1.6))
    s.add(rect(x - 10 * k, y + 17 * k, 20 * k, 5 * k, 2, fill="#5a3a22", stroke=INK, sw=1.6))


def draw_game_bg(s):
    w, h = s.w, s.h
    rng = seeded("game_bg")
    s.add(rect(0, 0, w, h, fill=s.lin([(0, "#2a1f22"), (0.5, "#33252a"), (1, "#1f171b")])))
    # rock layers of uneven thickness, slightly tilted, warm browns between slate; dark and calm
    # overall so light text on the panels reads everywhere
    layers = [(58, "#3d2d2a", 0.02), (112, "#30262c", 0.03), (196, "#3e2f29", -0.02), (246, "#2d2429", -0.03),
              (338, "#3a2c26", 0.015), (410, "#2f262d", 0.03), (492, "#392a24", -0.02), (552, "#2b2126", -0.01)]
    for n, (y, col, slope) in enumerate(layers):
        d, p = strata_d(rng, w, y, 9, slope)
        s.add(path(d + " L%d,%d L-10,%d Z" % (w + 10, h + 10, h + 10), fill=s.lin([(0, light(col, 0.07)),
                                                                                    (0.3, col),
                                                                                    (1, dark(col, 0.25))])))
        s.add(path(d, stroke="#140c0f", sw=2.4, op=0.75))
        s.add(path(d, stroke="#7a5642", sw=1, op=0.28))
        # sediment lines and pebbles caught in the layer
        for _ in range(5):
            sx, sy = rng.uniform(40, w - 140), y + slope * 0 + rng.uniform(14, 40)
            L = rng.uniform(40, 120)
            s.add(path("M%s,%s q%s,%s %s,0" % (f(sx), f(sy), f(L / 2), f(rng.uniform(-3, 3)), f(L)),
                       stroke=dark(col, 0.35), sw=1.2, op=0.6))
        for _ in range(8):
            px = rng.uniform(20, w - 20)
            py = y + slope * (px - w / 2) + rng.uniform(16, 50)
            r = rng.uniform(2.5, 6.5)
            pb = blob(rng, px, py, r * 1.4, r, 6, 0.2)
            s.add(path(smooth_d(pb), fill=s.lin([(0, light(col, 0.2)), (1, dark(col, 0.1))]), stroke="#150d10",
                       sw=1, op=0.8))
        for _ in range(3):
            px = rng.uniform(20, w - 20)
            py = y + slope * (px - w / 2) + rng.uniform(16, 50)
            s.add(circle(px, py, rng.uniform(1, 1.7), fill=rng.choice([GOLD, "#7fd6e8", "#d9a46a"]), op=0.6))
    # a few big stones bedded in the wall
    for bx, by, r in [(140, 300, 34), (820, 420, 40), (600, 160, 26), (330, 520, 30)]:
        st = blob(rng, bx, by, r * 1.35, r, 9, 0.14)
        s.add(path(smooth_d(move(st, 2, 4)), fill="#000000", op=0.3))
        s.add(path(smooth_d(st), fill=s.lin([(0, "#5a4640"), (1, "#2c2224")], 0, 0, 1, 1), stroke="#140c0f", sw=2))
        s.add(path(arc_d(bx - 4, by - 2, r * 0.8, math.pi * 1.1, math.pi * 1.45), stroke="#ffffff", sw=2, op=0.12))
    # ore glinting in the wall
    crystals(s, 96, 470, 0.5, "#7fd6e8", 0.8)
    crystals(s, 870, 250, -0.5, "#c08ae8", 0.8)
    crystals(s, 480, 570, 0.2, GOLD, 0.7)
    # timber: two posts and the lintel they carry, with braces
    for px in (22, w - 22):
        s.add(rect(px - 16, 30, 32, h - 20, 3, fill=s.lin([(0, WOOD_D), (0.35, WOOD), (1, "#3a2414")], 0, 0, 1, 0),
                   stroke=INK, sw=2))
        for j in range(5):
            yy = 80 + j * 110 + rng.uniform(-10, 10)
            s.add(path("M%s,%s q6,%s 0,%s" % (f(px - 6), f(yy), f(rng.uniform(8, 14)), f(rng.uniform(20, 34))),
                       stroke="#3a2414", sw=1.2, op=0.7))
    s.add(rect(-4, 8, w + 8, 30, 3, fill=s.lin([(0, WOOD_L), (0.5, WOOD), (1, WOOD_D)]), stroke=INK, sw=2))
    s.add(line(0, 11, w, 11, stroke="#ffffff", sw=1, op=0.18))
    for bx in (20, w - 20):
        sgn = 1 if bx < w / 2 else -1
        s.add(poly([(bx, 38), (bx + sgn * 60, 38), (bx + sgn * 8, 90), (bx, 90)],
                   fill=s.lin([(0, WOOD), (1, WOOD_D)]), stroke=INK, sw=2))
    for x in range(60, w - 40, 120):
        s.add(circle(x, 23, 3, fill="#5a3f2c", stroke=INK, sw=1))
        s.add(circle(x - 0.8, 22.2, 1, fill="#c79a6a", op=0.6))
    for lx in (250, w - 250):
        lantern(s, lx, 66)
    # the edges fall into shadow
    s.add(rect(0, 0, w, h, fill=s.rad([(0, "#000000", 0), (0.7, "#000000", 0.1), (1, "#000000", 0.45)],
                                      0.5, 0.45, 0.72)))


def draw_mining_area(s):
    w, h = s.w, s.h
    rng = seeded("mining_area")
    cx = w / 2
    # the alcove: a rough opening in the rock, darkest at its back, with a lit floor
    outer = [(6, h - 4), (4, 150), (20, 70), (70, 22), (150, 6), (220, 3), (290, 6), (370, 22), (420, 70), (436, 150),
             (434, h - 4)]
    s.add(path(smooth_d(move(outer, 0, 4)), fill="#000000", op=0.35))
    s.add(path(smooth_d(outer), fill=s.lin([(0, "#4a3830"), (1, "#2c211f")]), stroke=INK, sw=3))
    hole = [(34, h - 14), (30, 170), (46, 96), (92, 48), (160, 28), (220, 24), (280, 28), (348, 48), (394, 96),
            (410, 170), (406, h - 14)]
    s.add(path(smooth_d(hole), fill=s.rad([(0, "#5c4436"), (0.55, "#34261f"), (1, "#1a1214")], 0.5, 0.62, 0.62),
               stroke="#140c0e", sw=2.5))
    # cracks and ledges in the back wall
    for pts_ in [[(70, 200), (96, 214), (104, 250), (126, 262)], [(352, 150), (330, 170), (338, 196)],
                 [(150, 80), (170, 96), (164, 118)], [(300, 90), (284, 104), (296, 128), (286, 150)]]:
        s.add(pline(pts_, stroke="#120a0c", sw=2, op=0.6))
        s.add(pline(move(pts_, 1.2, 1.2), stroke="#7a5a46", sw=1, op=0.25))
    # light from a lamp above: a soft cone over the rock, made of overlapping beams
    for k in range(4):
        spread = 40 + k * 40
        s.add(poly([(cx - 30 - k * 6, 26), (cx + 30 + k * 6, 26), (cx + spread + 60, 330), (cx - spread - 60, 330)],
                   fill=s.lin([(0, "#ffd98a", 0.09), (1, "#ffd98a", 0)])))
    s.add(circle(cx, 230, 160, fill=s.rad([(0, "#ffdf9a", 0.2), (1, "#ffdf9a", 0)])))
    # wall rocks around the rim
    for i in range(22):
        t = i / 21.0
        a = math.pi * (1.02 + 0.96 * t)
        bx, by = cx + math.cos(a) * 200, 210 + math.sin(a) * 195
        r = rng.uniform(10, 18)
        st = blob(rng, bx, by, r * 1.3, r, 7, 0.2)
        col = mix("#5a463a", "#6e5644", rng.random())
        s.add(path(smooth_d(st), fill=s.lin([(0, light(col, 0.12)), (1, dark(col, 0.3))], 0, 0, 1, 1),
                   stroke="#1a1012", sw=1.6))
    # crystals growing from the walls catch the light
    # (clear of the band at mid-height where the level arrows stand on both sides)
    crystals(s, 366, 118, -0.9, "#c08ae8", 1.2)
    crystals(s, 82, 136, 1.0, GOLD, 1.0)
    # the floor, lit from above, with the rock's place in the middle
    s.add(ellipse(cx, 310, 184, 58, fill=s.rad([(0, "#80603f"), (0.6, "#5a412f"), (1, "#3a2a22")], 0.5, 0.4, 0.55),
                  stroke="#1a1012", sw=2))
    s.add(ellipse(cx, 322, 170, 40, stroke="#2a1c18", sw=1.5, op=0.5))
    s.add(ellipse(cx, 302, 120, 30, fill=s.rad([(0, "#ffcf7a", 0.4), (1, "#ffcf7a", 0)])))
    for i in range(14):
        a = 2 * math.pi * (i + rng.uniform(-0.3, 0.3)) / 14
        px, py = cx + math.cos(a) * rng.uniform(112, 168), 310 + math.sin(a) * rng.uniform(18, 44)
        pb = blob(rng, px, py, rng.uniform(4, 9), rng.uniform(3, 5.5), 6, 0.2)
        s.add(path(smooth_d(pb), fill=s.lin([(0, "#8a6a52"), (1, "#5a4434")]), stroke="#1a1012", sw=1.2))
    # and a few crystals on the floor's edge, well clear of the rock
    crystals(s, 70, 334, 0.5, "#7fd6e8", 1.0)
    crystals(s, 372, 338, -0.4, "#7fd6e8", 0.75)


def draw_hit(s, k):
    """Frame k (1 to 5) of a hit: a flash and a ring, then chips flying out and dust settling."""
    cx, cy = s.w / 2, s.h / 2
    t = (k - 1) / 4.0  # 0 .. 1
    rng = seeded("hit")
    fade = 1 - t * 0.8
    # dust: soft puffs that swell from the point of impact and sink a little
    for i in range(6):
        a = 2 * math.pi * i / 6 + rng.uniform(-0.4, 0.4)
        d = 6 + 26 * t + rng.uniform(0, 5)
        r = 10 + 16 * t + rng.uniform(0, 5)
        s.add(circle(cx + math.cos(a) * d, cy + math.sin(a) * d * 0.8 + 10 * t, r,
                     fill=s.rad([(0, "#e2cfb2", 0.6 * fade), (0.6, "#c4a886", 0.3 * fade), (1, "#b09478", 0)])))
    if k <= 3:
        # the flash and the shock ring
        s.add(circle(cx, cy, 22 + 8 * k, fill=s.rad([(0, "#ffffff", 0.9 / k), (0.5, "#ffe9a8", 0.4 / k),
                                                    (1, "#ffc45a", 0)])))
        s.add(circle(cx, cy, 12 + 13 * k, stroke="#fff3d0", sw=3.6 - k, op=0.75 - 0.2 * k))
    if k <= 2:
        s.add(poly(star_pts(cx, cy, 30 - 8 * (k - 1), 8, 5, 0.4 * k), fill="#fffbe8", op=0.95 - 0.35 * (k - 1)))
    # chips: angular stones on their way out, turning and falling as they go
    for i in range(10):
        a = 2 * math.pi * i / 10 + rng.uniform(-0.25, 0.25)
        speed = rng.uniform(0.7, 1.1)
        d = (14 + 44 * t) * speed
        x = cx + math.cos(a) * d
        y = cy + math.sin(a) * d + 18 * t * t
        r = rng.uniform(3.5, 7) * (1 - 0.3 * t)
        n = rng.choice([4, 5])
        chip = [(x + math.cos(2 * math.pi * j / n) * r * rng.uniform(0.7, 1.1),
                 y + math.sin(2 * math.pi * j / n) * r * rng.uniform(0.6, 1.0)) for j in range(n)]
        chip = rot_pts(chip, x, y, rng.uniform(0, 6) + t * 2.5 * (1 if i % 2 else -1))
        col = rng.choice(["#a89280", "#8a7464", "#c2ad98", "#7a6658"])
        op = 1 if k <= 3 else (0.75 if k == 4 else 0.4)
        s.add(poly(chip, fill=col, stroke=INK, sw=1.3, op=op))
        s.add(poly(move(chip, 0, 0, 0.45, (x - r * 0.3, y - r * 0.35)), fill="#ffffff", op=0.4 * op))
    # sparks early on
    if k <= 3:
        for i in range(6):
            a = 2 * math.pi * i / 6 + 0.3
            d = 18 + 30 * t * 1.5
            s.add(twinkle(cx + math.cos(a) * d, cy + math.sin(a) * d, 6 - 1.5 * k, col=GOLD_L, op=1 - 0.2 * k))


def draw_panel_status(s):
    panel_frame(s, 2, 2, s.w - 4, s.h - 4, r=14)
    # two rows, each with a round socket for its 40 x 40 icon at the left
    for j in range(2):
        y = 10 + j * 43
        inset(s, 10, y, s.w - 20, 35, r=12)
        s.add(circle(28, y + 17.5, 17, fill="#000000", op=0.3))
        s.add(circle(28, y + 17.5, 17, fill="none", stroke=GOLD_D, sw=1.2, op=0.6))


def draw_panel_log(s):
    panel_frame(s, 2, 2, s.w - 4, s.h - 4, r=12, rim="#6a5048", top="#221a1e", bottom="#15101a", body_op=0.92,
                rim_w=5)
    # a faint lamp-lit sheen at the top, where the newest message stands
    s.add(rect(9, 9, s.w - 18, 60, 8, fill=s.lin([(0, "#ffd98a", 0.07), (1, "#ffd98a", 0)])))


def draw_panel_pickaxe(s):
    w, h = s.w, s.h
    panel_frame(s, 2, 2, w - 4, h - 4, r=14)
    title_band(s, 9, 9, w - 18, 32, col=WOOD)
    # the picture window: a deep frame with a lit interior, 128 x 128 inside its rim
    x, y, ww = (w - 136) / 2, 40, 136
    s.add(rect(x, y, ww, ww, 10, fill=s.lin([(0, light(BRONZE, 0.2)), (1, dark(BRONZE, 0.4))]), stroke=INK, sw=2))
    s.add(rect(x + 4, y + 4, ww - 8, ww - 8, 7, fill=s.rad([(0, "#5a4436"), (0.7, "#2c201d"), (1, "#1a1214")],
                                                          0.5, 0.45, 0.6), stroke="#140c0e", sw=1.5))
    s.add(ellipse(w / 2, y + ww - 22, 40, 8, fill="#000000", op=0.25))
    # rows for power, tap damage, auto damage and taps, 24 px apart
    for j in range(4):
        ry = 179 + j * 24
        inset(s, 12, ry, w - 24, 21, r=6, op=0.4)


def draw_panel_rock(s):
    w, h = s.w, s.h
    panel_frame(s, 2, 2, w - 4, h - 4, r=14)
    inset(s, 14, 12, w - 28, 30, r=8, op=0.4)     # name
    inset(s, 14, 72, w - 28, 28, r=9, op=0.55)    # the health bar's bed


def draw_healthbar_back(s):
    w, h = s.w, s.h
    s.add(rect(0.5, 0.5, w - 1, h - 1, h / 2 - 0.5, fill=s.lin([(0, "#0e0a0c"), (1, "#2b2024")]), stroke=GOLD_D,
               sw=1))
    s.add(rect(2, 2, w - 4, h - 4, h / 2 - 2, fill=s.lin([(0, "#000000", 0.55), (0.5, "#000000", 0.1)])))


def draw_healthbar_fill(s):
    w, h = s.w, s.h
    s.add(rect(0, 0, w, h, h / 2, fill=s.lin([(0, "#b6f27a"), (0.45, GREEN), (1, "#2f7a1e")])))
    s.add(rect(4, 2.5, w - 8, h * 0.28, h * 0.14, fill="#ffffff", op=0.35))
    s.add(rect(0.6, 0.6, w - 1.2, h - 1.2, h / 2 - 0.6, stroke="#1f4a14", sw=1.2))


def draw_sparkle(s, k):
    """Frame k (1 to 6) of the looping twinkle that says a video is ready."""
    cx, cy = s.w / 2, s.h / 2
    ph = 2 * math.pi * (k - 1) / 6
    big = 11 + 6 * math.sin(ph)
    s.add(circle(cx, cy, 22, fill=s.rad([(0, "#fff3b8", 0.45 + 0.2 * math.sin(ph)), (1, "#ffd36b", 0)])))
    s.add(poly(rot_pts(star_pts(cx, cy, big + 2, big * 0.3, 4), cx, cy, ph * 0.25), fill=GOLD, op=0.85))
    s.add(poly(rot_pts(star_pts(cx, cy, big, big * 0.26, 4), cx, cy, ph * 0.25), fill="#ffffff"))
    for j, (dx, dy) in enumerate([(13, -12), (-13, 11), (12, 12)]):
        q = math.sin(ph + 2.1 * (j + 1))
        r = 2.5 + 2.5 * max(0.0, q)
        s.add(twinkle(cx + dx, cy + dy, r, col=GOLD_L if j else "#ffffff", op=0.5 + 0.5 * max(0.0, q)))


def draw_panel_alert(s, trophy=False):
    w, h = s.w, s.h
    panel_frame(s, 4, 4, w - 8, h - 8, r=20, rim_w=8)
    # a gold double line inside the rim and ornaments on the top edge
    s.add(rect(18, 18, w - 36, h - 40, 12, stroke=GOLD_D, sw=1.4, op=0.7))
    for x in (w / 2 - 60, w / 2 + 60):
        s.add(poly(star_pts(x, 8, 6, 2.5, 4), fill=GOLD_L, stroke=INK, sw=1))
    s.add(poly([(w / 2 - 30, 4), (w / 2 + 30, 4), (w / 2 + 20, 16), (w / 2 - 20, 16)], fill=s.lin([(0, GOLD_L),
                                                                                                   (1, GOLD_D)]),
               stroke=INK, sw=1.6))
    s.add(circle(w / 2, 10, 4, fill=s.rad([(0, "#e0fbff"), (1, GEM)]), stroke=INK, sw=1))
    if trophy:
        # rays behind the trophy's place
        cx, cy = w / 2, 150
        s.add(circle(cx, cy, 120, fill=s.rad([(0, "#ffd36b", 0.35), (0.6, "#ff9a2a", 0.1), (1, "#ff9a2a", 0)])))
        for i in range(16):
            a = 2 * math.pi * i / 16
            p = [(cx + math.cos(a - 0.07) * 30, cy + math.sin(a - 0.07) * 30), (cx + math.cos(a) * 115,
                                                                                cy + math.sin(a) * 115),
                 (cx + math.cos(a + 0.07) * 30, cy + math.sin(a + 0.07) * 30)]
            s.add(poly(p, fill="#ffe08a", op=0.12))


def draw_plain_wide(s, state, face):
    """A wide button without an icon (OK)."""
    lk = Look(state)
    w, h = s.w, s.h
    x, y, bw, bh = 3, 2 + lk.dy, w - 6, h - 8
    r = bh / 2.4
    button_shadow(s, lk, lambda off, **kw: rect(3, 4 + off, bw, bh, r, **kw))
    glow_ring(s, lk, lambda **kw: rect(x - 1, y - 1, bw + 2, bh + 2, r + 1, **kw))
    s.add(rect(x, y, bw, bh, r, fill=lk.grad(s, light(GOLD_D, 0.3), dark(GOLD_D, 0.35)), stroke=lk.ink(), sw=2.4))
    i = 3.5
    s.add(rect(x + i, y + i, bw - 2 * i, bh - 2 * i, r - i, fill=lk.grad(s, light(face, 0.22), dark(face, 0.28), face),
               stroke=lk.c(dark(face, 0.5)), sw=1.2))
    if not lk.flat:
        s.add(rect(x + i + 4, y + i + 2, bw - 2 * i - 8, (bh - 2 * i) * 0.38, (bh - 2 * i) * 0.19, fill="#ffffff",
                   op=0.16))


def square_button(s, lk, w, h, face, icon):
    """A small rounded-square button (the buy button): a face with its icon in the middle."""
    x, y, bw, bh = 3, 2 + lk.dy, w - 6, h - 8
    r = 10
    button_shadow(s, lk, lambda off, **kw: rect(3, 4 + off, bw, bh, r, **kw))
    glow_ring(s, lk, lambda **kw: rect(x - 1, y - 1, bw + 2, bh + 2, r + 1, **kw))
    s.add(rect(x, y, bw, bh, r, fill=lk.grad(s, light(GOLD_D, 0.3), dark(GOLD_D, 0.35)), stroke=lk.ink(), sw=2.2))
    i = 3
    s.add(rect(x + i, y + i, bw - 2 * i, bh - 2 * i, r - i, fill=lk.grad(s, light(face, 0.22), dark(face, 0.28), face),
               stroke=lk.c(dark(face, 0.5)), sw=1.2))
    if not lk.flat:
        s.add(rect(x + i + 3, y + i + 2, bw - 2 * i - 6, (bh - 2 * i) * 0.38, 6, fill="#ffffff", op=0.16))
    icon(s, lk, x + bw / 2, y + bh / 2, min(bw, bh) * 0.9)


def draw_button(s, state, kind, face, icon, **extra):
    lk = Look(state)
    fn = {"round": round_button, "wide": wide_button, "tile": tile_button, "round_rect": square_button}[kind]
    fn(s, lk, s.w, s.h, face, icon, **extra)


# ---- trophies -----------------------------------------------------------------------------------

# level: (metal light, metal, metal dark, handles, base tiers, gems, laurel, rays, crown, sparkles)
TROPHIES = [
    ("bronze", ("#f0b27a", "#b8733a", "#6a3a1a"), False, 1, [], False, False, False, 1),
    ("silver", ("#ffffff", "#c4ccd6", "#6a7482"), True, 2, [], False, False, False, 2),
    ("gold", ("#fff3a8", "#f2c230", "#9a6a10"), True, 2, ["#e0342a"], True, False, False, 3),
    ("platinum", ("#ffffff", "#d8e4ee", "#7890a8"), True, 3, ["#4fd6f0", "#9b5bd4", "#4fd6f0"], True, True, False,
     5),
    ("legendary", ("#fff6c8", "#ffb020", "#a0400a"), True, 3, ["#e0342a", "#4fd6f0", "#9b5bd4", "#62c23a", "#e0342a"],
     True, True, True, 8),
]


def draw_trophy(s, level):
    name, (ml, mc, md), handles, tiers, gems, laurel, rays, crown, sparks = TROPHIES[level]
    w, h = s.w, s.h
    cx = w / 2
    ol = outline_of(mc)
    if rays:
        aura = "#c060ff" if crown else mc
        s.add(circle(cx, 74, 88, fill=s.rad([(0, "#fff3c0", 0.7), (0.45, aura, 0.3), (1, aura, 0)])))
        for i in range(14):
            a = 2 * math.pi * i / 14 + 0.1
            p = [(cx + math.cos(a - 0.09) * 20, 70 + math.sin(a - 0.09) * 20), (cx + math.cos(a) * 88,
                                                                                70 + math.sin(a) * 88),
                 (cx + math.cos(a + 0.09) * 20, 70 + math.sin(a + 0.09) * 20)]
            s.add(poly(p, fill="#fff6d0", op=0.22))
    if level >= 2:
        s.add(circle(cx, 72, 64, fill=s.rad([(0, ml, 0.35), (1, ml, 0)])))
    # shadow on the ground
    s.add(ellipse(cx, 168, 52, 8, fill="#000000", op=0.35))
    if laurel:
        # two laurel branches rising from the base around the cup
        for sgn in (-1, 1):
            branch = [(cx + sgn * (18 + 46 * math.sin(math.pi * 0.5 * u)), 150 - 110 * u) for u in
                      [j / 8.0 for j in range(9)]]
            s.add(pline(branch, stroke=INK, sw=4.5))
            s.add(pline(branch, stroke="#5a8a2a", sw=2.2))
            for j in range(1, 9):
                bx, by = branch[j]
                px, py = branch[j - 1]
                ang = math.atan2(by - py, bx - px)
                for side in (-1, 1):
                    la = ang + side * 0.75
                    lx, ly = bx + math.cos(la) * 7, by + math.sin(la) * 7
                    leaf = rot_pts([(lx - 7, ly), (lx, ly - 3.4), (lx + 7, ly), (lx, ly + 3.4)], lx, ly, la)
                    s.add(path(smooth_d(leaf), fill=s.lin([(0, "#b6ea7a"), (1, "#3a8a2a")]), stroke=INK, sw=1.2))
    # the base: one to three steps
    base_top = 166
    for t in range(tiers):
        bw = 88 - t * 16 + (8 if tiers == 1 else 0)
        bh = 13 if t < tiers - 1 or tiers == 1 else 12
        y = base_top - bh
        col = "#4a2e1a" if t == 0 else ("#3a2f3a" if level >= 3 else "#5a3a22")
        s.add(rect(cx - bw / 2, y, bw, bh, 3, fill=s.lin([(0, light(col, 0.25)), (1, dark(col, 0.3))]), stroke=INK,
                   sw=2))
        s.add(line(cx - bw / 2 + 4, y + 2.5, cx + bw / 2 - 4, y + 2.5, stroke="#ffffff", sw=1, op=0.2))
        if t == 0:
            s.add(rect(cx - 20, y + 3, 40, bh - 6, 2, fill=s.lin([(0, ml), (1, md)]), stroke=INK, sw=1))
        base_top = y
    # the stem and its knot
    stem = [(cx - 16, base_top), (cx - 6, base_top - 10), (cx - 5, base_top - 24), (cx + 5, base_top - 24),
            (cx + 6, base_top - 10), (cx + 16, base_top)]
    s.add(poly(stem, fill=s.lin([(0, ml), (0.5, mc), (1, md)], 0, 0, 1, 0), stroke=ol, sw=2))
    s.add(ellipse(cx, base_top - 24, 11, 5, fill=s.lin([(0, ml), (1, md)], 0, 0, 1, 0), stroke=ol, sw=2))
    cup_bottom = base_top - 26
    # handles behind the bowl
    if handles:
        for sgn in (-1, 1):
            hx = cx + sgn * 40
            d = "M%s,%s C%s,%s %s,%s %s,%s" % (f(cx + sgn * 30), f(34), f(hx + sgn * 28), f(30), f(hx + sgn * 22),
                                                f(82), f(cx + sgn * 18), f(cup_bottom - 14))
            s.add(path(d, stroke=ol, sw=11 if level >= 3 else 9))
            s.add(path(d, stroke=mc, sw=6 if level >= 3 else 5))
            s.add(path(d, stroke=ml, sw=1.6, op=0.8))
    # the bowl
    top_y = 38 if crown else 28
    bowl = "M%s,%s L%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z" % (
        f(cx - 42), f(top_y), f(cx + 42), f(top_y), f(cx + 42), f(top_y + 50), f(cx + 20), f(cup_bottom), f(cx),
        f(cup_bottom), f(cx - 20), f(cup_bottom), f(cx - 42), f(top_y + 50), f(cx - 42), f(top_y))
    s.add(path(bowl, fill=s.lin([(0, ml), (0.35, mc), (1, md)], 0, 0, 1, 0.3), stroke=ol, sw=2.5))
    s.add(ellipse(cx, top_y, 42, 7, fill=s.lin([(0, md), (1, dark(md, 0.3))]), stroke=ol, sw=2.2))
    s.add(ellipse(cx, top_y + 1, 36, 4.5, fill=dark(md, 0.45)))
    # the light on the bowl
    s.add(path("M%s,%s C%s,%s %s,%s %s,%s" % (f(cx - 30), f(top_y + 10), f(cx - 30), f(top_y + 34), f(cx - 20),
                                               f(top_y + 48), f(cx - 10), f(top_y + 54)), stroke="#ffffff", sw=4,
               op=0.45))
    # a band and its gems or an emblem
    if level >= 1:
        s.add(path("M%s,%s Q%s,%s %s,%s" % (f(cx - 40), f(top_y + 18), f(cx), f(top_y + 26), f(cx + 40),
                                             f(top_y + 18)), stroke=md, sw=3, op=0.8))
    if gems:
        n = len(gems)
        for i, g in enumerate(gems):
            off = (i - (n - 1) / 2) * 15
            gy = top_y + 22 + abs(off) * -0.1 + (abs(off) / 15) ** 2 * 1.2 - 1
            r = 6.5 if i == n // 2 else 4.5
            s.add(circle(cx + off, gy + 12, r, fill=s.rad([(0, light(g, 0.6)), (0.6, g), (1, dark(g, 0.4))], 0.4,
                                                          0.35, 0.6), stroke=INK, sw=1.4))
            s.add(circle(cx + off - r * 0.35, gy + 12 - r * 0.35, r * 0.3, fill="#ffffff", op=0.8))
    else:
        s.add(poly(star_pts(cx, top_y + 30, 11, 4.6, 5), fill=s.lin([(0, ml), (1, md)]), stroke=ol, sw=1.4))
    if crown:
        # a crown floating over the cup, with its own jewels
        cr = [(cx - 24, 20), (cx - 27, -2), (cx - 12, 8), (cx, -6), (cx + 12, 8), (cx + 27, -2), (cx + 24, 20)]
        cr = move(cr, 0, 8)
        s.add(poly(cr, fill=s.lin([(0, "#fff3a8"), (0.6, "#f2b020"), (1, "#b06a10")]), stroke=INK, sw=2))
        s.add(line(cx - 23, 24, cx + 23, 24, stroke="#fff3a8", sw=1.6, op=0.7))
        for x, y, g in [(cx - 27, 6, "#e0342a"), (cx, 2, "#4fd6f0"), (cx + 27, 6, "#e0342a"), (cx, 19, "#9b5bd4")]:
            s.add(circle(x, y, 3.6, fill=s.rad([(0, light(g, 0.6)), (1, g)], 0.4, 0.35, 0.6), stroke=INK, sw=1.1))
    rng = seeded("trophy:" + name)
    spots = [(cx + 34, 22), (cx - 50, 60), (cx + 56, 96), (cx - 30, 10), (cx + 62, 40), (cx - 64, 120),
             (cx + 20, 4), (cx - 58, 30)]
    for x, y in spots[:sparks]:
        s.add(twinkle(x + rng.uniform(-3, 3), y + rng.uniform(-3, 3), rng.uniform(4, 7)))


# ---- settings, records and help panels ----------------------------------------------------------


def silhouette(draw):
    """The same picture as one dark shape with a faint rim: what a trophy not yet won looks like."""
    import re

    def fn(s):
        shade = Svg(s.w, s.h)
        draw(shade)
        body = "".join(shade.parts)
        body = re.sub(r'fill="(?!none)[^"]*"', 'fill="#1c1412"', body)
        body = re.sub(r'stroke="[^"]*"', 'stroke="#5a4636"', body)
        body = re.sub(r' opacity="[^"]*"', '', body)
        body = re.sub(r' fill-opacity="[^"]*"', '', body)
        s.add(body)
    return fn


def draw_toggle(s, on, disabled):
    """A sliding switch: a track lit green when on, a brass knob at the end it points to."""
    lk = Look("disabled" if disabled else "up")
    w, h = s.w, s.h
    r = (h - 8) / 2
    s.add(rect(3, 6, w - 6, h - 8, r, fill="#000000", op=0.35))
    track = "#4f9a32" if on else "#4a3a36"
    s.add(rect(3, 3, w - 6, h - 8, r, fill=lk.grad(s, dark(track, 0.25), light(track, 0.15)), stroke=lk.ink(),
               sw=2.2))
    kx = w - 3 - r if on else 3 + r
    s.add(circle(kx, 3 + r, r - 3, fill=lk.grad(s, GOLD_L, GOLD_D), stroke=lk.ink(), sw=2))
    s.add(circle(kx - r * 0.3, 3 + r * 0.65, r * 0.25, fill="#ffffff", op=0.5 if not lk.flat else 0.2))


def draw_tab(s, state):
    """A tab of the settings panel: a wooden plank, lit amber when it is the page shown."""
    lk = Look("up" if state == "selected" else state)
    w, h = s.w, s.h
    face = "#c8861e" if state == "selected" else WOOD
    s.add(rect(3, 5 + lk.dy, w - 6, h - 8, 9, fill="#000000", op=0.3))
    s.add(rect(3, 2 + lk.dy, w - 6, h - 8, 9, fill=lk.grad(s, light(face, 0.2), dark(face, 0.25)),
               stroke=lk.ink(), sw=2))
    if state == "selected":
        s.add(rect(8, h - 10, w - 16, 3, 1.5, fill=GOLD_L, op=0.9))
    glow_ring(s, lk, lambda **kw: rect(2, 1 + lk.dy, w - 4, h - 6, 10, **kw))


def draw_text_box(s):
    """A recessed box for a line of text to copy or paste."""
    inset(s, 2, 2, s.w - 4, s.h - 4, r=8, col="#120b0a", op=0.8)
    s.add(rect(2, 2, s.w - 4, s.h - 4, 8, stroke=GOLD_D, sw=1.4, op=0.6))


def draw_records_slot(s):
    """The lit niche a trophy stands in on the records panel."""
    s.add(ellipse(s.w / 2, s.h - 14, s.w / 2 - 8, 9, fill="#000000", op=0.35))
    s.add(rect(4, 4, s.w - 8, s.h - 8, 14, fill=s.lin([(0, "#2a1c16"), (1, "#140d0b")]), stroke=GOLD_D, sw=1.6,
               op=0.9))
    s.add(circle(s.w / 2, s.h * 0.42, s.w * 0.42, fill=s.rad([(0, "#ffd36b", 0.22), (1, "#ffd36b", 0)])))


# ---- application icon ---------------------------------------------------------------------------


def pickaxe(s, grip, head, span, thick, hw):
    """A pickaxe from the end of its grip to the middle of its head: a curved steel head across the
    handle's end, its two points swept back towards the grip."""
    gx, gy = grip
    hx, hy = head
    ln = math.hypot(hx - gx, hy - gy)
    ux, uy = (hx - gx) / ln, (hy - gy) / ln
    px, py = -uy, ux
    P = lambda a, b: (hx + px * a + ux * b, hy + py * a + uy * b)  # noqa: E731 -- across, along
    Q = lambda a, b: (gx + px * a + ux * b, gy + py * a + uy * b)  # noqa: E731
    handle = [Q(-hw / 2, 0), Q(hw / 2, 0), P(hw / 2, thick * 0.4), P(-hw / 2, thick * 0.4)]
    s.add(poly(move(handle, 0, 5), fill="#000000", op=0.3))
    s.add(poly(handle, fill=s.lin([(0, WOOD_L), (1, WOOD_D)], 0, 0, 1, 0), stroke=INK, sw=4))
    s.add(poly([Q(-hw / 2 - 1.5, 6), Q(hw / 2 + 1.5, 6), Q(hw / 2 + 1.5, ln * 0.3), Q(-hw / 2 - 1.5, ln * 0.3)],
               fill="#8a2a1e", stroke=INK, sw=3))
    for j in range(4):
        b = 12 + j * ln * 0.07
        s.add(line(*Q(-hw / 2 - 1, b), *Q(hw / 2 + 1, b + 5), stroke="#c84a32", sw=2))
    outer, inner = [], []
    for i in range(21):
        u = -1 + i / 10.0
        back = span * 0.32 * u * u
        outer.append(P(span * u, thick * (1 - u * u) - back))
        inner.append(P(span * u * 0.96, -thick * 0.45 * (1 - u * u) - back))
    headp = outer + inner[::-1]
    s.add(poly(move(headp, 0, 5), fill="#000000", op=0.3))
    s.add(poly(headp, fill=s.lin([(0, "#f4f7fa"), (0.45, STEEL), (1, "#4a5260")], 0, 0, 1, 1), stroke=INK, sw=4))
    s.add(pline(outer[3:18], stroke="#ffffff", sw=2.4, op=0.6))
    s.add(poly([P(-hw * 0.8, -thick * 0.6), P(hw * 0.8, -thick * 0.6), P(hw * 0.8, thick * 1.1),
                P(-hw * 0.8, thick * 1.1)], fill=s.lin([(0, GOLD_L), (1, GOLD_D)]), stroke=INK, sw=3))


def draw_icon_app(s):
    w = s.w
    s.add(rect(4, 4, w - 8, w - 8, 52, fill=s.rad([(0, "#5a3a2a"), (0.6, "#2e1f22"), (1, "#160e12")], 0.5, 0.55,
                                                 0.7), stroke=INK, sw=6))
    s.add(rect(12, 12, w - 24, w - 24, 44, stroke=GOLD_D, sw=3, op=0.7))
    cx, cy = 124, 150
    s.add(circle(cx, cy, 118, fill=s.rad([(0, "#fff0b0", 0.95), (0.6, "#ffa838", 0.6), (1, "#ff8a1f", 0)])))
    s.add(ellipse(cx, 212, 80, 15, fill="#000000", op=0.45))
    rng = seeded("icon_app")
    rock = blob(rng, cx, cy + 10, 76, 58, 9, 0.1)
    s.add(path(smooth_d(rock), fill=s.lin([(0, "#d9b48a"), (0.5, "#9a7356"), (1, "#54382c")], 0, 0, 1, 1),
               stroke=INK, sw=5))
    # glowing gold veins and a gem in the rock
    for a, b, c in [((70, 156), (98, 140), (114, 166)), ((132, 186), (156, 168), (182, 178)),
                    ((150, 128), (170, 120), (186, 138))]:
        s.add(pline([a, b, c], stroke="#ffe08a", sw=10, op=0.45))
        s.add(pline([a, b, c], stroke="#ffd040", sw=5))
    lk = Look("up")
    icon_diamond(s, lk, 154, 162, 50)
    s.add(path(arc_d(cx - 4, cy + 10, 62, math.pi * 1.1, math.pi * 1.4), stroke="#ffffff", sw=6, op=0.4))
    # the pickaxe over the rock, its head up and to the right
    pickaxe(s, (54, 222), (178, 70), 80, 18, 11)
    s.add(twinkle(70, 70, 14))
    s.add(twinkle(200, 200, 9, col=GOLD_L))
    s.add(twinkle(96, 206, 7, col=GOLD_L))


# ---- upgrade and free-stuff panels --------------------------------------------------------------


def draw_panel_big(s, band):
    w, h = s.w, s.h
    panel_frame(s, 4, 4, w - 8, h - 8, r=22, rim_w=8, body_op=0.97)
    title_band(s, 14, 14, w - 28, 52, col=band)
    for x in (30, w - 30):
        s.add(circle(x, 40, 7, fill=s.rad([(0, "#e0fbff"), (1, GEM)]) if band != WOOD else GOLD,
                     stroke=INK, sw=1.6))
        s.add(circle(x - 2, 38, 2, fill="#ffffff", op=0.8))


def draw_upg(s, kind):
    """The six upgrade icons, 64 x 64, each on a round bronze medallion."""
    lk = Look("up")
    cx, cy = 32, 32
    s.add(circle(cx, cy + 2, 29, fill="#000000", op=0.35))
    s.add(circle(cx, cy, 29, fill=s.lin([(0, light(BRONZE, 0.3)), (1, dark(BRONZE, 0.4))]), stroke=INK, sw=2))
    s.add(circle(cx, cy, 25, fill=s.rad([(0, "#5a4436"), (0.8, "#2e2220"), (1, "#1e1618")], 0.45, 0.4, 0.6)))
    if kind == "blacksmith":
        icon_anvil(s, lk, cx, cy + 2, 40, sparks=True)
    elif kind == "perfect_chance":
        # a forge: a brick hearth with its fire, stars over it
        s.add(poly([(14, 50), (14, 30), (32, 20), (50, 30), (50, 50)], fill=s.lin([(0, "#b8553c"), (1, "#6a2a1e")]),
                   stroke=INK, sw=1.8))
        for yy in (36, 43):
            s.add(line(15, yy, 49, yy, stroke="#4a1e14", sw=1))
        s.add(path("M22,50 L22,40 Q32,30 42,40 L42,50 Z", fill=s.rad([(0, "#fff27a"), (0.5, "#ffa21f"),
                                                                      (1, "#c8401a")], 0.5, 0.8, 0.7),
                   stroke=INK, sw=1.6))
        s.add(path("M28,50 Q26,43 31,38 Q31,44 35,42 Q38,46 36,50 Z", fill="#fff6c0", op=0.9))
        for x, y, r in [(20, 15, 5), (32, 10, 6.5), (45, 15, 5)]:
            s.add(poly(star_pts(x, y, r, r * 0.42, 5), fill=GOLD_L, stroke=INK, sw=1))
    elif kind == "quality":
        # a gauge with its needle high, and a hammer before it
        s.add(path("M12,36 A20,20 0 0,1 52,36 Z", fill="#f4ead2", stroke=INK, sw=1.8))
        for i, col in enumerate(["#e0412e", "#f2b33d", GREEN]):
            a0, a1 = math.pi * (1 + i / 3), math.pi * (1 + (i + 1) / 3)
            s.add(path(arc_d(32, 36, 16, a0, a1), stroke=col, sw=4.5, miter=True))
        s.add(line(32, 36, 44, 24, stroke=INK, sw=3))
        s.add(circle(32, 36, 3, fill=INK))
        icon_hammer(s, lk, 34, 44, 26)
    elif kind == "luck_diamond":
        icon_diamond(s, lk, 29, 30, 36)
        clover(s, lk, 44, 43, 8)
    elif kind == "without_diamond":
        icon_diamond(s, lk, 32, 33, 34)
        s.add(circle(32, 32, 19, stroke=INK, sw=7))
        s.add(line(19, 45, 45, 19, stroke=INK, sw=7))
        s.add(circle(32, 32, 19, stroke="#e0412e", sw=4))
        s.add(line(19, 45, 45, 19, stroke="#e0412e", sw=4))
    elif kind == "click_damage":
        # a clock with a pick across it: damage that comes by itself, every second
        s.add(circle(28, 30, 17, fill=s.lin([(0, "#fff8e6"), (1, "#d9c49a")]), stroke=INK, sw=2))
        for i in range(12):
            a = 2 * math.pi * i / 12
            s.add(line(28 + math.cos(a) * 13, 30 + math.sin(a) * 13, 28 + math.cos(a) * 15, 30 + math.sin(a) * 15,
                       stroke=INK, sw=1.4 if i % 3 else 2.2))
        s.add(line(28, 30, 28, 20, stroke=INK, sw=2.4))
        s.add(line(28, 30, 35, 33, stroke=INK, sw=2))
        s.add(circle(28, 30, 2, fill="#e0412e"))
        small_pick(s, lk, 41, 41, 34, ang=0.75)
    s.add(path(arc_d(cx, cy, 27, math.pi * 1.1, math.pi * 1.5), stroke="#ffffff", sw=1.6, op=0.45))


def draw_row_bg(s):
    w, h = s.w, s.h
    s.add(rect(2, 4, w - 4, h - 5, 12, fill="#000000", op=0.35))
    s.add(rect(2, 2, w - 4, h - 6, 12, fill=s.lin([(0, "#4a3629"), (1, "#2e211b")]), stroke=INK, sw=2))
    s.add(line(14, 4, w - 14, 4, stroke="#ffffff", sw=1, op=0.16))
    # the icon's socket and the buy button's bed
    s.add(circle(38, h / 2 - 2, 29, fill="#000000", op=0.3))
    inset(s, w - 84, 9, 76, h - 24, r=10, op=0.35)


def draw_sign_max(s):
    w, h = s.w, s.h
    s.add(rect(3, 5, w - 6, h - 7, 9, fill="#000000", op=0.35))
    s.add(rect(2, 2, w - 4, h - 7, 9, fill=s.lin([(0, GOLD_L), (0.45, GOLD), (1, GOLD_D)]), stroke=INK, sw=2))
    s.add(rect(7, 7, w - 14, h - 17, 5, fill=s.lin([(0, "#d99a2a"), (1, "#fff0a8")]), stroke=dark(GOLD_D, 0.3),
               sw=1))
    for x in (9, w - 9):
        s.add(circle(x, 8.5, 2, fill="#fff6d0", stroke=INK, sw=0.8))
        s.add(circle(x, h - 11, 2, fill="#fff6d0", stroke=INK, sw=0.8))
    s.add(twinkle(w - 12, 8, 5))


def draw_badge(s):
    w, h = s.w, s.h
    s.add(rect(2, 5, w - 4, h - 7, (h - 8) / 2, fill="#000000", op=0.35))
    s.add(rect(2, 2, w - 4, h - 7, (h - 8) / 2, fill=s.lin([(0, "#3a2b30"), (1, "#1a1218")]), stroke=GOLD, sw=2))
    s.add(rect(5, 5, w - 10, (h - 12) * 0.4, (h - 12) * 0.2, fill="#ffffff", op=0.1))
    icon_diamond(s, Look("up"), 20, h / 2 - 2, 26)


def draw_spinner(s, k):
    cx, cy = s.w / 2, s.h / 2
    n = 8
    for i in range(n):
        a = -math.pi / 2 + 2 * math.pi * i / n
        age = (k - 1 - i) % n  # 0: the dot in front
        t = 1 - age / n
        r = 2.4 + 2.2 * t
        col = mix("#6a5048", GOLD_L, t)
        s.add(circle(cx + math.cos(a) * 13, cy + math.sin(a) * 13, r, fill=col, stroke=INK, sw=1, op=0.35 + 0.65 * t))


# ---- the table of every file --------------------------------------------------------------------
# name: (width, height, drawing function taking the Svg)

def _buttons(name, w, h, kind, face, icon, **extra):
    return [("%s_%s" % (name, st), w, h, (lambda st_: lambda s: draw_button(s, st_, kind, face, icon, **extra))(st))
            for st in STATES]


def _icon(fn, *a):
    return lambda s, lk, cx, cy, size: fn(s, lk, cx, cy, size, *a)


ROUND_FACE = "#4a3a36"

ART = (
    [("game_bg", 960, 600, draw_game_bg),
     ("mining_area", 440, 400, draw_mining_area)]
    + [("hit_%d" % k, 128, 128, (lambda k_: lambda s: draw_hit(s, k_))(k)) for k in range(1, 6)]
    + [("panel_status", 300, 100, draw_panel_status),
       ("icon_coin", 40, 40, lambda s: icon_coin(s, Look("up"), 20, 20, 38)),
       ("icon_diamond", 40, 40, lambda s: icon_diamond(s, Look("up"), 20, 21, 38)),
       ("panel_log", 280, 290, draw_panel_log),
       ("panel_pickaxe", 250, 290, draw_panel_pickaxe),
       ("panel_rock", 280, 110, draw_panel_rock),
       ("healthbar_back", 240, 22, draw_healthbar_back),
       ("healthbar_fill", 236, 18, draw_healthbar_fill)]
    + _buttons("btn_prev", 72, 72, "round", ROUND_FACE, _icon(icon_arrow, False))
    + _buttons("btn_next", 72, 72, "round", ROUND_FACE, _icon(icon_arrow, True))
    + _buttons("btn_upgrade", 180, 60, "wide", "#d0782a", icon_hammer)
    + _buttons("btn_diamonds", 180, 60, "wide", "#2a8fa8", icon_diamond)
    + _buttons("btn_craft", 230, 64, "wide", "#b8432a", _icon(icon_anvil, True))
    + _buttons("btn_help", 52, 52, "round", ROUND_FACE, icon_question)
    + _buttons("btn_wiki", 52, 52, "round", ROUND_FACE, icon_book)
    + _buttons("btn_ranking", 52, 52, "round", ROUND_FACE, icon_podium)
    + _buttons("btn_config", 52, 52, "round", ROUND_FACE, icon_gear)
    + [("sparkle_%d" % k, 48, 48, (lambda k_: lambda s: draw_sparkle(s, k_))(k)) for k in range(1, 7)]
    + [("check_sound_on", 52, 52, lambda s: sound_box(s, True, False)),
       ("check_sound_off", 52, 52, lambda s: sound_box(s, False, False)),
       ("check_sound_on_disabled", 52, 52, lambda s: sound_box(s, True, True)),
       ("check_sound_off_disabled", 52, 52, lambda s: sound_box(s, False, True)),
       ("panel_alert", 520, 290, lambda s: draw_panel_alert(s, False)),
       ("panel_trophy", 520, 380, lambda s: draw_panel_alert(s, True))]
    + [("btn_ok_%s" % st, 150, 54, (lambda st_: lambda s: draw_plain_wide(s, st_, "#4f9a32"))(st)) for st in STATES]
    + [("trophy_%s" % TROPHIES[i][0], 180, 180, (lambda i_: lambda s: draw_trophy(s, i_))(i)) for i in range(5)]
    + [("icon_app", 256, 256, draw_icon_app),
       ("panel_upgrade", 700, 500, lambda s: draw_panel_big(s, WOOD)),
       ("panel_diamonds", 700, 500, lambda s: draw_panel_big(s, "#2f6f80"))]
    + [("upg_" + k, 64, 64, (lambda k_: lambda s: draw_upg(s, k_))(k))
       for k in ("blacksmith", "perfect_chance", "quality", "luck_diamond", "without_diamond", "click_damage")]
    + [("row_bg", 640, 70, draw_row_bg)]
    + _buttons("btn_buy", 60, 52, "round_rect", "#4f9a32", icon_plus)
    + [("sign_max", 80, 44, draw_sign_max)]
    + _buttons("btn_info", 40, 40, "round", "#3a5a8a", icon_info)
    + _buttons("tile_facebook", 300, 130, "tile", "#3b5bab", icon_f_mark)
    + _buttons("tile_twitter", 300, 130, "tile", "#36a6e8", icon_bird)
    + _buttons("tile_rate", 300, 130, "tile", "#c8861e", icon_star)
    + _buttons("tile_video", 300, 130, "tile", "#b83a2c", icon_play)
    + [("badge_diamonds", 80, 44, draw_badge)]
    + [("spinner_%d" % k, 40, 40, (lambda k_: lambda s: draw_spinner(s, k_))(k)) for k in range(1, 9)]
    + _buttons("btn_close", 52, 52, "round", "#8a2e22", icon_cross)
    # the settings, records and help panels
    + [("panel_settings", 700, 500, lambda s: draw_panel_big(s, "#5a4a7a")),
       ("panel_records", 700, 500, lambda s: draw_panel_big(s, "#8a6a1e")),
       ("panel_help", 700, 500, lambda s: draw_panel_big(s, "#3f6a3a"))]
    + [("trophy_%s_dark" % TROPHIES[i][0], 180, 180, silhouette((lambda i_: lambda s: draw_trophy(s, i_))(i)))
       for i in range(5)]
    + [("btn_no_%s" % st, 150, 54, (lambda st_: lambda s: draw_plain_wide(s, st_, "#7a5a3c"))(st)) for st in STATES]
    + [("btn_action_%s" % st, 150, 54, (lambda st_: lambda s: draw_plain_wide(s, st_, "#3a6fa8"))(st))
       for st in STATES]
    + [("btn_danger_%s" % st, 150, 54, (lambda st_: lambda s: draw_plain_wide(s, st_, "#b8432a"))(st))
       for st in STATES]
    + [("tab_%s" % st, 140, 44, (lambda st_: lambda s: draw_tab(s, st_))(st)) for st in STATES + ("selected",)]
    + [("toggle_on", 84, 44, lambda s: draw_toggle(s, True, False)),
       ("toggle_off", 84, 44, lambda s: draw_toggle(s, False, False)),
       ("toggle_on_disabled", 84, 44, lambda s: draw_toggle(s, True, True)),
       ("toggle_off_disabled", 84, 44, lambda s: draw_toggle(s, False, True)),
       ("text_box", 600, 100, draw_text_box),
       ("records_slot", 116, 150, draw_records_slot)]
)


# ---- writing ------------------------------------------------------------------------------------


def render_png(svg_path, png_path, size):
    """The SVG as a PNG of size x size, with whichever renderer is installed; False when none is."""
    if shutil.which("rsvg-convert"):
        cmd = ["rsvg-convert", "-w", str(size), "-h", str(size), "-o", png_path, svg_path]
    elif shutil.which("magick") or shutil.which("convert"):
        tool = shutil.which("magick") or shutil.which("convert")
        cmd = [tool, "-background", "none", "-density", "96", svg_path, "-resize", "%dx%d" % (size, size),
               "PNG32:" + png_path]
    else:
        return False
    subprocess.run(cmd, check=True)
    return True


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                    help="the repository to write into (default: the one this script is in)")
    ap.add_argument("--list", action="store_true", help="print each file with its size and exit")
    ap.add_argument("--only", nargs="+", metavar="NAME", help="write only files whose names start with NAME")
    ap.add_argument("--no-png", action="store_true", help="do not render icon_app.png")
    args = ap.parse_args(argv)
    names = [a[0] for a in ART]
    if len(set(names)) != len(names):
        raise SystemExit("two pictures share a file name")
    if args.list:
        for name, w, h, _ in ART:
            print("%-28s %4d x %d" % (name + ".svg", w, h))
        return 0
    out = os.path.join(args.root, "assets", "main", "ui")
    os.makedirs(out, exist_ok=True)
    count = 0
    for name, w, h, fn in ART:
        if args.only and not any(name.startswith(p) for p in args.only):
            continue
        s = Svg(w, h)
        fn(s)
        with open(os.path.join(out, name + ".svg"), "w", encoding="utf-8") as fh:
            fh.write(s.text())
        count += 1
        if name == "icon_app" and not args.no_png:
            png = os.path.join(out, "icon_app.png")
            if not render_png(os.path.join(out, name + ".svg"), png, 256):
                print("warning: neither rsvg-convert nor ImageMagick is installed; icon_app.png was kept as it is",
                      file=sys.stderr)
    print("%d pictures written to %s" % (count, os.path.relpath(out, os.getcwd())))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
