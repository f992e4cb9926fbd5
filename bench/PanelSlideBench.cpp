// A frame of the game while a panel slides in over it, drawn by the headless backend (only where it
// changed) and copied out as a screenshot is, against one plain full-frame copy, in the same run. A
// still frame draws nothing: it costs the copy out alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchRatios.h"
#include "GameScene.h"
#include "rules/GameData.h"
#include "runtime/Console.h"
#include "runtime/Library.h"
#include "runtime/Runtime.h"
#include "screens/utils/ScreenType.h"
#include "session/GameSession.h"
#include "zelk/base/screen/ScreenBase.h"

namespace {
constexpr double kFrameMs = 1000.0 / 60;

// The game screen of a new game in "screens", with empty "popups" and "priority" above it.
struct GameScene {
    // A new game with empty stores; the data goes into its tree.
    session::GameSession gameSession;
    std::unique_ptr<runtime::Runtime> rt;

    GameScene() {
        bench::configureBenchPlatform();
        rt = std::make_unique<runtime::Runtime>(runtime::Runtime::Options{});
        utils::info::GameData::rocksLength = 320;
        bench::showGameScreen(*rt);
        rt->advance(3000);
        // The first-run alert goes, so only the game screen is left.
        if (auto alert = zelk::ScreenBase::getScreen("priority")) alert->hide();
        rt->advance(1000);
        rt->snapshot();  // every piece of art rasterised once
    }
    ~GameScene() {
        zelk::ScreenBase::reset();
        runtime::ClassSpace::main().clear();
        rt.reset();
        runtime::console::clear();
    }
    // One display frame, drawn.
    void frame() {
        rt->advance(kFrameMs);
        benchmark::DoNotOptimize(rt->snapshot());
    }
};

// Floor: the game screen standing still, drawn.
void BM_GameStillFrame(benchmark::State& state) {
    GameScene scene;
    for (auto _ : state) scene.frame();
}
BENCHMARK(BM_GameStillFrame)->Unit(benchmark::kMillisecond);

// The frames of a panel's slide in (its 0.1 s wait and 0.3 s glide) over the game screen; making the panel
// and taking it away again are left out of the time.
void BM_PanelSlideInFrame(benchmark::State& state, const char* linkage) {
    GameScene scene;
    std::shared_ptr<zelk::ScreenBase> panel;
    for (auto _ : state) {
        if (!panel || panel->state() == zelk::ScreenState::Shown) {
            state.PauseTiming();
            if (panel) {
                panel->hide();
                scene.rt->advance(400);
            }
            panel = zelk::ScreenBase::showScreenByLinkage(linkage, "popups");
            state.ResumeTiming();
        }
        scene.frame();
    }
}
BENCHMARK_CAPTURE(BM_PanelSlideInFrame, upgrade, screens::utils::ScreenType::UPGRADE)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PanelSlideInFrame, diamonds, screens::utils::ScreenType::DIAMONDS)
    ->Unit(benchmark::kMillisecond);

// The same panel standing still over the game: what drawing its content costs without any motion.
void BM_PanelStillFrame(benchmark::State& state, const char* linkage) {
    GameScene scene;
    zelk::ScreenBase::showScreenByLinkage(linkage, "popups");
    scene.rt->advance(1000);
    for (auto _ : state) scene.frame();
}
BENCHMARK_CAPTURE(BM_PanelStillFrame, upgrade, screens::utils::ScreenType::UPGRADE)
    ->Unit(benchmark::kMillisecond);

bench::DeclareRatio still("still game frame (copied out) vs one full-frame copy", "BM_GameStillFrame",
                          "BM_FullScreenCopy/960/600");
bench::DeclareRatio stillPanel("frame with the upgrade panel open and still vs still game frame",
                               "BM_PanelStillFrame/upgrade", "BM_GameStillFrame");
bench::DeclareRatio upgrade("frame while the upgrade panel slides in vs one full-frame copy",
                            "BM_PanelSlideInFrame/upgrade", "BM_FullScreenCopy/960/600");
bench::DeclareRatio diamonds("frame while the free-stuff panel slides in vs one full-frame copy",
                             "BM_PanelSlideInFrame/diamonds", "BM_FullScreenCopy/960/600");
}  // namespace
