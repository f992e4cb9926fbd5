// Starting the program, measured from outside as a player meets it: from fork and exec to the end of a
// headless run that stops as soon as the game screen is drawn, against a bare SDL program that creates
// the same software renderer and presents one frame. The two run in turn, pair after pair, so a busy
// machine slows both alike; the ratio is the median of the pairs' ratios. Every run is a new game; its
// cache folder holds what an earlier run left there, the rasters it drew and fontconfig's answers (a
// warm start, as every start after the first), or nothing (the first start after an install or an
// update: "ColdCache").
//
// The game's audio (the mixer's library and its decoders, the device, the music's decoding) opens 100 ms
// of program time after the first sound is asked for, which comes with the game screen: after the frame
// toGameScreen stops at. "AndSound" goes on until it has opened, to show what it costs on top.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "BenchRatios.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

struct ProcessRun {
    int exitCode = -1;  // -1 when it did not start or ended on a signal
    double wallMs = 0;
    double cpuMs = 0;  // user and system time of the process and its threads
};

// Runs `argv` with its standard streams on /dev/null and waits for it.
ProcessRun runProcess(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ProcessRun run;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A folder of this benchmark's own under the temporary folder, removed with everything in it.
struct TempFolder {
    fs::path path;
    explicit TempFolder(const std::string& stem) {
        std::string pattern = (fs::temp_directory_path() / (stem + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

// What the game's side runs. 0 stops at the end of the load chain: the files arrive on the program clock,
// so `wait 0` runs their completions, the whole chain to the main screen (the dump's startup phase is then
// assetsLoaded). 1 goes on until the game screen's mining area shows on the stage (the first frame of its
// fade-in) and draws that frame, as the window would. 2 draws it too, then runs 200 ms more of program
// time: the audio opens meanwhile and the music starts.
const char* const kScripts[] = {
    "wait 0\nquit\n",
    "wait-until screens:gameContent 10000\ndraw\nquit\n",
    "wait-until screens:gameContent 10000\ndraw\nwait 200\nquit\n",
};

void BM_ProcessStart(benchmark::State& state, int which, bool warmCache) {
    TempFolder work("delvora-start-bench");
    fs::path script = work.path / "start.txt";
    std::ofstream(script) << kScripts[which];
    const std::vector<std::string> bare = {DELVORA_BARE_FRAME_BINARY};
    // DELVORA_BENCH_GAME names another build of the game to time instead (an older one, to compare).
    const char* other = std::getenv("DELVORA_BENCH_GAME");
    const std::string binary = other && *other ? other : DELVORA_BINARY;
    // What one earlier start left in the cache folder (the rasters, fontconfig's answers), copied into each
    // warm run's data folder before its clock runs.
    TempFolder warm("delvora-start-warm");
    runProcess({binary, "--headless", "--script", script.string(), "--app-dir", DELVORA_SOURCE_DIR,
                "--data-dir", warm.path.string()});
    // Every game run starts from a new game, as a first start does: a data folder of its own.
    auto game = [&] {
        TempFolder data("delvora-start-data");
        std::error_code ec;
        if (warmCache)
            for (const char* kept : {"rasters", "fonts.txt"})
                fs::copy(warm.path / kept, data.path / kept, fs::copy_options::recursive, ec);
        return runProcess({binary, "--headless", "--script", script.string(), "--app-dir", DELVORA_SOURCE_DIR,
                           "--data-dir", data.path.string()});
    };
    // The first runs fill the file cache for both; they are not counted.
    for (int i = 0; i < 2; ++i) {
        runProcess(bare);
        game();
    }
    std::vector<double> bareMs, gameMs, ratios, bareCpu, gameCpu;
    for (auto _ : state) {
        // Who goes first changes every pair, so neither always follows the other's cache effects.
        bool bareFirst = bareMs.size() % 2 == 0;
        ProcessRun b, g;
        if (bareFirst) b = runProcess(bare);
        g = game();
        if (!bareFirst) b = runProcess(bare);
        if (b.exitCode != 0 || g.exitCode != 0) {
            state.SkipWithError(b.exitCode != 0 ? "the bare program failed" : "the game's start failed");
            break;
        }
        state.SetIterationTime(g.wallMs / 1000);
        bareMs.push_back(b.wallMs);
        gameMs.push_back(g.wallMs);
        ratios.push_back(g.wallMs / b.wallMs);
        bareCpu.push_back(b.cpuMs);
        gameCpu.push_back(g.cpuMs);
    }
    state.counters["bare_ms"] = median(bareMs);
    state.counters["game_ms"] = median(gameMs);
    state.counters["bare_cpu_ms"] = median(bareCpu);
    state.counters["game_cpu_ms"] = median(gameCpu);
    state.counters["ratio"] = median(ratios);
}
BENCHMARK_CAPTURE(BM_ProcessStart, toGameScreen, 1, true)
    ->UseManualTime()
    ->Iterations(41)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessStart, toGameScreenColdCache, 1, false)
    ->UseManualTime()
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessStart, toGameScreenAndSound, 2, true)
    ->UseManualTime()
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessStart, toEndOfLoadChain, 0, true)
    ->UseManualTime()
    ->Iterations(41)
    ->Unit(benchmark::kMillisecond);

bench::DeclareCounterRatio toScreen(
    "process start to game screen shown vs bare SDL frame (median, target <= 3)",
    "BM_ProcessStart/toGameScreen", "delvora_bare_frame", "ratio");
bench::DeclareCounterRatio toScreenCold("the same with nothing in the cache folder (a first start)",
                                        "BM_ProcessStart/toGameScreenColdCache", "delvora_bare_frame",
                                        "ratio");
bench::DeclareCounterRatio toSound("the same and 200 ms on: the audio opened, the music decoded",
                                   "BM_ProcessStart/toGameScreenAndSound", "delvora_bare_frame", "ratio");
bench::DeclareCounterRatio toLoadChain("process start to end of load chain vs bare SDL frame (median)",
                                       "BM_ProcessStart/toEndOfLoadChain", "delvora_bare_frame", "ratio");
}  // namespace
