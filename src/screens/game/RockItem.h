#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "rules/Rock.h"
#include "runtime/Event.h"
#include "runtime/Geometry.h"
#include "runtime/MovieClip.h"

namespace screens::game {

// The rock being mined as the player sees it: a three-frame picture (3 intact, 2 damaged, 1 nearly
// destroyed) over the mining rules of rules::Rock, taking the taps of the mining area. Every rock picture
// class of the main package has this code class.
class RockItem : public runtime::MovieClip, public rules::Rock {
  public:
    // Sent after every write of the hitpoints.
    static constexpr const char* HITPOINTS = "hitpoints";
    // The code class name the asset packages give rock pictures.
    static constexpr const char* CODE_CLASS = "RockItem";
    // The rock pictures are drawn at half the size they are shown at in the mining area.
    static constexpr double SCALE = 2;

    RockItem();
    ~RockItem() override;

    // One player tap at a stage position: the two hits of the rules, with the hit sound and the burst
    // (TAPPED, which the game screen answers by placing its hit animation) after the first.
    void tap(runtime::Point stagePosition);
    // Sent after the first hit of a tap, at the tap's stage position.
    static constexpr const char* TAPPED = "rockTapped";

    // Plays a tap's burst (the game screen's hit animation) where the tap was: at the stage position
    // taken into the content of the group "main", turned at random, from its first frame.
    static void placeBurst(runtime::MovieClip& burst, runtime::Point stagePosition);

    std::string rockName() const override { return name(); }

    // {hitpoints, maxHitpoints, money, difficulty, frame} for the driver's dump.
    nlohmann::json dumpState() const;
    // The dump of the rock being mined (GameData::currentRockMovie); null when there is none.
    static nlohmann::json dumpCurrent();

  protected:
    // The damage frame and the HITPOINTS notice.
    void hitpointsWritten() override;

  private:
    // Entering the display: scale 2, no input for the children, stopped, taps on the container.
    void onAdded();
    // Leaving it: no more taps, every animation inside stopped, the children removed.
    void onRemoved();

    runtime::Subscriptions lifecycle_;
    runtime::Subscription tapSubscription_;
};

// Where a tap on the rock was, for whoever shows it (TAPPED; it bubbles up to the screen).
struct RockTapEvent : runtime::Event {
    RockTapEvent(runtime::Point at, double hitDamage)
        : runtime::Event(RockItem::TAPPED, true), stagePosition(at), damage(hitDamage) {}
    runtime::Point stagePosition;
    double damage;
};

}  // namespace screens::game
