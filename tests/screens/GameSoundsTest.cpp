// The game's own sound files and the game sounds' play operations that pick them.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "rules/GameData.h"
#include "runtime/Audio.h"
#include "runtime/Platform.h"
#include "runtime/Random.h"
#include "session/GameSounds.h"
#include "support/SoundFixture.h"
#include "zelk/sound/SoundManager.h"

using runtime::Sound;
using soundtest::SoundTest;
using zelk::SoundManager;

namespace {

class GameSounds : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        runtime::platform::Options o;
        o.appDir = DELVORA_SOURCE_DIR;
        o.dataDir = dir.string();
        runtime::platform::configure(o);
    }
    void TearDown() override {
        runtime::setRandomSource(nullptr);
        SoundTest::TearDown();
    }
};

struct Measure {
    double peak = 0;      // of full scale
    double tailPeak = 0;  // over the last 10 ms
};

Measure measure(const runtime::DecodedSound& data) {
    Measure m;
    const auto* s = reinterpret_cast<const std::int16_t*>(data.chunk->abuf);
    std::size_t n = data.chunk->alen / 2;
    std::size_t tail = std::size_t(0.010 * runtime::Audio::SAMPLE_RATE * 2);
    for (std::size_t i = 0; i < n; ++i) {
        double v = std::abs(double(s[i])) / 32768.0;
        m.peak = std::max(m.peak, v);
        if (i + tail >= n) m.tailPeak = std::max(m.tailPeak, v);
    }
    return m;
}

}  // namespace

TEST_F(GameSounds, TheEightFilesDecodeShortUnclippedAndEndInSilence) {
    struct Case {
        const char* path;
        double ms;  // as synthesised: the decoder drops the encoder's padding
    };
    for (Case c : {Case{"sounds/hit/hit_1.mp3", 300}, Case{"sounds/hit/hit_2.mp3", 320},
                   Case{"sounds/hit/hit_3.mp3", 280}, Case{"sounds/coins/coin_1.mp3", 550},
                   Case{"sounds/diamonds/diamond_1.mp3", 1100}, Case{"sounds/utils/click.mp3", 70},
                   Case{"sounds/pickaxe/success.mp3", 1400}, Case{"sounds/pickaxe/fail.mp3", 900}}) {
        std::string error;
        auto data = rt.audio().decode(c.path, error);
        ASSERT_NE(data, nullptr) << c.path << ": " << error;
        EXPECT_NEAR(data->lengthMs, c.ms, 1) << c.path << " lasts " << data->lengthMs;
        EXPECT_GE(data->lengthMs, 50) << c.path;
        EXPECT_LE(data->lengthMs, 2000) << c.path;
        Measure m = measure(*data);
        EXPECT_LT(m.peak, 0.95) << c.path << " clips or nearly does";
        EXPECT_GT(m.peak, 0.25) << c.path << " is hardly there";
        EXPECT_LT(m.tailPeak, 0.01) << c.path << " does not end in silence";  // -40 dBFS
    }
}

TEST_F(GameSounds, EachPlayOperationDrawsItsFileAndStartsItInItsGroup) {
    // The game screen's set-up makes these four; "diamonds" comes with its first use.
    SoundManager::addGroup("hit", 0.2);
    SoundManager::addGroup("coin", 0.2);
    SoundManager::addGroup("diamond", 1);
    SoundManager::addGroup("utils", 0.6);
    struct Case {
        void (session::GameSounds::*play)();
        double draw;
        const char* group;
        const char* url;
        double levelAtOnce;  // an immediate start is at its level at once, a fade-in at 0
    };
    for (Case c : {Case{&session::GameSounds::hit, 0.0, "hit", "sounds/hit/hit_1.mp3", 0},
                   Case{&session::GameSounds::hit, 0.34, "hit", "sounds/hit/hit_2.mp3", 0},
                   Case{&session::GameSounds::hit, 0.999999, "hit", "sounds/hit/hit_3.mp3", 0},
                   Case{&session::GameSounds::coin, 0.7, "coin", "sounds/coins/coin_1.mp3", 0},
                   Case{&session::GameSounds::diamond, 0.1, "diamond", "sounds/diamonds/diamond_1.mp3", 1},
                   Case{&session::GameSounds::button, 0.5, "utils", "sounds/utils/click.mp3", 0.6}}) {
        int draws = 0;
        runtime::setRandomSource([&] {
            ++draws;
            return c.draw;
        });
        (session::sounds().*c.play)();
        EXPECT_EQ(draws, 1) << c.url;
        auto item = SoundManager::getGroup(c.group)->currentSound;
        ASSERT_NE(item, nullptr) << c.url;
        EXPECT_EQ(item->url, c.url);
        ASSERT_NE(item->channel, nullptr) << c.url;
        EXPECT_DOUBLE_EQ(item->channel->level(), c.levelAtOnce) << c.url;
        EXPECT_FALSE(item->loop) << c.url;
    }
    EXPECT_EQ(SoundManager::getGroup("diamonds"), nullptr);
    ASSERT_EQ(zelk::SoundGroup::groups().size(), 4u);
}

