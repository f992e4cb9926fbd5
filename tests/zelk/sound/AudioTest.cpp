// The runtime's audio layer: the mixer's end reports handed to the main loop, the output paused with the
// window's focus, and a machine with no audio at all.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "runtime/Audio.h"
#include "runtime/backend/Backend.h"
#include "support/SoundFixture.h"
#include "zelk/sound/SoundManager.h"

using runtime::Audio;
using runtime::Sound;
using runtime::SoundEvent::SOUND_COMPLETE;
using soundtest::SoundTest;

namespace {
// Real time, for what only the mixer's own thread can do.
bool waitFor(const std::function<bool()>& done, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
}  // namespace

TEST_F(SoundTest, TheMixersEndReportRunsOnTheMainLoopNotOnItsThread) {
    rt.audio().setEnds(Audio::Ends::Mixer);
    auto sound = Sound::load(file("short.wav"));
    auto channel = sound->play();
    ASSERT_NE(channel, nullptr);
    int ends = 0;
    std::thread::id ranOn;
    auto listening = channel->addEventListener(SOUND_COMPLETE, [&](runtime::Event&) {
        ++ends;
        ranOn = std::this_thread::get_id();
    });
    // 80 ms of sound on the dummy driver's own clock; the runtime's time stands still meanwhile.
    ASSERT_TRUE(waitFor([&] { return rt.audio().hasPending(); }, 5.0)) << "the mixer never reported the end";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(channel->playing());
    rt.advance(0);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(channel->playing());
    EXPECT_EQ(rt.audio().playingChannels(), 0);
    rt.advance(1000);
    EXPECT_EQ(ends, 1);
}

TEST_F(SoundTest, AStoppedChannelsLateEndReportIsDropped) {
    rt.audio().setEnds(Audio::Ends::Mixer);
    auto sound = Sound::load(file("short.wav"));
    auto first = sound->play();
    int ends = 0;
    auto listening = first->addEventListener(SOUND_COMPLETE, [&](runtime::Event&) { ++ends; });
    first->stop();                // the mixer reports a halt as an end too
    auto second = sound->play();  // may take the same mixer channel
    int secondEnds = 0;
    auto listeningToo = second->addEventListener(SOUND_COMPLETE, [&](runtime::Event&) { ++secondEnds; });
    rt.advance(0);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(secondEnds, 0);
    EXPECT_TRUE(second->playing());
    ASSERT_TRUE(waitFor(
        [&] {
            rt.advance(0);
            return secondEnds > 0;
        },
        5.0));
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(secondEnds, 1);
}

TEST_F(SoundTest, ALoopingItemRestartsFromTheMixersEndOnTheMainLoop) {
    rt.audio().setEnds(Audio::Ends::Mixer);
    auto item = zelk::SoundManager::playURL(file("short.wav"), "default", true, true);
    auto first = item->channel;
    ASSERT_TRUE(waitFor(
        [&] {
            rt.advance(0);
            return item->channel != first;
        },
        5.0));
    ASSERT_NE(item->channel, nullptr);
    EXPECT_TRUE(item->channel->playing());
    // 400 ms into an 80 ms sound: nothing is left to play, and the next restart waits a frame at least.
    EXPECT_DOUBLE_EQ(item->channel->position(), 80);
    item->kill();
}

TEST_F(SoundTest, PausedOutputHoldsPositionsAndEnds) {
    auto sound = Sound::load(file("one_second.wav"));
    auto channel = sound->play();
    int ends = 0;
    auto listening = channel->addEventListener(SOUND_COMPLETE, [&](runtime::Event&) { ++ends; });
    at(400);
    rt.audio().pauseOutput();
    EXPECT_EQ(Mix_Paused(-1), 1);
    at(3000);
    EXPECT_DOUBLE_EQ(channel->position(), 400);
    EXPECT_EQ(ends, 0);
    rt.audio().resumeOutput();
    EXPECT_EQ(Mix_Paused(-1), 0);
    at(3500);
    EXPECT_DOUBLE_EQ(channel->position(), 900);
    at(3599);
    EXPECT_EQ(ends, 0);
    at(3600);
    EXPECT_EQ(ends, 1);
    EXPECT_DOUBLE_EQ(channel->position(), 1000);
}

TEST_F(SoundTest, LevelAndPanReachTheMixersChannel) {
    auto channel = Sound::load(file("long.wav"))->play(0, 0.5);
    ASSERT_NE(channel, nullptr);
    int slot = -1;
    for (int s = 0; s < Audio::CHANNELS; ++s)
        if (Mix_Playing(s)) slot = s;
    ASSERT_GE(slot, 0);
    EXPECT_EQ(Mix_Volume(slot, -1), 64);
    channel->setLevel(0.25, -1);
    EXPECT_EQ(Mix_Volume(slot, -1), 32);
    channel->setLevel(2, 0);  // levels stay within 0 to 1
    EXPECT_EQ(Mix_Volume(slot, -1), MIX_MAX_VOLUME);
    EXPECT_EQ(channel->level(), 1);
    channel->stop();
    EXPECT_EQ(Mix_Playing(slot), 0);
}

// A streamed sound plays on the mixer's music stream, from where it is asked to start; there is one
// stream, so a second streamed channel takes it over and the first stops without an end of its own.
TEST_F(SoundTest, StreamedSoundsShareTheOneStreamAndEndFromTheMixer) {
    rt.audio().setEnds(Audio::Ends::Mixer);
    auto effect = Sound::load(file("long.wav"))->play();
    auto first = Sound::load(file("long.wav"), Sound::Load::Streamed);
    auto second = Sound::load(file("two_seconds.wav"), Sound::Load::Streamed);
    ASSERT_TRUE(first->streamed() && first->loaded());
    EXPECT_LT(first->heldBytes(), 8 * 44100 * 2 + 100) << "held decoded in the mixer's stereo format";
    EXPECT_NEAR(first->length(), 8000, 1);
    auto a = first->play(0, 0.5);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    EXPECT_EQ(rt.audio().playingChannels(), 2);
    int firstEnds = 0, secondEnds = 0;
    auto l1 = a->addEventListener(SOUND_COMPLETE, [&](runtime::Event&) { ++firstEnds; });
    // 60 ms before its end: the mixer's end report comes in a moment, not after two seconds.
    auto b = second->play(1940, 1);
    ASSERT_NE(b, nullptr);
    auto l2 = b->addEventListener(SOUND_COMPLETE, [&](runtime::Event&) { ++secondEnds; });
    EXPECT_FALSE(a->playing());
    EXPECT_TRUE(b->playing());
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    auto began = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor(
        [&] {
            rt.advance(0);
            return secondEnds > 0;
        },
        5.0))
        << "the stream never reported its end";
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(1500))
        << "the stream did not start at the position asked for";
    EXPECT_EQ(firstEnds, 0);
    EXPECT_EQ(secondEnds, 1);
    EXPECT_DOUBLE_EQ(b->position(), second->length());
    EXPECT_TRUE(effect->playing()) << "the stream's end stopped an effect";
    a->setLevel(0.25);  // a channel the stream was taken from no longer sets its level
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
}

