#include <optional>
#include <string>
#include <utility>

#include "runtime/Random.h"
#include "screens/game/ScreenGame.h"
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
void playOneOf(const char* group, const char* folder, const std::array<const char*, N>& files,
               bool immediate, std::optional<double> fadeSeconds = std::nullopt) {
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

void ScreenGame::setSoundPlayer(SoundPlayer player) {
    soundPlayer() = std::move(player);
}

}  // namespace screens::game
