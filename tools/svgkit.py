"""The SVG writing both art tools share (tools/gen_art.py, tools/gen_ui_art.py).

Numbers are written short (one decimal for coordinates, two for fractions), colours as #rrggbb, and
pictures use only what the game's rasteriser draws: paths, polygons, polylines, circles, ellipses,
rects, linear and radial gradients, fill, stroke and opacity. Gradient coordinates are written as
percentages and stop offsets as fractions, the only spelling of each that it reads right.
"""
import hashlib
import math
import random

# ---- numbers and colours ------------------------------------------------------------------------


def f(v):
    """A coordinate as short text: one decimal at most."""
    s = "%.1f" % v
    if s.endswith(".0"):
        s = s[:-2]
    return "0" if s == "-0" else s


def f2(v):
    """A fraction (an opacity, a stop offset) as short text: two decimals at most."""
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return s if s not in ("", "-0") else "0"


def pc(v):
    """A gradient coordinate, as a percentage of the shape's box."""
    return f(v * 100) + "%"


def pts(points):
    return " ".join(f(x) + "," + f(y) for x, y in points)


def rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def hexc(c):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v * 255)))) for v in c)


def mix(a, b, t):
    return hexc(tuple(x + (y - x) * t for x, y in zip(rgb(a), rgb(b))))


def light(c, t):
    return mix(c, "#ffffff", t)


def dark(c, t):
    return mix(c, "#000000", t)


def outline_of(c):
    return mix(dark(c, 0.62), "#1b1020", 0.25)


def seeded(text):
    """A random source of its own for `text`: the same text draws the same details on every run."""
    return random.Random(int(hashlib.md5(text.encode("utf-8")).hexdigest()[:12], 16))


# ---- geometry -----------------------------------------------------------------------------------


def star_pts(cx, cy, r_out, r_in, n, rot=-math.pi / 2):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = rot + math.pi * i / n
        out.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    return out


def smooth_d(points):
    """A closed path through the midpoints of `points`, rounded at every corner."""
    n = len(points)
    mids = [((points[i][0] + points[(i + 1) % n][0]) / 2, (points[i][1] + points[(i + 1) % n][1]) / 2)
            for i in range(n)]
    d = "M" + f(mids[-1][0]) + "," + f(mids[-1][1])
    for i in range(n):
        d += "Q" + f(points[i][0]) + "," + f(points[i][1]) + " " + f(mids[i][0]) + "," + f(mids[i][1])
    return d + "Z"


# ---- SVG writer ---------------------------------------------------------------------------------


class Svg:
    """One picture of w x h (h = w when not given): gradients in its defs, shapes in one group whose
    round joins and caps every shape inherits."""

    def __init__(self, w, h=None):
        self.w, self.h = w, (w if h is None else h)
        self.defs = []
        self.parts = []
        self.ids = 0

    def _id(self):
        self.ids += 1
        return "g%d" % self.ids

    @staticmethod
    def _stops(stops):
        # offsets as fractions: the game's rasteriser reads "45%" as 45 (while gradient
        # coordinates need percentages, as it reads a bare 0.5 as half a pixel)
        out = ""
        for s in stops:
            op = s[2] if len(s) > 2 else 1
            out += '<stop offset="%s" stop-color="%s"%s/>' % (
                f2(s[0]), s[1], (' stop-opacity="%s"' % f2(op)) if op != 1 else "")
        return out

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1):
        i = self._id()
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>' % (
            i, pc(x1), pc(y1), pc(x2), pc(y2), self._stops(stops)))
        return "url(#%s)" % i

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        i = self._id()
        foc = ' fx="%s" fy="%s"' % (pc(fx), pc(fy)) if fx is not None else ""
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s>%s</radialGradient>' % (
            i, pc(cx), pc(cy), pc(r), foc, self._stops(stops)))
        return "url(#%s)" % i

    def add(self, *items):
        self.parts.extend(items)

    def text(self):
        head = '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (
            self.w, self.h, self.w, self.h)
        defs = "<defs>" + "".join(self.defs) + "</defs>" if self.defs else ""
        return (head + defs + '<g stroke-linejoin="round" stroke-linecap="round">' + "".join(self.parts) +
                "</g></svg>\n")


# ---- shapes -------------------------------------------------------------------------------------


def paint(fill=None, stroke=None, sw=None, op=None, fop=None, miter=False, join=True, cap=False):
    """The paint attributes of a shape. Round joins and caps come from the group around every picture;
    `miter` (or join=False) asks for mitred joins; `cap` is the group's round cap, written nowhere."""
    a = ' fill="%s"' % (fill or "none")
    if stroke:
        a += ' stroke="%s" stroke-width="%s"' % (stroke, f(sw or 2))
        if miter or not join:
            a += ' stroke-linejoin="miter"'
    if op is not None and op < 1:
        a += ' opacity="%s"' % f2(op)
    if fop is not None and fop < 1:
        a += ' fill-opacity="%s"' % f2(fop)
    return a


def poly(points, **kw):
    return '<polygon points="%s"%s/>' % (pts(points), paint(**kw))


def pline(points, **kw):
    return '<polyline points="%s"%s/>' % (pts(points), paint(**kw))


def path(d, **kw):
    return '<path d="%s"%s/>' % (d, paint(**kw))


def circle(cx, cy, r, **kw):
    return '<circle cx="%s" cy="%s" r="%s"%s/>' % (f(cx), f(cy), f(r), paint(**kw))


def ellipse(cx, cy, rx, ry, **kw):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s/>' % (f(cx), f(cy), f(rx), f(ry), paint(**kw))


def rect(x, y, w, h, rx=0, **kw):
    r = ' rx="%s"' % f(rx) if rx else ""
    return '<rect x="%s" y="%s" width="%s" height="%s"%s%s/>' % (f(x), f(y), f(w), f(h), r, paint(**kw))
