#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchRatios.h"
#include "runtime/Console.h"
#include "runtime/Library.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "zelk/base/screen/ScreenBase.h"

namespace {
constexpr double kFrameMs = 1000.0 / 60;

// A screen built like the game's panels: a backdrop and rows of controls, sliding in from below.
class BenchPanel : public zelk::ScreenBase {
  public:
    explicit BenchPanel(bool slides) {
        auto back = runtime::make<runtime::Sprite>("back");
        back->graphics().beginFill(0x202840);
        back->graphics().drawRect(0, 0, 960, 600);
        addChild(back);
        for (int row = 0; row < 6; ++row) {
            auto line = runtime::make<runtime::Sprite>("row" + std::to_string(row));
            line->setPosition(40, 60 + row * 85);
            for (int c = 0; c < 5; ++c) {
                auto control = runtime::make<runtime::Sprite>("control" + std::to_string(c));
                control->graphics().beginFill(0x3366cc);
                control->graphics().drawRoundRect(c * 170, 0, 150, 70, 8);
                line->addChild(control);
            }
            addChild(line);
        }
        if (slides) {
            initMotion = zelk::MotionMap{{{"y", 600.0}}};
            showMotion = zelk::MotionMap{{{"y", 0.0}}, runtime::Easing::expoOut, 0.1};
            hideMotion = zelk::MotionMap{{{"y", -600.0}}, runtime::Easing::expoIn};
            showMotionTime = hideMotionTime = 0.3;
        }
    }
};

// A stage with a full screen in "screens" and an empty "popups" layer above it, as during play.
struct ScreenScene {
    runtime::Runtime rt{runtime::Runtime::Options{}};
    std::shared_ptr<runtime::Sprite> screens = runtime::make<runtime::Sprite>("screens");
    std::shared_ptr<runtime::Sprite> popups = runtime::make<runtime::Sprite>("popups");

    ScreenScene() {
        runtime::console::setEcho(false);
        zelk::ScreenBase::reset();
        auto& space = runtime::ClassSpace::main();
        space.clear();
        space.registerLinkage("bench.Game_", [] { return std::make_shared<BenchPanel>(false); });
        space.registerLinkage("bench.Panel_", [] { return std::make_shared<BenchPanel>(true); });
        rt.stage().addChild(screens);
        rt.stage().addChild(popups);
        zelk::ScreenBase::addGroup("screens", screens);
        zelk::ScreenBase::addGroup("popups", popups);
        zelk::ScreenBase::showScreenByLinkage("bench.Game_", "screens");
        rt.advance(1000);
    }
    ~ScreenScene() {
        zelk::ScreenBase::reset();
        runtime::ClassSpace::main().clear();
        runtime::console::clear();
    }
};

// The frames of a screen's motions, the screens' own work only (headless frames are not drawn), against
// frames of the same scene with nothing moving.

// Floor: a frame of the same scene with the panel open and nothing moving.
void BM_ScreenFrameNoMotion(benchmark::State& state) {
    ScreenScene scene;
    zelk::ScreenBase::showScreenByLinkage("bench.Panel_", "popups");
    scene.rt.advance(1000);
    for (auto _ : state) scene.rt.advance(kFrameMs);
}
BENCHMARK(BM_ScreenFrameNoMotion)->Unit(benchmark::kMicrosecond);

// One frame of opening and closing the panel over and over: created and set up, sliding in, shown, sliding
// out, removed and destroyed. Nearly every frame has a motion running.
void BM_ScreenFrameOpenClosePanel(benchmark::State& state) {
    ScreenScene scene;
    std::int64_t cycles = 0;
    for (auto _ : state) {
        auto panel = zelk::ScreenBase::getScreen("popups");
        if (!panel || panel->state() == zelk::ScreenState::Hidden) {
            zelk::ScreenBase::showScreenByLinkage("bench.Panel_", "popups");
            ++cycles;
        } else if (panel->state() == zelk::ScreenState::Shown) {
            panel->hide();
        }
        scene.rt.advance(kFrameMs);
    }
    state.counters["cycles"] = double(cycles);
    state.counters["screensAlive"] = double(zelk::ScreenBase::instanceCount());
}
BENCHMARK(BM_ScreenFrameOpenClosePanel)->Unit(benchmark::kMicrosecond);

bench::DeclareRatio r1("frame opening/closing a panel vs frame with no motion",
                       "BM_ScreenFrameOpenClosePanel", "BM_ScreenFrameNoMotion");
}  // namespace
