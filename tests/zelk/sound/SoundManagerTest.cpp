// The sound service on the mixer's dummy driver and virtual time: groups, starts, fades, stops, pauses,
// loops and the failures the game shrugs off.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "runtime/Audio.h"
#include "support/SoundFixture.h"
#include "zelk/sound/SoundManager.h"
#include "zelk/utils/Error.h"

using soundtest::SoundTest;
using zelk::SoundGroup;
using zelk::SoundManager;

TEST(SoundManagerClass, CannotBeConstructed) {
    try {
        SoundManager manager;
        FAIL() << "constructed";
    } catch (const zelk::Error& e) {
        // The whole message is compared, so any change to its wording, even to its spelling, fails
        // here.
        EXPECT_STREQ(e.what(), "Sound Manager cannot be instancied");
    }
}

TEST_F(SoundTest, APlayWithoutAGroupNameGoesToTheDefaultGroupAtFullVolume) {
    ASSERT_TRUE(rt.audio().isOpen());
    // No group exists until something is played: the play below creates "default" itself, and the
    // volume of 1 is what a group gets when none was given.
    EXPECT_EQ(SoundManager::getGroup("default"), nullptr);
    auto item = SoundManager::playURL(file("one_second.wav"), "default", true);
    auto group = SoundManager::getGroup("default");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->volume(), 1);
    EXPECT_EQ(group->currentSound, item);
    ASSERT_NE(item->channel, nullptr);
    EXPECT_TRUE(item->channel->playing());
    EXPECT_DOUBLE_EQ(item->channel->level(), 1);
    // Called with the file alone, the group name falls back to "default" and the existing group is
    // used again.
    EXPECT_EQ(SoundManager::playURL(file("short.wav"))->group(), group);
}

TEST_F(SoundTest, GetGroupOfAnUnknownNameCreatesNothing) {
    SoundManager::addGroup("hit", 0.2);
    EXPECT_EQ(SoundManager::getGroup("Hit"), nullptr);  // names are compared exactly
    EXPECT_EQ(SoundManager::getGroup("coin"), nullptr);
    ASSERT_EQ(SoundGroup::groups().size(), 1u);
    // Adding a name that exists returns the group already there. Its volume stays 0.2, although
    // this call gives none and a new group would start at 1.
    EXPECT_EQ(SoundManager::addGroup("hit"), SoundManager::getGroup("hit"));
    EXPECT_DOUBLE_EQ(SoundManager::getGroup("hit")->volume(), 0.2);
}

TEST_F(SoundTest, OutputLevelReachesTheMixer) {
    runtime::Audio::setOutputLevel(0);
    // An argument of -1 makes the mixer report its master volume without changing it.
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
    EXPECT_EQ(SoundManager::dumpState()["outputLevel"], 0.0);
    // The level is set through the class and not through this test's runtime, so it is put back to
    // full before the test ends.
    runtime::Audio::setOutputLevel(1);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
}

TEST_F(SoundTest, TwoClicksInQuickSuccessionSilenceTheFirstAtTheNextFrameAndReleaseIt1sLater) {
    SoundManager::addGroup("utils", 0.6);
    auto first = SoundManager::playURL(file("long.wav"), "utils", true);
    ASSERT_NE(first->channel, nullptr);
    EXPECT_DOUBLE_EQ(first->channel->level(), 0.6);
    EXPECT_EQ(first->volumeTween, 0);  // an immediate start does not fade

    at(100);
    // A play in a group stops the sound the group had. The first item started at once, so its
    // volumeTween is still 0 and its fade-out runs from 0 to 0: it goes silent on the first frame
    // after 100 ms, near 117, yet holds its channel for the full second, until 1100.
    auto second = SoundManager::playURL(file("long.wav"), "utils", true);
    EXPECT_DOUBLE_EQ(second->channel->level(), 0.6);
    EXPECT_DOUBLE_EQ(first->channel->level(), 0.6);  // nothing changes before the next frame
    at(117);
    EXPECT_EQ(first->channel->level(), 0);
    EXPECT_TRUE(first->channel->playing());
    at(1090);
    ASSERT_NE(first->channel, nullptr);
    // The silenced sound still takes up a mixer channel here, which counts against the limit on
    // sounds playing together.
    EXPECT_EQ(rt.audio().playingChannels(), 2);
    at(1110);
    EXPECT_EQ(first->channel, nullptr);
    EXPECT_EQ(first->sound, nullptr);
    EXPECT_EQ(rt.audio().playingChannels(), 1);
    EXPECT_DOUBLE_EQ(second->channel->level(), 0.6);
    EXPECT_EQ(SoundManager::getGroup("utils")->currentSound, second);
}

