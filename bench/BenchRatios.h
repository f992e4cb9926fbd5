#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/Console.h"
#include "runtime/Platform.h"

namespace bench {
struct Ratio {
    std::string label;
    std::string measured;
    std::string floor;
    // When set, the ratio is this counter of `measured`, a ratio the benchmark made itself (for instance
    // the median over pairs run in turn); `floor` is then only named.
    std::string counter;
};
std::vector<Ratio>& ratios();
// Declares a ratio to print after the run: time of `measured` over time of `floor` (benchmark names).
struct DeclareRatio {
    DeclareRatio(std::string label, std::string measured, std::string floor) {
        ratios().push_back({std::move(label), std::move(measured), std::move(floor), {}});
    }
};
// Declares a ratio that the benchmark `measured` reports itself as its counter `counter`.
struct DeclareCounterRatio {
    DeclareCounterRatio(std::string label, std::string measured, std::string floor, std::string counter) {
        ratios().push_back({std::move(label), std::move(measured), std::move(floor), std::move(counter)});
    }
};

// The platform of a benchmark run: the source tree's data, saves in a temporary folder, a fixed device
// id, and a quiet console. A phone (Device::Android) scales the design area to the stage, as the game
// does at 1920 x 1080.
inline void configureBenchPlatform(runtime::platform::Device device = runtime::platform::Device::Desktop) {
    runtime::platform::Options o;
    o.device = device;
    o.appDir = DELVORA_SOURCE_DIR;
    o.dataDir = (std::filesystem::temp_directory_path() / "delvora_bench").string();
    o.deviceId = "bench";
    runtime::platform::configure(o);
    runtime::console::setEcho(false);
}
}  // namespace bench
