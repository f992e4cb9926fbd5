// The game screen in play: one frame while mining, an idle minute, and memory over an hour of play.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>
#include <memory>
#include <string>

#include "BenchRatios.h"
#include "MainLoader.h"
#include "rules/GameData.h"
#include "runtime/Library.h"
#include "runtime/Random.h"
#include "runtime/RenderContext.h"
#include "runtime/Runtime.h"
#include "screens/ScreenClasses.h"
#include "session/GameSession.h"
#include "zelk/base/screen/ScreenBase.h"

namespace {

// The game started headless as the program starts it, past the welcome alert, on a second-level save.
struct Game {
    // As the program has it: the session first, the runtime inside it.
    session::GameSession gameSession;
    std::unique_ptr<runtime::Runtime> rt;
    std::shared_ptr<MainLoader> loader;
    runtime::Point rockAt;

    // At any other size than the desktop's the game runs as on a phone, its design area scaled to fit.
    explicit Game(int width = 960, int height = 600) {
        bench::configureBenchPlatform(width == 960 && height == 600 ? runtime::platform::Device::Desktop
                                                                    : runtime::platform::Device::Android);
        // The same rocks, crafts and effects in every run, so two runs time the same frames.
        runtime::seedRandom(23);
        runtime::Runtime::Options options;
        options.width = width;
        options.height = height;
        rt = std::make_unique<runtime::Runtime>(options);
        screens::registerScreenClasses();
        std::string error;
        if (auto pkg = runtime::AssetPackage::load(std::string(DELVORA_SOURCE_DIR) + "/assets/main", &error))
            runtime::ClassSpace::main().addPackage(pkg);
        utils::info::GameData::maxLevelEnabled = 1;
        loader = std::make_shared<MainLoader>(&gameSession);
        rt->stage().addChild(loader);
        for (int i = 0; i < 200 && !loader->finished(); ++i) rt->advance(50);
        rt->advance(1000);
        auto screen = zelk::ScreenBase::getScreen("screens");
        auto area = screen ? screen->getChildByName("gameContent") : nullptr;
        if (area) {
            auto b = area->getBounds(nullptr);
            rockAt = {b.x + b.width / 2, b.y + b.height / 2};
        }
    }
    ~Game() {
        loader.reset();
        zelk::ScreenBase::reset();
        rt.reset();
        runtime::ClassSpace::main().clear();
    }
    void tap() {
        rt->input().pointerDown(rockAt.x, rockAt.y);
        rt->input().pointerUp(rockAt.x, rockAt.y);
    }
};

// The software backend's drawing of the stage, as the window draws a frame: the headless backend itself
// draws only for screenshots.
struct SoftwareScreen {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    std::unique_ptr<runtime::RenderContext> ctx;
    explicit SoftwareScreen(int width = 960, int height = 600)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer(SDL_CreateSoftwareRenderer(surface)),
          ctx(std::make_unique<runtime::RenderContext>(renderer)) {
        ctx->setSoftwareTarget(surface);
    }
    ~SoftwareScreen() {
        ctx.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void draw(runtime::Stage& stage) {
        ctx->renderFrame(stage, runtime::Matrix{});
        SDL_RenderPresent(renderer);
    }
};

// Resident memory now, kilobytes.
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    return 0;
}

// One 60 Hz frame of play, drawn by the software backend, at 960 x 600 and at a phone's 1920 x 1080: a tap
// every 100 ms, so the hit burst, the cracked rock, the health bar's tween and the numbers always move and
// every frame has something to draw. Two seconds of the same play come first, untimed, so every picture
// the taps show is rasterised before the clock runs. Against one full-frame copy of the same size.
void BM_GameScreenPlayFrame(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    Game game(w, h);
    SoftwareScreen screen(w, h);
    int frame = 0;
    auto playOne = [&] {
        if (frame++ % 6 == 0) game.tap();
        game.rt->advance(1000.0 / 60);
        screen.draw(game.rt->stage());
    };
    for (int i = 0; i < 120; ++i) playOne();
    double redrawn = 0;
    for (auto _ : state) {
        playOne();
        for (auto& r : screen.ctx->redrawnRegions()) redrawn += double(r.w) * r.h;
    }
    // How much of the picture a frame drew again, on average.
    state.counters["redrawn_share"] =
        redrawn / (double(w) * h * double(std::max<std::int64_t>(1, state.iterations())));
}
BENCHMARK(BM_GameScreenPlayFrame)->Args({960, 600})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
bench::DeclareRatio playFrame("game screen frame in play vs one full-frame copy, 960x600 (target <= 4)",
                              "BM_GameScreenPlayFrame/960/600", "BM_FullScreenCopy/960/600");
bench::DeclareRatio playFrameLarge("the same at 1920x1080 (target <= 4)", "BM_GameScreenPlayFrame/1920/1080",
                                   "BM_FullScreenCopy/1920/1080");

// An idle minute on the game screen (no input, no video, the 1 s timers only), on virtual time, drawing
// only the frames that had something new, as the window does; against drawing all 3600 of them.
void BM_GameScreenIdleMinute(benchmark::State& state) {
    Game game;
    SoftwareScreen screen;
    auto drawnBefore = game.rt->framesDrawn();
    for (auto _ : state)
        for (int i = 0; i < 3600; ++i) {
            auto drawn = game.rt->framesDrawn();
            game.rt->advance(1000.0 / 60);
            // Drawn only when the frame had something new, as the window does.
            if (game.rt->framesDrawn() != drawn) screen.draw(game.rt->stage());
        }
    state.counters["frames_drawn_per_minute"] =
        double(game.rt->framesDrawn() - drawnBefore) / double(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_GameScreenIdleMinute)->Unit(benchmark::kMillisecond);

// Floor of the idle minute: 3600 frames of the same screen, each one drawn whole, as a loop drawing 60
// frames a second would.
void BM_GameScreenDrawnMinute(benchmark::State& state) {
    Game game;
    SoftwareScreen screen;
    for (auto _ : state)
        for (int i = 0; i < 3600; ++i) {
            game.rt->advance(1000.0 / 60);
            screen.ctx->invalidateAll();
            screen.draw(game.rt->stage());
        }
}
BENCHMARK(BM_GameScreenDrawnMinute)->Unit(benchmark::kMillisecond);
bench::DeclareRatio idleMinute("idle game screen minute vs drawing 60 frames a second",
                               "BM_GameScreenIdleMinute", "BM_GameScreenDrawnMinute");

// Resident memory over an hour of virtual play (a tap every 10 s, the timers, the log filling and
// emptying), against right after the start and after ten minutes of warm-up (counters, no timing).
void BM_GameScreenHourOfPlayMemory(benchmark::State& state) {
    for (auto _ : state) {
        Game game;
        long atStart = residentKb();
        long afterWarmUp = 0;
        for (int second = 10; second <= 3600; second += 10) {
            game.tap();
            game.rt->advance(10000);
            if (second == 600) afterWarmUp = residentKb();
        }
        long atEnd = residentKb();
        state.counters["rss_start_kb"] = double(atStart);
        state.counters["rss_10min_kb"] = double(afterWarmUp);
        state.counters["rss_60min_kb"] = double(atEnd);
        state.counters["hour_vs_warmup"] = afterWarmUp ? double(atEnd) / double(afterWarmUp) : 0;
    }
}
BENCHMARK(BM_GameScreenHourOfPlayMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
