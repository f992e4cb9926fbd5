#pragma once
#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "runtime/Clock.h"
#include "runtime/Event.h"
#include "runtime/Geometry.h"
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
// toggle. While shown it listens to the rule events and shows what they announce.
class ScreenGame : public zelk::ScreenBase {
  public:
    // The code class name the game screen's layout names.
    static constexpr const char* CODE_CLASS = "screens.game.ScreenGame";

    ScreenGame();
    ~ScreenGame() override;
    std::string kind() const override { return "ScreenGame"; }

    // --- what the screen shows of the rule events ---
    // Coins or diamonds changed: the new totals.
    void updateStatus();
    void generatePickaxeSuccess(double oldPower, double newPower);
    void generatePickaxeFail(double oldPower, double newPower);
    // The message log (`log.addLog`); the text may carry colour markup.
    void addLog(const std::string& text);
    std::shared_ptr<runtime::MovieClip> hitAnimation();
    // Refreshes the pickaxe information widget (`infoMenu.update()`).
    void updateInfoMenu();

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

  protected:
    void onEnter() override;
    void onExit() override;

  private:
    void findChildren();
    void attachButtons();
    void openUpgrade();
    void openDiamonds();
    void openSettings();
    void openRecords();
    void openHelp();
    // At start, when the save could not be read: says so, and offers the newest backup that reads.
    bool offerBackup();
    // Another game took the place of the one shown (an import, a restored backup, a reset).
    void showReplacedGame(const std::string& notice);
    void previousLevel();
    void nextLevel();
    void onSoundChange();
    void listenToRules();
    // Shows what one kind of rule event tells, in a guard named `where`, while the screen is shown.
    template <class Event, class Answer>
    void hear(const char* where, Answer answer);
    void showTaps();
    void showTrophy(int trophy);
    void showUpgradeHint();
    void placeHitAnimation(runtime::Point stagePosition);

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
    std::shared_ptr<zelk::MovieButton> buttonWiki_, buttonRanking_, buttonConfig_;
    std::shared_ptr<runtime::MovieClip> iconAnimation_;
    std::shared_ptr<zelk::CheckBox> soundCheckBox_;
    std::shared_ptr<RockItem> rock_;

    // --- the play feedback ---
    // The tap's damage (both hits) rising from where the finger was, and the rock giving under it.
    void showTapFeedback(double damage, runtime::Point stagePosition);
    // Chips, the refilled rock popping in and the coins flying to their counter.
    void showDestruction(double payout);
    // A found diamond flying to the diamond counter.
    void showFoundDiamond();
    // A point of a child of this screen, in the effects layer's space.
    runtime::Point inEffects(const runtime::DisplayObject& node, runtime::Point local = {0, 0}) const;
    // The counters' places in the layout, which a pulse returns them to.
    double coinsRestY_ = 0, diamondsRestY_ = 0;
    double shownCoins_ = -1, shownDiamonds_ = -1;
    // The chips' colours of the rock shown, read from its picture once.
    std::vector<std::uint32_t> rockColours_;
    std::shared_ptr<PlayEffects> effects_;
};

}  // namespace screens::game
