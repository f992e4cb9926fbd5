#pragma once
#include <array>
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
    // The group of the two crafting-result sounds: not "diamond", so a craft never cuts a found diamond.
    static constexpr const char* SOUND_PICKAXE = "diamonds";

    // The sound files, one drawn at random at each play, and their folders.
    static constexpr std::array<const char*, 1> BUTTON_SOUNDS = {"click.mp3"};
    static constexpr std::array<const char*, 1> COIN_SOUNDS = {"coin_1.mp3"};
    static constexpr std::array<const char*, 1> DIAMOND_SOUNDS = {"diamond_1.mp3"};
    static constexpr std::array<const char*, 3> HIT_SOUNDS = {"hit_1.mp3", "hit_2.mp3", "hit_3.mp3"};
    static constexpr const char* PICKAXE_SUCCESS_SOUND = "sounds/pickaxe/success.mp3";
    static constexpr const char* PICKAXE_FAIL_SOUND = "sounds/pickaxe/fail.mp3";

    static void playButtonSound();
    static void playHitSound();
    static void playCoinSound();
    static void playDiamondSound();

    // Tests install a recorder here that is told the group of each play instead of the sound service;
    // setting an empty one puts the sound service back.
    using SoundPlayer = std::function<void(const std::string& soundGroup)>;
    static void setSoundPlayer(SoundPlayer player);
};

}  // namespace screens::game