TEST_F(SoundTest, TwoHitsWithinASecondCrossFade) {
    SoundManager::addGroup("hit", 0.2);
    auto first = SoundManager::playURL(file("long.wav"), "hit");
    EXPECT_EQ(first->channel->level(), 0);  // a fade-in starts silent
    at(500);
    // Halfway through the default ease (1 - (1 - t)^2) of a fade to 0.2.
    EXPECT_NEAR(first->channel->level(), 0.15, 1e-9);

    auto second = SoundManager::playURL(file("long.wav"), "hit");
    EXPECT_EQ(second->channel->level(), 0);
    at(1000);
    // The fade-out began at 500 from 0.15. Halfway through it a quarter is left, 0.0375, while the
    // second sound has reached the 0.15 the first one had at the same age.
    EXPECT_NEAR(first->channel->level(), 0.15 * 0.25, 1e-9);  // from where it was, not from 0.2
    EXPECT_NEAR(second->channel->level(), 0.15, 1e-9);
    at(1490);
    ASSERT_NE(first->channel, nullptr);
    at(1500);
    EXPECT_EQ(first->channel, nullptr);
    EXPECT_NEAR(second->channel->level(), 0.2, 1e-9);
    EXPECT_EQ(rt.audio().playingChannels(), 1);
}

TEST_F(SoundTest, GroupVolumeZeroKeepsTheSoundAliveAndSilentUntilItIsRaisedAgain) {
    auto group = SoundManager::addGroup("hit", 0.2);
    auto item = SoundManager::playURL(file("long.wav"), "hit");
    at(1100);
    EXPECT_NEAR(item->channel->level(), 0.2, 1e-9);
    // The group's volume scales its current sound through a fade of one second, so by 2200 the
    // level has reached 0. The item's own volume stays 1, which is why the end of this fade does
    // not release it.
    group->setVolume(0);
    at(2200);
    ASSERT_NE(item->channel, nullptr);  // only an item volume of 0 releases
    EXPECT_EQ(item->channel->level(), 0);
    EXPECT_TRUE(item->channel->playing());
    EXPECT_EQ(item->volume(), 1);
    group->setVolume(0.5);
    at(2700);
    // 500 ms into the fade from 0 to 0.5 the ease stands at 0.75, which gives 0.375.
    EXPECT_NEAR(item->channel->level(), 0.5 * 0.75, 1e-9);
    at(3300);
    EXPECT_NEAR(item->channel->level(), 0.5, 1e-9);
}

TEST_F(SoundTest, GroupVolumeOverAnImmediateSoundDropsToSilenceThenFadesToTheNewLevel) {
    auto group = SoundManager::addGroup("diamond", 1);
    auto item = SoundManager::playURL(file("long.wav"), "diamond", true);
    at(100);
    EXPECT_EQ(item->channel->level(), 1);
    group->setVolume(0.5);
    at(117);
    // The fade starts from volumeTween, still 0 after the immediate start: one frame of a 1 s fade.
    EXPECT_LT(item->channel->level(), 0.02);
    at(600);
    EXPECT_NEAR(item->channel->level(), 0.5 * 0.75, 1e-9);
    at(1100);
    EXPECT_NEAR(item->channel->level(), 0.5, 1e-9);
}

