// The program: flags, the backend, the root object, and the run.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "MainLoader.h"
#include "rules/GameData.h"
#include "rules/Pickaxe.h"
#include "runtime/CommandLine.h"
#include "runtime/Console.h"
#include "runtime/DemoScene.h"
#include "runtime/Driver.h"
#include "runtime/FontMatchCache.h"
#include "runtime/Fonts.h"
#include "runtime/Guard.h"
#include "runtime/Library.h"
#include "runtime/Log.h"
#include "runtime/Platform.h"
#include "runtime/PlatformServices.h"
#include "runtime/Random.h"
#include "runtime/RasterDiskCache.h"
#include "runtime/Runtime.h"
#include "runtime/System.h"
#include "screens/ScreenClasses.h"
#include "screens/game/RockItem.h"
#include "screens/utils/KeyControls.h"
#include "session/GameSession.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/base/screen/ScreenContents.h"
#include "zelk/display/BitmapText.h"
#include "zelk/display/CheckBox.h"
#include "zelk/display/MovieButton.h"
#include "zelk/sound/SoundManager.h"
#include "zelk/xml/XMLJson.h"
#include "zelk/xml/XMLObject.h"

namespace {
// Virtual time a headless run without a script gives the start-up before it counts as stuck.
constexpr double kHeadlessStartupLimitMs = 120000;

// The program's own package (every screen and picture) is part of the program: it is in the class space
// before the root object starts.
void loadMainPackage() {
    std::string folder = runtime::platform::applicationDirectory() + "assets/main";
    std::error_code ec;
    if (!std::filesystem::exists(folder + "/library.xml", ec)) {
        runtime::console::write("delvora: no main asset package at " + folder);
        return;
    }
    std::string error;
    if (auto pkg = runtime::AssetPackage::load(folder, &error))
        runtime::ClassSpace::main().addPackage(pkg);
    else
        runtime::console::write("delvora: " + error);
}

// The game's sections, commands and paths of the driver: the headless scripts use them, and the web page's
// test hook reads the same dump.
void addGameToDriver(runtime::ScriptDriver& driver, const std::shared_ptr<MainLoader>& loader) {
    using runtime::ScriptDriver;
    using runtime::ScriptError;
    driver.addDumpSection("data", [] { return zelk::toJson(zelk::XMLValue(zelk::XMLObject::data())); });
    driver.addDumpSection("startup", [loader] { return loader->dumpState(); });
    driver.addDumpSection("rasters", [] {
        return nlohmann::json{{"vectorBytes", runtime::Image::vectorRasterBytes()},
                              {"budget", runtime::Image::rasterBudget()}};
    });
    driver.addDumpSection("game", [] { return utils::info::GameData::dumpState(); });
    driver.addDumpSection("pickaxe", [] { return utils::info::Pickaxe::dumpState(); });
    driver.addDumpSection("rock", [] { return screens::game::RockItem::dumpCurrent(); });
    driver.addCommand("save", "save", [](const ScriptDriver::Args& args) {
        ScriptDriver::expectArgs(args, 0, 0);
        utils::info::GameData::save();
    });
    driver.addCommand("game", "game FIELD VALUE", [](const ScriptDriver::Args& args) {
        ScriptDriver::expectArgs(args, 2, 1000);
        std::string value = args[1];
        for (std::size_t i = 2; i < args.size(); ++i) value += " " + args[i];
        try {
            utils::info::GameData::setFieldFromText(args[0], value);
        } catch (const std::invalid_argument& e) {
            throw ScriptError(e.what());
        }
    });
    driver.addDumpSection("groups", [] { return zelk::ScreenBase::dumpGroups(); });
    driver.addDumpSection("screens", [] { return zelk::dumpScreenContents(); });
    driver.addDumpSection("sound", [] { return zelk::SoundManager::dumpState(); });
    runtime::services::registerDriver(driver);
    driver.setPrefixResolver(zelk::ScreenBase::resolveDriverPath);
}
}  // namespace

