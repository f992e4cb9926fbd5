#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchRatios.h"
#include "runtime/Bitmap.h"
#include "runtime/RenderContext.h"
#include "runtime/Runtime.h"

using namespace runtime;

namespace {
// A software renderer on a 960x600 surface, the headless backend's set-up.
struct SoftwareTarget {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 600, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ~SoftwareTarget() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

ImagePtr checker(int w, int h) {
    auto img = Image::create(w, h);
    auto* s = img->surface();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = Uint8(x * 7);
            p[1] = Uint8(y * 5);
            p[2] = Uint8((x ^ y) * 3);
            p[3] = 255;
        }
    img->markChanged();
    return img;
}

// Floor: one plain copy of a whole frame (memcpy of every pixel, no blending) into the surface a frame is
// drawn on, 960 x 600 and 1920 x 1080: what showing a finished picture costs at least. Frames of the game
// are read against it.
void BM_FullScreenCopy(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    auto img = checker(w, h);
    SDL_Surface* src = img->surface();
    const std::size_t bytes = std::size_t(src->pitch) * std::size_t(h);
    for (auto _ : state) {
        SDL_memcpy(target->pixels, src->pixels, bytes);
        benchmark::DoNotOptimize(target->pixels);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(target);
}
BENCHMARK(BM_FullScreenCopy)->Args({960, 600})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

// A frame of 500 small bitmaps, some rotated and translucent, drawn whole through the tree walk (every
// frame a full redraw: the stage is marked for one), against the 960 x 600 full-frame copy.
void BM_Frame500Bitmaps(benchmark::State& state) {
    SoftwareTarget t;
    RenderContext ctx(t.renderer);
    auto stage = std::make_shared<Stage>(960, 600);
    auto art = checker(48, 48);
    for (int i = 0; i < 500; ++i) {
        auto b = make<Bitmap>("b", art);
        b->setPosition((i * 37) % 900, (i * 53) % 560);
        if (i % 3 == 0) b->setRotation(i % 90);
        if (i % 5 == 0) b->setAlpha(0.6);
        stage->addChild(b);
    }
    for (auto _ : state) {
        ctx.invalidateAll();
        ctx.renderFrame(*stage, Matrix{});
        SDL_RenderPresent(t.renderer);
    }
}
BENCHMARK(BM_Frame500Bitmaps)->Unit(benchmark::kMicrosecond);

bench::DeclareRatio r1("frame of 500 bitmaps vs one full-screen copy", "BM_Frame500Bitmaps",
                       "BM_FullScreenCopy/960/600");

// Floor: a frame with nothing to do.
void BM_EmptyFrame(benchmark::State& state) {
    Runtime rt{Runtime::Options{}};
    rt.advance(20);
    for (auto _ : state) rt.advance(1000.0 / 60);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// 10,000 tweens running and 10,000 timers waiting, each frame.
void BM_FrameTweensAndTimers(benchmark::State& state) {
    Runtime rt{Runtime::Options{}};
    std::vector<std::shared_ptr<Sprite>> objects;
    std::vector<TimerHandle> timers;
    for (int i = 0; i < 10000; ++i) {
        auto s = make<Sprite>("s");
        objects.push_back(s);
        // Off the stage, so the cost measured is the tween and timer work, not drawing.
        rt.tween(s, 1e6, {.to = {{"x", 1000}, {"alpha", 0}}, .ease = Easing::linear});
        timers.push_back(rt.clock().setTimeout(1e9 + i, [] {}));
    }
    rt.advance(20);
    for (auto _ : state) rt.advance(1000.0 / 60);
}
BENCHMARK(BM_FrameTweensAndTimers)->Unit(benchmark::kMicrosecond);

bench::DeclareRatio r2("frame with 10,000 tweens + 10,000 timers vs empty frame", "BM_FrameTweensAndTimers",
                       "BM_EmptyFrame");
}  // namespace
