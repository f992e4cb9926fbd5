#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "runtime/Event.h"
#include "runtime/Geometry.h"
#include "runtime/MovieClip.h"

namespace screens::game {

// The rock being mined: a three-frame picture (3 intact, 2 damaged, 1 nearly destroyed) with the mining
// rules. Every rock picture class of the main package has this code class.
class RockItem : public runtime::MovieClip {
  public:
    // Sent after every write of the hitpoints.
    static constexpr const char* HITPOINTS = "hitpoints";
    // The code class name the asset packages give rock pictures.
    static constexpr const char* CODE_CLASS = "RockItem";
    // The rock pictures are drawn at half the size they are shown at in the mining area.
    static constexpr double SCALE = 2;

    RockItem();
    ~RockItem() override;

    // The level formulas, for level number L (from 1).
    static double difficultyAt(int level);
    static double maxHitpointsAt(int level);
    static double moneyAt(int level);

    // From the current level of the game state.
    double difficulty() const;
    double maxHitpoints() const { return maxHitpoints_; }
    // Ignores the value: computes the full hitpoints from the level and refills the rock.
    void setMaxHitpoints(double ignored = 0);
    double money() const { return money_; }
    // Ignores the value: computes the coin value from the level.
    void setMoney(double ignored = 0);
    double luck() const { return luck_; }
    void setLuck(double luck) { luck_ = luck; }
    double hitpoints() const { return hitpoints_; }
    // The hit rules: damage frame, destruction with refill and payout, the notification.
    void setHitpoints(double value);

    // One automatic hit (the game screen's 1000 ms timer).
    void setAutoDamage();
    // One player tap at a stage position: two hits, sound, hit animation.
    void tap(runtime::Point stagePosition);

    // Makes every rock picture class of the packages a RockItem.
    static void registerCodeClass();

    // {hitpoints, maxHitpoints, money, difficulty, frame} for the driver's dump.
    nlohmann::json dumpState() const;
    // The dump of the rock being mined (GameData::currentRockMovie); null when there is none.
    static nlohmann::json dumpCurrent();

  private:
    // Entering the display: scale 2, no input for the children, stopped, taps on the container.
    void onAdded();
    // Leaving it: no more taps, every animation inside stopped, the children removed.
    void onRemoved();

    runtime::Subscriptions lifecycle_;
    runtime::Subscription tapSubscription_;
    double maxHitpoints_ = 0;
    double hitpoints_ = 0;
    double money_ = 0;
    double luck_ = 0;
    bool autoHit_ = false;
};

}  // namespace screens::game
