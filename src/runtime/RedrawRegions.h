#pragma once

#include <cstddef>
#include <vector>

#include "runtime/Geometry.h"

namespace runtime {

// The parts of a picture to draw again, as a few disjoint rectangles: a rectangle that overlaps or
// nearly touches another becomes one with it, and past kMaxRects the pair whose union wastes least is
// joined, so a frame with many small changes is drawn in a few clipped passes, not in hundreds.
class RedrawRegions {
  public:
    static constexpr std::size_t kMaxRects = 8;
    // Rectangles closer than this (pixels) are joined: one pass costs more than the few pixels between.
    static constexpr int kJoinGap = 8;

    // Adds a rectangle (clipped to `bounds` when set); empty ones add nothing.
    void add(PixelRect r);
    void setBounds(PixelRect b) { bounds_ = b; }
    const std::vector<PixelRect>& rects() const { return rects_; }
    long long area() const;
    bool empty() const { return rects_.empty(); }
    void clear() { rects_.clear(); }
    // Whether `r` lies wholly inside one of the rectangles.
    bool covers(const PixelRect& r) const;
    bool intersects(const PixelRect& r) const;

  private:
    std::vector<PixelRect> rects_;
    PixelRect bounds_{};
};

}  // namespace runtime
