#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "runtime/Clock.h"
#include "runtime/Event.h"
#include "runtime/Geometry.h"
#include "screens/game/GameScreenCalls.h"
#include "zelk/base/screen/ScreenBase.h"

namespace zelk {
class BitmapText;
class CheckBox;
class MovieButton;
}  // namespace zelk

namespace screens::game {

class CraftMovie;
class InfoMenu;
class Log;
class PlayEffects;
class RockItem;
class StoneInfo;

// The screen the game is played on (code class screens.game.ScreenGame), shown in the group "screens" for
// the whole run: the rock of the current level in the mining area, level navigation, the status, log,
// pickaxe and rock widgets, the craft control, the panels' buttons, the two 1 s timers and the sound
// toggle. Its class-level play operations (in ScreenGameSounds.cpp) need no screen, so every sound of the
// game can be played whether or not a game screen is shown.
class ScreenGame : public zelk::ScreenBase, public GameScreenCalls {
  public:
    // The sound groups the four operations play in.
    static constexpr const char* SOUND_BUTTON = "utils";
    static constexpr const char* SOUND_HIT = "hit";
    static constexpr const char* SOUND_COIN = "coin";
    static constexpr const char* SOUND_DIAMOND = "diamond";
    // The group of the two crafting-result sounds: not "diamond", so a craft never cuts a found diamond.
    static constexpr const char* SOUND_PICKAXE = "diamonds";
    // The cave music: a group of its own, far below the effects, looping from the game screen's start.
    static constexpr const char* SOUND_MUSIC = "music";
    static constexpr const char* MUSIC_SOUND = "sounds/music/cave.mp3";
    static constexpr double MUSIC_VOLUME = 0.15;
    static constexpr double MUSIC_FADE_SECONDS = 2;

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
    // Starts the music loop when GameData::musicEnabled (and nothing when it plays already); stopMusic
    // fades it out. pauseMusic and resumeMusic hold it where it is (the game in the background).
    static void playMusic();
    static void stopMusic();
    static void pauseMusic();
    static void resumeMusic();
    // Turns the music setting on or off, saved with the game, and starts or stops the loop.
    static void setMusicEnabled(bool on);

    // Tests install a recorder here that is told the group of each play instead of the sound service;
    // setting an empty one puts the sound service back.
    using SoundPlayer = std::function<void(const std::string& soundGroup)>;
    static void setSoundPlayer(SoundPlayer player);

    // The code class name the game screen's layout names.
    static constexpr const char* CODE_CLASS = "screens.game.ScreenGame";

    ScreenGame();
    ~ScreenGame() override;
    std::string kind() const override { return "ScreenGame"; }

    // --- what the rules tell the screen ---
    void updateStatus() override;
    void foundDiamond() override;
    void onRockTap() override;
    void tapUpdate() override;
    void onDestroyRock() override;
    void generatePickaxeSuccess(double oldPower, double newPower) override;
    void generatePickaxeFail(double oldPower, double newPower) override;
    void addLog(const std::string& text) override;
    std::shared_ptr<runtime::MovieClip> hitAnimation() override;
    void updateInfoMenu() override;
    void onTapHits(double damage, double stageX, double stageY) override;

    // One message of a list element (its `message` children), drawn at random; "" for an empty list.
    static std::string getMessage(pugi::xml_node list);

    // The rewarded video's completion: pays 3 diamonds and shows the reward dialog after 600 ms.
    void onVideoRewarded(double amount);
    // The rewarded video's availability notice.
    void onVideoAvailable();
    // Once a second: the Diamonds button's sparkle shows whether a video is ready.
    void checkVideo();
    // Puts the rock of GameData::currentLevel into the mining area.
    void setRock();
    // Visibility of Prev and Next, then the widgets and the status.
    void checkButtons();

    // Makes every class of the packages whose code class is CODE_CLASS a ScreenGame.
    static void registerCodeClass();

  private:
    void onAdded();
    void onRemoved();
    void findChildren();
    void attachButtons();
    void openUpgrade();
    void openDiamonds();
    void previousLevel();
    void nextLevel();
    void onSoundChange();

    runtime::Subscriptions lifecycle_;
    runtime::Subscriptions shown_;
    runtime::TimerHandle autoDamageTimer_;
    runtime::TimerHandle videoTimer_;
    // One pending reward delay per video watched, so two quick videos pay twice.
    std::vector<runtime::TimerHandle> rewardTimers_;

    pugi::xml_node rocks_;
    std::shared_ptr<runtime::DisplayObjectContainer> gameContent_;
    std::shared_ptr<runtime::MovieClip> hitAnimation_;
    std::shared_ptr<zelk::BitmapText> txtCoins_;
    std::shared_ptr<zelk::BitmapText> txtDiamonds_;
    std::shared_ptr<Log> log_;
    std::shared_ptr<InfoMenu> infoMenu_;
    std::shared_ptr<StoneInfo> stoneInfo_;
    std::shared_ptr<CraftMovie> craftMovie_;
    std::shared_ptr<zelk::MovieButton> buttonPrev_, buttonNext_, buttonUpgrade_, buttonDiamonds_, buttonHelp_;
    std::shared_ptr<runtime::MovieClip> iconAnimation_;
    std::shared_ptr<zelk::CheckBox> soundCheckBox_;
    std::shared_ptr<RockItem> rock_;

    // --- the play feedback ---
    // A point of a child of this screen, in the effects layer's space.
    runtime::Point inEffects(const runtime::DisplayObject& node, runtime::Point local = {0, 0}) const;
    // The counters' places in the layout, which a pulse returns them to.
    double coinsRestY_ = 0, diamondsRestY_ = 0;
    double shownCoins_ = -1, shownDiamonds_ = -1;
    // The chips' colours of the rock shown, read from its picture once.
    std::vector<std::uint32_t> rockColours_;
    std::shared_ptr<PlayEffects> effects_;
    bool destroyedThisTap_ = false;
    // Chips, the refilled rock popping in and the coins flying to their counter.
    void showDestruction();
};

}  // namespace screens::game