// An item's own time wins when it is set and not zero; otherwise the class-wide default applies.
// An own time of 0 therefore means the default and not an instant stop: with a default of 0.5 it
// fades for 500 ms.
TEST_F(SoundTest, FadeDurationComesFromTheItemUnlessUnsetOrZero) {
    struct Case {
        std::optional<double> own;
        double classWide;
        double fadeMs;
    };
    for (Case c : {Case{std::nullopt, 1, 1000}, Case{0.0, 1, 1000}, Case{0.25, 1, 250}, Case{2.0, 1, 2000},
                   Case{std::nullopt, 0.5, 500}, Case{0.0, 0.5, 500}}) {
        // This is shared by all items, so each case sets it anew and the line after the loop
        // restores 1 for later tests.
        zelk::SoundItem::defaultStopVolumeTweenTime = c.classWide;
        auto item = SoundManager::playURL(file("long.wav"), "default", true);
        // Set after the immediate play, which does not fade, so that only the stop below uses it.
        item->stopVolumeTweenTime = c.own;
        double start = rt.wallTime();
        item->stop();
        // The checks lie 20 ms before and 20 ms after the expected end. A frame is about 17 ms, so
        // the release, which happens on a frame, falls between them.
        rt.advance(c.fadeMs - 20);
        EXPECT_NE(item->channel, nullptr) << c.fadeMs;
        rt.advance(40);
        EXPECT_EQ(item->channel, nullptr) << c.fadeMs << " ms fade still there at " << rt.wallTime() - start;
    }
    zelk::SoundItem::defaultStopVolumeTweenTime = 1;
}

TEST_F(SoundTest, AFadeReplacedByAnotherDoesNotReleaseTheItem) {
    auto item = SoundManager::playURL(file("long.wav"), "default", true);
    item->stop();  // a fade to 0 that would release at 1000
    at(500);
    item->setVolume(0.8);  // replaces it: the release must not happen
    at(2000);
    ASSERT_NE(item->channel, nullptr);
    EXPECT_NEAR(item->channel->level(), 0.8, 1e-9);

    // A slower fade-out replacing a fade-out: the release comes at the end of the second one only.
    item->stop();
    at(2500);
    item->stopVolumeTweenTime = 2;
    // The second fade starts at 2500 and lasts 2 s, so the release is due at 4500. The first would
    // have released at 3000, which the check at 3100 rules out.
    item->stop();
    at(3100);
    ASSERT_NE(item->channel, nullptr);
    EXPECT_GT(item->channel->level(), 0);
    at(4490);
    EXPECT_NE(item->channel, nullptr);
    at(4510);
    EXPECT_EQ(item->channel, nullptr);
}

TEST_F(SoundTest, ALoopFromAFilePlaysItsFirstPassFrom0AndEveryRepeatFrom400) {
    auto item = SoundManager::playURL(file("one_second.wav"), "default", false, true);
    auto firstChannel = item->channel;
    EXPECT_EQ(firstChannel->position(), 0);
    at(600);
    EXPECT_DOUBLE_EQ(item->channel->position(), 600);
    at(1000);  // the end of the first pass
    // A repeat plays on a new channel, so comparing channel pointers shows whether the loop has
    // started again.
    ASSERT_NE(item->channel, firstChannel);
    EXPECT_DOUBLE_EQ(item->channel->position(), 400);
    EXPECT_NEAR(item->channel->level(), 1, 1e-9);  // a repeat starts at its level at once
    auto secondChannel = item->channel;
    at(1599);
    EXPECT_EQ(item->channel, secondChannel);
    at(1600);  // 600 ms later: each repeat is the last 600 ms of the sound
    EXPECT_NE(item->channel, secondChannel);
    EXPECT_DOUBLE_EQ(item->channel->position(), 400);
    EXPECT_EQ(rt.audio().playingChannels(), 1);

    auto lastChannel = item->channel;
    item->stop();  // no repeat after a stop
    // The stop came at 1600 and its fade lasts until 2600. In between, the pass runs out at 2200,
    // and the ended channel must stay in place without being replaced by a new pass.
    at(2300);      // past the pass's end at 2200, within the fade-out
    EXPECT_EQ(item->channel, lastChannel);
    EXPECT_FALSE(item->channel->playing());
    EXPECT_EQ(rt.audio().playingChannels(), 0);
    at(2700);
    EXPECT_EQ(item->channel, nullptr);
}

