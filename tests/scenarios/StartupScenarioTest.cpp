// The program itself, run headless the way tools and CI run it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/RunGame.h"

namespace fs = std::filesystem;

namespace {
using rungame::Result;

Result runProgram(const std::string& args) {
    rungame::DataDir docs("scn");
    return rungame::run(docs.path, args);
}

std::string script() {
    return std::string(DELVORA_SOURCE_DIR) + "/tests/scenarios/startup.script";
}
}  // namespace

TEST(StartupScenario, DumpShowsTheDataTreeAndTheFittedContent) {
    struct Case {
        const char* flags;
        double scale, x, y;
    } cases[] = {
        {"--device android --screen 1920x1080", 1.8, 96, 0},
        {"--device ios --screen 2048x1536", 2.133333, 0, 128},
        {"--screen 1920x1080", 1, 0, 0},  // a desktop never scales
    };
    for (auto& c : cases) {
        Result r = runProgram(std::string(c.flags) + " --device-id scenario-id --script " + script());
        ASSERT_EQ(r.exitCode, 0) << c.flags;
        auto dump = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_FALSE(dump.is_discarded()) << c.flags;
        EXPECT_EQ(dump["startup"]["phase"], "assetsLoaded") << c.flags;
        EXPECT_EQ(dump["startup"]["rocksLength"], 320);
        EXPECT_NEAR(dump["startup"]["mainContent"]["scaleX"].get<double>(), c.scale, 1e-5) << c.flags;
        EXPECT_NEAR(dump["startup"]["mainContent"]["x"].get<double>(), c.x, 1e-6) << c.flags;
        EXPECT_NEAR(dump["startup"]["mainContent"]["y"].get<double>(), c.y, 1e-6) << c.flags;
        auto& data = dump["data"];
        EXPECT_EQ(data["deviceId"], "scenario-id");
        for (const char* branch : {"config", "app", "language", "rocks", "upgrades"})
            EXPECT_TRUE(data.contains(branch)) << branch;
        EXPECT_EQ(data["config"]["info"]["width"], 960);
        EXPECT_EQ(data["app"]["shares"]["hashtags"], "delvora");
        EXPECT_EQ(data["language"]["messages"]["video"]["button"], "OK");
    }
}

TEST(StartupScenario, BrokenDataEndsAtOnceWithExitCode1) {
    fs::path app = fs::temp_directory_path() / ("delvora_scn_app_" + std::to_string(::getpid()));
    fs::remove_all(app);
    fs::create_directories(app);
    fs::copy(fs::path(DELVORA_SOURCE_DIR) / "data", app / "data", fs::copy_options::recursive);
    std::ofstream(app / "data" / "rocks.xml") << "<rocks><item>";
    // Without a script, and with one that would wait for an hour: both stop at once.
    EXPECT_EQ(runProgram("--app-dir " + app.string()).exitCode, 1);
    fs::path longWait = app / "long.script";
    std::ofstream(longWait) << "wait 3600000\ndump\n";
    Result r = runProgram("--app-dir " + app.string() + " --script " + longWait.string());
    EXPECT_EQ(r.exitCode, 1);
    fs::remove_all(app);
}

TEST(StartupScenario, NoScriptRunsTheStartUpAndSucceeds) {
    EXPECT_EQ(runProgram("").exitCode, 0);
}
