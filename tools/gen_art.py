#!/usr/bin/env python3
"""Draws the rock and pickaxe art of Delvora's main asset package.

Usage: python3 tools/gen_art.py [--root DIR] [--list]   (DIR: the repository; default: the one
       this script is in)

Reads data/rocks.xml and data/upgrades.xml and writes:

  assets/main/rocks/<id>.svg          one picture per rock, 96 x 96, centred, transparent
  assets/main/rocks/crack-light.svg   crack overlay of the damaged frame
  assets/main/rocks/crack-heavy.svg   crack overlay of the nearly destroyed frame
  assets/main/pick/<picture id>.svg   one pickaxe per picture id, 64 x 64
  assets/main/pick/element-<name>.svg the element overlays of a perfect forge, 64 x 64
  assets/main/library.xml             the rock classes, the pickaxe class and its element
                                      overlay class, between the "generated" markers;
                                      anything outside them (the screens) is kept

Every picture is drawn from the rock's name: the words pick a shape family (boulder, ore,
metal chunk, ingots, crystal cluster, geode, cut gem, cabochon, orb, goo, egg, ...), a palette
and a few decorations, and a random source seeded by the name varies the details, so a
re-run writes the same files. The SVG stays within what the game's rasteriser draws: paths,
polygons, circles, ellipses, rects, linear and radial gradients, fill, stroke and opacity;
gradient coordinates are written as percentages and stop offsets as fractions, the only
spelling of each that it reads right.

Options: --list prints each rock's family, colour and decorations instead of writing files.
"""
import argparse
import colorsys
import hashlib
import math
import os
import random
import re
import sys
import xml.etree.ElementTree as ET
from xml.sax.saxutils import quoteattr

# The SVG writing shared with the other art tool.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import (  # noqa: E402
    Svg, circle, dark, ellipse, f, f2, hexc, light, mix, outline_of, paint, path, pc, pline, poly, pts, rect,
    rgb, seeded, smooth_d, star_pts)

ROCK_SIZE = 96
PICK_SIZE = 64
CX, CY = 48.0, 52.0  # the rock's centre on its canvas; the crack overlays are drawn around it

# Pickaxe picture kinds and counts: ids "bad_0" to "bad_10", "good_0" to "good_18",
# "perfect_0" to "perfect_7", on frames 1 to 38 of the pickaxe class in this order.
PICK_KINDS = [("bad", 11), ("good", 19), ("perfect", 8)]

BEGIN = "<!-- generated: rocks and pickaxes begin -->"
END = "<!-- generated: rocks and pickaxes end -->"


# ---- geometry -----------------------------------------------------------------------------------

def blob(rng, cx, cy, rx, ry, n, jitter, spin=None, floor=None):
    """An irregular closed outline around (cx, cy); `floor` flattens the bottom."""
    spin = rng.uniform(0, 2 * math.pi / n) if spin is None else spin
    out = []
    for i in range(n):
        a = spin + 2 * math.pi * i / n + rng.uniform(-0.25, 0.25) * 2 * math.pi / n
        k = 1 + rng.uniform(-jitter, jitter)
        x, y = cx + math.cos(a) * rx * k, cy + math.sin(a) * ry * k
        if floor is not None and y > floor:
            y = floor + (y - floor) * 0.25
        out.append((x, y))
    return out


def shrink(points, c, k, dx=0.0, dy=0.0):
    return [(c[0] + (x - c[0]) * k + dx, c[1] + (y - c[1]) * k + dy) for x, y in points]


def centroid(points):
    return (sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points))


