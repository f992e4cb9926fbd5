/*
 * Records filled shapes and later replays them into a RenderContext. A begin call sets the current
 * fill, each draw call goes through push(), which stores the shape with a copy of that fill, and
 * render() turns the stored list into gradients or polygons in drawing order. Draw calls outside a
 * fill are ignored, so beginFill or beginRadialGradientFill has to come first. Adding a shape or
 * clearing a non-empty list calls onChange_.
 */
#include "runtime/Graphics.h"

#include <algorithm>
#include <cmath>

#include "runtime/RenderContext.h"

namespace runtime {

void Graphics::beginFill(std::uint32_t color, double alpha) {
    color_ = color;
    fillAlpha_ = alpha;
    // Back to radius 0, which render() reads as a plain fill; otherwise an earlier gradient would
    // go on being used.
    gradient_ = {};
    filling_ = true;
}

void Graphics::beginRadialGradientFill(std::uint32_t inner, double innerAlpha, std::uint32_t outer,
                                       double outerAlpha, double radius) {
    color_ = inner;
    fillAlpha_ = innerAlpha;
    // Radius 0 marks a plain fill, so a radius of zero or less becomes a tiny positive one and the
    // shape stays a gradient.
    gradient_ = {outer, outerAlpha, radius > 0 ? radius : 1e-6};
    filling_ = true;
}

void Graphics::endFill() {
    filling_ = false;
}

void Graphics::push(Kind k, double x, double y, double w, double h, double radius) {
    // Stored shapes thus have a positive width and height, which hitTest() relies on when it
    // divides by the half axes.
    if (!filling_ || w <= 0 || h <= 0) return;
    shapes_.push_back({k, {x, y, w, h}, radius, color_, fillAlpha_, gradient_});
    if (onChange_) onChange_();
}

void Graphics::drawRect(double x, double y, double w, double h) {
    push(Kind::Rect, x, y, w, h, 0);
}
void Graphics::drawRoundRect(double x, double y, double w, double h, double radius) {
    // At most half the shorter side, so corners cannot overlap: radius 30 on a 100 x 20 box
    // becomes 10.
    push(Kind::RoundRect, x, y, w, h, std::min({radius, w / 2, h / 2}));
}
void Graphics::drawEllipse(double x, double y, double w, double h) {
    push(Kind::Ellipse, x, y, w, h, 0);
}

void Graphics::clear() {
    if (shapes_.empty()) return;
    shapes_.clear();
    if (onChange_) onChange_();
}

Rectangle Graphics::bounds() const {
    Rectangle r;
    for (auto& s : shapes_) r = r.united(s.r);
    return r;
}

bool Graphics::hitTest(double lx, double ly) const {
    for (auto& s : shapes_) {
        if (!s.r.contains(lx, ly)) continue;
        if (s.kind == Kind::Ellipse) {
            double rx = s.r.width / 2, ry = s.r.height / 2;
            // Offsets from the centre in units of the half axes; beyond length 1 is outside. In a
            // 40 x 20 ellipse at the origin, (38, 2) gives 0.9 and -0.8, squares summing to 1.45:
            // a miss, though the box holds it.
            double dx = (lx - s.r.x - rx) / rx, dy = (ly - s.r.y - ry) / ry;
            if (dx * dx + dy * dy > 1) continue;
        }
        return true;
    }
    return false;
}

namespace {
// Outline of a shape as a polygon around its centre; enough segments to look round at any size.
std::vector<Point> outline(const Rectangle& r, double radius, bool ellipse, double pixelScale) {
    std::vector<Point> pts;
    if (ellipse) {
        double rx = r.width / 2, ry = r.height / 2;
        // One segment per output pixel of the larger half axis, within 16 to 256: half axis 50 at
        // scale 2 gives 100.
        int n = std::clamp(static_cast<int>(std::max(rx, ry) * pixelScale), 16, 256);
        for (int i = 0; i < n; ++i) {
            double t = 2 * M_PI * i / n;
            pts.push_back({r.x + rx + rx * std::cos(t), r.y + ry + ry * std::sin(t)});
        }
        return pts;
    }
    int n = std::clamp(static_cast<int>(radius * pixelScale / 2), 2, 32);
    double cx[4] = {r.x + r.width - radius, r.x + radius, r.x + radius, r.x + r.width - radius};
    double cy[4] = {r.y + r.height - radius, r.y + r.height - radius, r.y + radius, r.y + radius};
    // Each corner sweeps a quarter turn about its own centre, in the order of cx and cy. Both ends
    // of the arc are included, so joining one corner's last point to the next one's first makes
    // the straight side.
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= n; ++i) {
            double t = M_PI / 2 * (corner + static_cast<double>(i) / n);
            pts.push_back({cx[corner] + radius * std::cos(t), cy[corner] + radius * std::sin(t)});
        }
    return pts;
}
}  // namespace

void Graphics::render(RenderContext& ctx, const Matrix& m, double alpha) const {
    // The larger of the two scales, so a shape stretched along one axis still gets enough
    // segments.
    double pixelScale = std::max(m.scaleXLength(), m.scaleYLength());
    for (auto& s : shapes_) {
        if (s.gradient.radius > 0) {
            // Gradients fill their bounding box (rounded corners and ellipses are not asked of them).
            ctx.fillRadialGradient(s.r, m, s.color, s.alpha, s.gradient.outer, s.gradient.outerAlpha,
                                   s.gradient.radius, alpha);
            continue;
        }
        double a = s.alpha * alpha;
        if (a <= 0) continue;
        if (s.kind == Kind::Rect) {
            Point q[4] = {{s.r.x, s.r.y},
                          {s.r.x + s.r.width, s.r.y},
                          {s.r.x + s.r.width, s.r.y + s.r.height},
                          {s.r.x, s.r.y + s.r.height}};
            ctx.fillPolygon(std::vector<Point>(q, q + 4), m, s.color, a);
        } else {
            ctx.fillPolygon(outline(s.r, s.radius, s.kind == Kind::Ellipse, pixelScale), m, s.color, a);
        }
    }
}

}  // namespace runtime
