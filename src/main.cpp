// The program: flags, the backend, and the run.
#include <cstdio>
#include <exception>
#include <string>

#include "runtime/CommandLine.h"
#include "runtime/Console.h"
#include "runtime/DemoScene.h"
#include "runtime/Driver.h"
#include "runtime/Platform.h"
#include "runtime/Random.h"
#include "runtime/Runtime.h"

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
    if (cl->seed) seedRandom(*cl->seed);

    try {
        platform::configure(cl->platformOptions());
        Runtime::Options options;
        options.headless = cl->headless;
        if (cl->screenWidth > 0) {
            options.width = cl->screenWidth;
            options.height = cl->screenHeight;
        }
        Runtime rt(options);
        buildDemoScene(rt.stage());

        if (cl->headless) {
            if (cl->script.empty()) {
                // Nothing to play: draw one frame so a broken scene still shows up as an error.
                rt.advance(1000.0 / 60);
                return 0;
            }
            ScriptDriver driver(rt);
            return driver.runFile(cl->script);
        }
        rt.run();
        return 0;
    } catch (const std::exception& e) {
        console::write(std::string("delvora: ") + e.what());
        return 1;
    }
}
