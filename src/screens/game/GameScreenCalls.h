#pragma once
#include <memory>
#include <string>

namespace runtime {
class MovieClip;
}

namespace screens::game {

// What the game rules tell the game screen, the screen shown in the group "screens". The game screen
// implements it; tests put a screen of their own there to hear the calls.
class GameScreenCalls {
  public:
    virtual ~GameScreenCalls() = default;
    // Coins or diamonds changed: show the new totals.
    virtual void updateStatus() = 0;
    // A rock yielded a diamond (after it was added).
    virtual void foundDiamond() = 0;
    // The first hit of a tap landed (hint and tap counter).
    virtual void onRockTap() = 0;
    // The second hit of a tap landed (tap counter).
    virtual void tapUpdate() = 0;
    // The rock being mined was destroyed (unlock, trophy, analytics).
    virtual void onDestroyRock() = 0;
    virtual void generatePickaxeSuccess(double oldPower, double newPower) = 0;
    virtual void generatePickaxeFail(double oldPower, double newPower) = 0;
    // The screen's message log (`log.addLog`); the text may carry colour markup.
    virtual void addLog(const std::string& text) = 0;
    // The one-shot hit animation the rock places at a tap; null when the screen has none.
    virtual std::shared_ptr<runtime::MovieClip> hitAnimation() = 0;
    // Refreshes the pickaxe information widget (`infoMenu.update()`).
    virtual void updateInfoMenu() = 0;
    // A tap's two hits landed at a stage position, doing `damage` together: the tap's feedback. The rules
    // have done their part already; nothing waits for what is shown.
    virtual void onTapHits(double /*damage*/, double /*stageX*/, double /*stageY*/) {}
};

// The current screen of the group "screens" when it is a game screen; null when the group is missing,
// empty, or shows something else.
GameScreenCalls* currentGameScreen();

}  // namespace screens::game
