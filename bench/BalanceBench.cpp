// The balance lab's speed: a simulated player tapping eight times a second, buying and crafting, for one
// virtual hour on the rule code, in simulated taps a second (the target is a million on one core), and
// against the bare arithmetic of the same taps' hits measured in turn in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "Player.h"
#include "Session.h"
#include "Strategy.h"
#include "rules/Rock.h"
#include "zelk/utils/getType.h"

namespace {

using Clock = std::chrono::steady_clock;

// The hits of `taps` taps as bare arithmetic on one rock: difficulty, damage, hitpoints, refill.
double arithmeticSeconds(double taps) {
    auto start = Clock::now();
    double level = 10, power = 400, maxHitpoints = rules::Rock::maxHitpointsAt(10);
    double hitpoints = maxHitpoints;
    for (double i = 0; i < taps; ++i) {
        benchmark::DoNotOptimize(level);
        double difficulty = (level * 1.0305 + std::sin(level) * 0.1) * (zelk::toInt32(4.295 * level) ^ 1);
        double r = std::clamp(power / difficulty, 0.0, 1.325);
        double damage = std::round(r * power);
        for (int hit = 0; hit < 2; ++hit) {
            hitpoints -= damage;
            if (hitpoints <= 0) hitpoints = maxHitpoints;
            benchmark::DoNotOptimize(hitpoints);
        }
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_BalanceHourTap8BuyCraft(benchmark::State& state) {
    bench::configureBenchPlatform();
    auto folder = balance::scratchRoot() / ("delvora_bench_balance_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto strategy = balance::makeStrategy("tap8+buy+craft");
    double taps = 0, seconds = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        state.PauseTiming();
        balance::SessionOptions options;
        options.dataDir = folder.string();
        options.deviceId = "bench";
        options.seed = 3;
        auto session = std::make_unique<balance::Session>(options);
        balance::PlayOptions play;
        play.maxSeconds = 3600;
        balance::Player player(*session, *strategy, play);
        state.ResumeTiming();
        auto start = Clock::now();
        balance::RunResult result = player.run();
        double run = std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        // The game counts both hits of a tap.
        double runTaps = result.taps / 2;
        taps += runTaps;
        seconds += run;
        ratios.push_back(run / arithmeticSeconds(runTaps));
        session.reset();
        state.ResumeTiming();
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["taps_per_second"] = taps / seconds;
    state.counters["vs_arithmetic"] = ratios[ratios.size() / 2];
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BalanceHourTap8BuyCraft)->Unit(benchmark::kMillisecond)->MinTime(2);

bench::DeclareCounterRatio ratio("balance lab: an hour of tap8+buy+craft vs the bare arithmetic of its taps",
                                 "BM_BalanceHourTap8BuyCraft", "the arithmetic of the same taps",
                                 "vs_arithmetic");

}  // namespace
