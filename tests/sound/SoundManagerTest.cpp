// The sound service on the mixer's dummy driver and virtual time: groups, starts, fades, stops, pauses,
// loops and the failures the game shrugs off.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "runtime/Audio.h"
#include "support/SoundFixture.h"
#include "zelk/sound/SoundManager.h"
#include "zelk/utils/Error.h"

using soundtest::SoundTest;
using zelk::SoundGroup;
using zelk::SoundManager;

TEST(SoundManagerClass, CannotBeConstructed) {
    // The exception is caught by hand because its text is checked too, not just its type. If
    // construction succeeds, FAIL ends the test.
    try {
        SoundManager manager;
        FAIL() << "constructed";
    } catch (const zelk::Error& e) {
        EXPECT_STREQ(e.what(), "Sound Manager cannot be instancied");
    }
}

TEST_F(SoundTest, APlayWithoutAGroupNameGoesToTheDefaultGroupAtFullVolume) {
    ASSERT_TRUE(rt.audio().isOpen());
    EXPECT_EQ(SoundManager::getGroup("default"), nullptr);
    auto item = SoundManager::playURL(file("one_second.wav"), "default", true);
    auto group = SoundManager::getGroup("default");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->volume(), 1);
    EXPECT_EQ(group->currentSound, item);
    ASSERT_NE(item->channel, nullptr);
    EXPECT_TRUE(item->channel->playing());
    EXPECT_DOUBLE_EQ(item->channel->level(), 1);
    // With only a file given, the sound joins the same group object that the named call created.
    EXPECT_EQ(SoundManager::playURL(file("short.wav"))->group(), group);
}

TEST_F(SoundTest, GetGroupOfAnUnknownNameCreatesNothing) {
    SoundManager::addGroup("hit", 0.2);
    EXPECT_EQ(SoundManager::getGroup("Hit"), nullptr);  // names are compared exactly
    EXPECT_EQ(SoundManager::getGroup("coin"), nullptr);
    // Still one group: neither failed lookup above added an entry.
    ASSERT_EQ(SoundGroup::groups().size(), 1u);
    // Adding a name that exists hands back the existing group. No volume is passed this time, and
    // the 0.2 from the first call must survive.
    EXPECT_EQ(SoundManager::addGroup("hit"), SoundManager::getGroup("hit"));
    EXPECT_DOUBLE_EQ(SoundManager::getGroup("hit")->volume(), 0.2);
}

TEST_F(SoundTest, OutputLevelReachesTheMixer) {
    runtime::Audio::setOutputLevel(0);
    // Passing -1 asks SDL_mixer for the master volume without changing it. Level 0 maps to 0 and
    // level 1 to MIX_MAX_VOLUME.
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
    EXPECT_EQ(SoundManager::dumpState()["outputLevel"], 0.0);
    runtime::Audio::setOutputLevel(1);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
}