// The start depends on where the sound comes from. A looping file starts at initMargin, a looping
// loaded sound at 400 unless a start is given, and without a loop both start at 0, margin or not.
TEST_F(SoundTest, LoopStartPositions) {
    auto group = SoundManager::addGroup("default");
    struct Case {
        const char* what;
        int initMargin;
        bool fromFile;
        bool loop;
        // Used only for loaded sounds; -1 stands for no given start, so the item picks its own.
        double startMs;
        double expected;
    };
    for (Case c :
         {Case{"file, loop, no margin", 0, true, true, -1, 0},
          Case{"file, loop, margin", 250, true, true, -1, 250},
          Case{"file, no loop, margin", 250, true, false, -1, 0},
          Case{"loaded, loop", 0, false, true, -1, 400}, Case{"loaded, no loop", 0, false, false, -1, 0},
          Case{"loaded, given start", 0, false, true, 730, 730}}) {
        auto item = std::make_shared<zelk::SoundItem>(group);
        // Must be set before the play, which reads it to choose the start position.
        item->initMargin = c.initMargin;
        if (c.fromFile)
            item->playURL(file("one_second.wav"), true, c.loop);
        else
            item->playSound(runtime::Sound::load(file("one_second.wav")), true, c.loop, c.startMs);
        ASSERT_NE(item->channel, nullptr) << c.what;
        EXPECT_EQ(item->channel->position(), c.expected) << c.what;
        // Frees the channel at once, without a fade, so the cases do not overlap.
        item->kill();
    }
}

TEST_F(SoundTest, ResumeContinuesWherePauseStoppedAtFullLevel) {
    auto group = SoundManager::addGroup("coin", 0.2);
    auto item = SoundManager::playURL(file("two_seconds.wav"), "coin", false, true);
    at(700);
    // At 700 ms the fade-in stands at 1 - 0.3 * 0.3 = 0.91 of 0.2, about 0.18. The resume does not
    // continue that fade but starts straight at 0.2.
    EXPECT_LT(item->channel->level(), 0.2);  // still fading in
    group->pause();
    // The position is kept in the item because the paused channel is stopped and gives its place
    // in the mixer back. The resume starts from this value and then sets it to 0.
    EXPECT_DOUBLE_EQ(item->pausePosition, 700);
    EXPECT_FALSE(item->channel->playing());
    EXPECT_EQ(rt.audio().playingChannels(), 0);
    at(5000);  // a pause is no end: the loop does not start again
    EXPECT_FALSE(item->channel->playing());

    group->resume();
    EXPECT_TRUE(item->channel->playing());
    EXPECT_DOUBLE_EQ(item->channel->position(), 700);
    EXPECT_DOUBLE_EQ(item->channel->level(), 0.2);
    EXPECT_EQ(item->pausePosition, 0);
    // 300 ms after the resume at 5000, so 700 + 300; the time spent paused does not count.
    at(5300);
    EXPECT_DOUBLE_EQ(item->channel->position(), 1000);

    item->kill();
    group->resume();  // a released item has no sound to resume
    EXPECT_EQ(item->channel, nullptr);
    EXPECT_EQ(rt.audio().playingChannels(), 0);
}

