#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "runtime/RenderContext.h"
#include "runtime/Stage.h"

// Draws every frame of a stage two ways: into a target kept from frame to frame, redrawn only where it
// changed, and whole into a second target. frame() says where they differ, if anywhere. With
// Paths::Renderer every piece goes through the SDL renderer's own calls, as in a window, instead of the
// software target's copies and fills of our own.
class TwoWayRender {
  public:
    enum class Paths { SoftwareTarget, Renderer };
    friend void PrintTo(Paths paths, std::ostream* os) {
        *os << (paths == Paths::Renderer ? "renderer" : "software target");
    }
    TwoWayRender(int width, int height, Paths paths = Paths::SoftwareTarget) {
        for (auto* t : {&kept_, &whole_}) {
            t->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
            t->renderer = SDL_CreateSoftwareRenderer(t->surface);
            t->ctx = std::make_unique<runtime::RenderContext>(t->renderer);
            if (paths == Paths::SoftwareTarget) t->ctx->setSoftwareTarget(t->surface);
        }
    }
    ~TwoWayRender() {
        for (auto* t : {&kept_, &whole_}) {
            t->ctx.reset();
            SDL_DestroyRenderer(t->renderer);
            SDL_FreeSurface(t->surface);
        }
    }
    TwoWayRender(const TwoWayRender&) = delete;
    TwoWayRender& operator=(const TwoWayRender&) = delete;

    runtime::RenderContext& kept() { return *kept_.ctx; }
    // The picture drawn whole in the last frame.
    const SDL_Surface* wholeSurface() const { return whole_.surface; }

    // Draws the frame both ways; an empty string when the pictures are the same, else the first pixel
    // that differs.
    std::string frame(runtime::Stage& stage, const runtime::Matrix& root = {}) {
        kept_.ctx->renderFrame(stage, root);
        SDL_RenderPresent(kept_.renderer);
        whole_.ctx->invalidateAll();
        whole_.ctx->renderFrame(stage, root);
        SDL_RenderPresent(whole_.renderer);
        ++frames_;
        if (!kept_.ctx->redrewAll()) {
            ++partial_;
            for (auto& r : kept_.ctx->redrawnRegions()) redrawnArea_ += double(r.w) * r.h;
        }
        return difference();
    }
    std::string difference() const {
        const SDL_Surface* a = kept_.surface;
        const SDL_Surface* b = whole_.surface;
        for (int y = 0; y < a->h; ++y) {
            auto* ra = static_cast<const Uint32*>(a->pixels) + y * a->pitch / 4;
            auto* rb = static_cast<const Uint32*>(b->pixels) + y * b->pitch / 4;
            for (int x = 0; x < a->w; ++x)
                if (ra[x] != rb[x]) {
                    char buf[120];
                    std::snprintf(buf, sizeof buf, "pixel %d,%d is %08x redrawn in parts, %08x drawn whole",
                                  x, y, ra[x], rb[x]);
                    return buf;
                }
        }
        return {};
    }
    // Frames drawn so far, those the kept target drew only in parts, and the area those parts covered
    // as a share of the frames' area.
    int frames() const { return frames_; }
    int partialFrames() const { return partial_; }
    double partialShare() const {
        return partial_ ? redrawnArea_ / (double(partial_) * kept_.surface->w * kept_.surface->h) : 0;
    }

  private:
    struct Target {
        SDL_Surface* surface = nullptr;
        SDL_Renderer* renderer = nullptr;
        std::unique_ptr<runtime::RenderContext> ctx;
    };
    Target kept_, whole_;
    int frames_ = 0, partial_ = 0;
    double redrawnArea_ = 0;
};
