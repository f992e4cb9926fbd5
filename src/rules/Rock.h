#pragma once
#include <functional>
#include <string>

namespace rules {

// The rules of the rock being mined: its level formulas, its hitpoints, what a hit, a tap and an automatic
// hit do, and what its destruction brings (the unlock and the trophy, the diamond draw, the payout). The
// rock widget of the game screen is one; it shows the hitpoints as they change.
class Rock {
  public:
    Rock() = default;
    Rock(const Rock&) = delete;
    Rock& operator=(const Rock&) = delete;
    virtual ~Rock() = default;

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
    // The hit rules: a rock at 0 or below is destroyed, refilled at once and pays; then hitpointsWritten.
    void setHitpoints(double value);

    // One automatic hit (once a second while the game is in the foreground).
    void setAutoDamage();
    // One player tap: two hits of the pickaxe's damage, each counted; `betweenHits` runs after the first
    // (the widget's sound and burst) with the damage of a hit.
    void tapRock(const std::function<void(double damage)>& betweenHits);

    // What the dump calls the rock; the widget gives its display name.
    virtual std::string rockName() const { return {}; }

  protected:
    // After every write of the hitpoints, the destruction's consequences included.
    virtual void hitpointsWritten() {}

  private:
    double maxHitpoints_ = 0;
    double hitpoints_ = 0;
    double money_ = 0;
    double luck_ = 0;
    bool autoHit_ = false;
};

}  // namespace rules
