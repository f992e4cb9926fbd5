// The program's dump tells a script what sounds: the output level and every group.
#include <gtest/gtest.h>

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
