// The game screen through the program and its driver, as a player's session and a restart see it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "runtime/Image.h"
#include "support/Pixels.h"
#include "support/RunGame.h"

using nlohmann::json;

using rungame::dumpOf;

namespace {

// Gives a null JSON when the path is not in the dump, because `[]` with a missing key on a const
// json is undefined. The copy returned is not const, so `["text"]` on that null gives null again
// and the comparison fails normally, while `get<bool>()` on it throws and fails the test. The
// group itself is not checked and must exist.
json object(const json& dump, const std::string& group, const std::string& path) {
    const json& objects = dump["screens"][group]["objects"];
    return objects.contains(path) ? objects[path] : json(nullptr);
}

TEST(GameScenario, AFirstStartShowsTheWelcomeAlertAndOKLetsThePlayerMine) {
    rungame::DataDir docs("game_first");
    // The 300 ms after OK let the alert close before the next tap on the rock. Three taps are sent
    // in all, and the game's counter must end at 2.
    auto r = rungame::runScript(docs.path,
                                "wait 1000\n"
                                "tap screens:gameContent\n"  // under the alert: the backdrop takes it
                                "tap priority:buttonOK\n"
                                "wait 300\n"
                                "tap screens:gameContent\n"
                                "dump\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    json d = dumpOf(r);
    // A closed alert stays the group's current screen, so the state "hidden" is what tells that it
    // is gone, not a missing screen.
    EXPECT_EQ(d["groups"]["priority"]["currentScreen"]["linkage"], "screens.alert.ScreenAlert_");
    EXPECT_EQ(d["groups"]["priority"]["currentScreen"]["state"], "hidden");
    EXPECT_EQ(d["game"]["taps"], 2);
    EXPECT_EQ(d["rock"]["hitpoints"], 24);
    EXPECT_EQ(object(d, "screens", "txtCoins")["text"], "0 Coins");
    EXPECT_EQ(object(d, "screens", "txtDiamonds")["text"], "5 Diamonds");
    EXPECT_EQ(object(d, "screens", "log/txtLog")["text"], "Welcome to Delvora.\n");
    EXPECT_FALSE(object(d, "screens", "buttonPrev")["visible"].get<bool>());
    EXPECT_FALSE(object(d, "screens", "buttonNext")["visible"].get<bool>());
}

TEST(GameScenario, SoundTurnedOffStaysOffAfterARestart) {
    rungame::DataDir docs("game_sound");
    auto first = rungame::runScript(docs.path,
                                    "wait 1000\n"
                                    "tap priority:buttonOK\n"
                                    "wait 300\n"
                                    "tap screens:soundCheckBox\n"
                                    "save\n"
                                    "dump\n");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    json before = dumpOf(first);
    EXPECT_EQ(object(before, "screens", "soundCheckBox")["state"], "off");
    EXPECT_EQ(before["sound"]["outputLevel"], 0.0);

    // This run gets the same folder and taps nothing, so the setting can only come from what the
    // first run saved. The flag, the check box and the output level are checked apart, since each
    // could come back without the others.
    auto second = rungame::runScript(docs.path, "wait 1000\ndump\n");
    ASSERT_EQ(second.exitCode, 0);
    json after = dumpOf(second);
    EXPECT_EQ(after["game"]["soundEnabled"], false);
    EXPECT_EQ(object(after, "screens", "soundCheckBox")["state"], "off");
    EXPECT_EQ(after["sound"]["outputLevel"], 0.0);
}

TEST(GameScenario, TheGameScreenIsDrawnWithTheRockInTheMiningArea) {
    rungame::DataDir docs("game_shot");
    std::filesystem::path shot = docs.path / "shot.png";
    auto r = rungame::runScript(docs.path,
                                "game maxLevelEnabled 1\nwait 1000\nscreenshot " + shot.string() + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::string error;
    auto image = runtime::Image::loadFile(shot.string(), &error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width(), 960);
    std::set<std::uint32_t> colours;
    // Every second pixel of every second row is enough for a count. The shift drops the lowest
    // byte, so pixels that differ only there count as one colour.
    for (int y = 0; y < image->height(); y += 2)
        for (int x = 0; x < image->width(); x += 2) colours.insert(image->pixel(x, y) >> 8);
    EXPECT_GT(colours.size(), 2000u);  // art, not an empty stage or flat boxes
    // The first rock is a brick: brick-red in the middle of the mining area, where the backdrop has none.
    int red = 0;
    // The square is 120 by 120, so 14400 pixels, and more than 2000 of them must be red. Its
    // coordinates hold only for the 960 pixel width asserted above.
    for (int y = 260; y < 380; ++y)
        for (int x = 440; x < 560; ++x) {
            auto p = image->pixel(x, y);
            // Adds 1 or 0 for each pixel. Red 170 with green 100 counts, as 170 is over 160; red
            // 170 with green 120 does not, as it is under 180.
            red += pixels::R(p) > 150 && pixels::R(p) > pixels::G(p) + 60;
        }
    EXPECT_GT(red, 2000);
}

}  // namespace
