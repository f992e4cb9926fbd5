#pragma once
#include <functional>
#include <string>

namespace screens::game {

// Class-level operations of the game screen, callable whether or not a game screen is shown. Every sound
// of the game is played through them.
class ScreenGame {
  public:
    // The sound groups the four operations play in.
    static constexpr const char* SOUND_BUTTON = "utils";
    static constexpr const char* SOUND_HIT = "hit";
    static constexpr const char* SOUND_COIN = "coin";
    static constexpr const char* SOUND_DIAMOND = "diamond";

    static void playButtonSound();
    static void playHitSound();
    static void playCoinSound();
    static void playDiamondSound();

    // Who plays a sound of one group; the sound layer installs itself here, tests install a recorder.
    // Without one the operations are silent.
    using SoundPlayer = std::function<void(const std::string& soundGroup)>;
    static void setSoundPlayer(SoundPlayer player);
};

}  // namespace screens::game
