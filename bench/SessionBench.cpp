// What a test pays for a game of its own: making a game session (the current game steps aside, a new
// game comes in, the rule events get their sounds and analytics) and ending it (the old game back),
// against putting the game back to a new one by hand, as the tests did before there were sessions.
#include <benchmark/benchmark.h>

#include "BenchRatios.h"
#include "rules/GameData.h"
#include "rules/Pickaxe.h"
#include "session/GameSession.h"
#include "utils/info/Stores.h"

namespace {

using rules::GameData;

// A game that has been played a little, so moving it is not moving nothing.
void playALittle() {
    GameData::addCoin(1234);
    GameData::currentLevel = 40;
    GameData::upgrades["blacksmith"] = 12;
    rules::Pickaxe::name = "A pick with a name long enough to live on the heap";
}

void BM_FreshGameSession(benchmark::State& state) {
    utils::info::resetGame();
    playALittle();
    for (auto _ : state) {
        session::GameSession fresh;
        benchmark::DoNotOptimize(GameData::getCoins());
    }
    utils::info::resetGame();
}
BENCHMARK(BM_FreshGameSession);

void BM_ResetGameByHand(benchmark::State& state) {
    for (auto _ : state) {
        playALittle();
        utils::info::resetGame();
        benchmark::DoNotOptimize(GameData::getCoins());
    }
}
BENCHMARK(BM_ResetGameByHand);

bench::DeclareRatio ratio("fresh game session (made and ended) vs resetting the game by hand",
                          "BM_FreshGameSession", "BM_ResetGameByHand");

// What a test did before it had sessions: every store of the game and of the framework reset by hand.
void BM_ResetStoresByHand(benchmark::State& state) {
    for (auto _ : state) {
        playALittle();
        utils::info::resetStores();
        benchmark::DoNotOptimize(GameData::getCoins());
    }
}
BENCHMARK(BM_ResetStoresByHand);

bench::DeclareRatio storesRatio("fresh game session (made and ended) vs resetting every store by hand",
                                "BM_FreshGameSession", "BM_ResetStoresByHand");

}  // namespace
