#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "MainLoader.h"
#include "core/loader/FileLoaderItem.h"
#include "core/loader/LoaderItem.h"
#include "runtime/Console.h"
#include "runtime/Library.h"
#include "runtime/Platform.h"
#include "runtime/Runtime.h"
#include "session/GameSession.h"
#include "utils/info/AppData.h"
#include "zelk/spmanager/SpriteSheetManager.h"
#include "zelk/xml/XMLObject.h"

namespace {
const char* kFiles[] = {"data/config.xml", "data/app.xml", "data/language.xml", "data/rocks.xml",
                        "data/upgrades.xml"};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Floor: the five data files, already in memory, parsed by pugixml and nothing else.
void BM_ParseFiveFilesPugixml(benchmark::State& state) {
    std::vector<std::string> texts;
    for (auto* f : kFiles) texts.push_back(readFile(std::string(DELVORA_SOURCE_DIR) + "/" + f));
    for (auto _ : state) {
        for (auto& t : texts) {
            pugi::xml_document doc;
            benchmark::DoNotOptimize(doc.load_buffer(t.data(), t.size()));
        }
    }
}
BENCHMARK(BM_ParseFiveFilesPugixml)->Unit(benchmark::kMicrosecond);

// The whole start-up, headless, from the root object joining the stage to the end of the load chain:
// reading the files, the data tree, the registries, the queues, fitting and the asset package.
void BM_StartupToEndOfLoadChain(benchmark::State& state) {
    bench::configureBenchPlatform();
    runtime::Runtime rt{runtime::Runtime::Options{}};
    // Each start-up in a session of its own, as the program has it: empty stores, a new game.
    auto gameSession = std::make_unique<session::GameSession>();
    for (auto _ : state) {
        auto loader = std::make_shared<MainLoader>(gameSession.get());
        rt.stage().addChild(loader);
        while (!loader->finished() && !loader->failed()) rt.advance(1);
        if (loader->failed()) state.SkipWithError(loader->errorText().c_str());
        state.PauseTiming();
        rt.stage().removeChild(loader.get());
        loader.reset();
        gameSession.reset();
        gameSession = std::make_unique<session::GameSession>();
        runtime::ClassSpace::main().clear();
        runtime::console::clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToEndOfLoadChain)->Unit(benchmark::kMicrosecond);

bench::DeclareRatio ratio("start-up to end of load chain vs pugixml parsing the five files",
                          "BM_StartupToEndOfLoadChain", "BM_ParseFiveFilesPugixml");
}  // namespace
