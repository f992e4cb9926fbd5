#include "rules/Progress.h"

#include "rules/GameData.h"
#include "rules/GameRecords.h"
#include "rules/RuleEvents.h"

namespace rules {

void Progress::rockDestroyed(int level, double payout, bool autoHit) {
    auto& bus = events();
    GameRecords::rockDestroyed();
    // Every trophy, the last rock's too, comes once: when the highest level reached goes past its rock.
    if (GameData::currentLevel == GameData::maxLevelEnabled) {
        if (GameData::currentLevel > 0 && (GameData::currentLevel + 2) % ROCKS_PER_TROPHY == 1)
            bus.announce<TrophyWon>((GameData::maxLevelEnabled + 1) / ROCKS_PER_TROPHY);
        GameData::maxLevelEnabled += 1;
        GameData::rocksCount += 1;
        bus.announce<LevelUnlocked>(GameData::maxLevelEnabled);
    }
    bus.announce<RockDestroyed>(level, payout, autoHit);
}

void Progress::tapHitCounted(int hit, double damage) {
    if (hit == 1) {
        // The second and third rocks are where the starting pickaxe stops doing damage.
        bool hintLevel = GameData::maxLevelEnabled == 2 || GameData::maxLevelEnabled == 3;
        if (!GameData::upgradeAlert && hintLevel && damage == 0) {
            events().announce<UpgradeHintDue>();
            GameData::upgradeAlert = true;
        }
        if (GameData::maxLevelEnabled >= 4) GameData::upgradeAlert = true;
    }
    GameData::taps += 1;
    events().announce<TapCounted>(hit, damage, GameData::taps);
}

}  // namespace rules
