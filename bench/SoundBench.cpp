// What one tap's sounds cost the main thread: the hit, and the coin of a destroyed rock, through the game
// sounds and the sound service, against the 16.7 ms of one frame at 60 frames a second.
// Measured with the decoded samples shared between plays (what the game does) and with every play
// decoding its file again, as a sound service without any cache would.
// And what the cave music costs when the game screen asks for it: the time to load it and the bytes it then
// holds for the whole run, streamed (what the game does) against decoded whole as the effects are.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchRatios.h"
#include "runtime/Audio.h"
#include "runtime/Runtime.h"
#include "session/GameSounds.h"
#include "zelk/sound/SoundManager.h"

namespace {

constexpr double FRAME_SECONDS = 1.0 / 60;

void tapSounds(benchmark::State& state, bool shareDecoded) {
    bench::configureBenchPlatform();
    runtime::Runtime rt{runtime::Runtime::Options{}};
    rt.audio().setDecodeCache(shareDecoded);
    zelk::SoundManager::addGroup("hit", 0.2);
    zelk::SoundManager::addGroup("coin", 0.2);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        session::sounds().hit();
        session::sounds().coin();
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // Four taps a second, as a busy player taps: the earlier sounds fade out and free their channels
        // as they would in play, so every play gets a channel.
        rt.advance(250);
    }
    if (rt.audio().playingChannels() >= runtime::Audio::CHANNELS) state.SkipWithError("ran out of channels");
    zelk::SoundGroup::reset();
}

void BM_TapSounds(benchmark::State& state) {
    tapSounds(state, true);
}
BENCHMARK(BM_TapSounds)->UseManualTime();

void BM_TapSoundsDecodingEachPlay(benchmark::State& state) {
    tapSounds(state, false);
}
BENCHMARK(BM_TapSoundsDecodingEachPlay)->UseManualTime();

// Floor: one hundredth of a frame's time, so the ratio reads as the percentage of a frame the sounds take.
void BM_SoundFramePercent(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(FRAME_SECONDS / 100);
}
BENCHMARK(BM_SoundFramePercent)->UseManualTime();

void musicLoad(benchmark::State& state, runtime::Sound::Load how) {
    bench::configureBenchPlatform();
    runtime::Runtime rt{runtime::Runtime::Options{}};
    rt.audio().setDecodeCache(false);  // every load reads and opens the file, as the first one does
    std::size_t held = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto music = runtime::Sound::load(session::GameSounds::MUSIC_SOUND, how);
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (!music->loaded()) state.SkipWithError("the music did not load");
        held = music->heldBytes();
    }
    state.counters["heldMB"] = double(held) / 1e6;
}

void BM_MusicLoadStreamed(benchmark::State& state) {
    musicLoad(state, runtime::Sound::Load::Streamed);
}
BENCHMARK(BM_MusicLoadStreamed)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MusicLoadDecodedWhole(benchmark::State& state) {
    musicLoad(state, runtime::Sound::Load::Decoded);
}
BENCHMARK(BM_MusicLoadDecodedWhole)->UseManualTime()->Unit(benchmark::kMillisecond);

bench::DeclareRatio musicLoadRatio("decoding the music whole, against loading it streamed",
                                   "BM_MusicLoadDecodedWhole/manual_time",
                                   "BM_MusicLoadStreamed/manual_time");

bench::DeclareRatio shared("one tap's sounds (hit + coin), % of a 60 Hz frame (target <= 2)",
                           "BM_TapSounds/manual_time", "BM_SoundFramePercent/manual_time");
bench::DeclareRatio decoding("the same, decoding each file at every play, % of a frame",
                             "BM_TapSoundsDecodingEachPlay/manual_time", "BM_SoundFramePercent/manual_time");

}  // namespace
