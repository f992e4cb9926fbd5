#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "runtime/Event.h"

namespace rules {
class RuleEvents;
}

namespace session {

// The game's sound effects, one object for the run: the button click, the rock's hit, the coins, the
// found diamond and the crafting results. Screens play the first two when they happen; the others follow
// what the rules announce (coins and diamonds gained, a craft done). Nothing here needs a screen.
class GameSounds {
  public:
    // The sound groups the effects play in.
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
    // Hits and coins still fade in, as every sound the rules start does, but over a few tens of
    // milliseconds of their own: over the default second a 0.3 s hit would end before it was heard.
    static constexpr double TAP_SOUND_FADE_SECONDS = 0.03;

    // The cave music: a group of its own, far below the effects, looping from the game screen's start.
    static constexpr const char* SOUND_MUSIC = "music";
    static constexpr const char* MUSIC_SOUND = "sounds/music/cave.mp3";
    static constexpr double MUSIC_VOLUME = 0.15;
    static constexpr double MUSIC_FADE_SECONDS = 2;

    GameSounds() = default;
    GameSounds(const GameSounds&) = delete;
    GameSounds& operator=(const GameSounds&) = delete;

    void button();
    void hit();
    void coin();
    void diamond();
    // The crafting result: success or fail, in a group of its own made on first use at volume 1.
    void craft(bool success);

    // The four effect groups with their volumes (the game screen makes them as it is shown).
    void addGroups();

    // Starts the music loop when GameData::musicEnabled (nothing when it plays already); stopMusic fades
    // it out; pauseMusic and resumeMusic hold it where it is (the game in the background).
    void playMusic();
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    // Turns the saved music setting (GameData::musicEnabled) on or off and starts or stops the loop.
    void setMusicEnabled(bool on);

    // Tests install a recorder here that is told the group of each of the four effects instead of the
    // sound service; setting an empty one puts the sound service back.
    using Player = std::function<void(const std::string& soundGroup)>;
    void setPlayer(Player player) { player_ = std::move(player); }

    // From now on plays what the rules announce on `events`; a second call listens there instead.
    void listen(rules::RuleEvents& events);

    // The sounds of the running game session (an unattached set of its own while none is running).
    static GameSounds& current();
    // The game session makes its sounds the current ones; null puts the unattached set back.
    static void setCurrent(GameSounds* sounds);

  private:
    template <std::size_t N>
    void playOneOf(const char* group, const char* folder, const std::array<const char*, N>& files,
                   bool immediate, std::optional<double> fadeSeconds = std::nullopt);

    Player player_;
    runtime::Subscriptions heard_;
};

// The game sounds of the running session: `session::sounds().button()`.
inline GameSounds& sounds() {
    return GameSounds::current();
}

}  // namespace session
