#include "runtime/RenderContext.h"

#include <SDL.h>

#include <cmath>

#include "runtime/DisplayObjectContainer.h"
#include "runtime/Image.h"
#include "runtime/Stage.h"

namespace runtime {

RenderContext::RenderContext(SDL_Renderer* renderer) : renderer_(renderer) {}

RenderContext::~RenderContext() {
    for (auto& [_, e] : textures_)
        for (auto& u : e.uploads)
            if (u.texture) SDL_DestroyTexture(u.texture);
}

std::size_t RenderContext::textureCount() const {
    std::size_t n = 0;
    for (auto& [_, e] : textures_) n += e.uploads.size();
    return n;
}

void RenderContext::renderFrame(Stage& stage, const Matrix& root, std::uint32_t clearColor) {
    frame_ = stage.frameNumber();
    ++renders_;
    drewNearby_ = false;
    SDL_SetRenderDrawColor(renderer_, (clearColor >> 16) & 0xFF, (clearColor >> 8) & 0xFF, clearColor & 0xFF,
                           255);
    SDL_RenderClear(renderer_);
    renderNode(stage, root * stage.localMatrix(), stage.alpha());
    if (++framesSinceCollect_ >= 120) {
        framesSinceCollect_ = 0;
        collectTextures();
    }
}

void RenderContext::renderNode(DisplayObject& node, const Matrix& m, double alpha) {
    if (!node.visible() || alpha <= 0) return;
    node.renderContent(*this, m, alpha);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&node)) {
        for (auto& child : c->children()) {
            if (!child->visible() || child->alpha() <= 0) continue;
            renderNode(*child, m * child->localMatrix(), alpha * child->alpha());
        }
    }
}

namespace {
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

// Whether every pixel of a 32-bit raster is fully covered.
bool opaque(SDL_Surface* s) {
    if (s->format->BytesPerPixel != 4 || s->format->Amask == 0) return s->format->Amask == 0;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    const Uint32 amask = s->format->Amask;
    bool all = true;
    for (int y = 0; y < s->h && all; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & amask) != amask) {
                all = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return all;
}
}  // namespace

