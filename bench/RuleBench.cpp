// The mining rules alone: taps on the rock with a game screen listening, against the bare arithmetic of
// the same hits, so the cost of the notifications, the animation and the destruction steps shows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "BenchRatios.h"
#include "rules/GameData.h"
#include "rules/Pickaxe.h"
#include "rules/RuleEvents.h"
#include "runtime/Console.h"
#include "runtime/Library.h"
#include "runtime/Platform.h"
#include "runtime/Random.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "screens/game/RockItem.h"
#include "session/GameSession.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/utils/getType.h"
#include "zelk/xml/XMLObject.h"

namespace {

using screens::game::RockItem;
using utils::info::GameData;
using utils::info::Pickaxe;

// A game screen that hears every rule event and does nothing with it, so only the rules are measured.
class QuietGameScreen : public zelk::ScreenBase {
  public:
    static constexpr const char* LINKAGE = "bench.QuietGameScreen_";
    QuietGameScreen() {
        auto& events = rules::events();
        heard += events.listen<rules::CoinsChanged>([](rules::CoinsChanged&) {});
        heard += events.listen<rules::DiamondsChanged>([](rules::DiamondsChanged&) {});
        heard += events.listen<rules::TapCounted>([](rules::TapCounted&) {});
        heard += events.listen<rules::RockDestroyed>([](rules::RockDestroyed&) {});
        heard += events.listen<rules::DiamondFound>([](rules::DiamondFound&) {});
        heard += events.listen<rules::RuleNotice>([](rules::RuleNotice&) {});
    }
    runtime::Subscriptions heard;
};

void loadRuleData() {
    for (const char* file : {"data/upgrades.xml", "data/language.xml", "data/rocks.xml"}) {
        auto doc = std::make_shared<pugi::xml_document>();
        doc->load_file((std::string(DELVORA_SOURCE_DIR) + "/" + file).c_str());
        zelk::XMLObject::parser(doc);
    }
}

// The level of the measured rock (L = 10) and a pickaxe that takes it down in a few taps, so
// destructions with their payout and diamond draw are part of the mix.
constexpr int kLevel = 10;
constexpr double kPower = 400;

void BM_RockTap(benchmark::State& state) {
    bench::configureBenchPlatform();
    runtime::seedRandom(1);
    {
        runtime::Runtime rt{runtime::Runtime::Options{}};
        // A new game with empty stores: the data goes into this session's tree.
        session::GameSession gameSession;
        loadRuleData();
        auto mainContent = std::make_shared<runtime::Sprite>();
        auto screens = std::make_shared<runtime::Sprite>();
        rt.stage().addChild(mainContent);
        mainContent->addChild(screens);
        zelk::ScreenBase::addGroup("main", mainContent);
        zelk::ScreenBase::addGroup("screens", screens);
        runtime::ClassSpace::main().registerLinkage(QuietGameScreen::LINKAGE,
                                                    [] { return std::make_shared<QuietGameScreen>(); });
        zelk::ScreenBase::showScreenByLinkage(QuietGameScreen::LINKAGE, "screens");
        rt.advance(600);

        auto area = std::make_shared<runtime::Sprite>();
        screens->addChild(area);
        auto rock = std::make_shared<RockItem>();
        GameData::currentLevel = kLevel - 1;
        GameData::currentRockMovie = rock;
        Pickaxe::power = kPower;
        rock->setMaxHitpoints(0);
        rock->setMoney(0);
        rock->setLuck(0.01);
        area->addChild(rock);

        for (auto _ : state) rock->tap({480, 300});
        state.SetItemsProcessed(2 * state.iterations());
        screens->removeChild(area.get());
    }
}
BENCHMARK(BM_RockTap);

// Floor: the two hits of a tap as bare arithmetic: difficulty, damage, hitpoints, refill and frame.
void BM_TwoHitsArithmetic(benchmark::State& state) {
    int level = kLevel;
    double power = kPower;
    double maxHitpoints = RockItem::maxHitpointsAt(kLevel);
    double hitpoints = maxHitpoints;
    for (auto _ : state) {
        benchmark::DoNotOptimize(level);
        benchmark::DoNotOptimize(power);
        double l = level;
        double difficulty = (l * 1.0305 + std::sin(l) * 0.1) * (zelk::toInt32(4.295 * l) ^ 1);
        double r = power / difficulty;
        if (r < 0.5) r = 0;
        if (r > 1.325) r = 1.325;
        double damage = std::round(r * power);
        for (int hit = 0; hit < 2; ++hit) {
            hitpoints -= damage;
            if (hitpoints <= 0) hitpoints = maxHitpoints;
            int frame = static_cast<int>(std::ceil(hitpoints / maxHitpoints * 3));
            benchmark::DoNotOptimize(frame);
        }
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_TwoHitsArithmetic);

bench::DeclareRatio ratio("rock tap (2 hits, rule events, animation) vs arithmetic of 2 hits", "BM_RockTap",
                          "BM_TwoHitsArithmetic");

}  // namespace
