#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "BenchRatios.h"
#include "zelk/utils/mathString.h"

namespace {

// The blacksmith coin price at shown level 10, the text as the upgrade row hands it to the evaluator.
const std::string BLACKSMITH_COINS_L10 =
    "((10 * 2.87) + (sin(10) * 0.0534)) * (((10 * 1.2)^ 1.95632) + (10 * 11)) ^ 1.1642";

void BM_MathStringBlacksmithCoins(benchmark::State& state) {
    std::string text = BLACKSMITH_COINS_L10;
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        double price = zelk::mathString(text);
        benchmark::DoNotOptimize(price);
    }
}
BENCHMARK(BM_MathStringBlacksmithCoins);

// Floor: the same arithmetic written in C++, with the level hidden from the optimiser.
void BM_DirectBlacksmithCoins(benchmark::State& state) {
    double level = 10;
    for (auto _ : state) {
        benchmark::DoNotOptimize(level);
        double price = ((level * 2.87) + (std::sin(level) * 0.0534)) *
                       std::pow(std::pow(level * 1.2, 1.95632) + (level * 11), 1.1642);
        benchmark::DoNotOptimize(price);
    }
}
BENCHMARK(BM_DirectBlacksmithCoins);

bench::DeclareRatio ratio("mathString of the blacksmith coin price vs the same arithmetic in C++",
                          "BM_MathStringBlacksmithCoins", "BM_DirectBlacksmithCoins");

}  // namespace