def inside(points, x, y):
    hit = False
    n = len(points)
    for i in range(n):
        x1, y1 = points[i]
        x2, y2 = points[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def span(points, y):
    """The leftmost and rightmost crossing of a horizontal line with the outline, or None."""
    xs = []
    n = len(points)
    for i in range(n):
        x1, y1 = points[i]
        x2, y2 = points[(i + 1) % n]
        if (y1 > y) != (y2 > y):
            xs.append(x1 + (y - y1) * (x2 - x1) / (y2 - y1))
    return (min(xs), max(xs)) if len(xs) >= 2 else None


def bbox(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


LIGHT_DIR = (-0.55, -0.83)  # towards the light: up and to the left


def facing(p1, p2, c):
    """How much the edge p1-p2 of a shape around c faces the light, -1 to 1."""
    ex, ey = p2[0] - p1[0], p2[1] - p1[1]
    nx, ny = ey, -ex
    mx, my = (p1[0] + p2[0]) / 2 - c[0], (p1[1] + p2[1]) / 2 - c[1]
    if nx * mx + ny * my < 0:
        nx, ny = -nx, -ny
    ln = math.hypot(nx, ny) or 1
    return (nx * LIGHT_DIR[0] + ny * LIGHT_DIR[1]) / ln


# ---- shapes -------------------------------------------------------------------------------------

def sparkle(cx, cy, r, col="#ffffff", op=0.95):
    """A four-pointed twinkle."""
    return poly(star_pts(cx, cy, r, r * 0.28, 4), fill=col, op=op)


# ---- what a rock is made of ---------------------------------------------------------------------

class Look:
    """The drawing recipe of one rock."""

    def __init__(self):
        self.family = "boulder"
        self.base = "#8f8a84"
        self.accent = None      # nuggets, veins, crystals of an ore or a cluster
        self.host = None        # the stone around an ore or under a cluster
        self.glow = None        # halo colour
        self.decos = []
        self.smooth = None      # boulders: rounded (True) or faceted (False); None: by the seed
        self.variant = None


def look_for(name):
    """Picks family, palette and decorations from the words of the rock's name."""
    low = name.lower().replace("'", "")
    lk = Look()
    # colour: the known material named first in the name (a generic word only when there is no
    # other), then colour words win over it
    found = []
    for order, (key, col) in enumerate(MATERIALS):
        m = re.search(r"\b" + key + r"\b", low)
        if m:
            found.append((key in GENERIC, m.start(), -len(key), order, col))
    if found:
        col = min(found)[4]
        if isinstance(col, tuple):
            lk.base, lk.accent = col[0], col[1]
        else:
            lk.base = col
    else:
        rng = seeded("hue:" + name)
        lk.base = hexc(colorsys.hls_to_rgb(rng.random(), 0.5, 0.45))
    for key, col in TINTS:
        if re.search(r"\b" + key + r"\b", low):
            lk.base = col
            break
    for pattern, fam, extra in FAMILIES:
        if re.search(pattern, low):
            lk.family = fam
            for k, v in extra.items():
                setattr(lk, k, v)
            break
    for pattern, decos in DECORATIONS:
        if re.search(pattern, low):
            for d in decos:
                if d not in lk.decos:
                    lk.decos.append(d)
    for pattern, attrs in TWEAKS:
        if re.search(pattern, low):
            for k, v in attrs.items():
                setattr(lk, k, v)
    return lk


# Materials: the base colour (and an accent) of the thing a word names. First match wins.
MATERIALS = [
    ("rose quartz", ("#f3b3c6", "#ffe3ec")), ("rose gold", ("#e7a487", "#ffd9c7")),
    ("white gold", ("#ece6cf", "#fff9e6")), ("fire opal", ("#f36a22", "#ffd23f")),
    ("black opal", ("#252240", "#44e0c8")), ("star ruby", ("#d8163f", "#ffd0da")),
    ("star sapphire", ("#2656d8", "#d8e6ff")), ("red beryl", ("#cf2346", "#ff9fb2")),
    ("lapis lazuli", ("#2141a8", "#f2c94c")), ("tigers eye", ("#b1711f", "#f2c46a")),
    ("cats eye", ("#b7a63e", "#fff3a8")), ("petrified wood", ("#9c7049", "#d9b48a")),
    ("salt rock", ("#f2c4bb", "#fff2ee")), ("volcanic glass", ("#2a2033", "#8a6bd1")),
    ("cast iron", ("#55585e", "#8a8e96")), ("wrought iron", ("#615b56", "#978e86")),
    ("meteoric iron", ("#6d6660", "#b7aea5")), ("heart of the quarry", ("#8e8378", "#ff5a7a")),
    ("gold nugget", ("#8a6e4e", "#ffcc33")), ("coin", ("#f2c230", "#fff0a0")),
    ("quicksilver", ("#c9d2dc", "#ffffff")), ("bright goo", ("#f0f6ff", "#ffffff")),
    ("atomic", ("#6f7a5a", "#8cff3a")), ("philosophers", ("#c4102e", "#ffb13b")),
    ("brick", "#b8553c"), ("sandrock", ("#d7a35d", "#f4d39a")), ("sand", ("#e3c57c", "#f7e6b3")),
    ("windstone", ("#a9c2cb", "#e8fbff")), ("cobblestone", ("#8e8c86", "#b6b2aa")),
    ("gravel", ("#9a938a", "#c7c0b5")), ("stone", ("#999790", "#c4c1b8")),
    ("rock", ("#8c8279", "#b9aea3")), ("clay", ("#c57c54", "#e6a57c")),
    ("copper", ("#c8743c", "#ffb27a")), ("crystal", ("#b8e6ff", "#ffffff")),
    ("coal", ("#2b2b33", "#7f8aa8")), ("ember", ("#3c2623", "#ff8a1f")),
    ("amethyst", ("#9b5bd4", "#e2c4ff")), ("glass", ("#bfe7f2", "#ffffff")),
    ("lead", ("#6d7482", "#a9b0bf")), ("goo", ("#f0f6ff", "#ffffff")),
    ("iron", ("#8a8f98", "#c8ccd3")), ("steel", ("#a8b3c1", "#eef3f8")),
    ("mythril", ("#8fd8ea", "#f0fdff")), ("granite", ("#b9a9a1", "#5a4b48")),
    ("basalt", ("#484e54", "#737b83")), ("limestone", ("#dcd3bb", "#b9ad90")),
    ("slate", ("#52606d", "#7d8b99")), ("marble", ("#eeede8", "#9ea3ad")),
    ("flint", ("#5c524b", "#8f857c")), ("shale", ("#6d6d74", "#55555c")),
    ("pumice", ("#d2cbbb", "#9f978a")), ("chalk", ("#f1f0e7", "#d3d1c4")),
    ("sulfur", ("#e8d63e", "#fff8a0")), ("tin", ("#c5c9cd", "#f4f6f8")),
    ("zinc", ("#9db0b9", "#dfeaef")), ("quartz", ("#eef0fa", "#ffffff")),
    ("obsidian", ("#231a2e", "#7a58c9")), ("nickel", ("#b6b19a", "#ecead9")),
    ("bronze", ("#b27b3b", "#f0c07a")), ("brass", ("#d4b04a", "#fbe79a")),
    ("magma", ("#3a2222", "#ff7a1a")), ("silver", ("#d3d9e0", "#ffffff")),
    ("malachite", ("#2a9b5c", "#0f5a33")), ("jasper", ("#b0402f", "#e98a5a")),
    ("agate", ("#c7875c", "#f5e0c8")), ("soapstone", ("#a6b7a0", "#d5e0cf")),
    ("dolomite", ("#e6dacd", "#c2b2a3")), ("bauxite", ("#a85f3c", "#e2874e")),
    ("hematite", ("#5d4646", "#b04848")), ("pyrite", ("#d3b84c", "#fff0a0")),
    ("galena", ("#8a909b", "#d5dae2")), ("cinnabar", ("#7d6a62", "#e0342a")),
    ("magnetite", ("#3d3d45", "#8c8ea0")), ("gold", ("#f2c230", "#fff0a0")),
    ("cobalt", ("#3d60c6", "#9ab2ff")), ("chromium", ("#cfd8e2", "#ffffff")),
    ("manganese", ("#a18f8b", "#e4c9c4")), ("pewter", ("#8e9597", "#c7cdcf")),
    ("electrum", ("#dfcf7a", "#fff6c4")), ("titanium", ("#98a2ae", "#c6b8ff")),
    ("aluminium", ("#c7ced5", "#f4f7fa")), ("magnesium", ("#d2d5d9", "#ffffff")),
    ("lithium", ("#d8d2c2", "#ff5a6a")), ("beryllium", ("#b6c2b1", "#e8f5e2")),
    ("bismuth", ("#cf9de0", "#58e0d0")), ("antimony", ("#b7bcc7", "#eef0f6")),
    ("gallium", ("#c0c9ce", "#ffffff")), ("indium", ("#b9b6ca", "#eeeaff")),
    ("tungsten", ("#7f8590", "#b6bcc6")), ("molybdenum", ("#9098a2", "#c9d0d9")),
    ("vanadium", ("#87a0a9", "#c1dfe8")), ("zirconium", ("#b3afa7", "#e6e1d8")),
    ("niobium", ("#8a85bb", "#73d6ff")), ("tantalum", ("#7b89a7", "#bac6e3")),
    ("hafnium", ("#a2a7a2", "#dfe4df")), ("platinum", ("#e1e4e8", "#ffffff")),
    ("palladium", ("#d3d0c9", "#fffbf0")), ("rhodium", ("#e8ecef", "#ffffff")),
    ("ruthenium", ("#a6abb1", "#e1e6ec")), ("iridium", ("#d8dce8", "#c8f0ff")),
    ("osmium", ("#7e9bb2", "#c5e2f7")), ("rhenium", ("#afb1b6", "#e9ebef")),
    ("germanium", ("#9ca3a9", "#dfe6ec")), ("silicon", ("#5f6c80", "#8fb3ff")),
    ("selenium", ("#8e3a3a", "#ff7a7a")), ("tellurium", ("#bfc4c9", "#f4f7fa")),
    ("cerium", ("#b7af96", "#efe7ca")), ("neodymium", ("#8b8b9c", "#c8c8e0")),
    ("yttrium", ("#c0c0b7", "#f2f2e8")), ("scandium", ("#d0d0c6", "#fffff4")),
    ("uranium", ("#5a6a4c", "#7dff3a")), ("thorium", ("#7a8a6a", "#c8ff7a")),
    ("radium", ("#5e6b58", "#b8ff6a")), ("plutonium", ("#3f4a3a", "#7aff5a")),
    ("motherlode", ("#85705c", "#ffcc33")), ("garnet", ("#8f1b2e", "#ff6b7f")),
    ("citrine", ("#f0ac2c", "#ffe38a")), ("peridot", ("#9bd142", "#e6ffa0")),
    ("onyx", ("#1d1c22", "#f2f2f2")), ("turquoise", ("#3fc1bf", "#2f4a4a")),
    ("jade", ("#3aa86a", "#b8f0c8")), ("amber", ("#e8961e", "#ffd36a")),
    ("jet", ("#1e1e28", "#6a7aa8")), ("carnelian", ("#c9512a", "#ffb08a")),
    ("chalcedony", ("#a9b9d2", "#eef4ff")), ("sodalite", ("#2a4aa8", "#e8eeff")),
    ("fluorite", ("#7bd3ab", "#b57bff")), ("azurite", ("#2151c4", "#7fb2ff")),
    ("rhodonite", ("#d65f80", "#2a2024")), ("labradorite", ("#4b5a68", "#3fe0ff")),
    ("aquamarine", ("#7fd7e8", "#e8fcff")), ("topaz", ("#f0a02f", "#ffe0a0")),
    ("tourmaline", ("#e2427f", "#5ad06a")), ("zircon", ("#5fc0e2", "#e6f8ff")),
    ("spinel", ("#e2305b", "#ffc2d0")), ("opal", ("#e6f0f2", "#ff8ad0")),
    ("iolite", ("#6a61c9", "#d8d4ff")), ("kunzite", ("#e19fd1", "#fff0fb")),
    ("morganite", ("#f1b1a8", "#fff0ec")), ("heliodor", ("#f0d142", "#fff8c8")),
    ("larimar", ("#7fc7e0", "#ffffff")), ("bloodstone", ("#2b5b3c", "#d62a2a")),
    ("chrysoberyl", ("#c9c843", "#fffbb0")), ("ruby", ("#df1140", "#ffb3c4")),
    ("sapphire", ("#2050d8", "#b8ccff")), ("emerald", ("#11b163", "#b0ffd8")),
    ("tanzanite", ("#4b41c2", "#c8c0ff")), ("alexandrite", ("#2fa083", "#b26ad8")),
    ("benitoite", ("#2f62ff", "#d0dcff")), ("grandidierite", ("#5fc2b1", "#e0fff8")),
    ("musgravite", ("#a39fb5", "#f0eeff")), ("taaffeite", ("#d48fc2", "#ffe6f6")),
    ("jeremejevite", ("#8ecff0", "#f0fbff")), ("painite", ("#a3302a", "#ff9a80")),
    ("pearl", ("#f3eee8", "#ffd6ea")), ("coral", ("#f06e5e", "#ffd0c4")),
    ("diamond", ("#dff4ff", "#ffffff")), ("moonstone", ("#d6def0", "#8fc8ff")),
    ("sunstone", ("#f08e40", "#ffe0a0")), ("runestone", ("#7a8089", "#4ff0ff")),
    ("mana", ("#3a72e2", "#9ff0ff")), ("arcane", ("#a341e0", "#ffb8ff")),
    ("spirit", ("#c9a2e2", "#ffffff")), ("soulstone", ("#6a2aa3", "#e07aff")),
    ("thunderstone", ("#5e6ea0", "#fff15a")), ("storm", ("#6e7fe0", "#fff15a")),
    ("frost", ("#b2e8ff", "#ffffff")), ("flame", ("#ff6a20", "#ffd23f")),
    ("earth", ("#a0783c", "#7ad04a")), ("wind", ("#a3f0d2", "#ffffff")),
    ("lava", ("#3a2020", "#ff5a1a")), ("glacier", ("#a5dcf5", "#4fb6ff")),
    ("starmetal", ("#364a8c", "#ffffff")), ("adamantite", ("#b0457f", "#ffb8e0")),
    ("orichalcum", ("#e48c45", "#ffe0b0")), ("dragonbone", ("#9a8b73", "#efe5cc")),
    ("bone", ("#8a7d6a", "#efe5cc")), ("dragon", ("#2c8a4e", "#ffd23f")),
    ("phoenix", ("#3a2a28", "#ff8a1f")), ("kraken", ("#e9e2f2", "#6a4aa8")),
    ("unicorn", ("#b7a9c9", "#fff6ff")), ("basilisk", ("#d2c21f", "#1a2a10")),
    ("wyvern", ("#5f7a5c", "#efe5cc")), ("griffin", ("#a88a5e", "#fff0d0")),
    ("golem", ("#7d7f84", "#4fd8ff")), ("titan", ("#8a7f74", "#efe5cc")),
    ("giants", ("#8c8279", "#f4ecd8")), ("troll", ("#6f8a5a", "#a8c078")),
    ("fairy", ("#d7b8e8", "#ff9ae8")), ("mermaid", ("#3fc6c0", "#b8fff0")),
    ("temple", ("#8ea08a", "#4fe0c8")), ("atlantean", ("#e8f0f0", "#3fd8d0")),
    ("obelisk", ("#d9c08a", "#3f6ae0")), ("sphinx", ("#e0bc78", "#b0823f")),
    ("pharaoh", ("#f2c230", "#2248b0")), ("oracle", ("#a27ae8", "#ffffff")),
    ("idol", ("#3f9a68", "#f2c230")), ("lich", ("#3a4a3a", "#7aff9a")),
    ("vampire", ("#7a0f22", "#ff3a5a")), ("werewolf", ("#c9d0da", "#ffffff")),
    ("hydra", ("#3a7a6a", "#a0f0c0")), ("leviathan", ("#2f5f8a", "#8ad8ff")),
    ("behemoth", ("#6a5a4a", "#efe5cc")), ("hoard", ("#f2c230", "#ff4a6a")),
    ("meteorite", ("#4e4642", "#ff8a3a")), ("moon", ("#b9b9c1", "#e8e8f0")),
    ("mars", ("#c25a34", "#f09a6a")), ("comet", ("#b8e6f5", "#ffffff")),
    ("stardust", ("#4a4a7a", "#fff2a0")), ("asteroid", ("#6a645e", "#a59c92")),
    ("alien", ("#6a7a5a", "#9aff5a")), ("skull", ("#c8ecff", "#ffffff")),
    ("living", ("#8a8f80", "#ffffff")), ("jelly", ("#ff5aa8", "#ffd0ec")),
    ("candy", ("#ff8ac8", "#ffffff")), ("cheese", ("#f5cf4a", "#d8a22a")),
    ("bubble", ("#8ad8ff", "#ffffff")), ("rubber", ("#e03a3a", "#ff9a9a")),
    ("singing", ("#8fa2c0", "#ffffff")), ("floating", ("#8c9a8a", "#9ae0ff")),
    ("mirror", ("#9aa2aa", "#ffffff")), ("aurora", ("#5ae0a0", "#b06aff")),
    ("plasma", ("#3a1f4a", "#ff5ad8")), ("ion", ("#5ae0f0", "#ffffff")),
    ("magnet", ("#5a5e66", "#ff3a3a")), ("gravity", ("#4a4460", "#b08aff")),
    ("quantum", ("#3a3f55", "#4ff0ff")), ("tachyon", ("#ff8a3a", "#fff0c0")),
    ("dark matter", ("#14101e", "#8a4aff")), ("antimatter", ("#ff3ad0", "#3affd0")),
    ("nebula", ("#6a3ab0", "#ff7ad0")), ("pulsar", ("#5a7aff", "#ffffff")),
    ("quasar", ("#2a1a5a", "#7ad8ff")), ("neutron", ("#c8d8ff", "#ffffff")),
    ("white dwarf", ("#f0f4ff", "#aac8ff")), ("supernova", ("#3a1a3a", "#ffb03a")),
    ("black hole", ("#0e0a16", "#ff9a3a")), ("wormhole", ("#2a2450", "#a0e8ff")),
    ("void", ("#1a1026", "#a04aff")), ("rift", ("#3a3444", "#e04aff")),
    ("dimension", ("#5a3ab0", "#7affe8")), ("time", ("#e0c060", "#fff6d0")),
    ("chrono", ("#7a7060", "#f2c230")), ("paradox", ("#6a5a8a", "#ff8a3a")),
    ("echo", ("#8aa0b4", "#dff0ff")), ("dream", ("#c8b0ff", "#ffd0f0")),
    ("nightmare", ("#2a1e2e", "#ff2a3a")), ("fractal", ("#5ad0c0", "#ff6ad0")),
    ("glitch", ("#3a3a50", "#ff2ad8")), ("pixel", ("#7a9a5a", "#b0d878")),
    ("infinite", ("#2a2a4a", "#7affff")), ("galaxy", ("#241a4a", "#ff9ae0")),
    ("eclipse", ("#141018", "#ffd870")), ("solar", ("#ff9a1f", "#fff4a0")),
    ("lunar", ("#c9cdd8", "#f6f8ff")), ("cosmic", ("#2a1f5a", "#ffd0ff")),
    ("star forge", ("#2a2230", "#ffd23f")), ("celestial", ("#e8f0ff", "#b8a0ff")),
    ("primordial", ("#5a4a42", "#ffb03a")), ("first light", ("#fffbe8", "#ffe680")),
    ("origin", ("#7a6a5a", "#7ae8ff")), ("creation", ("#f0f0ff", "#ff9af0")),
    ("universe", ("#1e1640", "#9ae0ff")), ("big bang", ("#2a1a2a", "#ffd23f")),
    ("mountain", ("#7f8a92", "#e8f4ff")), ("world", ("#2f7ad0", "#5ac05a")),
    ("crown", ("#f2c230", "#e0103a")), ("orb", ("#a7adb6", "#ffffff")),
    ("angel", ("#f4f7ff", "#ffe680")), ("ghost", ("#c8f2e4", "#ffffff")),
    ("witch", ("#5e3488", "#b0ff5a")), ("elixir", ("#ff4aa3", "#ffd0ea")),
    ("alchemist", ("#f2c230", "#5aff8a")), ("enchanted", ("#f2c230", "#d07aff")),
    ("cursed", ("#b8bcd0", "#9a3aff")), ("blessed", ("#c8d2e0", "#ffe680")),
    ("demon", ("#6a2222", "#ff3a1a")), ("elven", ("#9af0e0", "#d0ff9a")),
    ("dwarven", ("#7c8898", "#f2c230")), ("royal", ("#f5c43f", "#d01848")),
    ("damascus", ("#8b929c", "#5a6068")), ("sacred", ("#3aa86a", "#f2c230")),
    ("haunted", ("#a89ab8", "#7affc8")),
]

GENERIC = {"stone", "rock", "crystal", "glass", "orb", "quartz", "goo"}

# Colour words that win over the material.
TINTS = [
("black diamond", "#2a2a36"), ("yellow", "#ffd83a"),
    ("pink", "#ff8ac4"), ("blue diamond", "#4f9aff"), ("blue steel", "#5a7fc0"),
    ("black steel", "#3c4149"), ("green", "#3ad36a"), ("red diamond", "#ee2444"),
    ("frozen", "#aee0f5"), ("fire orb", "#ff6a1f"), ("water", "#3aa2f0"),
    ("leaf", "#5ac03a"), ("sun orb", "#ffb52a"), ("storm orb", "#6a7ae0"),
    ("shadow", "#3a2a5a"), ("moon orb", "#cdd6ea"), ("star orb", "#ffe060"),
    ("void orb", "#241636"), ("mossy", "#8c9288"), ("molten", "#ff9a1f"),
    ("glowing", "#6a7a4a"), ("bright crystal", "#e6fbff"), ("rainbow", "#ffffff"),
    ("sunken", "#8ea08a"),
]

# Shape families: (pattern, family, attributes). First match wins; no match: a boulder.
FAMILIES = [
    (r"\bbrick\b", "brick", {}),
    (r"skull", "skull", {}),
    (r"heart", "heart", {}),
    (r"\begg\b|\bseed\b", "egg", {}),
    (r"hoard|vault|coin", "treasure", {}),
    (r"pixel", "pixel", {}),
    (r"glitch|infinite cube", "cube", {}),
    (r"pyrite|galena|bismuth", "cubes", {}),
    (r"geode", "geode", {}),
    (r"\bidol\b|temple|sphinx|atlantean", "block", {}),
    (r"\borb\b|goo\b|oracle|kraken|basilisk|dark matter|quasar|solar core|lunar core|world core|"
     r"plutonium core|eclipse|moon orb", "orb", {}),
    (r"jelly|bubble|rubber|candy|molten|quicksilver|gallium", "goo", {}),
    (r"vein|nugget|motherlode", "ore", {}),
    (r"cluster|crystal|quartz|amethyst|sulfur|fluorite|azurite|tourmaline|chrysoberyl|raw diamond|"
     r"salt rock|mana stone|silicon|citrine|peridot|frost|spirit", "cluster", {}),
    (r"\b(diamond|ruby|sapphire|emerald|topaz|aquamarine|tanzanite|alexandrite|spinel|zircon|heliodor|"
     r"morganite|kunzite|iolite|beryl|benitoite|grandidierite|musgravite|taaffeite|jeremejevite|"
     r"painite|garnet|philosophers|soulstone)\b", "gem", {}),
    (r"opal|onyx|turquoise|jade|jasper|agate|carnelian|chalcedony|lapis|sodalite|rhodonite|"
     r"labradorite|larimar|tigers eye|bloodstone|cats eye|moonstone|sunstone|malachite|amber", "cabochon", {}),
    (r"scale|shell|troll hide", "scales", {}),
    (r"bone|tooth|horn|claw|fossil|feather|petrified", "fossil", {}),
    (r"gravel|cobblestone|pearl rock", "pile", {}),
    (r"steel|bronze|brass|pewter|electrum|white gold|rose gold|cast iron|wrought iron|royal gold|"
     r"pharaoh gold|enchanted gold|alchemist gold|cursed silver|werewolf silver|demon iron|elven mythril",
     "ingot", {}),
    (r"glass|obsidian|shard|fragment|dimension", "shard", {}),
    (r"coal|\bjet\b", "lump", {}),
    (r"ember|magma|lava|phoenix|plasma|star forge|supernova", "magma", {}),
    (r"\bore\b|bauxite|cinnabar|hematite|atomic|uranium|radium|thorium|quantum",
     "ore", {}),
    (r"^(copper|lead|iron|tin|zinc|nickel|silver|gold|cobalt|chromium|manganese|titanium|aluminium|"
     r"magnesium|lithium|beryllium|antimony|indium|tungsten|molybdenum|vanadium|zirconium|niobium|"
     r"tantalum|hafnium|platinum|palladium|rhodium|ruthenium|iridium|osmium|rhenium|germanium|"
     r"selenium|tellurium|cerium|neodymium|yttrium|scandium|mythril|poisoned mythril|magnetite|"
     r"starmetal|adamantite|orichalcum|meteoric iron)$", "metal", {}),
]

# Decorations drawn on top (or, for halos and rings, behind).
DECORATIONS = [
    (r"granite", ["speckles"]), (r"sand|pumice|chalk|dolomite|soapstone", ["pores"]),
    (r"limestone|slate|shale|sandrock|sand stone|sphinx|petrified", ["strata"]),
    (r"marble|atlantean|damascus", ["veins"]), (r"mossy|troll|temple|earth|leaf", ["moss"]),
    (r"frozen|frost|glacier|comet|mountain soul", ["snow"]),
    (r"windstone|wind crystal|griffin", ["swirls"]),
    (r"poisoned|witch", ["drips"]),
    (r"bright|angel|first light|celestial|white dwarf|fairy|stardust|enchanted|blessed|neutron",
     ["sparkles"]),
    (r"ember|magma|lava|phoenix|plasma|star forge|supernova|demon|meteorite|big bang|primordial",
     ["lava"]),
    (r"runestone|dwarven|atlantean|elven|mana|arcane|primordial|origin|obelisk|sacred", ["runes"]),
    (r"atomic|uranium|radium|thorium|plutonium|glowing|quantum|gravity|black hole", ["ring"]),
    (r"storm|thunder|ion crystal|pulsar", ["bolts"]),
    (r"moon rock|mars|asteroid|meteorite|cheese moon", ["craters"]),
    (r"cheese", ["holes"]), (r"bubble|jelly|quicksilver", ["bubbles"]), (r"candy", ["sprinkles"]),
    (r"living|singing", ["eyes"]), (r"nightmare", ["red_eyes"]),
    (r"golem|glacier core|titan heart|mountain soul|magnet core", ["core"]),
    (r"star|galaxy|cosmic|universe|nebula|void|dark matter|black hole|wormhole|dimension|stardust|"
     r"starmetal|quasar|creation", ["stars"]),
    (r"rift|paradox", ["rift"]), (r"echo|singing|gravity", ["echo"]),
    (r"chrono|time crystal", ["clock"]), (r"floating", ["float"]),
    (r"mirror", ["mirror"]), (r"fairy|dream|aurora|rainbow|opal|fractal", ["flecks"]),
    (r"wormhole|galaxy", ["spiral"]),
    (r"coral", ["coral"]), (r"heart of the quarry|lava heart", ["sparkles"]),
]

# Per-name adjustments after the rules above.
TWEAKS = [
    (r"^(sand stone|sandrock|clay|chalk|soapstone|pumice|limestone)$", {"smooth": True}),
    (r"^(stone|rock|granite|basalt|slate|flint|shale|dolomite)$", {"smooth": False}),
    (r"^(brick|clay|copper)$", {"glow": None}),
    (r"bright crystal|angel|first light", {"glow": "#ffffff"}),
    (r"mana|arcane|storm crystal|flame crystal|ion crystal|tachyon|aurora|lich|oracle", {"glow": "accent"}),
    (r"ember|magma|lava|phoenix|plasma|star forge|supernova|big bang", {"glow": "accent"}),
    (r"uranium|radium|plutonium|glowing|atomic|thorium", {"glow": "accent"}),
    (r"solar|sun orb|fire orb|white dwarf|neutron|pulsar|quasar|celestial|creation|eclipse", {"glow": "accent"}),
    (r"molten", {"glow": "#ffb02a", "accent": "#fff4a0"}),
    (r"glowing uranium", {"base": "#4c6b2e"}),
    (r"^(copper|iron|lead|tin|zinc|nickel|silver|gold|cobalt|lithium|neodymium|tellurium|germanium|"
     r"ruthenium|yttrium|vanadium)$", {"family": "ore"}),
    (r"^basalt$", {"family": "columns"}),
    (r"^(glass|ghost glass|mirror realm glass)$", {"variant": "clear"}),
    (r"^(tourmaline|alexandrite|fluorite)$", {"variant": "two"}),
    (r"^(star ruby|star sapphire)$", {"variant": "star"}),
    (r"rainbow|bismuth|opal", {"variant": "rainbow"}),
    (r"^(cats eye|tigers eye)$", {"variant": "eye"}),
    (r"^(onyx|agate|malachite|jasper|sodalite|rhodonite|labradorite|larimar|carnelian|chalcedony)$",
     {"variant": "bands"}),
    (r"diamond", {"variant": "brilliant"}),
    (r"sphinx", {"decos": []}),
    (r"^thorium$", {"family": "metal", "glow": None}),
    (r"^radium$", {"family": "cluster", "base": "#7ad8b0", "accent": "#b8ffe0", "glow": "#7affd0"}),
    (r"^glowing uranium$", {"family": "magma", "base": "#3a4a2a", "accent": "#9aff3a", "decos": ["lava"]}),
]


# ---- drawing the rocks --------------------------------------------------------------------------

class Canvas:
    """One rock picture being drawn: the SVG plus where its face and outline are."""

    def __init__(self, lk, rng):
        self.lk = lk
        self.rng = rng
        self.svg = Svg(ROCK_SIZE)
        self.back = []   # behind the body (halo, back of rings)
        self.body = []
        self.front = []  # decorations
        self.face = None     # polygon inside which surface decorations may go
        self.outer = None    # the body's silhouette (when it has one)

    def accent(self):
        return self.lk.accent or light(self.lk.base, 0.4)

    def glow_colour(self):
        g = self.lk.glow
        return self.accent() if g == "accent" else g

    def text(self):
        s = self.svg
        g = self.glow_colour()
        if g:
            s.add(circle(CX, CY - 2, 46, fill=s.rad([(0, g, 0.75), (0.45, g, 0.35), (1, g, 0)])))
        elif "float" not in self.lk.decos:
            s.add(ellipse(CX, 84, 34, 6, fill="#000000", op=0.22))
        for p in self.back + self.body + self.front:
            s.add(p)
        return s.text()


def rock_gradient(c, col, angle=0.0):
    """A top-left to bottom-right gradient for a body of colour col."""
    return c.svg.lin([(0, light(col, 0.32)), (0.55, col), (1, dark(col, 0.3))], 0.2, 0, 0.8, 1)


def faceted(c, outline, col, depth=0.58, lift=(-3, -5), contrast=1.0, top=None, stroke=True, glassy=False):
    """A low-poly body: shaded bevel facets around a lighter top face. Returns the top face."""
    cen = centroid(outline)
    inner = shrink(outline, cen, depth, lift[0], lift[1])
    ol = outline_of(col)
    add = c.body.append
    # the outline is drawn behind at double width: the facets cover its inner half
    if stroke:
        add(poly(outline, fill=dark(col, 0.15), stroke=ol, sw=5.2))
    else:
        add(poly(outline, fill=dark(col, 0.15)))
    n = len(outline)
    for i in range(n):
        j = (i + 1) % n
        t = facing(outline[i], outline[j], cen) * contrast
        shade = light(col, 0.45 * t) if t > 0 else dark(col, -0.42 * t)
        add(poly([outline[i], outline[j], inner[j], inner[i]], fill=shade, op=0.8 if glassy else None))
    fill = top or c.svg.lin([(0, light(col, 0.38)), (1, light(col, 0.05))], 0.1, 0, 0.7, 1)
    add(poly(inner, fill=fill, op=0.85 if glassy else None))
    # a glint on the top face's upper-left corner
    ix0, iy0, ix1, iy1 = bbox(inner)
    hx, hy = ix0 + (ix1 - ix0) * 0.28, iy0 + (iy1 - iy0) * 0.3
    add(poly([(hx - 7, hy + 1), (hx - 2, hy - 5), (hx + 6, hy - 6), (hx, hy + 1)], fill="#ffffff", op=0.35))
    return inner


def rounded(c, outline, col, stroke=True, shine=True):
    """A smooth body: pebble-like outline with a soft radial shading."""
    d = smooth_d(outline)
    fill = c.svg.rad([(0, light(col, 0.4)), (0.55, col), (1, dark(col, 0.32))], 0.42, 0.4, 0.62, 0.32, 0.25)
    c.body.append(path(d, fill=fill, stroke=outline_of(col) if stroke else None, sw=2.6))
    x0, y0, x1, y1 = bbox(outline)
    if shine:
        c.body.append(ellipse(x0 + (x1 - x0) * 0.32, y0 + (y1 - y0) * 0.24, (x1 - x0) * 0.14, (y1 - y0) * 0.07,
                              fill="#ffffff", op=0.35))
    return shrink(outline, centroid(outline), 0.72)


def body_outline(rng, rx=36, ry=30, n=None, jitter=0.12, cy=CY):
    n = n or rng.randint(8, 11)
    return blob(rng, CX, cy, rx + rng.uniform(-2, 2), ry + rng.uniform(-2, 2), n, jitter, floor=cy + ry * 0.78)


def fam_boulder(c):
    lk, rng = c.lk, c.rng
    smooth = lk.smooth if lk.smooth is not None else rng.random() < 0.4
    if smooth:
        out = body_outline(rng, 37, 30, rng.randint(7, 9), 0.1)
        c.outer = out
        c.face = rounded(c, out, lk.base)
    else:
        out = body_outline(rng, 37, 31, rng.randint(8, 11), 0.13)
        c.outer = out
        c.face = faceted(c, out, lk.base)


def fam_ore(c):
    lk, rng = c.lk, c.rng
    if re.search(ORE_IN_HOST, lk.name_low):
        # the material word names the stone; the accent is what glints in it
        host, ore = lk.base, lk.accent
    else:
        host, ore = lk.host or rng.choice(["#7d746b", "#8a8580", "#85796c"]), lk.base
    out = body_outline(rng, 37, 31, rng.randint(8, 11), 0.13)
    c.outer = out
    c.face = faceted(c, out, host)
    nuggets(c, ore, rng.randint(4, 6) if "wall" not in lk.name_low else 9,
            big="motherlode" in lk.name_low or "vein" in lk.name_low)


ORE_IN_HOST = r"atomic|uranium|radium|thorium|quantum|cinnabar|bauxite|hematite|motherlode|nugget"


def nuggets(c, col, count, big=False):
    rng = c.rng
    face = c.face
    x0, y0, x1, y1 = bbox(face)
    placed = []
    tries = 0
    while len(placed) < count and tries < 300:
        tries += 1
        r = rng.uniform(5, 8) * (1.25 if big else 1)
        x, y = rng.uniform(x0 - 4, x1 + 4), rng.uniform(y0 - 2, y1 + 6)
        if not inside(c.outer, x, y) or not inside(shrink(c.outer, centroid(c.outer), 0.86), x, y):
            continue
        if any(math.hypot(x - px, y - py) < r + pr + 1.5 for px, py, pr in placed):
            continue
        placed.append((x, y, r))
    g = c.svg.lin([(0, light(col, 0.55)), (0.5, col), (1, dark(col, 0.35))], 0.1, 0, 0.9, 1)
    for x, y, r in placed:
        pp = blob(rng, x, y, r, r * 0.85, rng.randint(5, 6), 0.2)
        c.front.append(poly(pp, fill=g, stroke=outline_of(col), sw=1.4))
        c.front.append(poly([(x - r * 0.55, y - r * 0.1), (x - r * 0.15, y - r * 0.6), (x + r * 0.2, y - r * 0.45)],
                            fill="#ffffff", op=0.6))
    if placed:
        x, y, r = max(placed, key=lambda p: p[2])
        c.front.append(sparkle(x + r * 0.5, y - r * 0.6, 4.5))


def metal_gradient(c, col):
    return c.svg.lin([(0, light(col, 0.6)), (0.35, light(col, 0.1)), (0.5, dark(col, 0.18)),
                      (0.62, light(col, 0.35)), (1, dark(col, 0.2))], 0, 0, 0.4, 1)


def fam_metal(c):
    """Native metal: a faceted chunk, a polished nugget or metal crystals on a stone."""
    lk, rng = c.lk, c.rng
    col = lk.base
    style = rng.choice(["chunk", "nugget", "crystals"])
    if lk.name_low in ("mythril", "poisoned mythril", "adamantite", "orichalcum", "starmetal"):
        style = "chunk"
    acc = lk.accent
    sheen = acc and colorsys.rgb_to_hls(*rgb(acc))[2] > 0.25 and acc.lower() not in ("#ffffff",)
    if style == "nugget":
        out = body_outline(rng, 36, 29, 8, 0.12)
        c.outer = out
        g = c.svg.lin([(0, light(col, 0.7)), (0.3, light(col, 0.15)), (0.48, dark(col, 0.25)), (0.6, light(col, 0.3)),
                       (1, dark(col, 0.3))], 0.1, 0, 0.5, 1)
        c.body.append(path(smooth_d(out), fill=g, stroke=outline_of(col), sw=2.6))
        x0, y0, x1, y1 = bbox(out)
        c.body.append(path(smooth_d(shrink(out, centroid(out), 0.55, -6, -8)), fill="#ffffff", op=0.22))
        if sheen:
            c.body.append(path(smooth_d(shrink(out, centroid(out), 0.5, 8, 8)), fill=acc, op=0.3))
        c.face = shrink(out, centroid(out), 0.65)
        c.front.append(sparkle(x0 + (x1 - x0) * 0.3, y0 + 9, 6))
        c.front.append(sparkle(x1 - 10, y1 - 14, 3.5))
        return
    if style == "crystals":
        host = rng.choice(["#6e6660", "#7a7470"])
        mound = blob(rng, CX, 70, 38, 15, 9, 0.1)
        c.body.append(path(smooth_d(mound), fill=rock_gradient(c, host), stroke=outline_of(host), sw=2.4))
        for k, (dx, ang, L, w) in enumerate([(-20, -34, 32, 20), (20, 30, 34, 20), (-6, -10, 48, 24), (10, 12, 44, 22)]):
            metal_block(c, CX + dx, 74, ang, L, w, col, acc if sheen else None)
        lip = blob(rng, CX, 78, 32, 8, 9, 0.12)
        c.body.append(path(smooth_d(lip), fill=rock_gradient(c, host), stroke=outline_of(host), sw=2.4))
        c.face = [(32, 34), (64, 34), (64, 64), (32, 64)]
        c.outer = [(14, 80), (26, 28), (70, 28), (82, 80)]
        c.front.append(sparkle(58, 30, 5.5))
        return
    out = body_outline(rng, 36, 30, rng.randint(7, 9), 0.16)
    c.outer = out
    c.face = faceted(c, out, col, depth=0.62, contrast=1.35, top=metal_gradient(c, col))
    if sheen:
        cen = centroid(out)
        inner = shrink(out, cen, 0.62, -3, -5)
        n = len(out)
        for i in range(n):
            j = (i + 1) % n
            if facing(out[i], out[j], cen) < -0.2:
                c.front.append(poly([out[i], out[j], inner[j], inner[i]], fill=acc, op=0.35))
    x0, y0, x1, y1 = bbox(c.face)
    c.front.append(poly([(x0 + 6, y0 + 14), (x0 + 14, y0 + 5), (x0 + 22, y0 + 5), (x0 + 10, y0 + 16)],
                        fill="#ffffff", op=0.55))
    c.front.append(sparkle(x1 - 6, y0 + 6, 5))


def ingot(c, x, y, length, h, col, g_front, g_top, stamp=False):
    """One bar: front face under the sloped top, top face, right end. (x, y): bottom front left."""
    t, dx, dy = h * 0.4, 8, -7
    A, B = (x, y), (x + length, y)
    C, D = (x + length - t, y - h), (x + t, y - h)
    top = [D, C, (C[0] + dx, C[1] + dy), (D[0] + dx, D[1] + dy)]
    side = [B, (B[0] + dx, B[1] + dy), (C[0] + dx, C[1] + dy), C]
    ol = outline_of(col)
    whole = [A, B, side[1], side[2], top[3], D]
    c.body.append(poly(whole, fill=dark(col, 0.2)))
    c.body.append(poly(side, fill=dark(col, 0.3)))
    c.body.append(poly(top, fill=g_top))
    c.body.append(poly([A, B, C, D], fill=g_front))
    c.body.append(poly([(D[0] + 2, D[1] + 3), (D[0] + 10, D[1] + 3), (A[0] + 7, A[1] - 3), (A[0] + 3, A[1] - 3)],
                       fill="#ffffff", op=0.3))
    if stamp:
        c.body.append(rect(x + length * 0.3, y - h * 0.72, length * 0.4, h * 0.45, 2.5, fill=dark(col, 0.12),
                           stroke=light(col, 0.35), sw=1.2))
    c.body.append(poly(whole, stroke=ol, sw=2.4))
    c.body.append(pline([D, C, B], stroke=ol, sw=1.2, op=0.5))


def fam_ingot(c):
    lk, rng = c.lk, c.rng
    col = lk.base
    gf = c.svg.lin([(0, light(col, 0.4)), (0.45, col), (0.6, dark(col, 0.12)), (1, light(col, 0.12))])
    gt = c.svg.lin([(0, light(col, 0.75)), (1, light(col, 0.3))], 0, 0, 1, 0)
    layout = rng.choice(["stack3", "stack3", "stack2", "big"])
    if layout == "stack3":
        ingot(c, 5, 84, 41, 22, col, gf, gt)
        ingot(c, 46, 84, 41, 22, col, gf, gt)
        ingot(c, 25, 62, 41, 22, col, gf, gt, stamp=True)
        c.face = [(32, 44), (62, 44), (64, 78), (30, 78)]
    elif layout == "stack2":
        ingot(c, 6, 84, 76, 24, col, gf, gt)
        ingot(c, 14, 60, 62, 24, col, gf, gt, stamp=True)
        c.face = [(22, 40), (70, 40), (72, 78), (18, 78)]
    else:
        ingot(c, 6, 80, 78, 40, col, gf, gt, stamp=True)
        c.face = [(22, 44), (68, 44), (74, 76), (14, 76)]
    c.outer = c.face
    c.front.append(sparkle(rng.uniform(58, 70), rng.uniform(30, 40), 6))


def prism(c, bx, by, ang, length, width, col, back=False):
    """One crystal growing from (bx, by) at `ang` degrees from upright."""
    a = math.radians(ang)
    ux, uy = math.sin(a), -math.cos(a)      # along the crystal
    px, py = math.cos(a), math.sin(a)       # across it
    w = width / 2
    shoulder = length - width * 0.75
    P = lambda s, t: (bx + ux * s + px * t, by + uy * s + py * t)
    bl, br = P(0, -w), P(0, w)
    sl, sr = P(shoulder, -w), P(shoulder, w)
    tip = P(length, w * 0.1)
    mid_b, mid_s = P(0, w * 0.1), P(shoulder, w * 0.1)
    cc = dark(col, 0.12) if back else col
    ol = outline_of(col)
    c.body.append(poly([bl, sl, tip, sr, br], fill=dark(cc, 0.05), stroke=ol, sw=4))
    c.body.append(poly([bl, sl, tip, mid_s, mid_b], fill=light(cc, 0.32)))
    c.body.append(poly([mid_s, tip, sr], fill=light(cc, 0.18)))
    c.body.append(poly([P(width * 0.3, -w * 0.62), P(shoulder - 2, -w * 0.62), P(shoulder - 4, -w * 0.25),
                        P(width * 0.3, -w * 0.25)], fill="#ffffff", op=0.5))


def fam_cluster(c):
    lk, rng = c.lk, c.rng
    col = lk.base
    col2 = lk.accent if lk.variant == "two" else col
    host = lk.host or rng.choice(["#6e6660", "#7a7470", "#786c64"])
    mound = blob(rng, CX, 68, 38, 16, 9, 0.1)
    c.body.append(path(smooth_d(mound), fill=rock_gradient(c, dark(host, 0.05)), stroke=outline_of(host), sw=2.4))
    n = rng.choice([4, 5, 5])
    specs = []
    for i in range(n):
        t = (i + 0.5) / n - 0.5
        ang = t * 80 + rng.uniform(-6, 6)
        bx = CX + t * 42 + rng.uniform(-2, 2)
        length = 62 - abs(t) * 52 + rng.uniform(-4, 4)
        width = 24 - abs(t) * 12 + rng.uniform(-1, 1.5)
        specs.append((abs(t), bx, 74, ang, length, width, col if i % 2 == 0 else col2))
    specs.sort(key=lambda s: -s[0])
    for k, (_, bx, by, ang, length, width, cc) in enumerate(specs):
        prism(c, bx, by, ang, length, width, cc, back=k < len(specs) - 2)
    lip = blob(rng, CX, 77, 34, 9, 9, 0.12)
    c.body.append(path(smooth_d(lip), fill=rock_gradient(c, host), stroke=outline_of(host), sw=2.4))
    for x, y, r in [(CX - 24, 74, 3), (CX + 20, 79, 2.4)]:
        c.body.append(circle(x + rng.uniform(-3, 3), y, r, fill=light(host, 0.3)))
    c.face = [(36, 28), (60, 28), (62, 64), (34, 64)]
    c.outer = [(16, 78), (30, 22), (66, 22), (80, 78)]
    c.front.append(sparkle(rng.uniform(40, 56), rng.uniform(16, 26), 5.5))
    if rng.random() < 0.6:
        c.front.append(sparkle(rng.uniform(20, 32), rng.uniform(44, 54), 3.5))


def fam_columns(c):
    """Basalt: hexagonal columns standing together."""
    lk, rng = c.lk, c.rng
    col = lk.base
    cols = [(-25, 54, 14), (25, 52, 14), (-13, 42, 15), (13, 40, 15), (0, 32, 16)]
    for dx, top, w in cols:
        x = CX + dx
        h = 84 - top
        topface = [(x - w, top), (x - w * 0.5, top - 5), (x + w * 0.5, top - 5), (x + w, top),
                   (x + w * 0.5, top + 5), (x - w * 0.5, top + 5)]
        front = [(x - w, top), (x - w * 0.5, top + 5), (x + w * 0.5, top + 5), (x + w, top),
                 (x + w, top + h - 10), (x + w * 0.5, top + h - 5), (x - w * 0.5, top + h - 5), (x - w, top + h - 10)]
        c.body.append(poly(front, fill=col))
        c.body.append(poly([(x - w, top), (x - w * 0.5, top + 5), (x - w * 0.5, top + h - 5), (x - w, top + h - 10)],
                           fill=light(col, 0.15)))
        c.body.append(poly([(x + w * 0.5, top + 5), (x + w, top), (x + w, top + h - 10), (x + w * 0.5, top + h - 5)],
                           fill=dark(col, 0.3)))
        c.body.append(poly(topface, fill=c.svg.lin([(0, light(col, 0.45)), (1, light(col, 0.15))])))
        c.body.append(poly(front, stroke=outline_of(col), sw=2.2))
        c.body.append(poly(topface, stroke=outline_of(col), sw=1.6))
    c.face = [(30, 50), (66, 50), (66, 74), (30, 74)]


def fam_geode(c):
    lk, rng = c.lk, c.rng
    host = "#8a7f76"
    out = body_outline(rng, 38, 32, 9, 0.08)
    c.outer = out
    rounded(c, out, host)
    cen = centroid(out)
    cav = shrink(out, cen, 0.74, 1, 1)
    col = lk.base
    c.body.append(path(smooth_d(cav), fill=c.svg.rad([(0, light(col, 0.55)), (0.6, col), (1, dark(col, 0.55))]),
                       stroke=light(host, 0.5), sw=3))
    # teeth pointing in from the rim
    n = len(cav)
    for i in range(n):
        p1, p2 = cav[i], cav[(i + 1) % n]
        for k in range(3):
            s0, s1 = k / 3.0, (k + 1) / 3.0
            a = (p1[0] + (p2[0] - p1[0]) * s0, p1[1] + (p2[1] - p1[1]) * s0)
            b = (p1[0] + (p2[0] - p1[0]) * s1, p1[1] + (p2[1] - p1[1]) * s1)
            m = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
            depth = rng.uniform(0.22, 0.4)
            tip = (m[0] + (cen[0] - m[0]) * depth, m[1] + (cen[1] - m[1]) * depth)
            sh = rng.random()
            c.body.append(poly([a, tip, b], fill=light(col, 0.2 + 0.5 * sh) if sh > 0.5 else dark(col, 0.1 + 0.2 * sh)))
    c.body.append(ellipse(cen[0], cen[1], 9, 7, fill=light(col, 0.6), op=0.5))
    c.face = shrink(out, cen, 0.5)
    c.front.append(sparkle(cen[0] - 8, cen[1] - 6, 6))
    c.front.append(sparkle(cen[0] + 10, cen[1] + 6, 3.5))


def fam_gem(c):
    lk, rng = c.lk, c.rng
    col = lk.base
    ol = outline_of(col)
    style = lk.variant if lk.variant in ("brilliant",) else rng.choice(["brilliant", "step", "round", "step"])
    if style == "brilliant":
        top, gird, tip = 22, 42, 86
        L, R = 10, 86
        crown = [(L, gird), (24, top), (72, top), (R, gird)]
        c.body.append(poly([(L, gird), (24, top), (72, top), (R, gird), (CX, tip)], fill=col))
        # crown facets
        xs = [L, 24, 36, 48, 60, 72, R]
        c.body.append(poly([(24, top), (36, gird), (L, gird)], fill=light(col, 0.35)))
        c.body.append(poly([(24, top), (48, top), (36, gird)], fill=light(col, 0.6)))
        c.body.append(poly([(48, top), (60, gird), (36, gird)], fill=light(col, 0.25)))
        c.body.append(poly([(48, top), (72, top), (60, gird)], fill=light(col, 0.45)))
        c.body.append(poly([(72, top), (R, gird), (60, gird)], fill=col))
        # pavilion facets
        c.body.append(poly([(L, gird), (36, gird), (CX, tip)], fill=light(col, 0.15)))
        c.body.append(poly([(36, gird), (60, gird), (CX, tip)], fill=dark(col, 0.1)))
        c.body.append(poly([(60, gird), (R, gird), (CX, tip)], fill=dark(col, 0.32)))
        c.body.append(pline([(L, gird), (R, gird)], stroke=light(col, 0.55), sw=1.4))
        c.body.append(poly([(L, gird), (24, top), (72, top), (R, gird), (CX, tip)], stroke=ol, sw=2.8))
        c.face = [(30, 30), (66, 30), (56, 60), (40, 60)]
        c.front.append(sparkle(30, 27, 7))
        c.front.append(sparkle(64, 50, 4))
    elif style == "step":
        w, h = rng.uniform(34, 38), rng.uniform(30, 34)
        k = 10
        octa = lambda w, h, k: [(CX - w + k, CY - h), (CX + w - k, CY - h), (CX + w, CY - h + k), (CX + w, CY + h - k),
                                (CX + w - k, CY + h), (CX - w + k, CY + h), (CX - w, CY + h - k), (CX - w, CY - h + k)]
        o = octa(w, h, k)
        i = octa(w * 0.58, h * 0.55, k * 0.55)
        c.body.append(poly(o, fill=col))
        cen = (CX, CY)
        for a in range(8):
            b = (a + 1) % 8
            t = facing(o[a], o[b], cen)
            c.body.append(poly([o[a], o[b], i[b], i[a]], fill=light(col, 0.5 * t) if t > 0 else dark(col, -0.4 * t)))
        c.body.append(poly(i, fill=c.svg.lin([(0, light(col, 0.45)), (1, dark(col, 0.1))], 0, 0, 1, 1)))
        mid = octa(w * 0.79, h * 0.78, k * 0.78)
        c.body.append(poly(mid, stroke=light(col, 0.4), sw=1, op=0.7))
        c.body.append(poly([i[0], (i[0][0] + 10, i[0][1]), (i[7][0], i[7][1] + 10)], fill="#ffffff", op=0.5))
        c.body.append(poly(o, stroke=ol, sw=2.8))
        c.face = i
        c.front.append(sparkle(i[0][0] + 2, i[0][1] + 2, 6.5))
    else:
        r = 36
        ring = [(CX + math.cos(math.pi * 2 * k / 8 - math.pi / 8) * r, CY + math.sin(math.pi * 2 * k / 8 - math.pi / 8) * r)
                for k in range(8)]
        mid = [(CX + math.cos(math.pi * 2 * k / 8) * r * 0.62, CY + math.sin(math.pi * 2 * k / 8) * r * 0.62)
               for k in range(8)]
        table = [(CX + math.cos(math.pi * 2 * k / 8 - math.pi / 8) * r * 0.42,
                  CY + math.sin(math.pi * 2 * k / 8 - math.pi / 8) * r * 0.42) for k in range(8)]
        c.body.append(poly(ring, fill=col))
        for k in range(8):
            a, b = ring[k], ring[(k + 1) % 8]
            t = facing(a, b, (CX, CY))
            c.body.append(poly([a, b, mid[k]], fill=light(col, 0.5 * t) if t > 0 else dark(col, -0.4 * t)))
            t2 = facing(table[k], table[(k + 1) % 8], (CX, CY))
            c.body.append(poly([table[k], mid[k], table[(k + 1) % 8]],
                               fill=light(col, 0.3 + 0.3 * t2) if t2 > 0 else dark(col, -0.25 * t2)))
        c.body.append(poly(table, fill=c.svg.lin([(0, light(col, 0.5)), (1, col)], 0, 0, 1, 1)))
        c.body.append(poly(ring, stroke=ol, sw=2.8))
        c.face = table
        c.front.append(sparkle(CX - 12, CY - 12, 7))


def fam_cabochon(c):
    lk, rng = c.lk, c.rng
    col = lk.base
    rx, ry = rng.uniform(34, 37), rng.uniform(28, 31)
    out = [(CX + math.cos(a) * rx, CY + math.sin(a) * ry) for a in [i * math.pi / 8 for i in range(16)]]
    c.outer = out
    ol = outline_of(col)
    c.body.append(ellipse(CX, CY + 3, rx, ry, fill=dark(col, 0.4), stroke=ol, sw=2.6))
    c.body.append(ellipse(CX, CY, rx, ry,
                          fill=c.svg.rad([(0, light(col, 0.35)), (0.6, col), (1, dark(col, 0.3))], 0.45, 0.4, 0.6, 0.35, 0.3),
                          stroke=ol, sw=2.6))
    v = lk.variant
    if v == "bands":
        band = lk.accent or light(col, 0.5)
        cx, cy = CX, CY
        for k, sc in enumerate([0.82, 0.64, 0.46, 0.28]):
            cx += rng.uniform(-2, 2)
            cy += rng.uniform(-1, 2.5)
            pp = blob(rng, cx, cy, rx * sc, ry * sc, 10, 0.1)
            c.body.append(path(smooth_d(pp), fill=band if k % 2 == 0 else mix(col, band, 0.15),
                               op=0.55 if k % 2 == 0 else 0.9))
    elif v == "eye":
        g = c.svg.lin([(0, col, 0), (0.5, lk.accent, 0.95), (1, col, 0)], 0, 0, 1, 0)
        c.body.append(ellipse(CX, CY, 8, ry * 0.92, fill=g))
    elif v == "star":
        for k in range(3):
            a = math.pi * k / 3 + math.pi / 6
            dx, dy = math.cos(a) * rx * 0.8, math.sin(a) * ry * 0.8
            c.body.append(pline([(CX - dx, CY - dy), (CX + dx, CY + dy)], stroke="#ffffff", sw=1.6, op=0.75))
        c.body.append(circle(CX, CY, 4, fill="#ffffff", op=0.8))
    elif lk.accent:
        for _ in range(rng.randint(5, 8)):
            x, y = CX + rng.uniform(-rx, rx) * 0.6, CY + rng.uniform(-ry, ry) * 0.6
            c.body.append(path(smooth_d(blob(rng, x, y, rng.uniform(2.5, 5), rng.uniform(2, 4), 6, 0.3)),
                               fill=lk.accent, op=0.65))
    c.body.append(ellipse(CX - rx * 0.32, CY - ry * 0.45, rx * 0.32, ry * 0.16, fill="#ffffff", op=0.55))
    c.face = shrink(out, (CX, CY), 0.7)
    c.front.append(sparkle(CX - rx * 0.5, CY - ry * 0.5, 5))


def fam_orb(c):
    lk, rng = c.lk, c.rng
    col = lk.base
    low = lk.name_low
    r = 29
    cy = CY - 4
    cradle = rng.random() < 0.6 and not re.search(r"eclipse|world|dark matter|quasar|lunar|solar", low)
    glow = lk.accent if lk.glow is None and not re.search(r"shadow|void|dark|gray|orb$", low) else None
    if glow and not lk.glow:
        lk.glow = None
        c.back.append(circle(CX, cy, 43, fill=c.svg.rad([(0, glow, 0.6), (0.6, glow, 0.25), (1, glow, 0)])))
    ol = outline_of(col)
    if "rainbow" in low:
        fill = c.svg.lin([(0, "#ff5a5a"), (0.2, "#ffb23a"), (0.4, "#ffe84a"), (0.6, "#5ad86a"), (0.8, "#4aa2ff"),
                          (1, "#b05aff")], 0, 0, 1, 1)
    else:
        fill = c.svg.rad([(0, light(col, 0.55)), (0.5, col), (1, dark(col, 0.45))], 0.42, 0.4, 0.62, 0.34, 0.28)
    c.body.append(circle(CX, cy, r, fill=fill, stroke=ol, sw=2.6))
    # inner motif
    m = c.body.append
    acc = lk.accent or light(col, 0.5)
    if "water" in low:
        m(path("M%s,%sQ%s,%s %s,%sQ%s,%s %s,%sL%s,%sQ%s,%s %s,%sQ%s,%s %s,%sZ" % tuple(map(f, (
            CX - 25, cy + 4, CX - 12, cy - 4, CX, cy + 4, CX + 12, cy + 12, CX + 25, cy + 4, CX + 20, cy + 18,
            CX + 10, cy + 28, CX, cy + 28, CX - 10, cy + 28, CX - 20, cy + 18))),
            fill=dark(col, 0.25), op=0.6))
    elif "fire" in low or "sun" in low or "solar" in low:
        m(path(flame_d(CX, cy + 18, 16, 34), fill=c.svg.lin([(0, "#fff4a0"), (1, "#ff8a1f")]), op=0.85))
    elif "leaf" in low:
        m(path("M%s,%sQ%s,%s %s,%sQ%s,%s %s,%sZ" % tuple(map(f, (CX - 14, cy + 14, CX - 16, cy - 14, CX + 14, cy - 14,
                                                                  CX + 14, cy + 12, CX - 14, cy + 14))),
               fill=light("#5ac03a", 0.3), stroke=dark("#5ac03a", 0.4), sw=1.5))
        m(pline([(CX - 12, cy + 12), (CX + 8, cy - 8)], stroke=dark("#5ac03a", 0.4), sw=1.5))
    elif "storm" in low:
        m(poly(bolt_pts(CX + 2, cy - 20, 40), fill="#fff15a", stroke="#b08a1a", sw=1.2))
    elif "basilisk" in low:
        m(ellipse(CX, cy, 22, 22, fill=c.svg.rad([(0, "#fff27a"), (1, "#b89a10")])))
        m(ellipse(CX, cy, 4.5, 18, fill="#1a1a10"))
    elif "kraken" in low:
        m(ellipse(CX, cy, r - 6, r - 6, fill=c.svg.rad([(0, "#ffffff", 0.6), (1, "#c8a0ff", 0.4)]), op=0.8))
    elif "shadow" in low or "void" in low or "dark matter" in low:
        for k in range(3):
            m(path(swirl_d(CX, cy, 6 + k * 7, k * 2.1), stroke=acc, sw=2, op=0.7 - k * 0.15, cap=True))
    elif "moon" in low or "lunar" in low:
        for x, y, rr in [(-10, -8, 6), (8, 6, 8), (12, -12, 4), (-8, 14, 4)]:
            m(circle(CX + x, cy + y, rr, fill=dark(col, 0.18), stroke=dark(col, 0.3), sw=1))
    elif "world" in low:
        for pp in [[(-20, -10), (-6, -18), (2, -8), (-8, 4), (-20, 2)], [(4, 4), (18, -2), (22, 10), (10, 20), (2, 14)]]:
            m(path(smooth_d([(CX + x, cy + y) for x, y in pp]), fill="#5ac05a", stroke="#2f7a2f", sw=1.2))
    elif "eclipse" in low:
        c.back.append(circle(CX, cy, r + 7, fill="#ffd870", op=0.9))
        c.back.append(circle(CX, cy, r + 12, fill="#ffd870", op=0.35))
    elif "quasar" in low:
        c.back.append(poly([(CX - 3, cy), (CX, cy - 48), (CX + 3, cy)], fill=acc, op=0.8))
        c.back.append(poly([(CX - 3, cy), (CX, cy + 44), (CX + 3, cy)], fill=acc, op=0.8))
    elif "oracle" in low:
        m(circle(CX, cy, 14, fill=acc, op=0.25))
    elif "plutonium" in low:
        m(circle(CX, cy, 11, fill=c.svg.rad([(0, "#ffffff"), (1, acc)])))
    elif "star orb" in low:
        m(poly(star_pts(CX, cy, 16, 7, 5), fill="#fff6c0", stroke="#d8a21a", sw=1.2))
    elif "goo" in low:
        for x, y, rr in [(-9, 6, 5), (8, -2, 3.5), (4, 12, 2.5)]:
            m(circle(CX + x, cy + y, rr, fill="#ffffff", op=0.6))
    # the shine
    m(ellipse(CX - 10, cy - 13, 11, 6, fill="#ffffff", op=0.6))
    m(circle(CX + 14, cy + 12, 2.5, fill="#ffffff", op=0.5))
    if cradle:
        host = "#7a726c"
        for dx, rr in [(-17, 9), (17, 9), (0, 10)]:
            p = blob(rng, CX + dx, 80 - (2 if dx else 0), rr + 3, rr * 0.7, 7, 0.15)
            c.body.append(path(smooth_d(p), fill=rock_gradient(c, host), stroke=outline_of(host), sw=2))
    c.face = [(CX + math.cos(a) * r * 0.6, cy + math.sin(a) * r * 0.6) for a in [i * math.pi / 4 for i in range(8)]]
    c.outer = [(CX + math.cos(a) * r, cy + math.sin(a) * r) for a in [i * math.pi / 6 for i in range(12)]]


def flame_d(x, y, w, h):
    """A flame standing on (x, y)."""
    return "M%s,%sC%s,%s %s,%s %s,%sC%s,%s %s,%s %s,%sC%s,%s %s,%s %s,%sZ" % tuple(map(f, (
        x, y, x - w, y, x - w * 0.8, y - h * 0.5, x - w * 0.1, y - h, x, y - h * 0.6, x + w * 0.5, y - h * 0.55,
        x + w * 0.35, y - h * 0.75, x + w * 1.1, y - h * 0.3, x + w * 0.6, y, x, y)))


def bolt_pts(x, y, h):
    return [(x - 2, y), (x + 9, y), (x + 3, y + h * 0.38), (x + 11, y + h * 0.38), (x - 6, y + h),
            (x - 1, y + h * 0.52), (x - 9, y + h * 0.52)]


def swirl_d(cx, cy, r, rot):
    d = ""
    for k in range(14):
        t = k / 13.0
        a = rot + t * math.pi * 1.6
        rr = r * (1 - 0.55 * t)
        x, y = cx + math.cos(a) * rr, cy + math.sin(a) * rr
        d += ("M" if k == 0 else "L") + f(x) + "," + f(y)
    return d


def fam_goo(c):
    lk, rng = c.lk, c.rng
    col = lk.base
    low = lk.name_low
    if "rubber" in low or "candy" in low:
        out = body_outline(rng, 36, 30, 7, 0.08)
    else:
        # a wobbly blob that has slumped onto the floor
        out = []
        n = 10
        for i in range(n):
            a = math.pi * 2 * i / n
            rx = 38 + rng.uniform(-2, 2)
            ry = 28 + rng.uniform(-3, 3)
            y = CY + 4 + math.sin(a) * ry
            if y > CY + 20:
                y = CY + 22 + (y - CY - 22) * 0.2
            out.append((CX + math.cos(a) * rx * (1.06 if y > CY else 0.92), y))
    c.outer = out
    d = smooth_d(out)
    metallic = re.search(r"quicksilver|gallium", low)
    if metallic:
        fill = c.svg.lin([(0, "#ffffff"), (0.4, col), (0.55, dark(col, 0.35)), (0.7, light(col, 0.3)), (1, dark(col, 0.2))])
    else:
        fill = c.svg.rad([(0, light(col, 0.5)), (0.6, col), (1, dark(col, 0.3))], 0.42, 0.38, 0.65, 0.35, 0.25)
    c.body.append(path(d, fill=fill, stroke=outline_of(col), sw=2.6, op=None))
    x0, y0, x1, y1 = bbox(out)
    c.body.append(ellipse(x0 + (x1 - x0) * 0.32, y0 + 9, 11, 5, fill="#ffffff", op=0.65))
    c.body.append(circle(x0 + (x1 - x0) * 0.5, y0 + 8, 2.2, fill="#ffffff", op=0.6))
    if "molten" in low:
        for x in (30, 52, 66):
            c.body.append(path("M%s,%sQ%s,%s %s,%s" % tuple(map(f, (x, y1 - 14, x + 3, y1 - 8, x - 1, y1 - 4))),
                               stroke="#fff4a0", sw=2, cap=True, op=0.8))
    c.face = shrink(out, centroid(out), 0.6)


def fam_egg(c):
    lk, rng = c.lk, c.rng
    col = lk.base
    low = lk.name_low
    top, bot, w = 14, 84, 30
    d = "M%s,%sC%s,%s %s,%s %s,%sC%s,%s %s,%s %s,%sZ" % tuple(map(f, (
        CX, top, CX + w * 1.05, top, CX + w * 1.2, bot - 8, CX, bot, CX - w * 1.2, bot - 8, CX - w * 1.05, top, CX, top)))
    fill = c.svg.rad([(0, light(col, 0.45)), (0.6, col), (1, dark(col, 0.35))], 0.4, 0.38, 0.65, 0.34, 0.26)
    c.body.append(path(d, fill=fill, stroke=outline_of(col), sw=2.6))
    acc = lk.accent or light(col, 0.5)
    if "dragon" in low:
        for row, y in enumerate(range(34, 80, 9)):
            sp = span([(CX - 28, 20), (CX + 28, 20), (CX + 32, 70), (CX, 84), (CX - 32, 70)], y)
            if not sp:
                continue
            x = sp[0] + 6 + (row % 2) * 4.5
            while x < sp[1] - 5:
                c.body.append(path("M%s,%sQ%s,%s %s,%s" % tuple(map(f, (x - 4.5, y, x, y + 6, x + 4.5, y))),
                                   stroke=dark(col, 0.35), sw=1.6, cap=True))
                x += 9
    else:
        for _ in range(14):
            x, y = CX + rng.uniform(-22, 22), rng.uniform(28, 76)
            if abs(x - CX) < 22 - abs(y - 52) * 0.25:
                c.body.append(circle(x, y, rng.uniform(1, 2.5), fill=acc, op=0.9))
    c.body.append(ellipse(CX - 11, 30, 8, 11, fill="#ffffff", op=0.4))
    c.face = [(30, 36), (66, 36), (66, 72), (30, 72)]
    c.outer = [(CX - 30, 50), (CX, top), (CX + 30, 50), (CX, bot)]


def fam_brick(c):
    lk, rng = c.lk, c.rng
    col = lk.base
    mortar = "#d8cbb8"
    x0, y0, x1, y1 = 12, 36, 70, 82
    dx, dy = 16, -14
    ol = outline_of(col)
    front = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    top = [(x0, y0), (x0 + dx, y0 + dy), (x1 + dx, y0 + dy), (x1, y0)]
    side = [(x1, y0), (x1 + dx, y0 + dy), (x1 + dx, y1 + dy), (x1, y1)]
    c.body.append(poly(front, fill=dark(mortar, 0.1)))
    c.body.append(poly(top, fill=light(mortar, 0.1)))
    c.body.append(poly(side, fill=dark(mortar, 0.3)))
    rows = 3
    rh = (y1 - y0) / rows
    for r in range(rows):
        off = 0 if r % 2 == 0 else -14
        x = x0 + off
        while x < x1:
            bx0, bx1 = max(x, x0) + 1.2, min(x + 28, x1) - 1.2
            if bx1 - bx0 > 3:
                shade = mix(col, rng.choice(["#8a3a2a", "#d06a48", "#b8553c", "#a84a34"]), 0.4)
                g = c.svg.lin([(0, light(shade, 0.18)), (1, dark(shade, 0.12))]) if (r + int(x)) % 3 == 0 else shade
                c.body.append(rect(bx0, y0 + r * rh + 1.2, bx1 - bx0, rh - 2.4, 1.5, fill=g))
            x += 28
    # side bricks: parallelograms following the depth
    for r in range(rows):
        ya, yb = y0 + r * rh + 1.2, y0 + (r + 1) * rh - 1.2
        segs = [(0.05, 0.95)] if r % 2 == 0 else [(0.05, 0.45), (0.55, 0.95)]
        for s0, s1 in segs:
            p = [(x1 + dx * s0, ya + dy * s0), (x1 + dx * s1, ya + dy * s1), (x1 + dx * s1, yb + dy * s1),
                 (x1 + dx * s0, yb + dy * s0)]
            c.body.append(poly(p, fill=dark(col, 0.3)))
    # top bricks
    for s0, s1 in [(0.08, 0.48), (0.56, 0.94)]:
        p = [(x0 + dx * s0 + 2, y0 + dy * s0), (x0 + dx * s1 + 2, y0 + dy * s1), (x1 + dx * s1 - 2, y0 + dy * s1),
             (x1 + dx * s0 - 2, y0 + dy * s0)]
        c.body.append(poly(p, fill=light(col, 0.25)))
    c.body.append(poly([(x0, y0), (x0 + dx, y0 + dy), (x1 + dx, y0 + dy), (x1 + dx, y1 + dy), (x1, y1), (x0, y1)],
                       stroke=ol, sw=2.6))
    c.body.append(pline([(x0, y0), (x1, y0), (x1 + dx, y0 + dy)], stroke=ol, sw=1.4, op=0.6))
    c.body.append(pline([(x1, y0), (x1, y1)], stroke=ol, sw=1.4, op=0.6))
    # a chipped corner
    c.body.append(poly([(x0, y1 - 9), (x0 + 7, y1), (x0, y1)], fill=dark(col, 0.4)))
    c.face = [(20, 40), (66, 40), (66, 78), (20, 78)]
    c.outer = front


def fam_block(c):
    """A carved stone block (temple stone, idol, sphinx sandstone)."""
    lk, rng = c.lk, c.rng
    col = lk.base
    low = lk.name_low
    ol = outline_of(col)
    idol = "idol" in low
    if idol:
        x0, y0, x1, y1 = 24, 20, 72, 84
        dx, dy = 0, 0
    else:
        x0, y0, x1, y1 = 12, 34, 70, 82
        dx, dy = 15, -13
    if not idol:
        c.body.append(poly([(x0, y0), (x0 + dx, y0 + dy), (x1 + dx, y0 + dy), (x1, y0)],
                           fill=light(col, 0.3), stroke=ol, sw=2.2))
        c.body.append(poly([(x1, y0), (x1 + dx, y0 + dy), (x1 + dx, y1 + dy), (x1, y1)],
                           fill=dark(col, 0.3), stroke=ol, sw=2.2))
    c.body.append(rect(x0, y0, x1 - x0, y1 - y0, 5 if idol else 2, fill=rock_gradient(c, col), stroke=ol, sw=2.6))
    acc = lk.accent or light(col, 0.5)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    if idol:
        # a carved face: brows, eyes that glow, a grim mouth
        c.body.append(rect(x0 + 6, y0 + 14, x1 - x0 - 12, 5, 2, fill=dark(col, 0.35)))
        for ex in (cx - 10, cx + 10):
            c.body.append(ellipse(ex, y0 + 27, 6, 4.5, fill=dark(col, 0.5)))
            c.body.append(circle(ex, y0 + 27, 2.6, fill=acc))
        c.body.append(poly([(cx - 4, y0 + 30), (cx + 4, y0 + 30), (cx + 5, y0 + 40), (cx - 5, y0 + 40)],
                           fill=dark(col, 0.2)))
        c.body.append(rect(cx - 13, y0 + 46, 26, 8, 2, fill=dark(col, 0.5)))
        for tx in range(-9, 13, 6):
            c.body.append(rect(cx + tx - 1.5, y0 + 46, 3, 8, fill=light(col, 0.4)))
        c.body.append(rect(x0, y0, x1 - x0, 8, 3, fill="#f2c230", stroke=dark("#f2c230", 0.5), sw=1.6))
    else:
        # a carved panel with a glyph
        c.body.append(rect(x0 + 8, y0 + 7, x1 - x0 - 16, y1 - y0 - 14, 2, stroke=dark(col, 0.3), sw=2))
        g = rng.choice(["eye", "sun", "wave"])
        if "sphinx" in low:
            g = "eye"
        if g == "eye":
            c.body.append(path("M%s,%sQ%s,%s %s,%sQ%s,%s %s,%sZ" % tuple(map(f, (
                cx - 14, cy, cx, cy - 11, cx + 14, cy, cx, cy + 11, cx - 14, cy))), stroke=dark(col, 0.45), sw=2.2))
            c.body.append(circle(cx, cy, 4, fill=dark(col, 0.45)))
        elif g == "sun":
            c.body.append(circle(cx, cy, 6, stroke=acc, sw=2.2))
            for k in range(8):
                a = k * math.pi / 4
                c.body.append(pline([(cx + math.cos(a) * 9, cy + math.sin(a) * 9),
                                     (cx + math.cos(a) * 13, cy + math.sin(a) * 13)], stroke=acc, sw=2))
        else:
            for k in range(3):
                y = cy - 7 + k * 7
                c.body.append(path("M%s,%sQ%s,%s %s,%sQ%s,%s %s,%s" % tuple(map(f, (
                    cx - 15, y, cx - 7.5, y - 5, cx, y, cx + 7.5, y + 5, cx + 15, y))), stroke=acc, sw=2, cap=True))
    c.face = [(x0 + 6, y0 + 6), (x1 - 6, y0 + 6), (x1 - 6, y1 - 6), (x0 + 6, y1 - 6)]
    c.outer = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def fam_treasure(c):
    lk, rng = c.lk, c.rng
    gold = "#f2c230"
    low = lk.name_low
    mound = [(10, 82), (18, 60), (34, 44), (50, 38), (66, 44), (80, 60), (86, 82)]
    c.body.append(path(smooth_d(mound + [(48, 86)]), fill=rock_gradient(c, gold), stroke=outline_of(gold), sw=2.6))
    # coins lying on the heap
    spots = []
    for _ in range(40):
        x, y = rng.uniform(18, 78), rng.uniform(46, 78)
        if inside(mound, x, y) and all(math.hypot(x - a, y - b) > 9 for a, b in spots):
            spots.append((x, y))
        if len(spots) >= 9:
            break
    g = c.svg.lin([(0, "#fff0a0"), (1, "#e0a21a")])
    for x, y in sorted(spots, key=lambda p: p[1]):
        c.body.append(ellipse(x, y + 1.3, 6.5, 3.4, fill="#b07a10"))
        c.body.append(ellipse(x, y, 6.5, 3.4, fill=g, stroke="#9a6a10", sw=1.2))
    # gems
    gem_cols = ["#e0103a", "#2050d8", "#11b163", "#9b5bd4"]
    for k, (x, y) in enumerate([(30, 60), (62, 56), (48, 70)]):
        gc = gem_cols[(k + len(low)) % 4]
        c.body.append(poly([(x - 6, y), (x, y - 6), (x + 6, y), (x, y + 7)], fill=gc, stroke=outline_of(gc), sw=1.4))
        c.body.append(poly([(x - 6, y), (x, y - 6), (x, y)], fill="#ffffff", op=0.45))
    # a standing coin or a crown on top
    if "crown" in low or "vault" in low:
        cr = [(34, 40), (36, 22), (42, 32), (48, 18), (54, 32), (60, 22), (62, 40)]
        c.body.append(poly(cr, fill=c.svg.lin([(0, "#fff0a0"), (1, "#e0a21a")]), stroke="#8a5a10", sw=2))
        for x, y, gc in [(48, 34, "#e0103a"), (39, 36, "#2050d8"), (57, 36, "#11b163")]:
            c.body.append(circle(x, y, 2.6, fill=gc))
    else:
        c.body.append(ellipse(48, 34, 11, 13, fill="#c8901a", stroke="#8a5a10", sw=2))
        c.body.append(ellipse(48, 34, 8, 10, fill=g))
        c.body.append(rect(46.5, 28, 3, 12, 1, fill="#c8901a"))
    c.front.append(sparkle(70, 46, 6))
    c.front.append(sparkle(24, 56, 4))
    c.face = [(26, 50), (70, 50), (70, 76), (26, 76)]
    c.outer = mound


def fam_pixel(c):
    lk, rng = c.lk, c.rng
    col = lk.base
    s = 9
    rows = ["..####..", ".######.", "########", "########", "########", ".######.", "..####.."]
    ox, oy = CX - 4 * s, CY - 3.5 * s
    filled = {(k, r) for r, line in enumerate(rows) for k, ch in enumerate(line) if ch == "#"}
    acc = lk.accent or light(col, 0.5)
    ore = {(2, 2), (5, 3), (3, 4), (6, 5), (1, 4)}
    for (k, r) in sorted(filled):
        up, left = (k, r - 1) not in filled, (k - 1, r) not in filled
        down, right = (k, r + 1) not in filled, (k + 1, r) not in filled
        base = acc if (k, r) in ore else col
        if up or left:
            shade = light(base, 0.3)
        elif down or right:
            shade = dark(base, 0.3)
        else:
            shade = base if (k + r) % 2 else light(base, 0.08)
        c.body.append(rect(ox + k * s, oy + r * s, s, s, fill=shade))
        if (k, r) in ore:
            c.body.append(rect(ox + k * s + 1.5, oy + r * s + 1.5, 3, 3, fill="#ffffff", op=0.7))
    # the outline of the whole shape, traced along the grid
    edges = {}
    for (k, r) in filled:
        x, y = k, r
        for (a, b, nb) in [((x, y), (x + 1, y), (k, r - 1)), ((x + 1, y), (x + 1, y + 1), (k + 1, r)),
                           ((x + 1, y + 1), (x, y + 1), (k, r + 1)), ((x, y + 1), (x, y), (k - 1, r))]:
            if nb not in filled:
                edges[a] = b
    start = next(iter(sorted(edges)))
    loop = [start]
    p = edges[start]
    while p != start:
        loop.append(p)
        p = edges[p]
    c.body.append(poly([(ox + x * s, oy + y * s) for x, y in loop], stroke=outline_of(col), sw=2.6, join=False))
    c.face = [(ox + s, oy + s), (ox + 7 * s, oy + s), (ox + 7 * s, oy + 6 * s), (ox + s, oy + 6 * s)]
    c.outer = c.face


def iso_cube(c, x, y, s, col, top=None, front=None, side=None, stroke=True):
    """A cube whose front face's top-left corner is (x, y), side length s."""
    d = s * 0.45
    ol = outline_of(col)
    f_ = [(x, y), (x + s, y), (x + s, y + s), (x, y + s)]
    t_ = [(x, y), (x + d, y - d), (x + s + d, y - d), (x + s, y)]
    s_ = [(x + s, y), (x + s + d, y - d), (x + s + d, y + s - d), (x + s, y + s)]
    c.body.append(poly(f_, fill=front or col))
    c.body.append(poly(t_, fill=top or light(col, 0.35)))
    c.body.append(poly(s_, fill=side or dark(col, 0.3)))
    if stroke:
        c.body.append(poly([(x, y), (x + d, y - d), (x + s + d, y - d), (x + s + d, y + s - d), (x + s, y + s), (x, y + s)],
                           stroke=ol, sw=2.2))
        c.body.append(pline([(x, y), (x + s, y), (x + s + d, y - d)], stroke=ol, sw=1.2, op=0.6))
        c.body.append(pline([(x + s, y), (x + s, y + s)], stroke=ol, sw=1.2, op=0.6))


def fam_cube(c):
    lk, rng = c.lk, c.rng
    col = lk.base
    low = lk.name_low
    acc = lk.accent or light(col, 0.5)
    if "glitch" in low:
        iso_cube(c, 16, 34, 46, col)
        for k in range(5):
            y = 38 + k * 9 + rng.uniform(-2, 2)
            w = rng.uniform(18, 40)
            x = 16 + rng.uniform(-6, 20)
            c.body.append(rect(x, y, w, 3, fill=rng.choice([acc, "#3affff", "#ffffff"]), op=0.85))
        c.body.append(rect(60, 30, 10, 10, fill="#3affff", op=0.6))
        c.body.append(rect(12, 62, 8, 8, fill=acc, op=0.7))
        c.face = [(22, 42), (58, 42), (58, 76), (22, 76)]
    else:
        iso_cube(c, 16, 34, 46, col, top=dark(col, 0.1), front=c.svg.lin([(0, light(col, 0.15)), (1, dark(col, 0.3))]))
        for k, s in enumerate([34, 22, 10]):
            o = (46 - s) / 2
            c.body.append(rect(16 + o, 34 + o, s, s, stroke=acc, sw=1.8, op=1 - k * 0.2))
        c.body.append(circle(39, 57, 4, fill="#ffffff", op=0.9))
        c.face = [(22, 40), (58, 40), (58, 76), (22, 76)]


def fam_cubes(c):
    """Cubic crystals grown together (pyrite, galena, bismuth)."""
    lk, rng = c.lk, c.rng
    col = lk.base
    rainbow = lk.variant == "rainbow"
    pal = ["#e08ad8", "#58d8d0", "#f2c94c", "#7a8aff", "#ff8a6a"]
    layout = [(10, 52, 28), (50, 54, 28), (26, 34, 34), (40, 60, 24)]
    for k, (x, y, s) in enumerate(layout):
        cc = pal[(k * 2 + 1) % 5] if rainbow else (col if k % 2 == 0 else light(col, 0.08))
        front = c.svg.lin([(0, light(cc, 0.3)), (1, dark(cc, 0.2))], 0, 0, 1, 1)
        iso_cube(c, x, y, s, cc, front=front)
        if rainbow:
            # bismuth's stepped faces
            for st in (0.3, 0.6):
                o = s * st / 2
                c.body.append(rect(x + o, y + o, s - 2 * o, s - 2 * o, stroke=pal[(k + 2) % 5], sw=1.6, op=0.8))
        else:
            for st in (0.33, 0.66):
                c.body.append(pline([(x + 2, y + s * st), (x + s - 2, y + s * st)], stroke=dark(cc, 0.2), sw=0.8, op=0.6))
    c.front.append(sparkle(34, 32, 5.5))
    c.face = [(28, 42), (60, 42), (60, 78), (28, 78)]


def fam_skull(c):
    lk, rng = c.lk, c.rng
    col = lk.base
    ol = outline_of(col)
    g = c.svg.rad([(0, "#ffffff", 0.95), (0.6, col, 0.85), (1, dark(col, 0.25), 0.9)], 0.42, 0.4, 0.62, 0.35, 0.3)
    d = "M%s,%sC%s,%s %s,%s %s,%sL%s,%sL%s,%sL%s,%sC%s,%s %s,%s %s,%sZ" % tuple(map(f, (
        CX, 12, CX + 40, 12, CX + 38, 56, CX + 22, 64, CX + 18, 82, CX - 18, 82, CX - 22, 64,
        CX - 38, 56, CX - 40, 12, CX, 12)))
    c.body.append(path(d, fill=g, stroke=ol, sw=2.6))
    for ex in (-14, 14):
        c.body.append(path(smooth_d([(CX + ex - 9, 44), (CX + ex - 6, 34), (CX + ex + 7, 34), (CX + ex + 9, 46),
                                     (CX + ex, 52)]), fill=dark(col, 0.55)))
        c.body.append(circle(CX + ex, 44, 2.5, fill="#aef6ff"))
    c.body.append(poly([(CX, 52), (CX + 4.5, 60), (CX - 4.5, 60)], fill=dark(col, 0.5)))
    for k in range(-2, 3):
        c.body.append(rect(CX + k * 6.5 - 2.6, 66, 5.2, 10, 1.5, fill=light(col, 0.5), stroke=dark(col, 0.3), sw=1))
    c.body.append(path("M%s,%sQ%s,%s %s,%s" % tuple(map(f, (CX - 24, 26, CX - 14, 14, CX + 2, 16))),
                       stroke="#ffffff", sw=3, cap=True, op=0.7))
    c.face = [(34, 20), (62, 20), (62, 34), (34, 34)]
    c.outer = [(CX - 36, 40), (CX, 12), (CX + 36, 40), (CX, 82)]
    c.front.append(sparkle(CX + 22, 22, 5))


def fam_heart(c):
    lk, rng = c.lk, c.rng
    low = lk.name_low
    col = lk.accent if "quarry" in low else lk.base
    if "lava" in low:
        col = "#d8401a"
    if "titan" in low:
        col = "#c83a4a"
    host = "#8a8178"
    if "quarry" in low:
        out = body_outline(rng, 38, 31, 10, 0.1)
        c.outer = out
        faceted(c, out, host)
        s = 0.62
    else:
        s = 1.0
    hx, hy = CX, CY - 2
    d = "M%s,%sC%s,%s %s,%s %s,%sC%s,%s %s,%s %s,%sC%s,%s %s,%s %s,%sC%s,%s %s,%s %s,%sZ" % tuple(map(f, (
        hx, hy + 34 * s,
        hx - 10 * s, hy + 24 * s, hx - 38 * s, hy + 8 * s, hx - 36 * s, hy - 12 * s,
        hx - 34 * s, hy - 32 * s, hx - 8 * s, hy - 34 * s, hx, hy - 16 * s,
        hx + 8 * s, hy - 34 * s, hx + 34 * s, hy - 32 * s, hx + 36 * s, hy - 12 * s,
        hx + 38 * s, hy + 8 * s, hx + 10 * s, hy + 24 * s, hx, hy + 34 * s)))
    fill = c.svg.rad([(0, light(col, 0.55)), (0.55, col), (1, dark(col, 0.4))], 0.4, 0.35, 0.65, 0.34, 0.26)
    c.body.append(path(d, fill=fill, stroke=outline_of(col), sw=2.6 if s == 1 else 2))
    c.body.append(ellipse(hx - 16 * s, hy - 16 * s, 8 * s, 5 * s, fill="#ffffff", op=0.55))
    if "quarry" not in low:
        # facet lines make it a stone, not a sweet
        c.body.append(pline([(hx - 30 * s, hy - 4 * s), (hx - 8 * s, hy + 4 * s), (hx, hy - 16 * s),
                             (hx + 10 * s, hy + 2 * s), (hx + 32 * s, hy - 6 * s)], stroke=light(col, 0.35), sw=1.4,
                            op=0.8, join=True))
        c.body.append(pline([(hx - 8 * s, hy + 4 * s), (hx, hy + 34 * s), (hx + 10 * s, hy + 2 * s)],
                            stroke=dark(col, 0.2), sw=1.4, op=0.8))
    c.face = [(hx - 20 * s, hy - 10 * s), (hx + 20 * s, hy - 10 * s), (hx + 10 * s, hy + 14 * s), (hx - 10 * s, hy + 14 * s)]
    if c.outer is None:
        c.outer = [(hx - 36, hy - 12), (hx, hy - 16), (hx + 36, hy - 12), (hx, hy + 34)]
    c.front.append(sparkle(hx + 16 * s, hy - 18 * s, 5))


def fam_scales(c):
    lk, rng = c.lk, c.rng
    col = lk.base
    out = body_outline(rng, 37, 30, 9, 0.08)
    c.outer = out
    face = rounded(c, out, col, shine=False)
    inner = shrink(out, centroid(out), 0.84)
    ys = list(range(28, 86, 9))
    for row, y in enumerate(ys):
        sp = span(inner, y)
        if not sp:
            continue
        x = sp[0] + 5 + (row % 2) * 5
        while x < sp[1] - 4:
            if inside(inner, x, y + 5):
                c.body.append(path("M%s,%sQ%s,%s %s,%s" % tuple(map(f, (x - 5, y, x, y + 8, x + 5, y))),
                                   fill=light(col, 0.12 + 0.1 * ((row + int(x)) % 2)), stroke=dark(col, 0.35), sw=1.3))
            x += 10
    x0, y0, x1, y1 = bbox(out)
    c.body.append(ellipse(x0 + (x1 - x0) * 0.32, y0 + 10, 10, 4.5, fill="#ffffff", op=0.35))
    c.face = face


def fam_fossil(c):
    lk, rng = c.lk, c.rng
    host = "#8c8279" if lk.base in ("#efe5cc",) else lk.base
    low = lk.name_low
    out = body_outline(rng, 38, 31, rng.randint(8, 10), 0.12)
    c.outer = out
    c.face = faceted(c, out, host)
    ivory = lk.accent or "#efe5cc"
    ol = dark(ivory, 0.55)
    cx, cy = centroid(c.face)
    if "bone" in low:
        a = math.radians(-20)
        ux, uy = math.cos(a), math.sin(a)
        L = 18
        ends = [(cx - ux * L, cy - uy * L), (cx + ux * L, cy + uy * L)]
        c.front.append(pline(ends, stroke=ol, sw=9.5))
        c.front.append(pline(ends, stroke=ivory, sw=7))
        for ex, ey in ends:
            for s in (-1, 1):
                c.front.append(circle(ex + uy * s * 4, ey - ux * s * 4, 5, fill=ivory, stroke=ol, sw=1.3))
        c.front.append(pline([(cx - ux * L * 0.7, cy - uy * L * 0.7 - 1.5), (cx + ux * L * 0.3, cy + uy * L * 0.3 - 1.5)],
                             stroke="#ffffff", sw=1.6, op=0.7))
    elif "fossil" in low or "petrified" in low:
        col = lk.accent or ivory
        if "petrified" in low:
            for k, r in enumerate([18, 13, 8, 3.5]):
                c.front.append(ellipse(cx, cy, r * 1.2, r, fill=light(lk.base, 0.1 + 0.12 * (k % 2)) if k == 0 else None,
                                       stroke=dark(lk.base, 0.3), sw=1.6))
        else:
            c.front.append(path(swirl_d(cx, cy, 17, 0), stroke=col, sw=3.6, cap=True))
            for k in range(9):
                a = k * 0.55
                r1 = 17 * (1 - 0.55 * a / (math.pi * 1.6))
                c.front.append(pline([(cx + math.cos(a) * r1 * 0.7, cy + math.sin(a) * r1 * 0.7),
                                      (cx + math.cos(a) * r1 * 1.1, cy + math.sin(a) * r1 * 1.1)], stroke=col, sw=1.4))
    elif "feather" in low:
        d = "M%s,%sQ%s,%s %s,%sQ%s,%s %s,%sZ" % tuple(map(f, (cx - 18, cy + 14, cx - 10, cy - 18, cx + 18, cy - 16,
                                                           cx + 8, cy + 10, cx - 18, cy + 14)))
        c.front.append(path(d, fill=ivory, stroke=ol, sw=1.4, op=0.9))
        c.front.append(pline([(cx - 20, cy + 16), (cx + 14, cy - 14)], stroke=ol, sw=1.4))
        for k in range(4):
            t = 0.2 + k * 0.18
            px, py = cx - 20 + 34 * t, cy + 16 - 30 * t
            c.front.append(pline([(px, py), (px + 5, py + 5)], stroke=ol, sw=1))
    else:
        # horn, tooth or claw: a curved spike standing out of the stone
        curve = 1 if "claw" in low else 0.5
        base_w = 11 if "tooth" in low else 9
        tipx, tipy = cx + 8 * curve, cy - 40
        d = "M%s,%sQ%s,%s %s,%sQ%s,%s %s,%sZ" % tuple(map(f, (
            cx - base_w, cy + 8, cx - base_w - 6 * curve, cy - 22, tipx, tipy, cx + base_w - 2 * curve, cy - 14,
            cx + base_w, cy + 8)))
        g = c.svg.lin([(0, light(ivory, 0.4)), (1, dark(ivory, 0.15))], 0, 0, 1, 0)
        c.front.append(path(d, fill=g, stroke=ol, sw=2))
        if "unicorn" in low:
            for k in range(4):
                y = cy + 2 - k * 10
                c.front.append(pline([(cx - base_w + k * 2, y), (cx + base_w - k * 2.5, y - 5)], stroke=ol, sw=1.2, op=0.7))
        c.front.append(ellipse(cx, cy + 8, base_w + 3, 4, fill=dark(host, 0.35)))
    c.face = shrink(c.face, centroid(c.face), 0.6)


def fam_pile(c):
    lk, rng = c.lk, c.rng
    col = lk.base
    low = lk.name_low
    pearl = "pearl" in low
    host = "#8e8a84" if pearl else col
    if pearl:
        out = body_outline(rng, 37, 30, 9, 0.1)
        c.outer = out
        c.face = faceted(c, out, host)
        g = c.svg.rad([(0, "#ffffff"), (0.6, "#f3eee8"), (1, "#d8c8d8")], 0.4, 0.35, 0.6, 0.35, 0.3)
        for x, y, r in [(36, 46, 8), (56, 42, 9.5), (48, 60, 7), (64, 60, 6), (30, 62, 5)]:
            c.front.append(circle(x, y + 1.5, r, fill=dark(host, 0.4)))
            c.front.append(circle(x, y, r, fill=g, stroke="#9a8a9a", sw=1.2))
            c.front.append(circle(x - r * 0.35, y - r * 0.35, r * 0.25, fill="#ffffff", op=0.9))
        return
    count = 8 if "gravel" in low else 6
    rows = [(3, 76, 14), (3, 62, 13), (2, 46, 12)] if count == 8 else [(3, 74, 16), (2, 56, 16), (1, 40, 15)]
    stones = []
    for n, y, r in rows:
        w = (n - 1) * r * 1.6
        for k in range(n):
            x = CX - w / 2 + k * r * 1.6 + rng.uniform(-2, 2)
            stones.append((x, y + rng.uniform(-2, 2), r + rng.uniform(-1.5, 1.5)))
    if count == 8:
        stones = stones[:8]
    shades = [col, light(col, 0.12), dark(col, 0.1), mix(col, "#a08a70", 0.3)]
    grads = [c.svg.rad([(0, light(s, 0.35)), (0.6, s), (1, dark(s, 0.3))], 0.42, 0.4, 0.62, 0.35, 0.3) for s in shades[:3]]
    for k, (x, y, r) in enumerate(sorted(stones, key=lambda s: s[1])):
        p = blob(rng, x, y, r * 1.2, r, rng.randint(6, 8), 0.14)
        c.body.append(path(smooth_d(p), fill=grads[k % 3], stroke=outline_of(col), sw=2.2))
        c.body.append(ellipse(x - r * 0.35, y - r * 0.45, r * 0.35, r * 0.18, fill="#ffffff", op=0.35))
    c.face = [(30, 44), (66, 44), (66, 72), (30, 72)]
    c.outer = [(12, 84), (30, 28), (66, 28), (84, 84)]


def fam_shard(c):
    """Sharp glassy shards: one big pointed piece with smaller ones behind it."""
    lk, rng = c.lk, c.rng
    col = lk.base
    clear = lk.variant == "clear" or "ghost" in lk.name_low
    lean = rng.uniform(-14, 14)
    shard_piece(c, CX - 17, 80, lean * 0.5 - 28, 44, 24, col, clear, back=True)
    shard_piece(c, CX + 17, 80, lean * 0.5 + 26, 48, 26, col, clear, back=True)
    big = shard_piece(c, CX + rng.uniform(-3, 3), 86, lean * 0.5, 78, 40, col, clear)
    for x, y, r in [(CX - 30, 82, 4), (CX + 28, 84, 3)]:
        c.body.append(poly(blob(rng, x, y, r, r * 0.8, 4, 0.2), fill=dark(col, 0.1), stroke=outline_of(col), sw=1.4))
    c.outer = [(14, 84), (26, 30), (48, 8), (70, 30), (82, 84)]
    c.face = [(38, 34), (58, 34), (58, 66), (38, 66)]
    c.front.append(sparkle(big[0][0] - 3, big[0][1] + 10, 5.5))


def fam_lump(c):
    lk, rng = c.lk, c.rng
    col = lk.base
    out = body_outline(rng, 37, 30, rng.randint(9, 11), 0.15)
    c.outer = out
    c.face = faceted(c, out, col, depth=0.6, contrast=1.6)
    # bluish sheen on the facets that face the light
    acc = lk.accent or "#7f8aa8"
    cen = centroid(out)
    inner = shrink(out, cen, 0.6, -3, -5)
    for i in range(len(out)):
        j = (i + 1) % len(out)
        if facing(out[i], out[j], cen) > 0.5:
            c.front.append(poly([out[i], out[j], inner[j], inner[i]], fill=acc, op=0.35))
    for _ in range(3):
        x, y = rng.uniform(36, 62), rng.uniform(36, 62)
        c.front.append(sparkle(x, y, rng.uniform(2.5, 4.5), op=0.85))


def fam_magma(c):
    lk, rng = c.lk, c.rng
    col = lk.base
    out = body_outline(rng, 37, 30, rng.randint(8, 10), 0.13)
    c.outer = out
    c.face = faceted(c, out, col, contrast=1.2)


def metal_block(c, bx, by, ang, length, width, col, sheen):
    """A blocky metal crystal (cubic habit) growing from (bx, by)."""
    a = math.radians(ang)
    ux, uy = math.sin(a), -math.cos(a)
    px, py = math.cos(a), math.sin(a)
    w = width / 2
    P = lambda s, t: (bx + ux * s + px * t, by + uy * s + py * t)
    bl, br, tl, tr = P(0, -w), P(0, w), P(length, -w), P(length, w)
    cap = [tl, P(length + w * 0.5, -w * 0.4), P(length + w * 0.5, w * 1.3), tr]
    c.body.append(poly([bl, tl, tr, br], fill=c.svg.lin([(0, light(col, 0.45)), (0.5, col), (1, dark(col, 0.3))], 0, 0, 1, 0)))
    c.body.append(poly(cap, fill=light(col, 0.5)))
    if sheen:
        c.body.append(poly([P(length * 0.2, w * 0.2), P(length * 0.9, w * 0.2), P(length * 0.9, w), P(length * 0.2, w)],
                           fill=sheen, op=0.35))
    c.body.append(pline([P(length * 0.15, -w * 0.5), P(length * 0.85, -w * 0.5)], stroke="#ffffff", sw=1.6, op=0.6))
    c.body.append(poly([bl, tl, cap[1], cap[2], tr, br], stroke=outline_of(col), sw=2))


def shard_piece(c, bx, by, ang, length, width, col, clear, back=False):
    """One long pointed shard standing on (bx, by), leaning `ang` degrees."""
    a = math.radians(ang)
    ux, uy = math.sin(a), -math.cos(a)
    px, py = math.cos(a), math.sin(a)
    w = width / 2
    P = lambda s, t: (bx + ux * length * s + px * t, by + uy * length * s + py * t)
    tip, bot = P(1, 0), P(0, w * 0.1)
    rs, rl = P(0.68, w), P(0.2, w * 0.85)
    ls, ll = P(0.72, -w), P(0.25, -w * 0.9)
    ridge_top, ridge_bot = P(0.68, w * 0.05), P(0.22, -w * 0.05)
    cc = dark(col, 0.15) if back else col
    op = 0.82 if clear else None
    out = [tip, rs, rl, bot, ll, ls]
    c.body.append(poly(out, fill=dark(cc, 0.1), stroke=outline_of(col), sw=4.4, op=op))
    c.body.append(poly([tip, ridge_top, ls], fill=light(cc, 0.55), op=op))
    c.body.append(poly([ls, ridge_top, ridge_bot, ll], fill=light(cc, 0.25), op=op))
    c.body.append(poly([ll, ridge_bot, bot], fill=cc, op=op))
    c.body.append(poly([tip, rs, ridge_top], fill=light(cc, 0.15), op=op))
    c.body.append(poly([rs, rl, ridge_bot, ridge_top], fill=dark(cc, 0.2), op=op))
    c.body.append(pline([P(0.9, -w * 0.15), P(0.35, -w * 0.6)], stroke="#ffffff", sw=1.8, op=0.6))
    return out


def taper(line, w0, w1=0.4):
    """A crack along `line` as a filled shape, wide at its start and thin at its end."""
    n = len(line)
    left, right = [], []
    for i, (x, y) in enumerate(line):
        a = line[max(0, i - 1)]
        b = line[min(n - 1, i + 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(dx, dy) or 1
        nx, ny = -dy / ln, dx / ln
        w = (w0 + (w1 - w0) * i / (n - 1)) / 2
        left.append((x + nx * w, y + ny * w))
        right.append((x - nx * w, y - ny * w))
    return left + right[::-1]


FAMILY_DRAW = {
    "boulder": fam_boulder, "ore": fam_ore, "metal": fam_metal, "ingot": fam_ingot, "cluster": fam_cluster,
    "geode": fam_geode, "gem": fam_gem, "cabochon": fam_cabochon, "orb": fam_orb, "goo": fam_goo,
    "egg": fam_egg, "brick": fam_brick, "block": fam_block, "treasure": fam_treasure, "pixel": fam_pixel,
    "cube": fam_cube, "cubes": fam_cubes, "skull": fam_skull, "heart": fam_heart, "scales": fam_scales,
    "fossil": fam_fossil, "pile": fam_pile, "shard": fam_shard, "lump": fam_lump, "magma": fam_magma,
    "columns": fam_columns,
}


# ---- decorations --------------------------------------------------------------------------------

def face_points(c, count, margin=0.0, min_gap=6.0):
    rng = c.rng
    face = c.face
    if margin:
        face = shrink(face, centroid(face), 1 - margin)
    x0, y0, x1, y1 = bbox(face)
    out = []
    tries = 0
    while len(out) < count and tries < 400:
        tries += 1
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        if inside(face, x, y) and all(math.hypot(x - a, y - b) >= min_gap for a, b in out):
            out.append((x, y))
    return out


def deco(c, kind):
    lk, rng = c.lk, c.rng
    col = lk.base
    acc = c.accent()
    F = c.front.append
    if kind == "speckles":
        for x, y in face_points(c, 16, 0, 4.5):
            F(circle(x, y, rng.uniform(1, 2.2), fill=rng.choice([acc, dark(col, 0.3), light(col, 0.5), "#d89a94"])))
    elif kind == "pores":
        for x, y in face_points(c, 9, 0.05, 6):
            F(ellipse(x, y, rng.uniform(1.2, 2.4), rng.uniform(0.8, 1.6), fill=dark(col, 0.25), op=0.7))
    elif kind == "strata":
        x0, y0, x1, y1 = bbox(c.outer)
        k = 0
        y = y0 + 10
        while y < y1 - 6:
            sp = span(shrink(c.outer, centroid(c.outer), 0.92), y)
            if sp and sp[1] - sp[0] > 12:
                a, b = sp[0] + 2, sp[1] - 2
                m = (a + b) / 2
                F(path("M%s,%sQ%s,%s %s,%s" % tuple(map(f, (a, y, m, y + rng.uniform(-4, 4), b, y + rng.uniform(-2, 2)))),
                       stroke=dark(col, 0.22) if k % 2 == 0 else light(col, 0.3), sw=2.2, cap=True, op=0.8))
            y += rng.uniform(8, 11)
            k += 1
    elif kind == "veins":
        for _ in range(3):
            p = face_points(c, 1)
            if not p:
                continue
            x, y = p[0]
            line = [(x, y)]
            a = rng.uniform(0, math.pi * 2)
            for _ in range(5):
                a += rng.uniform(-0.8, 0.8)
                x, y = x + math.cos(a) * 6, y + math.sin(a) * 6
                if not inside(shrink(c.outer, centroid(c.outer), 0.9), x, y):
                    break
                line.append((x, y))
            if len(line) > 2:
                F(pline(line, stroke=acc, sw=1.6, op=0.8))
    elif kind == "moss":
        if not c.outer:
            return
        top = sorted(c.outer, key=lambda p: p[1])[:4]
        g = "#6fb04a"
        for x, y in top:
            for _ in range(2):
                F(circle(x + rng.uniform(-5, 5), y + rng.uniform(0, 5), rng.uniform(4, 6.5), fill=g,
                         stroke=dark(g, 0.45), sw=1.4))
            F(circle(x - 1.5, y, 2.4, fill=light(g, 0.35)))
    elif kind == "snow":
        if not c.outer:
            return
        x0, y0, x1, y1 = bbox(c.outer)
        cut = y0 + (y1 - y0) * 0.32
        up = [p for p in c.outer if p[1] < cut]
        if len(up) < 2:
            return
        cen = centroid(c.outer)
        up.sort(key=lambda p: math.atan2(p[1] - cen[1], p[0] - cen[0]))
        l, r = span(c.outer, cut) or (up[0][0], up[-1][0])
        drip = []
        n = 6
        for k in range(n + 1):
            x = r - (r - l) * k / n
            drip.append((x, cut + (4 if k % 2 else -1) + rng.uniform(-1, 2)))
        F(poly([(l, cut)] + up + [(r, cut)] + drip, fill="#f6fbff", stroke="#9cc8e0", sw=1.6))
        F(ellipse(l + (r - l) * 0.35, cut - 6, 7, 2.5, fill="#ffffff"))
    elif kind == "drips":
        # poison coats the top and runs down in drops
        if not c.outer:
            return
        g = "#8aff4a"
        x0, y0, x1, y1 = bbox(c.outer)
        cut = y0 + (y1 - y0) * 0.3
        cen = centroid(c.outer)
        up = sorted([p for p in c.outer if p[1] < cut], key=lambda p: math.atan2(p[1] - cen[1], p[0] - cen[0]))
        sp = span(c.outer, cut)
        if len(up) < 2 or not sp:
            return
        l, r = sp[0] + 1, sp[1] - 1
        bottom = []
        n = 7
        for k in range(n + 1):
            x = r - (r - l) * k / n
            deep = 14 if k in (2, 5) else (7 if k == 4 else 0)
            bottom.append((x, cut + 2 + deep + rng.uniform(-1, 1)))
        shape = [(l, cut)] + up + [(r, cut)] + bottom
        F(path(smooth_d(shrink(shape, centroid(shape), 1.0)), fill=g, stroke=dark(g, 0.5), sw=1.4, op=0.95))
        F(ellipse(l + (r - l) * 0.35, cut - 4, 6, 2, fill="#ffffff", op=0.6))
    elif kind == "sparkles":
        for x, y, r in [(18, 24, 5), (80, 30, 4), (76, 74, 3.5), (14, 62, 3)]:
            F(sparkle(x + rng.uniform(-3, 3), y + rng.uniform(-3, 3), r, col="#ffffff"))
    elif kind == "lava":
        glowc = acc
        for _ in range(3):
            p = face_points(c, 1, 0.1)
            if not p:
                continue
            x, y = p[0]
            line = [(x, y)]
            a = rng.uniform(0, math.pi * 2)
            for _ in range(5):
                a += rng.uniform(-0.9, 0.9)
                x, y = x + math.cos(a) * 6.5, y + math.sin(a) * 6.5
                if not inside(shrink(c.outer, centroid(c.outer), 0.88), x, y):
                    break
                line.append((x, y))
            if len(line) > 2:
                F(pline(line, stroke=glowc, sw=5, op=0.35))
                F(pline(line, stroke=light(glowc, 0.5), sw=2))
    elif kind == "runes":
        glyphs = [
            [[(0, -6), (0, 6)], [(-4, -6), (0, -1), (4, -6)]],
            [[(0, -6), (0, 6)], [(-4, -2), (0, -6), (4, -2)]],
            [[(0, -6), (0, 6)], [(0, -6), (4, -3)], [(0, -2), (4, 1)]],
            [[(0, -6), (0, 6)], [(0, -3), (3.5, 0), (0, 3)]],
            [[(-3, 6), (-3, -6), (3, 0), (3, -6), (3, 6)]],
            [[(-4, 6), (0, 1), (4, 6)], [(0, 1), (-3.5, -2.5), (0, -6), (3.5, -2.5), (0, 1)]],
        ]
        pts_ = face_points(c, 3, 0.15, 14)
        for x, y in pts_:
            g = rng.choice(glyphs)
            for stroke_ in g:
                F(pline([(x + a, y + b) for a, b in stroke_], stroke=acc, sw=4.2, op=0.3))
            for stroke_ in g:
                F(pline([(x + a, y + b) for a, b in stroke_], stroke=light(acc, 0.45), sw=1.7))
    elif kind == "ring":
        rx, ry = 44, 12
        rot = -18
        ringc = acc
        a = math.radians(rot)
        def rp(t):
            x, y = math.cos(t) * rx, math.sin(t) * ry
            return (CX + x * math.cos(a) - y * math.sin(a), CY - 4 + x * math.sin(a) + y * math.cos(a))
        back_pts = [rp(math.pi + math.pi * k / 16) for k in range(17)]
        front_pts = [rp(math.pi * k / 16) for k in range(17)]
        c.back.append(pline(back_pts, stroke=ringc, sw=2.6, op=0.55))
        F(pline(front_pts, stroke=ringc, sw=2.6, op=0.9))
        F(circle(*front_pts[5], 3.2, fill=light(ringc, 0.5), stroke=dark(ringc, 0.3), sw=1))
        F(circle(*back_pts[12], 2.4, fill=light(ringc, 0.5), op=0.7))
    elif kind == "bolts":
        for x, y, h in [(20, 20, 22), (70, 14, 26)]:
            F(poly(bolt_pts(x + rng.uniform(-3, 3), y, h), fill="#fff15a", stroke="#a07a10", sw=1.2))
    elif kind == "craters":
        for x, y in face_points(c, 4, 0.05, 11):
            r = rng.uniform(3, 5.5)
            F(circle(x, y, r, fill=dark(col, 0.2), stroke=dark(col, 0.38), sw=1.2))
            F(path("M%s,%sA%s,%s 0 0,0 %s,%s" % tuple(map(f, (x - r, y, r, r, x + r, y))), stroke=light(col, 0.3),
                   sw=1.2, op=0.8))
    elif kind == "holes":
        for x, y in face_points(c, 5, 0.05, 10):
            r = rng.uniform(2.5, 5)
            F(ellipse(x, y, r, r * 0.8, fill=dark(col, 0.22)))
    elif kind == "bubbles":
        for x, y in face_points(c, 5, 0.05, 8):
            r = rng.uniform(1.8, 4)
            F(circle(x, y, r, fill="#ffffff", op=0.3, stroke="#ffffff", sw=1))
    elif kind == "sprinkles":
        for x, y in face_points(c, 12, 0, 6):
            a = rng.uniform(0, math.pi)
            dx, dy = math.cos(a) * 2.6, math.sin(a) * 2.6
            F(pline([(x - dx, y - dy), (x + dx, y + dy)], stroke=rng.choice(["#ffffff", "#5ad8ff", "#fff15a", "#7aff8a"]),
                    sw=2.4))
    elif kind in ("eyes", "red_eyes"):
        cx, cy = centroid(c.face)
        if kind == "eyes":
            for ex in (-9, 9):
                F(ellipse(cx + ex, cy - 2, 5, 6, fill="#ffffff", stroke=dark(col, 0.6), sw=1.4))
                F(circle(cx + ex + 1.2, cy - 1, 2.6, fill="#1a1a22"))
                F(circle(cx + ex + 2, cy - 2.4, 0.9, fill="#ffffff"))
            if "singing" in lk.name_low:
                F(ellipse(cx, cy + 9, 3.6, 4.5, fill=dark(col, 0.6)))
                F(ellipse(CX + 30, 20, 3, 2.3, fill="#ffffff", stroke=dark(col, 0.6), sw=1))
                F(pline([(CX + 32.6, 20), (CX + 32.6, 10), (CX + 37, 12)], stroke="#ffffff", sw=1.6))
            else:
                F(path("M%s,%sQ%s,%s %s,%s" % tuple(map(f, (cx - 5, cy + 8, cx, cy + 12, cx + 5, cy + 8))),
                       stroke=dark(col, 0.6), sw=1.8, cap=True))
        else:
            for ex in (-9, 9):
                F(path("M%s,%sL%s,%sL%s,%sZ" % tuple(map(f, (cx + ex - 6, cy - 4 + (2 if ex > 0 else -2),
                                                            cx + ex + 6, cy - 4 - (2 if ex > 0 else -2), cx + ex, cy + 2))),
                       fill="#ff2a3a"))
            F(circle(cx, cy, 16, fill="#ff2a3a", op=0.12))
    elif kind == "core":
        cx, cy = centroid(c.face)
        F(circle(cx, cy, 14, fill=c.svg.rad([(0, acc, 0.8), (1, acc, 0)])))
        F(circle(cx, cy, 7.5, fill=c.svg.rad([(0, "#ffffff"), (0.5, light(acc, 0.3)), (1, acc)]),
                 stroke=dark(acc, 0.4), sw=1.4))
    elif kind == "stars":
        for x, y in face_points(c, 7, 0, 6):
            F(circle(x, y, rng.uniform(0.7, 1.5), fill="#ffffff", op=0.9))
        p = face_points(c, 1, 0.2)
        if p:
            F(sparkle(p[0][0], p[0][1], 4, col="#ffffff"))
    elif kind == "rift":
        cx, cy = centroid(c.face)
        zig = [(cx - 16, cy - 14), (cx - 6, cy - 4), (cx - 10, cy + 2), (cx + 4, cy + 8), (cx + 2, cy + 14), (cx + 14, cy + 20)]
        F(pline(zig, stroke=acc, sw=7, op=0.3))
        F(pline(zig, stroke=light(acc, 0.4), sw=3))
        F(pline(zig, stroke="#ffffff", sw=1))
    elif kind == "echo":
        cx, cy = centroid(c.face)
        for k, r in enumerate([7, 12, 17]):
            F(circle(cx, cy, r, stroke=acc, sw=1.6, op=0.9 - k * 0.25))
    elif kind == "clock":
        cx, cy = centroid(c.face)
        F(circle(cx, cy, 11, fill=light(acc, 0.6), stroke=dark(acc, 0.5), sw=2))
        for k in range(12):
            a = k * math.pi / 6
            F(circle(cx + math.cos(a) * 8.5, cy + math.sin(a) * 8.5, 0.8, fill=dark(acc, 0.5)))
        F(pline([(cx, cy - 7), (cx, cy), (cx + 5, cy + 2)], stroke=dark(acc, 0.6), sw=1.8))
    elif kind == "float":
        c.back.append(ellipse(CX, 90, 22, 3.5, fill="#000000", op=0.18))
        for x, y in [(30, 86), (66, 88), (48, 92)]:
            F(circle(x, y, 1.8, fill=acc, op=0.8))
    elif kind == "mirror":
        cx, cy = centroid(c.face)
        F(ellipse(cx, cy, 15, 11, fill=c.svg.lin([(0, "#ffffff"), (0.5, "#b8c8d8"), (1, "#e8f0f8")], 0, 0, 1, 1),
                  stroke=dark(col, 0.4), sw=1.6))
        F(pline([(cx - 8, cy + 4), (cx + 2, cy - 7)], stroke="#ffffff", sw=2))
    elif kind == "flecks":
        pal = ["#ff6a8a", "#ffd23f", "#5ad86a", "#4aa2ff", "#c06aff", "#3affe0"]
        for x, y in face_points(c, 8, 0.05, 6):
            p = blob(rng, x, y, rng.uniform(2, 3.5), rng.uniform(1.5, 3), 5, 0.3)
            F(poly(p, fill=rng.choice(pal), op=0.75))
    elif kind == "spiral":
        cx, cy = centroid(c.face)
        for k in range(2):
            F(path(swirl_d(cx, cy, 16, k * math.pi), stroke=acc, sw=2.4, op=0.8, cap=True))
        F(circle(cx, cy, 3, fill="#ffffff"))
    elif kind == "swirls":
        for x, y, r, rot in [(20, 30, 9, 0.5), (76, 28, 8, 3.5), (80, 66, 6, 2)]:
            F(path(swirl_d(x, y, r, rot), stroke="#ffffff", sw=2.2, op=0.8, cap=True))
    elif kind == "coral":
        g = "#ff7a6a"
        cx, cy = centroid(c.face)
        branches = [[(cx, cy + 10), (cx, cy - 4), (cx - 8, cy - 14)], [(cx, cy - 4), (cx + 8, cy - 16)],
                    [(cx, cy + 4), (cx + 12, cy - 2)], [(cx, cy + 2), (cx - 12, cy - 4)]]
        for b in branches:
            F(pline(b, stroke=dark(g, 0.4), sw=6.5))
        for b in branches:
            F(pline(b, stroke=g, sw=4))


# ---- one rock -----------------------------------------------------------------------------------

def rock_svg(name):
    lk = look_for(name)
    lk.name_low = name.lower().replace("'", "")
    rng = seeded(name)
    c = Canvas(lk, rng)
    FAMILY_DRAW[lk.family](c)
    if c.outer is None:
        c.outer = c.face
    for d in lk.decos:
        deco(c, d)
    return c.text(), lk


# ---- cracks -------------------------------------------------------------------------------------

def crack_branch(rng, x, y, a, length, steps, zone):
    line = [(x, y)]
    for _ in range(steps):
        a += rng.uniform(-0.5, 0.5)
        x += math.cos(a) * length / steps
        y += math.sin(a) * length / steps
        # stay well inside every rock's outline
        dx, dy = (x - CX) / zone[0], (y - (CY - 2)) / zone[1]
        if dx * dx + dy * dy > 1:
            break
        line.append((x, y))
    return line


def crack_svg(heavy):
    rng = seeded("crack-heavy" if heavy else "crack-light")
    s = Svg(ROCK_SIZE)
    zone = (27, 21) if heavy else (24, 18)
    ox, oy = CX + 3, CY - 4
    cracks = []
    n = 5 if heavy else 3
    start = rng.uniform(0, 2 * math.pi)
    for k in range(n):
        a = start + k * 2 * math.pi / n + rng.uniform(-0.35, 0.35)
        main = crack_branch(rng, ox, oy, a, 30 if heavy else 19, 6 if heavy else 4, zone)
        if len(main) < 2:
            continue
        cracks.append(taper(main, 4.2 if heavy else 3))
        if len(main) > 3:
            for at in ([2, 4] if heavy else [2]):
                if at < len(main) - 1:
                    bx, by = main[at]
                    br = crack_branch(rng, bx, by, a + rng.choice([-1, 1]) * rng.uniform(0.7, 1.1),
                                      12 if heavy else 8, 3, zone)
                    if len(br) > 1:
                        cracks.append(taper(br, 2.2 if heavy else 1.6))
    ink = "#1e1512"
    # the lit lip of each crack, then the crack itself
    for shape in cracks:
        s.add(poly([(x + 0.9, y + 1.1) for x, y in shape], fill="#ffffff", op=0.32))
    for shape in cracks:
        s.add(poly(shape, fill=ink, op=0.92))
    if heavy:
        # chunks knocked out of the surface
        for a, r in [(start + 0.6, 13), (start + 2.9, 15), (start + 4.6, 11)]:
            x, y = ox + math.cos(a) * r, oy + math.sin(a) * r * 0.8
            chip = blob(rng, x, y, 6, 4.6, 7, 0.3)
            s.add(poly([(px + 1, py + 1.2) for px, py in chip], fill="#ffffff", op=0.3))
            s.add(poly(chip, fill=ink, op=0.85))
            s.add(poly(shrink(chip, (x, y), 0.5, -0.8, -0.8), fill="#000000", op=0.35))
    return s.text()


# ---- pickaxes -----------------------------------------------------------------------------------

class Pick:
    """Drawn in a local frame (handle along +y, head along x, origin at the canvas centre), then
    turned 45 degrees so the head sits at the upper right and the handle runs to the lower left."""

    def __init__(self, rng):
        self.svg = Svg(PICK_SIZE)
        self.rng = rng
        self.parts = []
        ang = math.radians(45)
        self.ca, self.sa = math.cos(ang), math.sin(ang)

    def T(self, p):
        x, y = p
        return (32 + x * self.ca - y * self.sa, 32 + x * self.sa + y * self.ca)

    def P(self, points):
        return [self.T(p) for p in points]

    def d(self, cmds):
        """Path from [("M", (x, y)), ("Q", (cx, cy), (x, y)), ...] in the local frame."""
        out = ""
        for c in cmds:
            out += c[0]
            out += " ".join(f(self.T(p)[0]) + "," + f(self.T(p)[1]) for p in c[1:])
        return out

    def add(self, s):
        self.parts.append(s)

    def text(self):
        for p in self.parts:
            self.svg.add(p)
        return self.svg.text()


WOODS = ["#a0673a", "#8a5a32", "#b57a45", "#7a4e2c", "#c08a52"]
BAD_HEADS = [("#8f8a84", "stone"), ("#7a736c", "stone"), ("#9a6a4a", "rusty"), ("#6f6a66", "flint"),
             ("#a39e96", "stone"), ("#8a5a3a", "rusty"), ("#b9b2a0", "bone"), ("#7e8a8e", "iron"),
             ("#90857a", "stone"), ("#a06a40", "copper"), ("#6a6e74", "iron")]
GOOD_HEADS = ["#a8b3c1", "#8a8f98", "#c8743c", "#b27b3b", "#f2c230", "#d3d9e0", "#3d60c6", "#8fd8ea",
              "#5a7fc0", "#3c4149", "#d4b04a", "#98a2ae", "#e7a487", "#e1e4e8", "#7e9bb2", "#2a9b5c",
              "#b0457f", "#e48c45", "#6d7482"]
PERFECT = [("#5ad8ff", "#ffffff"), ("#ff3a5a", "#ffd23f"), ("#3ad36a", "#fff6a0"), ("#b06aff", "#ffb8ff"),
           ("#ffc23a", "#ffffff"), ("#1e1a2e", "#ff5a1a"), ("#ffffff", "#8ad8ff"), ("#ff7ad0", "#7affe8")]


def pick_svg(kind, index):
    rng = seeded("pick:%s_%d" % (kind, index))
    p = Pick(rng)
    s = p.svg
    # -- kind settings
    if kind == "bad":
        head, style = BAD_HEADS[index % len(BAD_HEADS)]
        wood = WOODS[index % len(WOODS)]
        glow = None
        gem = None
    elif kind == "good":
        head = GOOD_HEADS[index % len(GOOD_HEADS)]
        style = ["double", "hammer", "double", "adze", "double"][index % 5]
        wood = WOODS[(index * 2 + 1) % len(WOODS)]
        glow = None
        gem = None
    else:
        head, gem = PERFECT[index % len(PERFECT)]
        style = ["double", "winged", "double", "hammer", "winged", "double", "winged", "double"][index % 8]
        wood = ["#3a2a4a", "#5a1a2a", "#1a4a3a", "#2a1a4a", "#6a4a1a", "#1a1420", "#e8e0f0", "#4a2a5a"][index]
        glow = head if head != "#1e1a2e" else "#ff5a1a"
    hol = outline_of(head)
    wol = outline_of(wood)
    # -- glow behind a perfect pick
    if glow:
        hc = p.T((0, -18))
        p.add(circle(hc[0], hc[1], 26, fill=s.rad([(0, glow, 0.65), (0.5, glow, 0.25), (1, glow, 0)])))
    # -- handle
    hw = 3.4 if kind != "bad" else 3.0
    bend = rng.uniform(-1.5, 1.5) if kind == "bad" else 0
    handle = [("M", (-hw, -16)), ("Q", (-hw + bend, 9), (-hw, 33)), ("Q", (0, 35.5), (hw, 33)),
              ("Q", (hw + bend, 9), (hw, -16)), ("Z",)]
    wood_g = s.lin([(0, light(wood, 0.3)), (0.5, wood), (1, dark(wood, 0.3))], 0, 0, 1, 0)
    p.add(path(p.d(handle), fill=wood_g, stroke=wol, sw=1.8))
    p.add(path(p.d([("M", (-hw * 0.4, -12)), ("L", (-hw * 0.4 + bend * 0.5, 28))]), stroke=light(wood, 0.45),
               sw=1, op=0.7, cap=True))
    if kind == "bad":
        # a knot, and a crack for the worst of them
        k = p.T((hw * 0.2, 12))
        p.add(ellipse(k[0], k[1], 1.3, 1.3, fill=dark(wood, 0.4)))
        if index % 3 == 0:
            p.add(path(p.d([("M", (hw * 0.6, 18)), ("L", (-hw * 0.2, 22)), ("L", (hw * 0.4, 25))]),
                       stroke=dark(wood, 0.5), sw=0.9))
    else:
        # grip wraps
        grip = (["#3a2a22", "#7a1f1f", "#1f3a7a", "#2a5a2a"][index % 4] if kind == "good"
                else (gem if gem != "#ffffff" else "#c8d8ff"))
        if kind == "good" and index % 3 == 1:
            # iron bands up the shaft
            for y in (-6, 6):
                p.add(path(p.d([("M", (-hw - 0.6, y)), ("L", (hw + 0.6, y))]), stroke="#5a5e66", sw=3))
                p.add(path(p.d([("M", (-hw - 0.6, y - 0.8)), ("L", (hw + 0.6, y - 0.8))]), stroke="#c8ccd3", sw=0.8))
        for k in range(5):
            y = 18 + k * 3.2
            p.add(path(p.d([("M", (-hw - 0.3, y + 1.2)), ("L", (hw + 0.3, y - 1.2))]), stroke=grip, sw=2, cap=True))
        cap = p.T((0, 33))
        capc = "#8a8f98" if kind == "good" else "#f2c230"
        p.add(circle(cap[0], cap[1], 3.6, fill=capc, stroke=outline_of(capc), sw=1.2))
    # -- head
    hg = s.lin([(0, light(head, 0.55)), (0.45, head), (1, dark(head, 0.35))], 0, 0, 0.3, 1)
    if kind == "bad" and style in ("stone", "flint", "bone"):
        # a lump of stone (or bone) lashed onto the stick
        rx = 15 if style != "flint" else 19
        lump = []
        for k in range(8):
            a = math.pi * 2 * k / 8 + rng.uniform(-0.2, 0.2)
            r = 1 + rng.uniform(-0.18, 0.18)
            lump.append((math.cos(a) * rx * r, -20 + math.sin(a) * 8 * r))
        if style == "flint":
            lump = [(-20, -17), (-10, -26), (6, -27), (20, -18), (8, -13), (-8, -12)]
        p.add(poly(p.P(lump), fill=hg, stroke=hol, sw=1.8))
        p.add(poly(p.P([(-8, -24), (0, -26), (-2, -22)]), fill="#ffffff", op=0.4))
        # rope
        rope = "#c8a86a"
        for dx in (-5, -1.5, 2):
            p.add(path(p.d([("M", (dx - 2, -27)), ("L", (dx + 2, -13))]), stroke=dark(rope, 0.4), sw=2.6, cap=True))
            p.add(path(p.d([("M", (dx - 2, -27)), ("L", (dx + 2, -13))]), stroke=rope, sw=1.6, cap=True))
    else:
        thick = {"bad": 8, "good": 10, "perfect": 11}[kind]
        span_ = {"bad": 24, "good": 27, "perfect": 28}[kind]
        droop = 10 if style != "winged" else 12
        y0 = -20
        top = y0 - thick * 0.7
        bot = y0 + thick * 0.45
        if style == "hammer":
            cmds = [("M", (-10, top + 1)), ("Q", (span_ * 0.4, top - 4), (span_, y0 + droop)),
                    ("Q", (span_ * 0.3, bot - 2), (-10, bot)), ("L", (-16, bot + 1)), ("L", (-16, top)), ("Z",)]
        elif style == "adze":
            cmds = [("M", (-span_, y0 + droop - 2)), ("Q", (-span_ * 0.5, top - 2), (0, top)),
                    ("Q", (span_ * 0.5, top - 2), (span_, y0 + droop)), ("L", (span_ - 3, y0 + droop + 4)),
                    ("Q", (span_ * 0.35, bot - 2), (0, bot)), ("Q", (-span_ * 0.35, bot - 2), (-span_ + 7, y0 + droop + 3)),
                    ("Z",)]
        elif style == "winged":
            cmds = [("M", (-span_, y0 + droop)), ("Q", (-span_ * 0.55, top - 8), (0, top - 2)),
                    ("Q", (span_ * 0.55, top - 8), (span_, y0 + droop)), ("Q", (span_ * 0.5, y0 - 2), (span_ * 0.35, bot + 1)),
                    ("Q", (0, bot - 3), (-span_ * 0.35, bot + 1)), ("Q", (-span_ * 0.5, y0 - 2), (-span_, y0 + droop)), ("Z",)]
        else:
            cmds = [("M", (-span_, y0 + droop)), ("Q", (-span_ * 0.45, top - 4), (0, top)),
                    ("Q", (span_ * 0.45, top - 4), (span_, y0 + droop)), ("Q", (span_ * 0.35, bot - 2), (0, bot)),
                    ("Q", (-span_ * 0.35, bot - 2), (-span_, y0 + droop)), ("Z",)]
        p.add(path(p.d(cmds), fill=hg))
        if style in ("double", "winged"):
            # the underside in shade gives the head its thickness
            p.add(path(p.d([("M", (-span_, y0 + droop)), ("Q", (-span_ * 0.35, bot - 2), (0, bot)),
                            ("Q", (span_ * 0.35, bot - 2), (span_, y0 + droop)),
                            ("Q", (span_ * 0.35, bot - 6.5), (0, bot - 4)),
                            ("Q", (-span_ * 0.35, bot - 6.5), (-span_, y0 + droop)), ("Z",)]),
                       fill=dark(head, 0.35), op=0.55))
        p.add(path(p.d(cmds), stroke=hol, sw=1.9))
        # the upper bevel catches the light
        p.add(path(p.d([("M", (-span_ * 0.8, y0 + droop * 0.55)), ("Q", (-span_ * 0.4, top - 1), (0, top + 1.6)),
                        ("Q", (span_ * 0.4, top - 1), (span_ * 0.8, y0 + droop * 0.55))]),
                   stroke="#ffffff", sw=1.4, op=0.55, cap=True))
        if kind == "bad":
            # rust spots and a chipped edge
            for k in range(3):
                q = p.T((rng.uniform(-16, 16), y0 + rng.uniform(-2, 3)))
                p.add(circle(q[0], q[1], rng.uniform(1, 1.8), fill="#7a3a1a" if style == "rusty" else dark(head, 0.3),
                             op=0.8))
            chip = p.P([(span_ - 5, y0 + droop - 3), (span_ - 2, y0 + droop - 6), (span_ - 1, y0 + droop - 1)])
            p.add(poly(chip, fill=dark(head, 0.4)))
        if kind == "perfect":
            # gold trim along the top edge and engraved lines
            p.add(path(p.d([("M", (-span_ * 0.7, y0 + droop * 0.5)), ("Q", (-span_ * 0.35, top), (0, top + 3)),
                            ("Q", (span_ * 0.35, top), (span_ * 0.7, y0 + droop * 0.5))]),
                       stroke="#ffe070", sw=1.2, op=0.9, cap=True))
        if style == "winged" or kind == "perfect":
            for sx in (-1, 1):
                tip = p.T((sx * (span_ - 1), y0 + droop))
                p.add(sparkle(tip[0], tip[1], 3.2, col=gem or "#ffffff"))
    # -- socket collar
    col_c = "#6a6e74" if kind == "bad" else ("#8a8f98" if kind == "good" else "#f2c230")
    if kind == "bad" and style in ("stone", "flint", "bone"):
        col_c = None
    if col_c:
        sock = [(-5.5, -26), (5.5, -26), (5, -14), (-5, -14)]
        p.add(poly(p.P(sock), fill=s.lin([(0, light(col_c, 0.4)), (1, dark(col_c, 0.25))], 0, 0, 1, 0),
                   stroke=outline_of(col_c), sw=1.4))
        for q in ((0, -23), (0, -17)) if kind == "good" else ((0, -20),):
            qq = p.T(q)
            p.add(circle(qq[0], qq[1], 1.1, fill=dark(col_c, 0.4)))
    if kind == "good" and index >= 12:
        # a spike on top of the socket
        p.add(poly(p.P([(-3, -26), (0, -32), (3, -26)]), fill=hg, stroke=hol, sw=1.4))
    if gem:
        qq = p.T((0, -20))
        gc = gem if gem != "#ffffff" else "#8ad8ff"
        p.add(circle(qq[0], qq[1], 4.2, fill=s.rad([(0, "#ffffff"), (0.5, gc), (1, dark(gc, 0.4))], 0.4, 0.35, 0.6),
                     stroke=outline_of(gc), sw=1))
        p.add(sparkle(qq[0] - 2, qq[1] - 2, 2.6))
    return p.text()


def element_svg(key):
    """The overlay of a perfect forge's element, drawn over the pickaxe (64 x 64)."""
    rng = seeded("element:" + key)
    s = Svg(PICK_SIZE)
    hx, hy = 44.7, 19.3  # where the pick's head sits on its canvas
    if key == "fire":
        for x, y, w, h in [(26, 14, 5, 11), (42, 13, 6, 12), (55, 26, 6, 15), (60, 42, 5, 13), (49, 40, 4, 9),
                           (16, 46, 4, 9)]:
            s.add(path(flame_d(x, y, w, h), fill=s.lin([(0, "#fff27a"), (0.5, "#ffa21f"), (1, "#e83a10")]),
                       stroke="#b0280a", sw=1, op=0.9))
            s.add(path(flame_d(x, y - 1, w * 0.45, h * 0.55), fill="#fff8c0", op=0.9))
        for x, y in [(34, 4), (62, 16), (12, 36), (50, 3), (22, 30)]:
            s.add(circle(x, y, 1.3, fill="#ffb02a"))
    elif key == "wind":
        for (x, y, r, rot, w) in [(hx, hy, 20, 2.6, 2.6), (hx, hy, 14, 0.4, 2), (20, 44, 9, 4.2, 2), (50, 48, 7, 1.2, 1.8)]:
            s.add(path(swirl_d(x, y, r, rot), stroke="#e8fff8", sw=w + 1.6, op=0.45, cap=True))
            s.add(path(swirl_d(x, y, r, rot), stroke="#7ae0d0", sw=w, op=0.95, cap=True))
        for x, y, L in [(8, 20, 12), (12, 56, 10), (40, 60, 14)]:
            s.add(pline([(x, y), (x + L, y - 2)], stroke="#bff8ee", sw=1.6, op=0.8))
    elif key == "atomic":
        for k, rot in enumerate([0, 60, 120]):
            a = math.radians(rot)
            ptsx = []
            for t in range(25):
                u = t / 24.0 * 2 * math.pi
                x, y = math.cos(u) * 24, math.sin(u) * 8
                ptsx.append((hx + x * math.cos(a) - y * math.sin(a), hy + x * math.sin(a) + y * math.cos(a)))
            s.add(pline(ptsx, stroke="#eaffd0", sw=3, op=0.35))
            s.add(pline(ptsx, stroke="#8cff3a", sw=1.5, op=0.95))
            e = ptsx[(k * 7 + 4) % 24]
            s.add(circle(e[0], e[1], 2.6, fill="#eaffb0", stroke="#3a8a10", sw=1))
        s.add(circle(hx, hy, 7, fill=s.rad([(0, "#ffffff", 0.9), (0.5, "#b8ff6a", 0.6), (1, "#8cff3a", 0)])))
    elif key == "light":
        for k in range(12):
            a = k * math.pi / 6 + 0.13
            r0, r1 = 12, 30 if k % 2 == 0 else 22
            w = 0.12
            s.add(poly([(hx + math.cos(a - w) * r0, hy + math.sin(a - w) * r0), (hx + math.cos(a) * r1, hy + math.sin(a) * r1),
                        (hx + math.cos(a + w) * r0, hy + math.sin(a + w) * r0)], fill="#fff6b0", op=0.6))
        s.add(circle(hx, hy, 15, stroke="#ffffff", sw=1.4, op=0.7))
        for x, y, r in [(hx, hy - 1, 6), (14, 30, 4), (40, 50, 3.5), (58, 44, 3)]:
            s.add(sparkle(x, y, r, col="#ffffff"))
    elif key == "electric":
        for x, y, pts_ in [(0, 0, [(30, 2), (38, 12), (33, 14), (44, 26)]),
                           (0, 0, [(62, 12), (52, 20), (57, 24), (46, 34)]),
                           (0, 0, [(10, 38), (20, 40), (17, 46), (28, 48)]),
                           (0, 0, [(48, 60), (44, 50), (50, 48), (44, 40)])]:
            s.add(pline(pts_, stroke="#7ae8ff", sw=4.4, op=0.45, join=True))
            s.add(pline(pts_, stroke="#fff8a0", sw=2, join=True))
        for x, y in [(44, 26), (46, 34), (28, 48), (44, 40)]:
            s.add(sparkle(x, y, 3.2, col="#ffffff"))
    return s.text()


# ---- library ------------------------------------------------------------------------------------

def read_rocks(root):
    tree = ET.parse(os.path.join(root, "data", "rocks.xml"))
    out = []
    for item in tree.getroot().findall("item"):
        linkage = (item.findtext("linkage") or "").strip()
        name = (item.findtext("name") or "").strip()
        rid = (item.findtext("id") or "").strip() or linkage.split(".")[-1]
        if linkage:
            out.append((linkage, name, rid))
    return out


def read_elements(root):
    """(key, name) of each element of a perfect forge, in the order of data/upgrades.xml."""
    tree = ET.parse(os.path.join(root, "data", "upgrades.xml"))
    els = tree.getroot().find(".//perfect_chance/elements")
    if els is None:
        return [("fire", "flaming"), ("wind", "wind"), ("atomic", "atomic"), ("light", "light"),
                ("electric", "electric")]
    return [(e.tag, (e.findtext("name") or e.tag).strip()) for e in els]


def file_id(rid):
    return re.sub(r"[^a-z0-9_]+", "_", rid.lower()).strip("_")


def library_section(rocks, elements):
    L = ["  " + BEGIN,
         "  <!-- Written by tools/gen_art.py from data/rocks.xml: edit the tool and run it again instead",
         "       of editing this part by hand. Everything outside these two markers is kept. -->",
         "",
         "  <!-- Rocks: frame 3 intact, frame 2 damaged, frame 1 nearly destroyed; 96 x 96 art shown",
         "       centred on the origin (the game shows the rock at scale 2). -->"]
    for linkage, name, rid in rocks:
        src = "rocks/%s.svg" % file_id(rid)
        L.append('  <class linkage=%s code="RockItem" frames="3">' % quoteattr(linkage))
        L.append('    <label name="broken" frame="1"/><label name="damaged" frame="2"/>'
                 '<label name="intact" frame="3"/>')
        L.append('    <bitmap name="art" src=%s frames="1-3" x="-48" y="-48"/>' % quoteattr(src))
        L.append('    <bitmap name="cracks" src="rocks/crack-heavy.svg" frames="1" x="-48" y="-48"/>')
        L.append('    <bitmap name="cracks" src="rocks/crack-light.svg" frames="2" x="-48" y="-48"/>')
        L.append("  </class>")
    total = sum(n for _, n in PICK_KINDS)
    L.append("")
    L.append("  <!-- The pickaxe: one frame per picture id (bad_0 to bad_10, good_0 to good_18, perfect_0 to")
    L.append("       perfect_7), 64 x 64 art centred on the origin. Its child \"element\" is the overlay of a")
    L.append("       perfect forge: one frame per element, labelled with the element's name. -->")
    L.append('  <class linkage="assets.rocks.Pick" frames="%d">' % total)
    frame = 0
    for kind, count in PICK_KINDS:
        for i in range(count):
            frame += 1
            pid = "%s_%d" % (kind, i)
            L.append('    <label name="%s" frame="%d"/><bitmap name="art" src="pick/%s.svg" frames="%d" x="-32" y="-32"/>'
                     % (pid, frame, pid, frame))
    # The overlay is a class of its own placed by an instance: on a nested <clip>, "frames" would
    # also say on which frames of the pickaxe it is shown.
    L.append('    <instance name="element" linkage="assets.rocks.PickElement"/>')
    L.append("  </class>")
    L.append('  <class linkage="assets.rocks.PickElement" frames="%d">' % len(elements))
    for k, (key, ename) in enumerate(elements, 1):
        # labelled with the element's name, the text a pickaxe keeps ("flaming" for fire)
        labels = '<label name=%s frame="%d"/>' % (quoteattr(ename), k)
        L.append('    %s<bitmap name="art" src="pick/element-%s.svg" frames="%d" x="-32" y="-32"/>'
                 % (labels, file_id(ename), k))
    L.append("  </class>")
    L.append("  " + END)
    return "\n".join(L)


def write_library(path_, section):
    if os.path.exists(path_):
        with open(path_, encoding="utf-8") as fh:
            text = fh.read()
        b, e = text.find(BEGIN), text.find(END)
        if b >= 0 and e > b:
            # keep the indentation before the begin marker and everything after the end marker
            line_start = text.rfind("\n", 0, b) + 1
            text = text[:line_start] + section.lstrip("\n") + text[e + len(END):]
        elif "</library>" in text:
            at = text.rfind("</library>")
            text = text[:at].rstrip() + "\n\n" + section + "\n" + text[at:]
        else:
            raise SystemExit("%s: no </library> to add the generated classes to" % path_)
    else:
        text = ('<?xml version="1.0" encoding="utf-8"?>\n'
                "<!-- Delvora's own asset package: every screen, every rock picture and the pickaxe picture\n"
                "     (docs/assets.md describes the format). -->\n"
                "<library>\n" + section + "\n</library>\n")
    with open(path_, "w", encoding="utf-8") as fh:
        fh.write(text)


def write(path_, text):
    os.makedirs(os.path.dirname(path_), exist_ok=True)
    with open(path_, "w", encoding="utf-8") as fh:
        fh.write(text)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap.add_argument("--list", action="store_true", help="print each rock's shape family and exit")
    args = ap.parse_args(argv)
    root = args.root
    rocks = read_rocks(root)
    elements = read_elements(root)
    if args.list:
        for linkage, name, rid in rocks:
            lk = look_for(name)
            print("%-28s %-9s %s %s" % (name, lk.family, lk.base, ",".join(lk.decos)))
        return 0
    pkg = os.path.join(root, "assets", "main")
    ids = [file_id(r) for _, _, r in rocks]
    if len(set(ids)) != len(ids):
        raise SystemExit("two rocks share a picture file name")
    for (linkage, name, rid), fid in zip(rocks, ids):
        text, _ = rock_svg(name)
        write(os.path.join(pkg, "rocks", fid + ".svg"), text)
    write(os.path.join(pkg, "rocks", "crack-light.svg"), crack_svg(False))
    write(os.path.join(pkg, "rocks", "crack-heavy.svg"), crack_svg(True))
    for kind, count in PICK_KINDS:
        for i in range(count):
            write(os.path.join(pkg, "pick", "%s_%d.svg" % (kind, i)), pick_svg(kind, i))
    for key, ename in elements:
        write(os.path.join(pkg, "pick", "element-%s.svg" % file_id(ename)), element_svg(key))
    write_library(os.path.join(pkg, "library.xml"), library_section(rocks, elements))
    print("%d rocks, %d pickaxes, %d elements written to %s" % (
        len(rocks), sum(n for _, n in PICK_KINDS), len(elements), os.path.relpath(pkg, os.getcwd())))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
