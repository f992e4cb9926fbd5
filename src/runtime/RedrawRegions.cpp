/*
 * Keeps a short list of rectangles to redraw, merging as they arrive. add clips the new one, joins
 * it with its neighbours until none is near, and then reduces the list to kMaxRects; the queries
 * simply walk the result.
 */
#include "runtime/RedrawRegions.h"

#include <limits>

namespace runtime {

namespace {
// With a gap of 8, a rectangle ending at x = 10 is near one starting at 17, but not one starting
// at 18.
bool near(const PixelRect& a, const PixelRect& b, int gap) {
    return a.x < b.x + b.w + gap && b.x < a.x + a.w + gap && a.y < b.y + b.h + gap && b.y < a.y + a.h + gap;
}
}  // namespace

void RedrawRegions::add(PixelRect r) {
    if (!bounds_.empty()) r = r.intersected(bounds_);
    if (r.empty()) return;
    // Join with everything it touches, again and again, since the union may reach further ones.
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < rects_.size(); ++i)
            if (near(rects_[i], r, kJoinGap)) {
                r = r.united(rects_[i]);
                rects_.erase(rects_.begin() + std::ptrdiff_t(i));
                joined = true;
                // The erase shifted the indices and r has grown, so the search starts over.
                break;
            }
    }
    rects_.push_back(r);
    while (rects_.size() > kMaxRects) {
        std::size_t bi = 0, bj = 1;
        long long best = std::numeric_limits<long long>::max();
        for (std::size_t i = 0; i < rects_.size(); ++i)
            for (std::size_t j = i + 1; j < rects_.size(); ++j) {
                // Two 10x10 squares 20 apart in a row unite to 40x10: 400 - 200 = 200 wasted.
                long long waste = rects_[i].united(rects_[j]).area() - rects_[i].area() - rects_[j].area();
                if (waste < best) {
                    best = waste;
                    bi = i;
                    bj = j;
                }
            }
        PixelRect u = rects_[bi].united(rects_[bj]);
        // bj is above bi, so erasing it first keeps bi valid.
        rects_.erase(rects_.begin() + std::ptrdiff_t(bj));
        rects_.erase(rects_.begin() + std::ptrdiff_t(bi));
        // The recursion ends because two rectangles left and at most one comes back.
        add(u);  // the union may now touch others
    }
}

long long RedrawRegions::area() const {
    long long a = 0;
    for (auto& r : rects_) a += r.area();
    return a;
}

bool RedrawRegions::covers(const PixelRect& r) const {
    for (auto& q : rects_)
        if (q.contains(r)) return true;
    return false;
}

bool RedrawRegions::intersects(const PixelRect& r) const {
    for (auto& q : rects_)
        if (q.intersects(r)) return true;
    return false;
}

}  // namespace runtime
