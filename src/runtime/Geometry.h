/*
 * Value types for positions, boxes and transforms. Points and rectangles in local units pass
 * through a Matrix, built by fromParts and chained with operator*, to become output coordinates;
 * inverted leads back. Rectangle holds fractional units and PixelRect whole pixels, and both treat
 * a width or height of zero or less as empty. The methods return new values and change nothing in
 * place.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace runtime {

struct Point {
    double x = 0;
    double y = 0;
};

struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    // Left and top edges are inside, right and bottom are not: {0, 0, 10, 10} holds (0, 0) but not
    // (10, 5), so boxes side by side never both claim a point.
    bool contains(double px, double py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    // Smallest rectangle holding both; an empty rectangle adds nothing.
    Rectangle united(const Rectangle& o) const {
        // Without these two checks an empty box at the origin would stretch the union to (0, 0).
        if (empty()) return o;
        if (o.empty()) return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        double r = std::max(x + width, o.x + o.width), b = std::max(y + height, o.y + o.height);
        return {l, t, r - l, b - t};
    }
};

// 2-D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // Scales first, then rotates, then moves. With x 10, y 20, scales 2 and 3 and 90 degrees, the
    // point (1, 0) lands on (10, 22).
    static Matrix fromParts(double x, double y, double scaleX, double scaleY, double rotationDeg) {
        double r = rotationDeg * M_PI / 180.0;
        double cs = std::cos(r), sn = std::sin(r);
        return {cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, x, y};
    }
    // this applied after `inner`: (this * inner)(p) = this(inner(p)).
    Matrix operator*(const Matrix& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    double determinant() const { return a * d - b * c; }
    Matrix inverted() const {
        double det = determinant();
        // A zero scale has no inverse; the all-zero matrix then sends every point to (0, 0)
        // instead of dividing by zero.
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The offset is the inverted linear part applied to -t: a 2, d 4, tx 10, ty 20 give
        // offsets -5 and -5, so (12, 24) returns to (1, 1).
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // Length of the transformed unit vectors: how many output pixels one local unit covers.
    double scaleXLength() const { return std::hypot(a, b); }
    double scaleYLength() const { return std::hypot(c, d); }
    Rectangle transformBounds(const Rectangle& r) const {
        // Any corner may become the outermost after a rotation, so all four are needed: {0, 0, 4,
        // 2} turned by 90 degrees becomes {-2, 0, 2, 4}.
        Point p[4] = {apply({r.x, r.y}), apply({r.x + r.width, r.y}), apply({r.x, r.y + r.height}),
                      apply({r.x + r.width, r.y + r.height})};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (auto& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
};

// A rectangle of whole pixels (a target's, not the stage's units).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    // Widened before multiplying, since 70000 x 70000 overflows a 32-bit int; the empty check
    // keeps two negative sides from giving a positive area.
    long long area() const { return empty() ? 0 : (long long)w * h; }
    bool intersects(const PixelRect& o) const {
        // Strict comparisons: boxes that only share an edge do not intersect.
        return !empty() && !o.empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    bool contains(const PixelRect& o) const {
        return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h;
    }
    PixelRect united(const PixelRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        int l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(x + w, o.x + o.w) - l, std::max(y + h, o.y + o.h) - t};
    }
    PixelRect intersected(const PixelRect& o) const {
        int l = std::max(x, o.x), t = std::max(y, o.y);
        int r = std::min(x + w, o.x + o.w), b = std::min(y + h, o.y + o.h);
        // Boxes that are apart or just touch give the all-zero rectangle, never a negative size.
        return r > l && b > t ? PixelRect{l, t, r - l, b - t} : PixelRect{};
    }
    bool operator==(const PixelRect&) const = default;
};

}  // namespace runtime
