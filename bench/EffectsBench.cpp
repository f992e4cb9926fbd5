// A frame of the game at its busiest feedback (ten taps a second with a pickaxe that breaks the rock
// with every hit: damage numbers, coin pops, chips, flying diamonds, the rock's pop-in, the counters'
// pulses), drawn by the software renderer (only where it changed, as the window draws) and copied out,
// against the same taps' frame with the feedback layer taken out, in the same run: what the feedback
// adds to a frame of play. (A still frame is not drawn at all, so it is no floor for this.) The frame
// without the feedback is timed in turn against one plain copy of a full frame (BM_FullScreenCopy).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchRatios.h"
#include "GameScene.h"
#include "rules/GameData.h"
#include "rules/Pickaxe.h"
#include "runtime/Console.h"
#include "runtime/Input.h"
#include "runtime/Library.h"
#include "runtime/Runtime.h"
#include "screens/game/PlayEffects.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/xml/XMLObject.h"

namespace {
constexpr double kFrameMs = 1000.0 / 60;
constexpr int kFramesPerTap = 6;  // ten taps a second

struct TappedGame {
    std::unique_ptr<runtime::Runtime> rt;
    int frames = 0;

    TappedGame() {
        bench::configureBenchPlatform();
        rt = std::make_unique<runtime::Runtime>(runtime::Runtime::Options{});
        zelk::XMLObject::reset();
        zelk::ScreenBase::reset();
        rules::GameData::reset();
        rules::GameData::rocksLength = 320;
        rules::GameData::maxLevelEnabled = 40;
        rules::GameData::currentLevel = 40;
        rules::Pickaxe::reset();
        rules::Pickaxe::power = 1e15;
        rules::Pickaxe::element = "flaming";
        bench::showGameScreen(*rt);
        rt->advance(1000);
        rt->snapshot();
        // Two seconds of tapping first, so every kind of effect is at its most when timing starts.
        for (int i = 0; i < 120; ++i) frame();
    }
    ~TappedGame() {
        zelk::ScreenBase::reset();
        runtime::ClassSpace::main().clear();
        rt.reset();
        runtime::console::clear();
    }
    void tap() {
        auto game = zelk::ScreenBase::getScreen("screens");
        auto area = game ? game->getChild<runtime::DisplayObject>("gameContent") : nullptr;
        if (!area) return;
        auto b = area->getBounds(nullptr);
        rt->input().pointerDown(b.x + b.width / 2, b.y + b.height / 2);
        rt->input().pointerUp(b.x + b.width / 2, b.y + b.height / 2);
    }
    // One display frame, drawn; every sixth begins with a tap.
    void frame() {
        if (frames++ % kFramesPerTap == 0) tap();
        rt->advance(kFrameMs);
        benchmark::DoNotOptimize(rt->snapshot());
    }
    int liveEffects() {
        auto game = zelk::ScreenBase::getScreen("screens");
        auto layer = game ? game->getChild<screens::game::PlayEffects>("effects") : nullptr;
        return layer ? layer->count() : 0;
    }
};

void BM_BusiestFeedbackFrame(benchmark::State& state) {
    TappedGame game;
    int most = 0;
    for (auto _ : state) {
        game.frame();
        most = std::max(most, game.liveEffects());
    }
    state.counters["liveEffects"] = most;
}
BENCHMARK(BM_BusiestFeedbackFrame)->Unit(benchmark::kMillisecond);

// The same taps and rules with the feedback layer taken out: what the taps cost without their effects.
void BM_TappedFrameWithoutFeedback(benchmark::State& state) {
    TappedGame game;
    auto screen = zelk::ScreenBase::getScreen("screens");
    if (auto layer = screen ? screen->getChild<screens::game::PlayEffects>("effects") : nullptr) {
        layer->clear();
        screen->removeChild(layer.get());
    }
    for (auto _ : state) game.frame();
}
BENCHMARK(BM_TappedFrameWithoutFeedback)->Unit(benchmark::kMillisecond);

bench::DeclareRatio busiest("frame of ten taps a second's feedback vs the same taps without it (target <= 2)",
                            "BM_BusiestFeedbackFrame", "BM_TappedFrameWithoutFeedback");
bench::DeclareRatio tapsAlone("frame of ten taps a second without their feedback vs one full-frame copy",
                              "BM_TappedFrameWithoutFeedback", "BM_FullScreenCopy/960/600");
}  // namespace
