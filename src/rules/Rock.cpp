#include "rules/Rock.h"

#include <cmath>

#include "rules/GameData.h"
#include "rules/Pickaxe.h"
#include "rules/Progress.h"
#include "rules/RuleEvents.h"
#include "zelk/utils/getType.h"

namespace rules {

namespace {

// The level number L of the formulas: the 0-based level index of the game state plus one.
int currentLevelNumber() {
    return GameData::currentLevel + 1;
}

}  // namespace

double Rock::difficultyAt(int L) {
    double l = L;
    if (L <= 3) return (l * 1.002 + std::sin(l) * 0.01) * (1.8 * l);
    if (L == 4) return (l * 1.002 + std::sin(l) * 0.01) * (2.9 * l);
    return (l * 1.0305 + std::sin(l) * 0.1) * static_cast<double>(zelk::toInt32(4.295 * l) ^ 1);
}

double Rock::maxHitpointsAt(int L) {
    double l = L;
    // The three factors multiplied left to right, then the whole product truncated.
    double product = (l * 1.502 + std::sin(l) * 0.01) * (3.25 * l) * 6.84;
    return static_cast<double>(zelk::toInt32(product) ^ 1);
}

double Rock::moneyAt(int L) {
    double l = L;
    double value = (l * 1.87 + std::sin(l) * 0.5) * (static_cast<double>(L ^ 1) + l * 1.16);
    return std::floor(value + 0.5);
}

double Rock::difficulty() const {
    return difficultyAt(currentLevelNumber());
}

void Rock::setMaxHitpoints(double) {
    maxHitpoints_ = maxHitpointsAt(currentLevelNumber());
    setHitpoints(maxHitpoints_);
}

void Rock::setMoney(double) {
    money_ = moneyAt(currentLevelNumber());
}

void Rock::setHitpoints(double value) {
    hitpoints_ = value;
    if (hitpoints_ <= 0) {
        // Destroyed: refilled at once, so the same rock is mined again; damage beyond zero is lost.
        hitpoints_ = maxHitpoints_;
        Progress::rockDestroyed(GameData::currentLevel, 2 * money_, autoHit_);
        if (!autoHit_) GameData::foundDiamond(luck_);
        GameData::addCoin(2 * money_);
    }
    hitpointsWritten();
}

void Rock::setAutoDamage() {
    if (!GameData::isActived) return;
    autoHit_ = true;
    setHitpoints(hitpoints_ - Pickaxe::getAutoDamage(difficulty()));
}

void Rock::tapRock(const std::function<void(double damage)>& betweenHits) {
    autoHit_ = false;
    // One damage for both hits of the tap.
    double d = Pickaxe::getDamage(difficulty());
    setHitpoints(hitpoints_ - d);
    Progress::tapHitCounted(1, d);
    if (betweenHits) betweenHits(d);
    if (d <= 0) events().announce<RuleNotice>("noDamage");
    setHitpoints(hitpoints_ - d);
    Progress::tapHitCounted(2, d);
}

}  // namespace rules
