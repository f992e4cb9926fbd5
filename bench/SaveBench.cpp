// What one save costs the frame it runs in: record, JSON, cipher and the write that waits for the disk,
// against the 16.7 ms of one frame at 60 frames a second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "BenchRatios.h"
#include "rules/GameData.h"
#include "rules/Pickaxe.h"
#include "runtime/Console.h"
#include "runtime/Platform.h"

namespace fs = std::filesystem;
using utils::info::GameData;

namespace {

constexpr double FRAME_SECONDS = 1.0 / 60;

// A game well under way, so the record has the size of a real one.
void playedGame() {
    GameData::setData({{"coin", 48213377.0},
                       {"diamonds", 37},
                       {"currentLevel", 118},
                       {"maxLevelEnabled", 121},
                       {"upgrades",
                        {{"blacksmith", 41},
                         {"perfect_chance", 22},
                         {"quality", 30},
                         {"luck_diamond", 17},
                         {"without_diamond", 25},
                         {"click_damage", 64}}},
                       {"taps", 182734},
                       {"craftCount", 412},
                       {"rocksCount", 121},
                       {"upgradeAlert", true}});
    utils::info::Pickaxe::id = "perfect_5";
    utils::info::Pickaxe::name = "Stormbringer";
    utils::info::Pickaxe::power = 91254;
    utils::info::Pickaxe::element = "electric";
}

// The saves go to a folder of this run on the machine's own disk, as they would on a phone.
struct SaveFolder {
    fs::path path = fs::temp_directory_path() / ("delvora_save_bench_" + std::to_string(::getpid()));
    SaveFolder() {
        fs::create_directories(path);
        runtime::console::setEcho(false);
        runtime::platform::Options o;
        o.dataDir = path.string();
        o.deviceId = "bench-device";
        runtime::platform::configure(o);
    }
    ~SaveFolder() { fs::remove_all(path); }
};

void BM_Save(benchmark::State& state) {
    static SaveFolder folder;
    playedGame();
    for (auto _ : state) {
        GameData::save();
        // The console keeps a line per save; keep it from growing through the run.
        runtime::console::clear();
    }
}
BENCHMARK(BM_Save)->UseRealTime();

// Floor: one frame's time, so the ratio is the share of a frame a save takes.
void BM_Frame60Hz(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(FRAME_SECONDS);
}
BENCHMARK(BM_Frame60Hz)->UseManualTime();

bench::DeclareRatio ratio("GameData::save (disk) as a share of one 60 Hz frame", "BM_Save/real_time",
                          "BM_Frame60Hz/manual_time");

}  // namespace
