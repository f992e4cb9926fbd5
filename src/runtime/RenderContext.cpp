#include "runtime/RenderContext.h"

#include <SDL.h>

#include <cmath>

#include "runtime/DisplayObjectContainer.h"
#include "runtime/Image.h"

namespace runtime {

RenderContext::RenderContext(SDL_Renderer* renderer) : renderer_(renderer) {}

RenderContext::~RenderContext() {
    for (auto& [_, e] : textures_)
        if (e.texture) SDL_DestroyTexture(e.texture);
}

void RenderContext::renderFrame(DisplayObject& stage, const Matrix& root, std::uint32_t clearColor) {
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

SDL_Texture* RenderContext::textureFor(Image& image, int pixelW, int pixelH) {
    SDL_Surface* s = image.surfaceFor(pixelW, pixelH);
    if (!s) return nullptr;
    auto& e = textures_[&image];
    // The same address may belong to a new image after the old one went: check the owner too.
    auto owner = e.owner.lock();
    if (e.texture && owner.get() == &image && e.rasterId == image.rasterId()) return e.texture;
    if (e.texture) SDL_DestroyTexture(e.texture);
    e.texture = SDL_CreateTextureFromSurface(renderer_, s);
    e.rasterId = image.rasterId();
    e.owner = image.weak_from_this();
    if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    return e.texture;
}

void RenderContext::drawImage(Image& image, const Rectangle& dest, const Matrix& m, double alpha,
                              bool smoothing, bool pixelSnapping) {
    if (dest.empty() || alpha <= 0) return;
    int pw = std::max(1, int(std::lround(dest.width * m.scaleXLength())));
    int ph = std::max(1, int(std::lround(dest.height * m.scaleYLength())));
    SDL_Texture* tex = textureFor(image, pw, ph);
    if (!tex) return;
    SDL_SetTextureScaleMode(tex, smoothing ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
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
        SDL_SetTextureAlphaMod(tex, Uint8(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)));
        SDL_RenderCopyF(renderer_, tex, nullptr, &r);
        SDL_SetTextureAlphaMod(tex, 255);
        return;
    }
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
        if (it->second.owner.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace runtime