// A hit lasts 0.3 s: faded in over the default second it would end at a tenth of its level. Hits and
// coins fade in over 30 ms of their own; the other sounds keep the default.
TEST_F(GameSounds, HitsAndCoinsAreNearlyAtTheirLevel25MsIn) {
    SoundManager::addGroup("hit", 0.2);
    SoundManager::addGroup("coin", 0.2);
    SoundManager::addGroup("utils", 0.6);
    struct Case {
        void (session::GameSounds::*play)();
        const char* group;
        double fadeSeconds;
        double levelAt25Ms;  // of the group's level
    };
    for (Case c : {Case{&session::GameSounds::hit, "hit", 0.03, 0.8},
                   Case{&session::GameSounds::coin, "coin", 0.03, 0.8}}) {
        (session::sounds().*c.play)();
        auto item = SoundManager::getGroup(c.group)->currentSound;
        ASSERT_TRUE(item && item->channel) << c.group;
        ASSERT_TRUE(item->stopVolumeTweenTime.has_value()) << c.group;
        EXPECT_DOUBLE_EQ(*item->stopVolumeTweenTime, c.fadeSeconds) << c.group;
        rt.advance(25);
        EXPECT_GE(item->channel->level(), c.levelAt25Ms * 0.2) << c.group;
        rt.advance(25);
        EXPECT_DOUBLE_EQ(item->channel->level(), 0.2) << c.group;
    }
    // The fade-in mechanism stays for the rest: a craft sound still takes the default second.
    auto craft =
        SoundManager::playURL(session::GameSounds::PICKAXE_SUCCESS_SOUND, session::GameSounds::SOUND_PICKAXE);
    rt.advance(25);
    ASSERT_TRUE(craft->channel);
    EXPECT_LT(craft->channel->level(), 0.1);
}

TEST_F(GameSounds, CraftSoundsPlayInTheirOwnGroupAndNeverCutAFoundDiamond) {
    session::sounds().diamond();
    auto found = SoundManager::getGroup("diamond")->currentSound;
    auto craft =
        SoundManager::playURL(session::GameSounds::PICKAXE_SUCCESS_SOUND, session::GameSounds::SOUND_PICKAXE);
    EXPECT_EQ(SoundManager::getGroup("diamonds")->volume(), 1);
    rt.advance(200);
    EXPECT_TRUE(found->channel && found->channel->playing());
    EXPECT_GT(found->channel->level(), 0);
    SoundManager::playURL(session::GameSounds::PICKAXE_FAIL_SOUND, session::GameSounds::SOUND_PICKAXE);
    rt.advance(1100);
    EXPECT_EQ(craft->channel, nullptr);  // the second craft sound replaced the first
    EXPECT_EQ(SoundManager::getGroup("diamond")->currentSound, found);
}

// The cave music as the game plays it: from the file's start, then again and again from 400 ms in.
TEST_F(GameSounds, TheMusicLoopsSeamlesslyFarBelowTheEffects) {
    std::string error;
    auto music = rt.audio().decode(session::GameSounds::MUSIC_SOUND, error);
    ASSERT_NE(music, nullptr) << error;
    auto hit = rt.audio().decode("sounds/hit/hit_1.mp3", error);
    ASSERT_NE(hit, nullptr) << error;
    EXPECT_GE(music->lengthMs, 60000 + 400);
    EXPECT_LE(music->lengthMs, 120000 + 400);
    // Stereo frames of 16-bit samples at the mixer's rate; the left channel is enough.
    auto left = [](const runtime::DecodedSound& d) {
        const auto* s = reinterpret_cast<const std::int16_t*>(d.chunk->abuf);
        std::vector<double> out;
        for (std::size_t i = 0; i + 1 < d.chunk->alen / 2; i += 2) out.push_back(s[i] / 32768.0);
        return out;
    };
    auto rms = [](const std::vector<double>& v, double gain) {
        double sum = 0;
        for (double x : v) sum += x * x;
        return 20 * std::log10(std::sqrt(sum / double(v.size())) * gain);
    };
    std::vector<double> m = left(*music), h = left(*hit);
    double musicDb = rms(m, session::GameSounds::MUSIC_VOLUME), hitDb = rms(h, 0.2);
    EXPECT_LT(musicDb, hitDb - 6) << "music " << musicDb << " dBFS against a hit's " << hitDb;
    EXPECT_LT(musicDb, -36);
    // The loop point. The file holds the loop's last 400 ms before the loop itself, so the music just
    // before the restart point is the music at the file's end, and the jump back joins it without a click.
    std::size_t restart = std::size_t(0.4 * runtime::Audio::SAMPLE_RATE);
    std::size_t span = 2048;
    double diff = 0, signal = 0;
    for (std::size_t j = 1; j <= span; ++j) {
        double d = m[m.size() - j] - m[restart - j];
        diff += d * d;
        signal += m[restart - j] * m[restart - j];
    }
    EXPECT_LT(10 * std::log10(diff / signal), -30) << "the end is not the music before the restart point";
    // Sample by sample too: nowhere more apart than -40 dBFS (the decoder's very last sample is the
    // furthest, at about -43 dBFS; heard at the group's 0.15, some -60 dBFS).
    double furthest = 0;
    for (std::size_t j = 1; j <= span; ++j)
        furthest = std::max(furthest, std::abs(m[m.size() - j] - m[restart - j]));
    EXPECT_LT(furthest, 0.01);
    // And the level goes on: the last and the first 50 ms of the loop are alike.
    std::size_t w = std::size_t(0.05 * runtime::Audio::SAMPLE_RATE);
    std::vector<double> tail(m.end() - long(w), m.end()),
        head(m.begin() + long(restart), m.begin() + long(restart + w));
    EXPECT_NEAR(rms(tail, 1), rms(head, 1), 3);
}

