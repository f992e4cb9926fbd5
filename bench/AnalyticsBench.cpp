// What sending analytics hits costs the main thread while frames run: 100 hits, one each frame, through
// the client to a collector of the benchmark's own on 127.0.0.1, against 100 frames of 16.7 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "../tests/support/Collector.h"
#include "BenchRatios.h"
#include "runtime/AnalyticsTracker.h"
#include "runtime/HitSender.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double FRAME_SECONDS = 1.0 / 60;
constexpr int FRAMES = 100;

void BM_AnalyticsHitsWhileFramesRun(benchmark::State& state) {
    static Collector collector;
    runtime::console::setEcho(false);
    for (auto _ : state) {
        runtime::HitSender sender;
        sender.setCollector(collector.url());
        std::size_t before = collector.hits().size();
        double mainThread = 0;
        auto frameStart = Clock::now();
        // The frames go on until every hit is answered; only the client's calls count, the frames' own
        // time is the floor's.
        for (int frame = 0; frame < FRAMES || sender.busy(); ++frame) {
            auto t0 = Clock::now();
            if (frame < FRAMES)
                sender.enqueue(runtime::AnalyticsTracker::hitPayload("UA-48215730-1", "bench", "game",
                                                                     "level", std::to_string(frame)));
            sender.poll();
            mainThread += std::chrono::duration<double>(Clock::now() - t0).count();
            frameStart += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(frameStart);
            if (frame > FRAMES * 20) break;  // a collector that stopped answering ends the run
        }
        state.SetIterationTime(mainThread);
        if (collector.hits().size() - before != std::size_t(FRAMES))
            state.SkipWithError("not every hit arrived");
        runtime::console::clear();
    }
}
BENCHMARK(BM_AnalyticsHitsWhileFramesRun)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

// Floor: the target, 1% of the 100 frames the hits were sent during; a ratio up to 1 meets it.
void BM_OnePercentOf100Frames(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(0.01 * FRAMES * FRAME_SECONDS);
}
BENCHMARK(BM_OnePercentOf100Frames)->UseManualTime()->Unit(benchmark::kMicrosecond);

bench::DeclareRatio ratio("100 analytics hits (main thread) / 1% of 100 frames",
                          "BM_AnalyticsHitsWhileFramesRun/iterations:3/manual_time",
                          "BM_OnePercentOf100Frames/manual_time");

}  // namespace
