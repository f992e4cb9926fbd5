#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/Geometry.h"

namespace runtime {

class RenderContext;

// Filled vector shapes drawn under a sprite's children: rectangles, rounded rectangles and ellipses.
class Graphics {
  public:
    explicit Graphics(std::function<void()> onChange = {}) : onChange_(std::move(onChange)) {}

    // colour 0xRRGGBB, alpha 0..1; shapes drawn until the next beginFill use it.
    void beginFill(std::uint32_t color, double alpha = 1.0);
    // A radial gradient over each rectangle drawn until the next fill, as SVG draws one in a shape's
    // bounding box: `inner` at the centre, `outer` at `radius` (a share of the box's width and height)
    // and beyond. Drawn as a shape, not a raster: nothing to rasterise, keep or stretch.
    void beginRadialGradientFill(std::uint32_t inner, double innerAlpha, std::uint32_t outer,
                                 double outerAlpha, double radius);
    void endFill();
    void drawRect(double x, double y, double w, double h);
    void drawRoundRect(double x, double y, double w, double h, double radius);
    void drawEllipse(double x, double y, double w, double h);
    void drawCircle(double cx, double cy, double r) { drawEllipse(cx - r, cy - r, 2 * r, 2 * r); }
    void clear();

    bool empty() const { return shapes_.empty(); }
    Rectangle bounds() const;
    bool hitTest(double lx, double ly) const;
    void render(RenderContext& ctx, const Matrix& m, double alpha) const;

  private:
    enum class Kind { Rect, RoundRect, Ellipse };
    struct Gradient {
        std::uint32_t outer = 0;
        double outerAlpha = 0;
        double radius = 0;  // 0: a plain fill
    };
    struct Shape {
        Kind kind;
        Rectangle r;
        double radius;
        std::uint32_t color;
        double alpha;
        Gradient gradient;
    };
    void push(Kind k, double x, double y, double w, double h, double radius);
    std::vector<Shape> shapes_;
    std::uint32_t color_ = 0;
    double fillAlpha_ = 1;
    Gradient gradient_;
    bool filling_ = false;
    std::function<void()> onChange_;
};

}  // namespace runtime