// The music is streamed from its file, and everything the game does with it still reaches the stream: the
// fade in, the group's volume, the speaker button, the foreground lost and got back, the session's pause,
// and the music setting turned off.
TEST_F(GameSounds, TheMusicIsStreamedFromItsFileAndFadesMutesPausesAndStopsOnTheStream) {
    using session::GameSounds;
    auto heard = [] { return Mix_VolumeMusic(-1); };  // the stream's level as the mixer applies it
    auto level = [](double v) { return int(std::lround(v * MIX_MAX_VOLUME)); };
    session::sounds().playMusic();
    auto group = SoundManager::getGroup(GameSounds::SOUND_MUSIC);
    ASSERT_NE(group, nullptr);
    auto item = group->currentSound;
    ASSERT_TRUE(item && item->sound && item->channel);
    auto fileBytes =
        std::filesystem::file_size(std::filesystem::path(DELVORA_SOURCE_DIR) / GameSounds::MUSIC_SOUND);
    EXPECT_TRUE(item->sound->streamed());
    EXPECT_EQ(item->sound->heldBytes(), fileBytes) << "the music holds more than its file";
    {
        auto whole = Sound::load(GameSounds::MUSIC_SOUND);
        EXPECT_GT(whole->heldBytes(), 15 * fileBytes) << "decoded whole, as the effects are";
        // Headless runs end (and restart) the loop by the clock: at the same moment as when it was decoded.
        EXPECT_NEAR(item->sound->length(), whole->length(), 1);
    }
    EXPECT_GE(item->sound->length(), 60000);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_Playing(-1), 0) << "the music took one of the effects' channels";

    EXPECT_EQ(heard(), 0) << "the fade in starts from silence";
    at(1000);  // halfway through the two-second fade in
    EXPECT_GT(heard(), 0);
    EXPECT_LT(heard(), level(GameSounds::MUSIC_VOLUME));
    at(2500);
    EXPECT_EQ(heard(), level(GameSounds::MUSIC_VOLUME));
    runtime::Audio::setOutputLevel(0);  // the speaker button: the mixer's master level misses the stream
    EXPECT_EQ(heard(), 0);
    runtime::Audio::setOutputLevel(1);
    EXPECT_EQ(heard(), level(GameSounds::MUSIC_VOLUME));
    group->setVolume(0.3);
    at(5000);
    EXPECT_EQ(heard(), level(0.3));

    rt.audio().pauseOutput();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    double held = item->channel->position();
    EXPECT_NEAR(held, 5000, 1);
    at(9000);
    EXPECT_DOUBLE_EQ(item->channel->position(), held);
    rt.audio().resumeOutput();
    EXPECT_EQ(Mix_PausedMusic(), 0);
    session::sounds().pauseMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    at(12000);
    session::sounds().resumeMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_NEAR(item->channel->position(), held, 1);
    EXPECT_EQ(heard(), level(0.3));

    session::sounds().setMusicEnabled(false);
    at(13000);
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "cut instead of faded out";
    EXPECT_LT(heard(), level(0.3));
    at(14100);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(item->channel, nullptr);
    rules::GameData::musicEnabled = true;
}

TEST_F(GameSounds, ARecorderTakesThePlaysInsteadOfTheSoundService) {
    std::vector<std::string> played;
    session::sounds().setPlayer([&](const std::string& group) { played.push_back(group); });
    session::sounds().hit();
    session::sounds().button();
    EXPECT_EQ(played, (std::vector<std::string>{"hit", "utils"}));
    EXPECT_TRUE(zelk::SoundGroup::groups().empty());
    session::sounds().setPlayer(nullptr);
    session::sounds().coin();
    EXPECT_NE(SoundManager::getGroup("coin"), nullptr);
}
