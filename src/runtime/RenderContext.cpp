#include "runtime/RenderContext.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runtime/DisplayObjectContainer.h"
#include "runtime/Image.h"
#include "runtime/RedrawRegions.h"
#include "runtime/Stage.h"

namespace runtime {

RenderContext::Upload::Upload(std::uint64_t id, SDL_Surface* surface, bool opaqueArt, PixelRect covered)
    : rasterId(id), pixels(surface), opaque(opaqueArt), cover(covered) {
    if (pixels) ++pixels->refcount;
}

RenderContext::Upload::~Upload() {
    if (texture) SDL_DestroyTexture(texture);
    if (pixels) SDL_FreeSurface(pixels);
}

RenderContext::RenderContext(SDL_Renderer* renderer) : renderer_(renderer) {}

RenderContext::~RenderContext() {
    // Textures belong to the renderer, which may go right after us.
    pieces_.clear();
    lastPieces_.clear();
    textures_.clear();
}

std::size_t RenderContext::textureCount() const {
    std::size_t n = 0;
    for (auto& [_, e] : textures_) n += e.uploads.size();
    return n;
}

void RenderContext::targetSize(int& w, int& h) const {
    w = h = 0;
    if (softwareTarget_) {
        w = softwareTarget_->w;
        h = softwareTarget_->h;
    } else if (SDL_Texture* t = SDL_GetRenderTarget(renderer_)) {
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    } else {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    }
}

void RenderContext::renderFrame(Stage& stage, const Matrix& root, std::uint32_t clearColor) {
    frame_ = stage.frameNumber();
    ++renders_;
    drewNearby_ = false;
    Image::beginFrameUse();
    int tw = 0, th = 0;
    targetSize(tw, th);
    frameW_ = tw;
    frameH_ = th;

    // List what the frame draws, then draw only where it differs from what the target holds.
    pieces_.clear();
    recording_ = true;
    renderNode(stage, root * stage.localMatrix(), stage.alpha());
    recording_ = false;
    currentNode_ = nullptr;

    const Matrix& r = root;
    bool sameSetting = r.a == lastRoot_.a && r.b == lastRoot_.b && r.c == lastRoot_.c && r.d == lastRoot_.d &&
                       r.tx == lastRoot_.tx && r.ty == lastRoot_.ty && clearColor == lastClear_ &&
                       tw == lastW_ && th == lastH_;
    redrawn_.clear();
    std::size_t changes = 0;
    redrewAll_ = fullNext_ || !sameSetting || !changedRegions(redrawn_, changes);
    if (redrewAll_) {
        redrawn_.assign(1, PixelRect{0, 0, tw, th});
        changes = 1;
    }
    fullNext_ = false;
    lastRoot_ = root;
    lastClear_ = clearColor;
    lastW_ = tw;
    lastH_ = th;

    for (const PixelRect& region : redrawn_) {
        applyClip(&region);
        // What lies under the last piece that replaces every pixel of the region (a backdrop) is not
        // drawn at all, nor cleared: it could change none of them.
        std::size_t first = pieces_.size();
        while (first > 0 && !replacesAll(pieces_[first - 1], region)) --first;
        if (first > 0) {
            --first;
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, (clearColor >> 16) & 0xFF, (clearColor >> 8) & 0xFF,
                                   clearColor & 0xFF, 255);
            SDL_Rect fill{region.x, region.y, region.w, region.h};
            SDL_RenderFillRect(renderer_, &fill);
        }
        for (std::size_t i = first; i < pieces_.size(); ++i) {
            const Piece& p = pieces_[i];
            if (!p.bounds.intersects(region)) continue;
            // In parts, our own drawing goes no further than the piece's bounds: what lies beyond them
            // in its raster is transparent, so this is the same picture for less work. (A whole frame
            // is drawn unclipped, so bounds too small would show as a difference between the two.)
            const PixelRect inside = region.intersected(p.bounds);
            pieceClip_ = p.clipsExactly && !redrewAll_ ? &inside : nullptr;
            drawPiece(p);
            pieceClip_ = nullptr;
        }
    }
    applyClip(nullptr);
    if (showRedraws_) {
        // The outlines are drawn over the frame and go with the next one: their pixels count as changed.
        // Only the changes: the strips that wiped the last outlines are not outlined in turn.
        outlined_.assign(redrawn_.begin(), redrawn_.begin() + std::ptrdiff_t(changes));
        for (const PixelRect& region : outlined_) outline(region);
    } else {
        outlined_.clear();
    }
    // The list is kept to compare the next frame with; its rasters need not be.
    for (Piece& p : pieces_) p.upload.reset();
    lastPieces_.swap(pieces_);
    pieces_.clear();
    if (++framesSinceCollect_ >= 120) {
        framesSinceCollect_ = 0;
        collectTextures();
    }
}

bool RenderContext::Piece::sameLook(const Piece& o) const {
    return kind == o.kind && bounds == o.bounds && r == o.r && g == o.g && b == o.b && a == o.a &&
           alpha == o.alpha && smoothing == o.smoothing && rasterId == o.rasterId && inner == o.inner &&
           outer == o.outer && innerAlpha == o.innerAlpha && outerAlpha == o.outerAlpha &&
           spread == o.spread && x == o.x && y == o.y && w == o.w && h == o.h && points == o.points;
}