TEST(AudioWithoutDevice, EverySoundStaysSilentAndTheGameGoesOn) {
    runtime::console::setEcho(false);
    runtime::Runtime::Options options;
    options.audio = false;
    runtime::Runtime rt(options);
    EXPECT_FALSE(rt.audio().isOpen());
    auto item = zelk::SoundManager::playURL("sounds/utils/click.mp3", "utils", true);
    EXPECT_EQ(item->channel, nullptr);
    item->stop();
    rt.advance(2000);
    runtime::Audio::setOutputLevel(0);
    EXPECT_EQ(runtime::Audio::outputLevel(), 0);
    runtime::Audio::setOutputLevel(1);
    EXPECT_TRUE(zelk::SoundManager::dumpState()["groups"][0]["current"]["playing"] == false);
    zelk::SoundGroup::reset();
}

TEST(AudioInTheWindow, LosingTheForegroundPausesTheMixerAndGettingItBackResumesIt) {
    // The window backend on SDL's dummy video driver, which the test run selects.
    runtime::console::setEcho(false);
    runtime::Runtime::Options options;
    options.headless = false;
    std::unique_ptr<runtime::Runtime> rt;
    try {
        rt = std::make_unique<runtime::Runtime>(options);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no window here: " << e.what();
    }
    ASSERT_TRUE(rt->audio().isOpen());
    EXPECT_EQ(rt->audio().ends(), Audio::Ends::Mixer);
    auto channel = Sound::load(std::string(DELVORA_SOURCE_DIR) + "/sounds/pickaxe/success.mp3")->play();
    ASSERT_NE(channel, nullptr);
    auto send = [&](SDL_WindowEventID what) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = Uint8(what);
        SDL_PushEvent(&ev);
        rt->backend().pumpEvents(*rt, 0);
    };
    send(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(rt->audio().outputPaused());
    EXPECT_EQ(Mix_Paused(-1), 1);
    send(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(rt->audio().outputPaused());
    EXPECT_EQ(Mix_Paused(-1), 0);
    send(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(rt->audio().outputPaused());
    send(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(rt->audio().outputPaused());
}
