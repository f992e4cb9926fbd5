// The program's dump tells a script what sounds: the output level and every group.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "support/RunGame.h"

namespace {
nlohmann::json soundOf(const rungame::Result& r) {
    auto dump = nlohmann::json::parse(r.out, nullptr, false);
    if (dump.is_discarded() || !dump.contains("sound")) return nullptr;
    return dump["sound"];
}

nlohmann::json group(const nlohmann::json& sound, const std::string& name) {
    for (auto& g : sound["groups"])
        if (g["name"] == name) return g;
    return nullptr;
}
}  // namespace

TEST(SoundScenario, TheDumpHasTheSoundKey) {
    rungame::DataDir docs("sound");
    rungame::Result r = rungame::runScript(docs.path, "wait 100\ndump\n");
    ASSERT_EQ(r.exitCode, 0);
    auto dump = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    ASSERT_TRUE(dump.contains("sound"));
    EXPECT_EQ(dump["sound"]["outputLevel"], 1.0);  // on until the game screen applies the saved setting
    EXPECT_TRUE(dump["sound"]["groups"].is_array());
}

TEST(SoundScenario, ATapSoundsAHitAtOnceAndTheToggleMutesEverythingAcrossARestart) {
    rungame::DataDir docs("sound");
    // Past the start-up and its first alert (whose OK clicks), one tap on the rock, then the toggle.
    rungame::Result r = rungame::runScript(docs.path,
                                           "wait 3000\ntap priority:buttonOK\nwait 600\n"
                                           "tap screens:gameContent/miningArea\nwait 100\ndump\n"
                                           "tap screens:soundCheckBox\ndump\nsave\n",
                                           "--seed 5");
    ASSERT_EQ(r.exitCode, 0);
    std::size_t split = r.out.find("\n}\n");
    ASSERT_NE(split, std::string::npos);
    auto before = soundOf({0, r.out.substr(0, split + 3)});
    auto after = soundOf({0, r.out.substr(split + 3)});
    ASSERT_FALSE(before.is_null());
    ASSERT_FALSE(after.is_null());

    EXPECT_EQ(before["outputLevel"], 1.0);
    auto hit = group(before, "hit");
    ASSERT_FALSE(hit["current"].is_null());
    std::string url = hit["current"]["url"];
    EXPECT_TRUE(url == "sounds/hit/hit_1.mp3" || url == "sounds/hit/hit_2.mp3" ||
                url == "sounds/hit/hit_3.mp3")
        << url;
    EXPECT_EQ(hit["current"]["playing"], true);
    double level = hit["current"]["level"];
    EXPECT_NEAR(level, 0.2, 1e-9);  // the group's level: a hit's own fade-in is over in 30 ms
    EXPECT_EQ(group(before, "utils")["current"]["url"], "sounds/utils/click.mp3");

    EXPECT_EQ(after["outputLevel"], 0.0);  // at once, without waiting for a frame

    rungame::Result next = rungame::runScript(docs.path, "wait 3000\ndump\n");
    ASSERT_EQ(next.exitCode, 0);
    auto restarted = soundOf(next);
    ASSERT_FALSE(restarted.is_null());
    EXPECT_EQ(restarted["outputLevel"], 0.0);
}

// The mixer and its decoders are not loaded on the way to the game screen: a start that ends with the
// game screen's first frame never maps the library, and one that goes on opens the output and plays the
// music from its start, as it would have played had it opened at once.
TEST(SoundScenario, TheMixerLoadsAfterTheGameScreensFirstFramesAndNothingAskedForIsLost) {
    struct Case {
        const char* name;
        const char* after;  // the script after the game screen shows
        bool mixerLoaded;
    };
    for (Case c : {Case{"quit at the first frame", "draw\ndump\n", false},
                   Case{"a second on", "draw\nwait 1000\ndump\n", true}}) {
        rungame::DataDir docs("sound_late");
        std::filesystem::path script = docs.path / "start.txt";
        std::ofstream(script) << "wait-until screens:gameContent 10000\n" << c.after;
        // The dynamic loader's own account of what it mapped, one file per process.
        std::string cmd = "LD_DEBUG=files LD_DEBUG_OUTPUT=" + (docs.path / "ld").string() + " " +
                          std::string(DELVORA_BINARY) + " --headless --data-dir " + docs.path.string() +
                          " --script " + script.string() + " 2>/dev/null";
        rungame::Result r;
        FILE* p = ::popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char buf[65536];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
        r.exitCode = ::pclose(p) == 0 ? 0 : 1;
        ASSERT_EQ(r.exitCode, 0) << c.name;
        std::string mapped;
        for (auto& entry : std::filesystem::directory_iterator(docs.path))
            if (entry.path().filename().string().rfind("ld.", 0) == 0) {
                std::ifstream in(entry.path());
                mapped += std::string(std::istreambuf_iterator<char>(in), {});
            }
        ASSERT_NE(mapped.find("libSDL2-2.0.so"), std::string::npos) << c.name << ": no loader account";
        EXPECT_EQ(mapped.find("libSDL2_mixer") != std::string::npos, c.mixerLoaded) << c.name;
        auto sound = soundOf(r);
        ASSERT_FALSE(sound.is_null()) << c.name;
        EXPECT_EQ(sound["output"], c.mixerLoaded ? "open" : "closed") << c.name;
        auto music = group(sound, "music");
        ASSERT_FALSE(music["current"].is_null()) << c.name << ": the music was never asked for";
        EXPECT_EQ(music["current"]["playing"], true) << c.name;
        double position = music["current"]["position"];
        if (c.mixerLoaded)
            EXPECT_NEAR(position, 1000 - 100, 50) << c.name << ": the music starts when the output opens";
        else
            EXPECT_EQ(position, 0) << c.name << ": the music waits at its start";
    }
}