bool RenderContext::changedRegions(std::vector<PixelRect>& out, std::size_t& changes) const {
    RedrawRegions regions;
    regions.setBounds({0, 0, lastW_, lastH_});
    const auto& was = lastPieces_;
    const auto& now = pieces_;
    // Each piece of this frame is matched with the last frame's piece of the same key (its object and
    // call number there). Of the matched pieces, the longest run that kept its order among the others
    // stays where it is; every other one changed places. A piece that came, went, changed places or looks
    // different is drawn again with all it may cover, at its old and its new bounds. Outside those, every
    // pixel is covered by the same pieces with the same looks in the same order as before: the same pixel.
    // (A run from one end to the other would count every piece behind one that came as moved: a tap's
    // burst in the middle of the tree would draw again everything drawn above it.)
    constexpr std::size_t kNone = std::size_t(-1);
    struct KeyHash {
        std::size_t operator()(const std::pair<const void*, int>& k) const {
            return std::hash<const void*>()(k.first) ^ (std::size_t(k.second) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<std::pair<const void*, int>, std::size_t, KeyHash> wasAt;
    wasAt.reserve(was.size());
    for (std::size_t i = 0; i < was.size(); ++i) {
        auto [it, added] = wasAt.try_emplace({was[i].node, was[i].ordinal}, i);
        if (!added) it->second = kNone;  // a key drawn twice matches nothing: both count as new
    }
    std::vector<std::size_t> match(now.size(), kNone);
    std::vector<bool> matched(was.size(), false);
    for (std::size_t j = 0; j < now.size(); ++j) {
        auto it = wasAt.find({now[j].node, now[j].ordinal});
        if (it == wasAt.end() || it->second == kNone || matched[it->second]) continue;
        match[j] = it->second;
        matched[it->second] = true;
    }
    // The longest run of matched pieces whose old places increase (patience sorting): `ends[k]` is the
    // piece ending the best run of length k + 1 found so far, `before[j]` the piece before j in its run.
    std::vector<std::size_t> ends, before(now.size(), kNone);
    for (std::size_t j = 0; j < now.size(); ++j) {
        if (match[j] == kNone) continue;
        auto at = std::lower_bound(ends.begin(), ends.end(), match[j],
                                   [&](std::size_t e, std::size_t old) { return match[e] < old; });
        if (at != ends.begin()) before[j] = *(at - 1);
        if (at == ends.end())
            ends.push_back(j);
        else
            *at = j;
    }
    std::vector<bool> kept(now.size(), false);
    for (std::size_t j = ends.empty() ? kNone : ends.back(); j != kNone; j = before[j]) kept[j] = true;
    for (std::size_t j = 0; j < now.size(); ++j) {
        if (match[j] == kNone) {
            regions.add(now[j].bounds);  // came
        } else if (!kept[j] || !was[match[j]].sameLook(now[j])) {
            regions.add(was[match[j]].bounds);
            regions.add(now[j].bounds);
        }
    }
    for (std::size_t i = 0; i < was.size(); ++i)
        if (!matched[i]) regions.add(was[i].bounds);  // went
    // A piece that is not exact under a clip is drawn whole wherever it is drawn at all: the regions
    // grow to hold it, until no such piece lies across a region's edge.
    for (bool grown = !regions.empty(); grown;) {
        grown = false;
        for (const Piece& p : now)
            if (!p.clipsExactly && regions.intersects(p.bounds) && !regions.covers(p.bounds)) {
                regions.add(p.bounds);
                grown = true;
            }
    }
    out = regions.rects();
    changes = out.size();
    // Last frame's outlines go as strips of their own: joined they would be the whole rectangle they
    // outline. Passes may overlap, since each clears what it draws.
    for (const PixelRect& r : outlined_)
        for (PixelRect strip : {PixelRect{r.x, r.y, r.w, 1}, PixelRect{r.x, r.y + r.h - 1, r.w, 1},
                                PixelRect{r.x, r.y, 1, r.h}, PixelRect{r.x + r.w - 1, r.y, 1, r.h}}) {
            for (bool grown = true; grown;) {
                grown = false;
                for (const Piece& p : now)
                    if (!p.clipsExactly && p.bounds.intersects(strip) && !strip.contains(p.bounds)) {
                        strip = strip.united(p.bounds);
                        grown = true;
                    }
            }
            out.push_back(strip);
        }
    long long area = 0;
    for (const PixelRect& r : out) area += r.area();
    if (double(area) > kFullRedrawShare * double(lastW_) * double(lastH_)) return false;
    return true;
}

void RenderContext::applyClip(const PixelRect* r) {
    clip_ = r;
    if (r) {
        SDL_Rect c{r->x, r->y, r->w, r->h};
        SDL_RenderSetClipRect(renderer_, &c);
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
}

void RenderContext::outline(const PixelRect& r) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 255, 0, 255, 255);
    SDL_Rect o{r.x, r.y, r.w, r.h};
    SDL_RenderDrawRect(renderer_, &o);
}

PixelRect RenderContext::pieceBounds(float minX, float minY, float maxX, float maxY) const {
    // Two pixels of slack on each side: snapping, truncation and smoothing reach that far, never further.
    constexpr int kSlack = 2;
    if (!(minX <= maxX) || !(minY <= maxY)) return {};
    double l = std::floor(std::max(double(minX), -1e7)) - kSlack;
    double t = std::floor(std::max(double(minY), -1e7)) - kSlack;
    double r = std::ceil(std::min(double(maxX), 1e7)) + kSlack;
    double b = std::ceil(std::min(double(maxY), 1e7)) + kSlack;
    PixelRect box{int(l), int(t), int(r - l), int(b - t)};
    return box.intersected({0, 0, frameW_ > 0 ? frameW_ : 1 << 20, frameH_ > 0 ? frameH_ : 1 << 20});
}

void RenderContext::record(Piece&& p) {
    p.node = currentNode_;
    p.ordinal = currentOrdinal_++;
    pieces_.push_back(std::move(p));
}

void RenderContext::renderNode(DisplayObject& node, const Matrix& m, double alpha) {
    if (!node.visible() || alpha <= 0) return;
    currentNode_ = &node;
    currentOrdinal_ = 0;
    node.renderContent(*this, m, alpha);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&node)) {
        for (auto& child : c->children()) {
            if (!child->visible() || child->alpha() <= 0) continue;
            renderNode(*child, m * child->localMatrix(), alpha * child->alpha());
        }
    }
}