TEST_F(SoundTest, AFileThatCannotBeLoadedStaysSilentAndIsStillTheCurrentSound) {
    std::filesystem::create_directories(dir / "folder.mp3");
    std::ofstream(dir / "garbage.mp3") << "this is not a sound";
    // Three kinds of failure take the same path: no file, a file that holds no sound, and a
    // directory with a sound's name.
    for (const char* name : {"missing.mp3", "garbage.mp3", "folder.mp3"}) {
        auto item = SoundManager::playURL(file(name), "coin");
        EXPECT_EQ(SoundManager::getGroup("coin")->currentSound, item) << name;
        EXPECT_EQ(item->url, file(name));
        EXPECT_EQ(item->channel, nullptr) << name;
        rt.advance(100);  // the load error arrives, and is ignored
        // With no channel these calls must do nothing, so callers can use an item without checking
        // whether its file loaded.
        item->setVolume(0.5);
        item->pause();
        item->resume();
        EXPECT_EQ(item->channel, nullptr) << name;
    }
    EXPECT_EQ(rt.audio().playingChannels(), 0);
    // The item takes the load error itself. Without a listener the same error would be printed, as
    // the next test shows.
    EXPECT_TRUE(runtime::console::lines().empty());
    // The next sound of the group plays as usual.
    auto good = SoundManager::playURL(file("long.wav"), "coin", true);
    EXPECT_TRUE(good->channel && good->channel->playing());
}

TEST_F(SoundTest, ALoadErrorNobodyListensForGoesToTheConsoleOnTheMainLoop) {
    auto sound = runtime::Sound::load(file("missing.mp3"));
    EXPECT_FALSE(sound->loaded());
    EXPECT_EQ(sound->play(), nullptr);
    EXPECT_TRUE(runtime::console::lines().empty());  // not from inside load()
    // Advancing by zero is enough to deliver the waiting error. The delay leaves a caller time to
    // add a listener after load() returns.
    rt.advance(0);
    // Fatal on a mismatch, because the next line reads the first entry.
    ASSERT_EQ(runtime::console::lines().size(), 1u);
    EXPECT_NE(runtime::console::lines()[0].find("missing.mp3"), std::string::npos);
}

TEST_F(SoundTest, APlayWithoutAFreeChannelGivesNoChannel) {
    std::vector<zelk::SoundItemPtr> items;
    // Each sound gets a group of its own; in a shared group every play would stop the one before
    // it.
    for (int i = 0; i < runtime::Audio::CHANNELS; ++i)
        items.push_back(SoundManager::playURL(file("long.wav"), "g" + std::to_string(i), true));
    for (auto& item : items) EXPECT_NE(item->channel, nullptr);
    auto extra = SoundManager::playURL(file("long.wav"), "extra", true);
    EXPECT_EQ(extra->channel, nullptr);
    // The play without a channel still becomes the group's current sound, and the later play in
    // "extra" replaces it without trouble.
    EXPECT_EQ(SoundManager::getGroup("extra")->currentSound, extra);
    items[3]->stop();
    at(1100);  // released when its fade ends: its channel is free again
    EXPECT_NE(SoundManager::playURL(file("long.wav"), "extra", true)->channel, nullptr);
}

TEST_F(SoundTest, TheDumpShowsTheOutputLevelAndEveryGroupsCurrentSound) {
    SoundManager::addGroup("hit", 0.2);
    SoundManager::addGroup("utils", 0.6);
    SoundManager::playURL(file("long.wav"), "utils", true);
    runtime::Audio::setOutputLevel(0);
    auto dump = SoundManager::dumpState();
    EXPECT_EQ(dump["outputLevel"], 0.0);
    ASSERT_EQ(dump["groups"].size(), 2u);
    // Groups are listed in the order they were added, so "hit" comes first, with null for its
    // sound as nothing was played in it.
    EXPECT_EQ(dump["groups"][0]["name"], "hit");
    EXPECT_EQ(dump["groups"][0]["volume"], 0.2);
    EXPECT_TRUE(dump["groups"][0]["current"].is_null());
    auto utils = dump["groups"][1];
    EXPECT_EQ(utils["current"]["url"], file("long.wav"));
    // The group's 0.6 times the item's 1. The output level of 0 set above does not enter into it,
    // and the sound still counts as playing.
    EXPECT_EQ(utils["current"]["level"], 0.6);
    EXPECT_EQ(utils["current"]["playing"], true);
    runtime::Audio::setOutputLevel(1);
}
