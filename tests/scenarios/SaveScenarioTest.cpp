// The save file through the program itself: written by one run, read by the next start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/RunGame.h"

namespace fs = std::filesystem;
using nlohmann::json;

using rungame::dumpOf;

namespace {

TEST(SaveScenario, ANextStartLoadsWhatTheLastRunSaved) {
    rungame::DataDir docs("save_scn");
    auto first = rungame::runScript(docs.path,
                                    "wait 1000\n"
                                    "game coin 12345678901\n"
                                    "game currentLevel 7\n"
                                    "game upgrades {\"blacksmith\":3,\"perfect_chance\":0,\"quality\":1,"
                                    "\"luck_diamond\":0,\"without_diamond\":0,\"click_damage\":2}\n"
                                    "save\n"
                                    "dump\n",
                                    "--device-id device-a");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    json before = dumpOf(first);
    for (const char* key : {"game", "pickaxe", "rock", "groups"}) EXPECT_TRUE(before.contains(key)) << key;
    // The game screen made its rock at start, from the level the new game began on (the first).
    EXPECT_EQ(before["rock"]["money"], 3);
    EXPECT_TRUE(before["groups"].contains("main"));
    ASSERT_TRUE(fs::exists(docs.path / "delvora.dat"));

    auto second = rungame::runScript(docs.path, "wait 1000\ndump\n", "--device-id device-a");
    ASSERT_EQ(second.exitCode, 0);
    json after = dumpOf(second);
    EXPECT_EQ(after["game"]["coin"], 12345678901.0);
    EXPECT_EQ(after["game"]["currentLevel"], 7);
    EXPECT_EQ(after["game"]["upgrades"]["blacksmith"], 3);
    EXPECT_EQ(after["game"]["upgrades"]["click_damage"], 2);
    EXPECT_EQ(after["pickaxe"], before["pickaxe"]);
}

TEST(SaveScenario, ASaveOfAnotherDeviceStartsANewGameAndIsKeptAside) {
    rungame::DataDir docs("foreign_scn");
    ASSERT_EQ(
        rungame::runScript(docs.path, "wait 1000\ngame coin 999\nsave\n", "--device-id device-a").exitCode,
        0);
    auto other = rungame::runScript(docs.path, "wait 1000\nsave\ndump\n", "--device-id device-b");
    ASSERT_EQ(other.exitCode, 0);
    json dump = dumpOf(other);
    EXPECT_EQ(dump["game"]["coin"], 0);
    EXPECT_EQ(dump["game"]["diamonds"], 5);
    // The progress of the unreadable save is not lost: it waits beside the new one.
    EXPECT_TRUE(fs::exists(docs.path / "delvora.dat.unreadable"));
}

}  // namespace
