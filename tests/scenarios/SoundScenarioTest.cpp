// The program's dump tells a script what sounds: the output level and every group.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/RunGame.h"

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
