#include <optional>
#include <string>
#include <utility>

#include "runtime/Random.h"
#include "screens/game/ScreenGame.h"
#include "utils/info/GameData.h"
#include "zelk/sound/SoundManager.h"

namespace screens::game {

namespace {
ScreenGame::SoundPlayer& soundPlayer() {
    static ScreenGame::SoundPlayer player;
    return player;
}

// One file of the list, drawn at random; none of the game's sounds loops.
// Hits and coins still fade in, as every sound the rules start does, but over a few tens of
// milliseconds of their own: over the default second a 0.3 s hit would end before it was heard.
constexpr double TAP_SOUND_FADE_SECONDS = 0.03;

template <std::size_t N>
void playOneOf(const char* group, const char* folder, const std::array<const char*, N>& files, bool immediate,
               std::optional<double> fadeSeconds = std::nullopt) {
    if (auto& recorder = soundPlayer()) {
        recorder(group);
        return;
    }
    std::size_t index = std::min(N - 1, static_cast<std::size_t>(runtime::random() * double(N)));
    zelk::SoundManager::playURL(std::string(folder) + files[index], group, immediate, false, fadeSeconds);
}
}  // namespace

void ScreenGame::playButtonSound() {
    playOneOf(SOUND_BUTTON, "sounds/utils/", BUTTON_SOUNDS, true);
}
void ScreenGame::playHitSound() {
    playOneOf(SOUND_HIT, "sounds/hit/", HIT_SOUNDS, false, TAP_SOUND_FADE_SECONDS);
}
void ScreenGame::playCoinSound() {
    playOneOf(SOUND_COIN, "sounds/coins/", COIN_SOUNDS, false, TAP_SOUND_FADE_SECONDS);
}
void ScreenGame::playDiamondSound() {
    playOneOf(SOUND_DIAMOND, "sounds/diamonds/", DIAMOND_SOUNDS, true);
}

void ScreenGame::playMusic() {
    if (!::utils::info::GameData::musicEnabled) return;
    auto group = zelk::SoundManager::addGroup(SOUND_MUSIC, MUSIC_VOLUME);
    if (auto& current = group->currentSound; current && current->channel && current->volume() > 0) return;
    if (auto& recorder = soundPlayer()) {
        recorder(SOUND_MUSIC);
        return;
    }
    zelk::SoundManager::playURL(MUSIC_SOUND, SOUND_MUSIC, false, true, MUSIC_FADE_SECONDS);
}

void ScreenGame::stopMusic() {
    if (auto group = zelk::SoundManager::getGroup(SOUND_MUSIC))
        if (group->currentSound) group->currentSound->stop();
}

void ScreenGame::pauseMusic() {
    if (auto group = zelk::SoundManager::getGroup(SOUND_MUSIC)) group->pause();
}

void ScreenGame::resumeMusic() {
    auto group = zelk::SoundManager::getGroup(SOUND_MUSIC);
    if (!group || !group->currentSound || !group->currentSound->sound) return;
    auto& item = *group->currentSound;
    if (item.volume() > 0 && !(item.channel && item.channel->playing())) group->resume();
}

void ScreenGame::setMusicEnabled(bool on) {
    ::utils::info::GameData::musicEnabled = on;
    if (on)
        playMusic();
    else
        stopMusic();
}

void ScreenGame::setSoundPlayer(SoundPlayer player) {
    soundPlayer() = std::move(player);
}

}  // namespace screens::game