namespace {
// The smallest box holding the points added to it, in target pixels.
struct Extent {
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    void add(const Point& q) {
        minX = std::min(minX, float(q.x));
        minY = std::min(minY, float(q.y));
        maxX = std::max(maxX, float(q.x));
        maxY = std::max(maxY, float(q.y));
    }
};

Uint8 alphaByte(double alpha) {
    return Uint8(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
}

SDL_Color color(std::uint32_t rgb, double alpha) {
    return SDL_Color{Uint8((rgb >> 16) & 0xFF), Uint8((rgb >> 8) & 0xFF), Uint8(rgb & 0xFF),
                     Uint8(std::lround(std::clamp(alpha, 0.0, 1.0) * 255))};
}

// x / 255 rounded, for x up to 255 * 255 + 255.
inline Uint8 div255(unsigned x) {
    x += 128;
    return Uint8((x + (x >> 8)) >> 8);
}

// SDL's blend rule (colour over, alpha added) over a rectangle of a 32-bit surface whose channels are
// whole bytes, in one pass the compiler can keep in registers.
void blendFill(SDL_Surface* s, SDL_Rect r, SDL_Color c) {
    SDL_Rect clip;
    SDL_GetClipRect(s, &clip);
    if (!SDL_IntersectRect(&r, &clip, &r)) return;
    const SDL_PixelFormat* f = s->format;
    // The colour, fully covering, laid out in memory order; alpha's byte there is the one a pixel of
    // alpha alone sets.
    Uint8 channel[4] = {}, alphaOnly[4] = {};
    Uint32 packed = SDL_MapRGBA(f, c.r, c.g, c.b, 255), alpha = SDL_MapRGBA(f, 0, 0, 0, 255) & f->Amask;
    SDL_memcpy(channel, &packed, 4);
    SDL_memcpy(alphaOnly, &alpha, 4);
    const unsigned a = c.a, keep = 255 - a;
    unsigned add[4];
    for (int i = 0; i < 4; ++i) add[i] = (alphaOnly[i] ? 255u : channel[i]) * a;
    // Locals that no pixel write can reach, so the compiler keeps the loop in vector registers.
    const unsigned add0 = add[0], add1 = add[1], add2 = add[2], add3 = add[3];
    const int x0 = r.x, y0 = r.y, w = r.w, h = r.h, pitch = s->pitch;
    Uint8* const base = static_cast<Uint8*>(s->pixels);
    for (int y = y0; y < y0 + h; ++y) {
        Uint8* p = base + y * pitch + x0 * 4;
        for (int x = 0; x < w; ++x, p += 4) {
            p[0] = div255(add0 + p[0] * keep);
            p[1] = div255(add1 + p[1] * keep);
            p[2] = div255(add2 + p[2] * keep);
            p[3] = div255(add3 + p[3] * keep);
        }
    }
}

bool byteChannels(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    return f->BytesPerPixel == 4 && f->Amask != 0 && f->Rshift % 8 == 0 && f->Gshift % 8 == 0 &&
           f->Bshift % 8 == 0 && f->Ashift % 8 == 0 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0 &&
           f->Aloss == 0;
}

// One pixel over another by the blend rule above, two channels at a time in 16-bit lanes (channel * 255
// fits). `amask` marks alpha's byte, whose source "colour" is full cover.
inline Uint32 blendPixel(Uint32 over, Uint32 under, unsigned a, Uint32 amask) {
    const unsigned keep = 255 - a;
    over |= amask;
    Uint32 lo = (over & 0x00FF00FFu) * a + (under & 0x00FF00FFu) * keep + 0x00800080u;
    Uint32 hi = ((over >> 8) & 0x00FF00FFu) * a + ((under >> 8) & 0x00FF00FFu) * keep + 0x00800080u;
    lo = ((lo + ((lo >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    hi = (hi + ((hi >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return lo | hi;
}

// Copies `src` into `dst` with its top left at (x, y), clipped, by the same blend rule as blendFill
// with each pixel's own alpha times `alphaMod`. Opaque art at full alpha is a row copy; elsewhere runs
// of covered pixels are copied and empty ones skipped, so only the edges of the art are blended.
void blendCopy(const SDL_Surface* src, SDL_Surface* dst, int x, int y, Uint8 alphaMod, bool opaqueArt) {
    SDL_Rect clip;
    SDL_GetClipRect(dst, &clip);
    SDL_Rect to{x, y, src->w, src->h};
    if (!SDL_IntersectRect(&to, &clip, &to)) return;
    const int sx = to.x - x, sy = to.y - y, w = to.w, h = to.h, toX = to.x, toY = to.y;
    const int sp = src->pitch, dp = dst->pitch;
    const Uint8* const sBase = static_cast<const Uint8*>(src->pixels);
    Uint8* const dBase = static_cast<Uint8*>(dst->pixels);
    const Uint32 amask = src->format->Amask;
    const int ashift = src->format->Ashift;
    const unsigned mod = alphaMod;
    for (int row = 0; row < h; ++row) {
        const Uint32* s = reinterpret_cast<const Uint32*>(sBase + (sy + row) * sp) + sx;
        Uint32* d = reinterpret_cast<Uint32*>(dBase + (toY + row) * dp) + toX;
        if (opaqueArt && mod == 255) {
            SDL_memcpy(d, s, std::size_t(w) * 4);
            continue;
        }
        int i = 0;
        while (i < w) {
            const Uint32 v = s[i];
            unsigned a = (v >> ashift) & 0xFF;
            if (mod == 255 && a == 255) {
                int end = i + 1;
                while (end < w && (s[end] & amask) == amask) ++end;
                SDL_memcpy(d + i, s + i, std::size_t(end - i) * 4);
                i = end;
                continue;
            }
            if (mod != 255) a = div255(a * mod);
            if (a != 0) d[i] = blendPixel(v, d[i], a, amask);
            ++i;
        }
    }
}

// Bytes 0 and 2 of a pixel, each at the bottom of a 32-bit lane of its own: two channels are weighed at
// once in 64-bit arithmetic (a sum of weighted channels stays below 2^32).
inline std::uint64_t lanes(Uint32 q) {
    const std::uint64_t x = q & 0x00FF00FFu;
    return (x | (x << 16)) & 0x000000FF000000FFull;
}

// The colour at a point between four raster pixels `q` (top left, top right, bottom left, bottom
// right), `wu` and `wv` 64ths of the way right and down: the four weighted by their cover, so a
// transparent neighbour's colour never bleeds in. False where none of them covers anything.
inline bool smoothTexel(const Uint32 (&q)[4], unsigned wu, unsigned wv, Uint32 amask, int ashift,
                        Uint32& texel) {
    if (((q[0] | q[1] | q[2] | q[3]) & amask) == 0) return false;
    // (64 - wu) * (64 - wv), wu * (64 - wv), (64 - wu) * wv and wu * wv: 4096 in all.
    const unsigned w3 = wu * wv, w1 = wu * 64 - w3, w2 = wv * 64 - w3, w0 = 4096 - wu * 64 - wv * 64 + w3;
    if ((q[0] & q[1] & q[2] & q[3] & amask) == amask) {
        // All four fully covered, the inside of most art: a plain weighted mean, rounded.
        constexpr std::uint64_t kRound = 0x0000080000000800ull;
        std::uint64_t lo = w0 * lanes(q[0]) + w1 * lanes(q[1]) + w2 * lanes(q[2]) + w3 * lanes(q[3]) + kRound;
        std::uint64_t hi = w0 * lanes(q[0] >> 8) + w1 * lanes(q[1] >> 8) + w2 * lanes(q[2] >> 8) +
                           w3 * lanes(q[3] >> 8) + kRound;
        lo >>= 12;
        hi >>= 12;
        texel = Uint32(lo & 0xFF) | Uint32((lo >> 16) & 0xFF0000) | Uint32(hi & 0xFF) << 8 |
                Uint32((hi >> 16) & 0xFF0000) << 8;
        texel |= amask;
        return true;
    }
    const unsigned a0 = w0 * ((q[0] >> ashift) & 0xFF), a1 = w1 * ((q[1] >> ashift) & 0xFF),
                   a2 = w2 * ((q[2] >> ashift) & 0xFF), a3 = w3 * ((q[3] >> ashift) & 0xFF);
    const unsigned cover = a0 + a1 + a2 + a3;
    if (cover == 0) return false;
    const std::uint64_t lo = a0 * lanes(q[0]) + a1 * lanes(q[1]) + a2 * lanes(q[2]) + a3 * lanes(q[3]);
    const std::uint64_t hi =
        a0 * lanes(q[0] >> 8) + a1 * lanes(q[1] >> 8) + a2 * lanes(q[2] >> 8) + a3 * lanes(q[3] >> 8);
    // (sum + cover / 2) / cover in whole numbers, by one division for the four: sums stay below 2^29 and
    // cover below 2^20, so the product's error is under 2^-40 while a quotient that is not whole is at
    // least 2^-20 from the next one; the nudge lifts whole quotients the product leaves just below.
    const unsigned half = cover / 2;
    const double inv = 1.0 / double(cover);
    auto quotient = [&](std::uint64_t sum) { return Uint32(double(Uint32(sum) + half) * inv + 0x1p-30); };
    texel = quotient(lo) | quotient(lo >> 32) << 16 | quotient(hi) << 8 | quotient(hi >> 32) << 24;
    texel = (texel & ~amask) | (Uint32((cover + 2048) >> 12) << ashift);
    return true;
}

// One texel over a target pixel, times `mod`, by the blend rule above.
inline void blendTexel(Uint32& d, Uint32 texel, unsigned mod, Uint32 amask, int ashift) {
    unsigned a = (texel >> ashift) & 0xFF;
    if (mod != 255) a = div255(a * mod);
    if (a == 0) return;
    d = a == 255 ? (texel | amask) : blendPixel(texel, d, a, amask);
}

// Draws `src` onto the parallelogram with corner `o` and edges `ex` (the raster's top edge) and `ey` (its
// left edge), in target pixels, blended as blendCopy does. Each target pixel whose centre falls inside
// takes the raster's pixel under it (nearest), or (smooth) the four around it weighted by their cover,
// so a transparent neighbour's colour never bleeds in. Every pixel is worked out on its own, so drawing
// clipped gives the very pixels of drawing whole.
void blendMapped(const SDL_Surface* src, SDL_Surface* dst, double ox, double oy, double exX, double exY,
                 double eyX, double eyY, Uint8 alphaMod, bool smooth) {
    const double det = exX * eyY - exY * eyX;
    if (!(std::fabs(det) > 1e-9)) return;
    SDL_Rect clip;
    SDL_GetClipRect(dst, &clip);
    double xs[4] = {ox, ox + exX, ox + exX + eyX, ox + eyX}, ys[4] = {oy, oy + exY, oy + exY + eyY, oy + eyY};
    double minX = std::min({xs[0], xs[1], xs[2], xs[3]}), maxX = std::max({xs[0], xs[1], xs[2], xs[3]});
    double minY = std::min({ys[0], ys[1], ys[2], ys[3]}), maxY = std::max({ys[0], ys[1], ys[2], ys[3]});
    int x0 = std::max(clip.x, int(std::floor(minX))), x1 = std::min(clip.x + clip.w, int(std::ceil(maxX)));
    int y0 = std::max(clip.y, int(std::floor(minY))), y1 = std::min(clip.y + clip.h, int(std::ceil(maxY)));
    if (x0 >= x1 || y0 >= y1) return;
    // (u, v) in raster pixels of a target pixel's centre: the inverse of the parallelogram's map, in
    // fixed point (32 bits of fraction) from the target's corner, stepped by whole pixels. Each pixel's
    // (u, v) is then exact integer arithmetic from the same start whatever the clip.
    const int sw = src->w, sh = src->h;
    const double iuX = eyY / det * sw, iuY = -eyX / det * sw;
    const double ivX = -exY / det * sh, ivY = exX / det * sh;
    const double u0 = (0.5 - ox) * iuX + (0.5 - oy) * iuY, v0 = (0.5 - ox) * ivX + (0.5 - oy) * ivY;
    // Art shrunk over 16384 times, or that far off, covers no pixel centre anyone could see; the bounds
    // keep every sum below 2^30 raster pixels, well inside 64 bits.
    constexpr double kSteepest = 16384, kFarthest = double(1 << 29);
    if (std::fabs(iuX) > kSteepest || std::fabs(iuY) > kSteepest || std::fabs(ivX) > kSteepest ||
        std::fabs(ivY) > kSteepest || !(std::fabs(u0) < kFarthest) || !(std::fabs(v0) < kFarthest))
        return;
    using Fixed = std::int64_t;
    constexpr double kOne = 4294967296.0;
    auto fixed = [](double v) { return Fixed(std::llround(v * kOne)); };
    const Fixed uStart = fixed(u0), vStart = fixed(v0);
    const Fixed dux = fixed(iuX), duy = fixed(iuY), dvx = fixed(ivX), dvy = fixed(ivY);
    const Fixed uEnd = Fixed(sw) << 32, vEnd = Fixed(sh) << 32;
    constexpr Fixed kHalf = Fixed(1) << 31;
    const Uint32 amask = src->format->Amask;
    const int ashift = src->format->Ashift;
    const unsigned mod = alphaMod;
    const Uint8* const sBase = static_cast<const Uint8*>(src->pixels);
    const int sp = src->pitch;
    auto row = [&](int y) { return reinterpret_cast<const Uint32*>(sBase + std::clamp(y, 0, sh - 1) * sp); };
    auto inside = [](Fixed t, Fixed end) { return t >= 0 && t < end; };

    if (duy == 0 && dvx == 0) {
        // Not turned (a scaled copy): a column's u and a row's v are worked out once each.
        const int n = x1 - x0;
        const auto columns = static_cast<std::size_t>(n);
        std::vector<int> col0(columns), col1(columns);
        std::vector<unsigned> colW(columns);
        // u moves one way along a row, so the columns inside the raster are one run, first to last.
        int first = n, last = -1;
        for (int i = 0; i < n; ++i) {
            const Fixed u = uStart + Fixed(x0 + i) * dux;
            if (!inside(u, uEnd)) continue;
            first = std::min(first, i);
            last = i;
            const Fixed f = smooth ? u - kHalf : u;
            const int iu = int(f >> 32);
            col0[std::size_t(i)] = std::clamp(iu, 0, sw - 1);
            col1[std::size_t(i)] = std::clamp(iu + 1, 0, sw - 1);
            colW[std::size_t(i)] = unsigned((f >> 26) & 63);
        }
        for (int y = y0; y < y1 && first <= last; ++y) {
            const Fixed v = vStart + Fixed(y) * dvy;
            if (!inside(v, vEnd)) continue;
            Uint32* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + y * dst->pitch) + x0;
            if (!smooth) {
                const Uint32* r = row(int(v >> 32));
                for (int i = first; i <= last; ++i)
                    blendTexel(d[i], r[col0[std::size_t(i)]], mod, amask, ashift);
                continue;
            }
            const Fixed f = v - kHalf;
            const int iv = int(f >> 32);
            const unsigned wv = unsigned((f >> 26) & 63);
            const Uint32 *r0 = row(iv), *r1 = row(iv + 1);
            for (int i = first; i <= last; ++i) {
                const int c0 = col0[std::size_t(i)], c1 = col1[std::size_t(i)];
                const Uint32 q[4] = {r0[c0], r0[c1], r1[c0], r1[c1]};
                Uint32 texel;
                if (smoothTexel(q, colW[std::size_t(i)], wv, amask, ashift, texel))
                    blendTexel(d[i], texel, mod, amask, ashift);
            }
        }
        return;
    }

    // Turned: along a row u and v are linear in x, so the pixels inside the raster are one run; it is
    // found from the row's ends inward, and the pixels of the run are stepped without a test.
    auto runOf = [](Fixed at, Fixed step, Fixed end, int x0_, int x1_, int& from, int& to) {
        // The x in [x0_, x1_) with 0 <= at + (x - x0_) * step < end.
        if (step == 0) {
            if (at < 0 || at >= end) from = to = x0_;
            return;
        }
        auto firstAtLeast = [&](Fixed target) {  // the first x from x0_ at which at + k * step >= target
            if (at >= target) return x0_;
            return int(std::min<Fixed>(Fixed(x1_), x0_ + (target - at + step - 1) / step));
        };
        auto firstBelow = [&](Fixed target) {  // stepping down: the first x at which at + k * step < target
            if (at < target) return x0_;
            return int(std::min<Fixed>(Fixed(x1_), x0_ + (at - target) / -step + 1));
        };
        if (step > 0) {
            from = std::max(from, firstAtLeast(0));
            to = std::min(to, firstAtLeast(end));
        } else {
            from = std::max(from, firstBelow(end));
            to = std::min(to, firstBelow(0));
        }
    };
    for (int y = y0; y < y1; ++y) {
        Uint32* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + y * dst->pitch);
        const Fixed uRow = uStart + Fixed(x0) * dux + Fixed(y) * duy;
        const Fixed vRow = vStart + Fixed(x0) * dvx + Fixed(y) * dvy;
        int from = x0, to = x1;
        runOf(uRow, dux, uEnd, x0, x1, from, to);
        runOf(vRow, dvx, vEnd, x0, x1, from, to);
        Fixed u = uRow + Fixed(from - x0) * dux, v = vRow + Fixed(from - x0) * dvx;
        if (!smooth) {
            // Inside the run u and v are inside the raster: nearest needs no clamping.
            for (int x = from; x < to; ++x, u += dux, v += dvx) {
                const auto* r = reinterpret_cast<const Uint32*>(sBase + std::ptrdiff_t(v >> 32) * sp);
                blendTexel(d[x], r[std::ptrdiff_t(u >> 32)], mod, amask, ashift);
            }
            continue;
        }
        for (int x = from; x < to; ++x, u += dux, v += dvx) {
            const Fixed fu = u - kHalf, fv = v - kHalf;
            const int iu = int(fu >> 32), iv = int(fv >> 32);
            const Uint32 *r0 = row(iv), *r1 = row(iv + 1);
            const int c0 = std::clamp(iu, 0, sw - 1), c1 = std::clamp(iu + 1, 0, sw - 1);
            const Uint32 q[4] = {r0[c0], r0[c1], r1[c0], r1[c1]};
            Uint32 texel;
            if (smoothTexel(q, unsigned((fu >> 26) & 63), unsigned((fv >> 26) & 63), amask, ashift, texel))
                blendTexel(d[x], texel, mod, amask, ashift);
        }
    }
}

// A radial gradient over the box (x, y, w, h) of the target, blended by the rule above: each pixel's
// colour and alpha from its distance to the centre, measured in the box's own proportions, on its own
// (so drawn clipped, the same pixels). Colours and alphas are interpolated apart, as SVG does.
void blendRadial(SDL_Surface* dst, double x, double y, double w, double h, std::uint32_t inner,
                 double innerAlpha, std::uint32_t outer, double outerAlpha, double spread, double alpha) {
    SDL_Rect clip;
    SDL_GetClipRect(dst, &clip);
    int x0 = std::max(clip.x, int(std::floor(x))), x1 = std::min(clip.x + clip.w, int(std::ceil(x + w)));
    int y0 = std::max(clip.y, int(std::floor(y))), y1 = std::min(clip.y + clip.h, int(std::ceil(y + h)));
    if (x0 >= x1 || y0 >= y1 || w <= 0 || h <= 0) return;
    // 1024 steps from the centre to the rim: finer than a byte of colour can show.
    constexpr int kSteps = 1024;
    Uint32 colours[kSteps + 1];
    unsigned alphas[kSteps + 1];
    const SDL_PixelFormat* f = dst->format;
    for (int i = 0; i <= kSteps; ++i) {
        double t = double(i) / kSteps;
        auto mixChannel = [&](int shift) {
            double a = (inner >> shift) & 0xFF, b = (outer >> shift) & 0xFF;
            return Uint8(std::lround(a + (b - a) * t));
        };
        colours[i] = SDL_MapRGBA(f, mixChannel(16), mixChannel(8), mixChannel(0), 255);
        alphas[i] = unsigned(
            std::lround(std::clamp((innerAlpha + (outerAlpha - innerAlpha) * t) * alpha, 0.0, 1.0) * 255));
    }
    const Uint32 amask = f->Amask;
    const double cx = x + w / 2, cy = y + h / 2, sx = 1 / (w * spread), sy = 1 / (h * spread);
    for (int py = y0; py < y1; ++py) {
        if (py + 0.5 < y || py + 0.5 >= y + h) continue;
        Uint32* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + py * dst->pitch);
        const double v = (py + 0.5 - cy) * sy, v2 = v * v;
        for (int px = x0; px < x1; ++px) {
            if (px + 0.5 < x || px + 0.5 >= x + w) continue;
            const double u = (px + 0.5 - cx) * sx;
            const double t = std::min(1.0, std::sqrt(u * u + v2));
            const int i = int(t * kSteps + 0.5);
            const unsigned a = alphas[i];
            if (a == 0) continue;
            d[px] = a == 255 ? (colours[i] | amask) : blendPixel(colours[i], d[px], a, amask);
        }
    }
}

// Whether every pixel of a 32-bit raster is fully covered, and the box of its pixels that are covered at
// all (empty when none is): the rest of a raster, transparent, changes no pixel wherever it is drawn.
struct Coverage {
    bool opaque = false;
    PixelRect box;
};
Coverage coverOf(SDL_Surface* s) {
    const PixelRect whole{0, 0, s->w, s->h};
    if (s->format->BytesPerPixel != 4 || s->format->Amask == 0) return {s->format->Amask == 0, whole};
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return {false, whole};
    const Uint32 amask = s->format->Amask;
    bool all = true;
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        int first = -1, last = -1;
        for (int x = 0; x < s->w; ++x) {
            const Uint32 a = row[x] & amask;
            if (a != amask) all = false;
            if (a != 0) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first < 0) continue;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (x1 < 0) return {false, PixelRect{}};
    return {all, PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1}};
}
}  // namespace

void RenderContext::fillPolygon(const std::vector<Point>& convex, const Matrix& m, std::uint32_t rgb,
                                double alpha) {
    if (convex.size() < 3) return;
    Piece p;
    SDL_Color c = color(rgb, alpha);
    p.r = c.r;
    p.g = c.g;
    p.b = c.b;
    p.a = c.a;
    if (convex.size() == 4 && m.b == 0 && m.c == 0 && convex[0].y == convex[1].y &&
        convex[1].x == convex[2].x && convex[2].y == convex[3].y && convex[3].x == convex[0].x) {
        // An unrotated rectangle: one fill.
        Point a = m.apply(convex[0]), b = m.apply(convex[2]);
        p.kind = Piece::Kind::FillRect;
        p.x = float(std::min(a.x, b.x));
        p.y = float(std::min(a.y, b.y));
        p.w = float(std::fabs(b.x - a.x));
        p.h = float(std::fabs(b.y - a.y));
        p.bounds = pieceBounds(p.x, p.y, p.x + std::max(p.w, 1.0f), p.y + std::max(p.h, 1.0f));
        p.clipsExactly = true;
    } else {
        p.kind = Piece::Kind::FillPolygon;
        Extent box;
        for (auto& pt : convex) {
            Point q = m.apply(pt);
            p.points.push_back(float(q.x));
            p.points.push_back(float(q.y));
            box.add(q);
        }
        p.bounds = pieceBounds(box.minX, box.minY, box.maxX, box.maxY);
    }
    if (recording_)
        record(std::move(p));
    else
        drawPiece(p);
}

void RenderContext::fillRadialGradient(const Rectangle& r, const Matrix& m, std::uint32_t inner,
                                       double innerAlpha, std::uint32_t outer, double outerAlpha,
                                       double radius, double alpha) {
    if (r.empty() || alpha <= 0 || (innerAlpha <= 0 && outerAlpha <= 0)) return;
    Piece p;
    p.kind = Piece::Kind::RadialGradient;
    p.inner = inner;
    p.outer = outer;
    p.innerAlpha = innerAlpha;
    p.outerAlpha = outerAlpha;
    p.spread = radius;
    p.alpha = alpha;
    // The box's corners in target pixels, in order round it.
    Point q[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.width, r.y}),
                  m.apply({r.x + r.width, r.y + r.height}), m.apply({r.x, r.y + r.height})};
    Extent box;
    for (auto& pt : q) {
        p.points.push_back(float(pt.x));
        p.points.push_back(float(pt.y));
        box.add(pt);
    }
    p.bounds = pieceBounds(box.minX, box.minY, box.maxX, box.maxY);
    const bool axisAligned = m.b == 0 && m.c == 0;
    if (axisAligned) {
        p.x = box.minX;
        p.y = box.minY;
        p.w = box.maxX - box.minX;
        p.h = box.maxY - box.minY;
    }
    p.clipsExactly =
        axisAligned && softwareTarget_ && byteChannels(softwareTarget_) && !SDL_MUSTLOCK(softwareTarget_);
    if (recording_)
        record(std::move(p));
    else
        drawPiece(p);
}

void RenderContext::drawPiece(const Piece& p) {
    const SDL_Color pieceColor{p.r, p.g, p.b, p.a};
    switch (p.kind) {
        case Piece::Kind::FillRect: {
            SDL_FRect r{p.x, p.y, p.w, p.h};
            if (p.a < 255 && softwareTarget_ && byteChannels(softwareTarget_) &&
                !SDL_MUSTLOCK(softwareTarget_)) {
                // The same pixels as the software renderer's fill: it truncates the corner and the size.
                SDL_RenderFlush(renderer_);
                setSurfaceClip();
                blendFill(softwareTarget_,
                          SDL_Rect{int(r.x), int(r.y), std::max(int(r.w), 1), std::max(int(r.h), 1)},
                          pieceColor);
                return;
            }
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, p.r, p.g, p.b, p.a);
            SDL_RenderFillRectF(renderer_, &r);
            return;
        }
        case Piece::Kind::FillPolygon: {
            std::vector<SDL_Vertex> v;
            std::size_t n = p.points.size() / 2;
            v.reserve(n);
            for (std::size_t i = 0; i < n; ++i)
                v.push_back({{p.points[2 * i], p.points[2 * i + 1]}, pieceColor, {0, 0}});
            std::vector<int> idx;
            idx.reserve((n - 2) * 3);
            for (int i = 1; i + 1 < int(n); ++i) {
                idx.push_back(0);
                idx.push_back(i);
                idx.push_back(i + 1);
            }
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer_, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
            return;
        }
        case Piece::Kind::Copy:
            if (canCopyIntoTarget(*p.upload, p.w, p.h)) {
                copyIntoTarget(*p.upload, p.x, p.y, p.alpha);
                return;
            }
            [[fallthrough]];
        case Piece::Kind::ScaledCopy: {
            if (canMapIntoTarget(*p.upload)) {
                SDL_RenderFlush(renderer_);
                setSurfaceClip();
                blendMapped(p.upload->pixels, softwareTarget_, p.x, p.y, p.w, 0, 0, p.h, alphaByte(p.alpha),
                            p.smoothing);
                return;
            }
            SDL_Texture* tex = textureOf(*p.upload, p.alpha, p.smoothing);
            if (!tex) return;
            SDL_FRect r{p.x, p.y, p.w, p.h};
            SDL_SetTextureAlphaMod(tex, Uint8(std::lround(std::clamp(p.alpha, 0.0, 1.0) * 255)));
            SDL_RenderCopyF(renderer_, tex, nullptr, &r);
            SDL_SetTextureAlphaMod(tex, 255);
            return;
        }
        case Piece::Kind::RadialGradient: {
            if (p.clipsExactly) {
                SDL_RenderFlush(renderer_);
                setSurfaceClip();
                blendRadial(softwareTarget_, p.x, p.y, p.w, p.h, p.inner, p.innerAlpha, p.outer, p.outerAlpha,
                            p.spread, p.alpha);
                return;
            }
            // Elsewhere a mesh with a colour at each corner of a fine grid over the box.
            constexpr int kGrid = 24;
            const float* q = p.points.data();
            std::vector<SDL_Vertex> v;
            v.reserve((kGrid + 1) * (kGrid + 1));
            for (int j = 0; j <= kGrid; ++j)
                for (int i = 0; i <= kGrid; ++i) {
                    float fu = float(i) / kGrid, fv = float(j) / kGrid;
                    float px = q[0] + (q[2] - q[0]) * fu + (q[6] - q[0]) * fv;
                    float py = q[1] + (q[3] - q[1]) * fu + (q[7] - q[1]) * fv;
                    double du = fu - 0.5, dv = fv - 0.5;
                    double t = std::min(1.0, std::sqrt(du * du + dv * dv) / p.spread);
                    auto mixChannel = [&](int shift) {
                        double a = (p.inner >> shift) & 0xFF, b = (p.outer >> shift) & 0xFF;
                        return Uint8(std::lround(a + (b - a) * t));
                    };
                    double a = (p.innerAlpha + (p.outerAlpha - p.innerAlpha) * t) * p.alpha;
                    v.push_back(
                        {{px, py}, {mixChannel(16), mixChannel(8), mixChannel(0), alphaByte(a)}, {0, 0}});
                }
            std::vector<int> idx;
            idx.reserve(kGrid * kGrid * 6);
            for (int j = 0; j < kGrid; ++j)
                for (int i = 0; i < kGrid; ++i) {
                    int a = j * (kGrid + 1) + i, b = a + 1, c = a + kGrid + 1, d = c + 1;
                    for (int k : {a, b, d, a, d, c}) idx.push_back(k);
                }
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer_, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
            return;
        }
        case Piece::Kind::Quad: {
            if (canMapIntoTarget(*p.upload)) {
                // Nearest, as the renderer's own triangles sample.
                const float* q = p.points.data();
                SDL_RenderFlush(renderer_);
                setSurfaceClip();
                blendMapped(p.upload->pixels, softwareTarget_, q[0], q[1], q[2] - q[0], q[3] - q[1],
                            q[6] - q[0], q[7] - q[1], alphaByte(p.alpha), false);
                return;
            }
            SDL_Texture* tex = textureOf(*p.upload, p.alpha, p.smoothing);
            if (!tex) return;
            SDL_Color col = color(0xFFFFFF, p.alpha);
            const float* q = p.points.data();
            SDL_Vertex v[4] = {{{q[0], q[1]}, col, {0, 0}},
                               {{q[2], q[3]}, col, {1, 0}},
                               {{q[4], q[5]}, col, {1, 1}},
                               {{q[6], q[7]}, col, {0, 1}}};
            int idx[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
            return;
        }
    }
}

void RenderContext::setSurfaceClip() {
    if (!softwareTarget_) return;
    if (pieceClip_) {
        SDL_Rect c{pieceClip_->x, pieceClip_->y, pieceClip_->w, pieceClip_->h};
        SDL_SetClipRect(softwareTarget_, &c);
    } else if (clip_) {
        SDL_Rect c{clip_->x, clip_->y, clip_->w, clip_->h};
        SDL_SetClipRect(softwareTarget_, &c);
    } else {
        SDL_SetClipRect(softwareTarget_, nullptr);
    }
}

bool RenderContext::siteMoving(const void* site, int pixelW, int pixelH) {
    if (!site) return false;
    auto [it, added] = sites_.try_emplace(site);
    SiteSize& last = it->second;
    if (!added && last.frame == frame_ && last.render != renders_ && last.width == pixelW &&
        last.height == pixelH) {
        // Drawn again in the same frame (a screenshot after the frame was shown): the same choice.
        last.render = renders_;
        return last.moving;
    }
    // Moving: a different size than in the frame just before. A site new to us, or one last drawn
    // frames ago (a screenshot taken now and then), is still, and gets its exact raster.
    bool moving = !added && last.frame + 1 == frame_ && (last.width != pixelW || last.height != pixelH);
    last = SiteSize{pixelW, pixelH, frame_, renders_, moving};
    return moving;
}

RenderContext::UploadPtr RenderContext::drawableFor(Image& image, int pixelW, int pixelH, bool moving) {
    Image::Raster raster =
        image.rasterFor(pixelW, pixelH, moving ? Image::RasterFit::Nearby : Image::RasterFit::Exact);
    if (!raster.surface) return {};
    if (moving && (raster.surface->w != pixelW || raster.surface->h != pixelH)) drewNearby_ = true;
    auto& e = textures_[&image];
    // The same address may belong to a new image after the old one went: its uploads are not ours.
    if (e.owner.lock().get() != &image) {
        e.uploads.clear();
        e.owner = image.weak_from_this();
    }
    for (auto& u : e.uploads)
        if (u->rasterId == raster.id) return u;
    // A raster the image no longer keeps will never be asked for again.
    std::erase_if(e.uploads, [&](const UploadPtr& u) { return !image.holdsRaster(u->rasterId); });
    Coverage cover = coverOf(raster.surface);
    e.uploads.push_back(std::make_shared<Upload>(raster.id, raster.surface, cover.opaque, cover.box));
    return e.uploads.back();
}

bool RenderContext::canMapIntoTarget(const Upload& u) const {
    SDL_Surface* target = softwareTarget_;
    return target && byteChannels(target) && !SDL_MUSTLOCK(target) && !SDL_MUSTLOCK(u.pixels) &&
           u.pixels->format->format == target->format->format;
}

bool RenderContext::canCopyIntoTarget(const Upload& u, float w, float h) const {
    SDL_Surface* target = softwareTarget_;
    SDL_Surface* src = u.pixels;
    // Only what SDL's own copy would do without scaling: the renderer truncates the corner and size.
    return target && int(w) == src->w && int(h) == src->h && byteChannels(target) && !SDL_MUSTLOCK(target) &&
           !SDL_MUSTLOCK(src) && src->format->format == target->format->format;
}

bool RenderContext::replacesAll(const Piece& p, const PixelRect& region) const {
    // An opaque raster copied whole at full alpha into the software target: a row copy (blendCopy).
    if (p.kind != Piece::Kind::Copy || !p.upload || !p.upload->opaque || alphaByte(p.alpha) != 255 ||
        !canCopyIntoTarget(*p.upload, p.w, p.h))
        return false;
    const PixelRect drawn{int(p.x), int(p.y), p.upload->pixels->w, p.upload->pixels->h};
    return drawn.contains(region) && p.bounds.contains(region);
}

void RenderContext::copyIntoTarget(const Upload& u, float x, float y, double alpha) {
    SDL_RenderFlush(renderer_);
    setSurfaceClip();
    blendCopy(u.pixels, softwareTarget_, int(x), int(y),
              Uint8(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)), u.opaque);
}

SDL_Texture* RenderContext::textureOf(Upload& u, double alpha, bool smoothing) {
    if (!u.texture) u.texture = SDL_CreateTextureFromSurface(renderer_, u.pixels);
    if (!u.texture) return nullptr;
    // Art that covers every pixel is copied, not blended: the same pixels, several times faster.
    SDL_SetTextureBlendMode(u.texture, u.opaque && alpha >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(u.texture, smoothing ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return u.texture;
}

PixelRect RenderContext::coveredPart(const Upload& u) {
    // A pixel more each way: smoothing blends a covered pixel into its neighbours.
    const PixelRect& c = u.cover;
    if (c.empty()) return {};
    return PixelRect{c.x - 1, c.y - 1, c.w + 2, c.h + 2}.intersected({0, 0, u.pixels->w, u.pixels->h});
}

void RenderContext::drawImage(Image& image, const Rectangle& dest, const Matrix& m, double alpha,
                              bool smoothing, bool pixelSnapping, const void* site) {
    if (dest.empty() || alpha <= 0) return;
    int pw = std::max(1, int(std::lround(dest.width * m.scaleXLength())));
    int ph = std::max(1, int(std::lround(dest.height * m.scaleYLength())));
    Piece p;
    p.upload = drawableFor(image, pw, ph, image.isVector() && siteMoving(site, pw, ph));
    if (!p.upload) return;
    p.rasterId = p.upload->rasterId;
    p.alpha = alpha;
    p.smoothing = smoothing;
    Matrix mm = m;
    bool axisAligned = m.b == 0 && m.c == 0;
    if (pixelSnapping && axisAligned) {
        mm.tx = std::round(m.tx + dest.x * m.a) - dest.x * m.a;
        mm.ty = std::round(m.ty + dest.y * m.d) - dest.y * m.d;
    }
    if (axisAligned && mm.a > 0 && mm.d > 0) {
        // Unrotated and unflipped: a plain copy, far cheaper than triangles in the software renderer.
        Point tl = mm.apply({dest.x, dest.y});
        p.x = float(tl.x);
        p.y = float(tl.y);
        p.w = float(dest.width * mm.a);
        p.h = float(dest.height * mm.d);
        // A raster made for this size (rounded to whole pixels) is copied as it is: scaling it by the
        // fraction of a pixel left over would only blur it.
        const int rw = p.upload->pixels->w, rh = p.upload->pixels->h;
        if (std::fabs(p.w - float(rw)) < 1 && std::fabs(p.h - float(rh)) < 1) {
            p.w = float(rw);
            p.h = float(rh);
        }
        // An unscaled copy clipped is the same copy; a scaled one samples from where the clip starts.
        bool unscaled = int(p.w) == rw && int(p.h) == rh;
        p.kind = unscaled ? Piece::Kind::Copy : Piece::Kind::ScaledCopy;
        // The renderer's scaled copy samples from where a clip starts; ours into a software target does not.
        p.clipsExactly = unscaled || canMapIntoTarget(*p.upload);
        p.bounds = pieceBounds(p.x, p.y, p.x + p.w, p.y + p.h);
        // Drawn exactly under a clip, it is bounded by its covered part. (The renderer's own scaled copy
        // samples from where a clip starts: the regions must hold all of it.)
        if (const PixelRect c = coveredPart(*p.upload); p.clipsExactly && c.empty()) {
            p.bounds = {};
        } else if (p.clipsExactly) {
            const float sx = p.w / float(rw), sy = p.h / float(rh);
            p.bounds = pieceBounds(p.x + float(c.x) * sx, p.y + float(c.y) * sy, p.x + float(c.x + c.w) * sx,
                                   p.y + float(c.y + c.h) * sy);
        }
    } else {
        p.kind = Piece::Kind::Quad;
        Point q[4] = {mm.apply({dest.x, dest.y}), mm.apply({dest.x + dest.width, dest.y}),
                      mm.apply({dest.x + dest.width, dest.y + dest.height}),
                      mm.apply({dest.x, dest.y + dest.height})};
        Extent box;
        for (auto& pt : q) {
            p.points.push_back(float(pt.x));
            p.points.push_back(float(pt.y));
            box.add(pt);
        }
        p.clipsExactly = canMapIntoTarget(*p.upload);
        p.bounds = pieceBounds(box.minX, box.minY, box.maxX, box.maxY);
        if (const PixelRect c = coveredPart(*p.upload); p.clipsExactly && c.empty()) {
            p.bounds = {};
        } else if (p.clipsExactly) {
            // The corners of the covered part, where the quad's map takes them.
            const double rw = p.upload->pixels->w, rh = p.upload->pixels->h;
            Extent covered;
            for (auto [cx, cy] : {std::pair{c.x, c.y}, std::pair{c.x + c.w, c.y}, std::pair{c.x, c.y + c.h},
                                  std::pair{c.x + c.w, c.y + c.h}})
                covered.add(mm.apply({dest.x + dest.width * (cx / rw), dest.y + dest.height * (cy / rh)}));
            p.bounds = pieceBounds(covered.minX, covered.minY, covered.maxX, covered.maxY);
        }
    }
    if (recording_)
        record(std::move(p));
    else
        drawPiece(p);
}

void RenderContext::collectTextures() {
    // Art not drawn for a while (its screen is gone) gives its rasters back; their copies here go too.
    Image::releaseIdleRasters(kIdleFrames);
    for (auto it = textures_.begin(); it != textures_.end();) {
        auto owner = it->second.owner.lock();
        std::erase_if(it->second.uploads,
                      [&](const UploadPtr& u) { return !owner || !owner->holdsRaster(u->rasterId); });
        if (it->second.uploads.empty())
            it = textures_.erase(it);
        else
            ++it;
    }
    std::erase_if(sites_, [&](const auto& site) { return site.second.render + 2 < renders_; });
}

}  // namespace runtime
