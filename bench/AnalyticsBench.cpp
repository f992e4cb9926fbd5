// What sending analytics hits costs the main thread while frames run: 100 hits, one each frame, through
// the client to a collector of the benchmark's own on 127.0.0.1, against 100 frames of 16.7 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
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

// The longest frame the client takes against a collector that answers as no collector should (a 1 GB body,
// an endless body, a 10 MB header line, endless header lines, garbage): hits go one a frame for 100 frames,
// and the longest single poll is set against the 16.7 ms of a frame. A ratio below 1 meets the budget.
void BM_AnalyticsLongestPollAgainstAHostileCollector(benchmark::State& state) {
    auto mode = static_cast<Collector::Mode>(state.range(0));
    Collector collector(mode);
    runtime::console::setEcho(false);
    double longest = 0;
    for (auto _ : state) {
        runtime::HitSender sender;
        sender.setCollector(collector.url());
        double mainThread = 0;
        auto frameStart = Clock::now();
        for (int frame = 0; frame < FRAMES || (sender.busy() && frame < FRAMES * 4); ++frame) {
            auto t0 = Clock::now();
            if (frame < FRAMES)
                sender.enqueue(runtime::AnalyticsTracker::hitPayload("UA-48215730-1", "bench", "game",
                                                                     "level", std::to_string(frame)));
            sender.poll();
            double took = std::chrono::duration<double>(Clock::now() - t0).count();
            mainThread += took;
            longest = std::max(longest, took);
            frameStart += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(frameStart);
        }
        state.SetIterationTime(mainThread);
        runtime::console::clear();
    }
    state.counters["longest_poll_per_frame"] = longest / FRAME_SECONDS;
}
BENCHMARK(BM_AnalyticsLongestPollAgainstAHostileCollector)
    ->ArgName("mode")
    ->Arg(int(Collector::Mode::HugeBody))
    ->Arg(int(Collector::Mode::EndlessBody))
    ->Arg(int(Collector::Mode::HugeHeader))
    ->Arg(int(Collector::Mode::EndlessHeaders))
    ->Arg(int(Collector::Mode::Garbage))
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMicrosecond);

bench::DeclareCounterRatio hugeBody(
    "longest analytics poll, 1 GB answer / one 60 Hz frame",
    "BM_AnalyticsLongestPollAgainstAHostileCollector/mode:4/iterations:2/manual_time", "16.7 ms",
    "longest_poll_per_frame");
bench::DeclareCounterRatio endlessBody(
    "longest analytics poll, endless answer / one 60 Hz frame",
    "BM_AnalyticsLongestPollAgainstAHostileCollector/mode:5/iterations:2/manual_time", "16.7 ms",
    "longest_poll_per_frame");
bench::DeclareCounterRatio hugeHeader(
    "longest analytics poll, 10 MB header / one 60 Hz frame",
    "BM_AnalyticsLongestPollAgainstAHostileCollector/mode:6/iterations:2/manual_time", "16.7 ms",
    "longest_poll_per_frame");
bench::DeclareCounterRatio endlessHeaders(
    "longest analytics poll, endless headers / one 60 Hz frame",
    "BM_AnalyticsLongestPollAgainstAHostileCollector/mode:7/iterations:2/manual_time", "16.7 ms",
    "longest_poll_per_frame");
bench::DeclareCounterRatio garbage(
    "longest analytics poll, garbage status / one 60 Hz frame",
    "BM_AnalyticsLongestPollAgainstAHostileCollector/mode:8/iterations:2/manual_time", "16.7 ms",
    "longest_poll_per_frame");

}  // namespace
