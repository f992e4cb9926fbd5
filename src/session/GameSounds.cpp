#include "session/GameSounds.h"

#include <algorithm>
#include <string>

#include "rules/GameData.h"
#include "rules/RuleEvents.h"
#include "runtime/Random.h"
#include "zelk/sound/SoundManager.h"

namespace session {

namespace {
GameSounds*& currentSounds() {
    static GameSounds* current = nullptr;
    return current;
}
}  // namespace

// One file of the list, drawn at random; none of the game's sounds loops.
template <std::size_t N>
void GameSounds::playOneOf(const char* group, const char* folder, const std::array<const char*, N>& files,
                           bool immediate, std::optional<double> fadeSeconds) {
    if (player_) {
        player_(group);
        return;
    }
    std::size_t index = std::min(N - 1, static_cast<std::size_t>(runtime::random() * double(N)));
    zelk::SoundManager::playURL(std::string(folder) + files[index], group, immediate, false, fadeSeconds);
}

void GameSounds::button() {
    playOneOf(SOUND_BUTTON, "sounds/utils/", BUTTON_SOUNDS, true);
}
void GameSounds::hit() {
    playOneOf(SOUND_HIT, "sounds/hit/", HIT_SOUNDS, false, TAP_SOUND_FADE_SECONDS);
}
void GameSounds::coin() {
    playOneOf(SOUND_COIN, "sounds/coins/", COIN_SOUNDS, false, TAP_SOUND_FADE_SECONDS);
}
void GameSounds::diamond() {
    playOneOf(SOUND_DIAMOND, "sounds/diamonds/", DIAMOND_SOUNDS, true);
}

void GameSounds::craft(bool success) {
    // The recorder hears the four effects only; the crafting results always go to the sound service.
    zelk::SoundManager::playURL(success ? PICKAXE_SUCCESS_SOUND : PICKAXE_FAIL_SOUND, SOUND_PICKAXE);
}

void GameSounds::addGroups() {
    zelk::SoundManager::addGroup(SOUND_HIT, 0.2);
    zelk::SoundManager::addGroup(SOUND_COIN, 0.2);
    zelk::SoundManager::addGroup(SOUND_DIAMOND, 1);
    zelk::SoundManager::addGroup(SOUND_BUTTON, 0.6);
}

void GameSounds::playMusic() {
    if (!rules::GameData::musicEnabled) return;
    auto group = zelk::SoundManager::addGroup(SOUND_MUSIC, MUSIC_VOLUME);
    if (auto& current = group->currentSound; current && current->channel && current->volume() > 0) return;
    if (player_) {
        player_(SOUND_MUSIC);
        return;
    }
    zelk::SoundManager::playURL(MUSIC_SOUND, SOUND_MUSIC, false, true, MUSIC_FADE_SECONDS);
}

void GameSounds::stopMusic() {
    if (auto group = zelk::SoundManager::getGroup(SOUND_MUSIC))
        if (group->currentSound) group->currentSound->stop();
}

void GameSounds::pauseMusic() {
    if (auto group = zelk::SoundManager::getGroup(SOUND_MUSIC)) group->pause();
}

void GameSounds::resumeMusic() {
    auto group = zelk::SoundManager::getGroup(SOUND_MUSIC);
    if (!group || !group->currentSound || !group->currentSound->sound) return;
    auto& item = *group->currentSound;
    if (item.volume() > 0 && !(item.channel && item.channel->playing())) group->resume();
}

void GameSounds::setMusicEnabled(bool on) {
    rules::GameData::musicEnabled = on;
    if (on)
        playMusic();
    else
        stopMusic();
}

void GameSounds::listen(rules::RuleEvents& events) {
    heard_.clear();
    constexpr int order = rules::RuleEvents::SOUNDS;
    heard_ += events.listen<rules::CoinsChanged>(
        [this](rules::CoinsChanged& e) {
            if (e.gained) coin();
        },
        order);
    heard_ += events.listen<rules::DiamondsChanged>(
        [this](rules::DiamondsChanged& e) {
            if (e.gained) diamond();
        },
        order);
    heard_ += events.listen<rules::CraftDone>([this](rules::CraftDone& e) { craft(e.better); }, order);
}

GameSounds& GameSounds::current() {
    static GameSounds unattached;
    GameSounds* current = currentSounds();
    return current ? *current : unattached;
}

void GameSounds::setCurrent(GameSounds* sounds) {
    currentSounds() = sounds;
}

}  // namespace session
