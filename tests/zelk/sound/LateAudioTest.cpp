// The program's own run opens the audio late: the mixer's library and the device come a moment after the
// first sound is asked for. What is loaded and played before waits and starts then; nothing is lost.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "runtime/Audio.h"
#include "runtime/Console.h"
#include "runtime/FileRequest.h"
#include "runtime/MixerLibrary.h"
#include "support/SoundFixture.h"
#include "zelk/sound/SoundManager.h"

using runtime::Audio;
using runtime::Sound;
using runtime::SoundEvent::SOUND_COMPLETE;

namespace {

runtime::Runtime::Options lateOptions(bool headless) {
    runtime::Runtime::Options o;
    o.headless = headless;
    o.lateAudio = true;
    return o;
}

int mixerChannelsPlaying() {
    int n = 0;
    for (int s = 0; s < Audio::CHANNELS; ++s) n += Mix_Playing(s) ? 1 : 0;
    return n;
}

// A runtime that opens its audio late, made by each test (headless or with a window), and sound files of
// known lengths.
class LateAudioRun : public ::testing::Test {
  protected:
    void SetUp() override {
        runtime::console::setEcho(false);
        runtime::console::clear();
        dir = std::filesystem::temp_directory_path() / ("delvora_late_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        soundtest::writeWav(dir / "one_second.wav", 1000);
        soundtest::writeWav(dir / "short.wav", 80);
    }
    void TearDown() override {
        rt.reset();
        zelk::SoundGroup::reset();
        std::filesystem::remove_all(dir);
    }
    void start(bool headless) { rt = std::make_unique<runtime::Runtime>(lateOptions(headless)); }
    void at(double ms) { rt->advance(ms - rt->wallTime()); }
    std::string file(const std::string& name) const { return (dir / name).string(); }
    std::filesystem::path dir;
    std::unique_ptr<runtime::Runtime> rt;
};

}  // namespace

TEST_F(LateAudioRun, SoundsPlayedBeforeTheOutputOpensStartWhenItDoesFromTheirStart) {
    start(true);
    EXPECT_EQ(rt->audio().state(), Audio::State::Closed);
    EXPECT_FALSE(runtime::mixer::loaded()) << "the mixer library was loaded before anything asked for sound";
    rt->advance(500);  // frames and time without a sound asked for open nothing
    EXPECT_EQ(rt->audio().state(), Audio::State::Closed);

    auto sound = Sound::load(file("one_second.wav"));
    EXPECT_TRUE(sound->waiting());
    EXPECT_FALSE(sound->loaded());
    auto first = sound->play();
    ASSERT_NE(first, nullptr);
    int firstEnds = 0;
    auto listening = first->addEventListener(SOUND_COMPLETE, [&](runtime::Event&) { ++firstEnds; });
    EXPECT_TRUE(first->playing());
    at(550);
    // A second play of the same file, and another file, asked for later but before the output opens.
    auto second = sound->play(200, 0.5);
    auto other = Sound::load(file("short.wav"))->play();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(other, nullptr);
    at(599);
    EXPECT_EQ(rt->audio().state(), Audio::State::Closed);
    EXPECT_DOUBLE_EQ(first->position(), 0) << "a waiting channel stands at its start";
    EXPECT_DOUBLE_EQ(second->position(), 200);

    at(600);  // 100 ms after the first sound was asked for
    EXPECT_EQ(rt->audio().state(), Audio::State::Open);
    EXPECT_TRUE(runtime::mixer::loaded());
    EXPECT_TRUE(sound->loaded());
    EXPECT_FALSE(sound->waiting());
    EXPECT_DOUBLE_EQ(sound->length(), 1000);
    EXPECT_EQ(rt->audio().playingChannels(), 3);
    EXPECT_EQ(mixerChannelsPlaying(), 3);
    EXPECT_DOUBLE_EQ(second->level(), 0.5);
    at(1000);
    EXPECT_DOUBLE_EQ(first->position(), 400);
    EXPECT_DOUBLE_EQ(second->position(), 600);
    EXPECT_FALSE(other->playing()) << "the 80 ms sound played whole from 600 ms and ended";
    at(1599);
    EXPECT_EQ(firstEnds, 0);
    at(1600);
    EXPECT_EQ(firstEnds, 1);
    // Once open, a sound loads and plays at once.
    auto now = Sound::load(file("short.wav"));
    EXPECT_TRUE(now->loaded());
    auto playing = now->play();
    ASSERT_NE(playing, nullptr);
    at(1640);
    EXPECT_DOUBLE_EQ(playing->position(), 40);
}

TEST_F(LateAudioRun, WhatIsStoppedClosedOrMissingBeforeTheOutputOpensStaysSo) {
    start(true);
    auto sound = Sound::load(file("one_second.wav"));
    auto stopped = sound->play(300);
    auto kept = sound->play();
    stopped->stop();
    EXPECT_FALSE(stopped->playing());
    EXPECT_DOUBLE_EQ(stopped->position(), 300);
    auto closed = Sound::load(file("short.wav"));
    closed->close();
    EXPECT_EQ(closed->play(), nullptr);
    auto missing = Sound::load(file("no_such.wav"));
    auto missingChannel = missing->play();
    ASSERT_NE(missingChannel, nullptr);
    std::string error;
    auto errors = missing->addEventListener(runtime::SoundEvent::IO_ERROR, [&](runtime::Event& e) {
        error = static_cast<runtime::IOErrorEvent&>(e).text;
    });
    at(100);
    ASSERT_EQ(rt->audio().state(), Audio::State::Open);
    EXPECT_FALSE(stopped->playing());
    EXPECT_TRUE(kept->playing());
    EXPECT_EQ(rt->audio().playingChannels(), 1);
    EXPECT_FALSE(closed->loaded());
    EXPECT_FALSE(missingChannel->playing());
    at(101);
    EXPECT_NE(error.find("no_such.wav"), std::string::npos) << error;
}

TEST_F(LateAudioRun, AMissingMixerLibrarySaysSoOnceAndEverySoundStaysSilent) {
    runtime::mixer::setLibraryNameForTest("libdelvora-no-such-mixer.so.0");
    start(true);
    auto item = zelk::SoundManager::playURL(file("one_second.wav"), "default", true, true);
    ASSERT_NE(item->channel, nullptr);
    at(100);
    EXPECT_EQ(rt->audio().state(), Audio::State::Off);
    EXPECT_FALSE(rt->audio().isOpen());
    EXPECT_FALSE(item->channel->playing());
    EXPECT_EQ(Sound::load(file("short.wav"))->play(), nullptr);
    at(3000);
    auto lines = runtime::console::lines();
    int said = 0;
    for (const auto& line : lines)
        if (line.find("audio: the mixer library cannot be loaded") != std::string::npos) ++said;
    EXPECT_EQ(said, 1);
    EXPECT_EQ(zelk::SoundManager::dumpState()["output"], "off");
}

TEST_F(LateAudioRun, TheWindowOpensOnAThreadOfItsOwnAndTheLoopGoesOnMeanwhile) {
    try {
        start(false);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no window here: " << e.what();
    }
    auto channel = Sound::load(file("one_second.wav"))->play();
    ASSERT_NE(channel, nullptr);
    at(100);
    // The opening has begun on its thread and the loop went on. On a busy machine the thread may be done
    // and handed over before the loop turn ends; while it is not, the output says so and the sound waits.
    ASSERT_NE(rt->audio().state(), Audio::State::Closed);
    if (rt->audio().state() == Audio::State::Opening) {
        EXPECT_EQ(zelk::SoundManager::dumpState()["output"], "opening");
    }
    EXPECT_TRUE(channel->playing());
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (rt->audio().state() != Audio::State::Open && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        rt->advance(0);
    }
    ASSERT_EQ(rt->audio().state(), Audio::State::Open);
    EXPECT_EQ(rt->audio().playingChannels(), 1);
    EXPECT_EQ(mixerChannelsPlaying(), 1);
    EXPECT_TRUE(channel->playing());
}

TEST_F(LateAudioRun, EndingTheRunWhileTheOutputOpensWaitsForItAndClosesIt) {
    try {
        start(false);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no window here: " << e.what();
    }
    auto channel = Sound::load(file("one_second.wav"))->play();
    at(100);
    // Mostly still opening here; on a busy machine the thread may already be done, and the end closes
    // the output all the same.
    ASSERT_NE(rt->audio().state(), Audio::State::Closed);
    rt.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the audio subsystem was left open";
    EXPECT_FALSE(channel->playing());
}