int main(int argc, char** argv) {
    using namespace runtime;
    std::string error;
    auto cl = CommandLine::parse(argc, argv, error);
    if (!cl) {
        std::fprintf(stderr, "delvora: %s\n%s", error.c_str(), CommandLine::usage().c_str());
        return CommandLine::EXIT_USAGE;
    }
    if (cl->help) {
        std::fputs(CommandLine::usage().c_str(), stdout);
        return 0;
    }
    if (cl->version) {
        std::printf("%s\n", CommandLine::versionText().c_str());
        return 0;
    }
    log::setVerbose(cl->verbose);
    if (cl->seed) seedRandom(*cl->seed);
    // A font that cannot be read would leave the game without a word on it: refuse it as a bad flag.
    if (std::string why = cl->font.empty() ? "" : fonts::checkFontFile(cl->font); !why.empty()) {
        std::fprintf(stderr, "delvora: --font: %s\n", why.c_str());
        return CommandLine::EXIT_USAGE;
    }
    if (!cl->font.empty()) fonts::setOverride(cl->font);

    try {
        // The game of this run: its state, the rule events and their standing listeners (sounds,
        // analytics), handed to the start-up. Made before the runtime and gone after it, so whatever runs
        // while the runtime ends (a last save) still works on this game.
        session::GameSession gameSession;
        platform::configure(cl->platformOptions());
        // Rasters of the art drawn in earlier runs, so a start reads them instead of drawing them again.
        RasterDiskCache::configure(platform::cacheDirectory() + "rasters", RasterDiskCache::kDefaultMaxBytes);
#ifndef __EMSCRIPTEN__
        // fontconfig's answers of earlier runs, so a start need not start it (the web bundles its fonts).
        fonts::FontMatchCache::configure(platform::cacheDirectory() + "fonts.txt");
#endif
        Runtime::Options options;
        options.headless = cl->headless;
        options.showRedraws = cl->showRedraws;
        if (!cl->headless) {
            // A window run keeps a log file and its window's place; headless runs (tests, tools) neither.
            std::string why;
            if (!log::openFile(platform::stateDirectory() + "delvora.log", &why))
                console::write("delvora: " + why);
            options.windowPlaceFile = platform::configDirectory() + "window.json";
            console::write(CommandLine::versionText() + ", data from " + platform::applicationDirectory(),
                           log::Level::Info);
        }
        options.quitOnSignals = true;
        // The mixer and its decoders load after the first frames, not before them.
        options.lateAudio = true;
        if (cl->screenWidth > 0) {
            options.width = cl->screenWidth;
            options.height = cl->screenHeight;
        }
        services::configure(*cl);
        Runtime rt(options);
        services::attach();
        // However the run ends, the analytics hits still pending get their two seconds to go out.
        struct FlushAtQuit {
            ~FlushAtQuit() { services::shutdown(); }
        } flushAtQuit;
        if (cl->demo) {
            // The scene the rendering tests draw: shapes, transforms, alpha, SVG art, text, a clip.
            buildDemoScene(rt.stage());
            if (!cl->headless)
                rt.run();
            else if (!cl->script.empty())
                return ScriptDriver(rt).runFile(cl->script);
            return 0;
        }
        // Rock pictures and the craft control get their code before the package that declares them.
        screens::registerScreenClasses();
        auto keys = screens::utils::KeyControls::install(rt.stage());
        loadMainPackage();
        auto loader = std::make_shared<MainLoader>(&gameSession);
        rt.stage().addChild(loader);

        if (cl->headless) {
            if (cl->script.empty()) {
                // No script: run the start-up on virtual time and report how it ended.
                while (!rt.quitRequested() && !loader->finished() && rt.wallTime() < kHeadlessStartupLimitMs)
                    rt.advance(100);
                if (!loader->finished() && !loader->failed() && !rt.quitRequested()) {
                    console::write("delvora: the start-up did not finish in time (phase " +
                                   MainLoader::phaseName(loader->phase()) + ")");
                    return 1;
                }
                return loader->exitCode();
            }
            ScriptDriver driver(rt);
            addGameToDriver(driver, loader);
            int code = driver.runFile(cl->script);
            return loader->failed() ? loader->exitCode() : code;
        }
        ScriptDriver inspector(rt);
        addGameToDriver(inspector, loader);
        system::exposeDriver(inspector);
        if (log::verbose()) {
            // For timing the start from outside (tools/bench_window_start.py): the turn of the loop whose
            // frame first shows the game screen, as a headless script's wait-until sees it.
            rt.addLoopTask([&inspector, shown = false]() mutable {
                if (shown) return -1.0;
                try {
                    shown = inspector.isShown("screens:gameContent");
                } catch (const std::exception&) {
                    shown = true;  // no such path in this game: nothing to say
                    return -1.0;
                }
                if (shown) console::write("delvora: the game screen is shown", log::Level::Debug);
                return -1.0;
            });
        }
        // A start-up that fails in a window is fatal too: a box says why and where the log is, then it ends.
        rt.addLoopTask([&rt, loader] {
            if (!loader->failed() || rt.quitRequested()) return -1.0;
            log::showFatalMessage(loader->errorText());
            rt.requestQuit();
            return -1.0;
        });
        rt.run();
        return loader->exitCode();
    } catch (const std::exception& e) {
        // In the one failure form, as an error, and in a message box when there is a window.
        log::fatalError(e.what(), !cl->headless);
        return 1;
    }
}