void RenderContext::fillPolygon(const std::vector<Point>& convex, const Matrix& m, std::uint32_t rgb,
                                double alpha) {
    if (convex.size() < 3) return;
    SDL_Color col = color(rgb, alpha);
    if (convex.size() == 4 && m.b == 0 && m.c == 0 && convex[0].y == convex[1].y &&
        convex[1].x == convex[2].x && convex[2].y == convex[3].y && convex[3].x == convex[0].x) {
        // An unrotated rectangle: one fill.
        Point a = m.apply(convex[0]), b = m.apply(convex[2]);
        SDL_FRect r{float(std::min(a.x, b.x)), float(std::min(a.y, b.y)), float(std::fabs(b.x - a.x)),
                    float(std::fabs(b.y - a.y))};
        if (col.a < 255 && softwareTarget_ && byteChannels(softwareTarget_) &&
            !SDL_MUSTLOCK(softwareTarget_)) {
            // The same pixels as the software renderer's fill: it truncates the corner and the size.
            SDL_RenderFlush(renderer_);
            blendFill(softwareTarget_,
                      SDL_Rect{int(r.x), int(r.y), std::max(int(r.w), 1), std::max(int(r.h), 1)}, col);
            return;
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
        SDL_RenderFillRectF(renderer_, &r);
        return;
    }
    std::vector<SDL_Vertex> v;
    v.reserve(convex.size());
    for (auto& p : convex) {
        Point q = m.apply(p);
        v.push_back({{float(q.x), float(q.y)}, col, {0, 0}});
    }
    std::vector<int> idx;
    idx.reserve((convex.size() - 2) * 3);
    for (int i = 1; i + 1 < int(convex.size()); ++i) {
        idx.push_back(0);
        idx.push_back(i);
        idx.push_back(i + 1);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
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

RenderContext::Drawable RenderContext::drawableFor(Image& image, int pixelW, int pixelH, bool moving) {
    Image::Raster raster =
        image.rasterFor(pixelW, pixelH, moving ? Image::RasterFit::Nearby : Image::RasterFit::Exact);
    if (!raster.surface) return {};
    if (moving && (raster.surface->w != pixelW || raster.surface->h != pixelH)) drewNearby_ = true;
    auto& e = textures_[&image];
    // The same address may belong to a new image after the old one went: its uploads are not ours.
    if (e.owner.lock().get() != &image) {
        for (auto& u : e.uploads)
            if (u.texture) SDL_DestroyTexture(u.texture);
        e.uploads.clear();
        e.owner = image.weak_from_this();
    }
    for (auto& u : e.uploads)
        if (u.rasterId == raster.id) return {&u, raster.surface};
    // A raster the image no longer keeps will never be asked for again.
    std::erase_if(e.uploads, [&](const Upload& u) {
        if (image.holdsRaster(u.rasterId)) return false;
        if (u.texture) SDL_DestroyTexture(u.texture);
        return true;
    });
    e.uploads.push_back({raster.id, nullptr, opaque(raster.surface)});
    return {&e.uploads.back(), raster.surface};
}

bool RenderContext::copyIntoTarget(const Drawable& d, float x, float y, float w, float h, double alpha) {
    SDL_Surface* target = softwareTarget_;
    SDL_Surface* src = d.pixels;
    // Only what SDL's own copy would do without scaling: the renderer truncates the corner and size.
    if (!target || int(w) != src->w || int(h) != src->h || !byteChannels(target) || SDL_MUSTLOCK(target) ||
        SDL_MUSTLOCK(src) || src->format->format != target->format->format)
        return false;
    SDL_RenderFlush(renderer_);
    blendCopy(src, target, int(x), int(y), Uint8(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)),
              d.upload->opaque);
    return true;
}

SDL_Texture* RenderContext::textureOf(const Drawable& d, double alpha, bool smoothing) {
    Upload& u = *d.upload;
    if (!u.texture) u.texture = SDL_CreateTextureFromSurface(renderer_, d.pixels);
    if (!u.texture) return nullptr;
    // Art that covers every pixel is copied, not blended: the same pixels, several times faster.
    SDL_SetTextureBlendMode(u.texture, u.opaque && alpha >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(u.texture, smoothing ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return u.texture;
}

void RenderContext::drawImage(Image& image, const Rectangle& dest, const Matrix& m, double alpha,
                              bool smoothing, bool pixelSnapping, const void* site) {
    if (dest.empty() || alpha <= 0) return;
    int pw = std::max(1, int(std::lround(dest.width * m.scaleXLength())));
    int ph = std::max(1, int(std::lround(dest.height * m.scaleYLength())));
    Drawable d = drawableFor(image, pw, ph, image.isVector() && siteMoving(site, pw, ph));
    if (!d.upload) return;
    Matrix mm = m;
    bool axisAligned = m.b == 0 && m.c == 0;
    if (pixelSnapping && axisAligned) {
        mm.tx = std::round(m.tx + dest.x * m.a) - dest.x * m.a;
        mm.ty = std::round(m.ty + dest.y * m.d) - dest.y * m.d;
    }
    if (axisAligned && mm.a > 0 && mm.d > 0) {
        // Unrotated and unflipped: a plain copy, far cheaper than triangles in the software renderer.
        Point tl = mm.apply({dest.x, dest.y});
        SDL_FRect r{float(tl.x), float(tl.y), float(dest.width * mm.a), float(dest.height * mm.d)};
        if (copyIntoTarget(d, r.x, r.y, r.w, r.h, alpha)) return;
        SDL_Texture* tex = textureOf(d, alpha, smoothing);
        if (!tex) return;
        SDL_SetTextureAlphaMod(tex, Uint8(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)));
        SDL_RenderCopyF(renderer_, tex, nullptr, &r);
        SDL_SetTextureAlphaMod(tex, 255);
        return;
    }
    SDL_Texture* tex = textureOf(d, alpha, smoothing);
    if (!tex) return;
    SDL_Color col = color(0xFFFFFF, alpha);
    Point p0 = mm.apply({dest.x, dest.y}), p1 = mm.apply({dest.x + dest.width, dest.y});
    Point p2 = mm.apply({dest.x + dest.width, dest.y + dest.height}),
          p3 = mm.apply({dest.x, dest.y + dest.height});
    SDL_Vertex v[4] = {{{float(p0.x), float(p0.y)}, col, {0, 0}},
                       {{float(p1.x), float(p1.y)}, col, {1, 0}},
                       {{float(p2.x), float(p2.y)}, col, {1, 1}},
                       {{float(p3.x), float(p3.y)}, col, {0, 1}}};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
}

void RenderContext::collectTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        auto owner = it->second.owner.lock();
        std::erase_if(it->second.uploads, [&](const Upload& u) {
            if (owner && owner->holdsRaster(u.rasterId)) return false;
            if (u.texture) SDL_DestroyTexture(u.texture);
            return true;
        });
        if (it->second.uploads.empty())
            it = textures_.erase(it);
        else
            ++it;
    }
    std::erase_if(sites_, [&](const auto& site) { return site.second.render + 2 < renders_; });
}

}  // namespace runtime
