#include "screens/game/ScreenGame.h"

#include <utility>

namespace screens::game {

namespace {
ScreenGame::SoundPlayer& soundPlayer() {
    static ScreenGame::SoundPlayer player;
    return player;
}

void play(const char* group) {
    if (auto& player = soundPlayer()) player(group);
}
}  // namespace

void ScreenGame::playButtonSound() { play(SOUND_BUTTON); }
void ScreenGame::playHitSound() { play(SOUND_HIT); }
void ScreenGame::playCoinSound() { play(SOUND_COIN); }
void ScreenGame::playDiamondSound() { play(SOUND_DIAMOND); }

void ScreenGame::setSoundPlayer(SoundPlayer player) { soundPlayer() = std::move(player); }

}  // namespace screens::game
