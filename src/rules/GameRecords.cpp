/*
 * Advances the record counters kept in GameData and works out trophy standing. No trophy count is
 * stored: the trophy methods derive it from rocksDone, which reads the highest unlocked level, so
 * they stay in step with each other.
 */
#include "rules/GameRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "rules/GameData.h"
#include "rules/Pickaxe.h"

namespace rules {

void GameRecords::rockDestroyed() {
    GameData::rocksDestroyed += 1;
}

void GameRecords::diamondFound() {
    GameData::diamondsFound += 1;
}

void GameRecords::countPlaySecond() {
    if (GameData::isActived) GameData::timePlayed += 1;
}

void GameRecords::notePickaxe() {
    // Once a best name is known, an equal power keeps the earlier pickaxe, and so does a
    // not-a-number power, which compares false.
    if (!GameData::bestPickaxeName.empty() && !(Pickaxe::power > GameData::bestPickaxePower)) return;
    GameData::bestPickaxeId = Pickaxe::id;
    GameData::bestPickaxeName = Pickaxe::name;
    GameData::bestPickaxePower = Pickaxe::power;
    GameData::bestPickaxeElement = Pickaxe::element.value_or("");
}

int GameRecords::rocksDone() {
    return std::clamp(GameData::maxLevelEnabled, 0, ROCK_COUNT);
}

int GameRecords::trophyRock(int trophy) {
    return trophy * ROCKS_PER_TROPHY;
}

bool GameRecords::trophyWon(int trophy) {
    return rocksDone() >= trophyRock(trophy);
}

int GameRecords::trophiesWon() {
    return rocksDone() / ROCKS_PER_TROPHY;
}

int GameRecords::nextTrophy() {
    int won = trophiesWon();
    return won >= TROPHY_COUNT ? 0 : won + 1;
}

// With 100 rocks done the next trophy is 2, counting starts at 64, and the result is 36 / 64 =
// 0.5625.
double GameRecords::progressToNext() {
    int next = nextTrophy();
    if (next == 0) return 1;
    int from = trophyRock(next - 1);
    return double(rocksDone() - from) / ROCKS_PER_TROPHY;
}

std::string GameRecords::playTimeText(double seconds, const std::string& hours, const std::string& minutes,
                                      const std::string& secondsUnit) {
    // Not-a-number, infinite and negative times become 0 before the cast, which drops fractions:
    // 3725.9 gives 3725, shown as 1 hour 02 minutes.
    long long total = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
    long long h = total / 3600, m = total / 60 % 60, s = total % 60;
    char buf[96];
    if (h > 0)
        std::snprintf(buf, sizeof buf, "%lld %s %02lld %s", h, hours.c_str(), m, minutes.c_str());
    else if (m > 0)
        std::snprintf(buf, sizeof buf, "%lld %s %02lld %s", m, minutes.c_str(), s, secondsUnit.c_str());
    else
        std::snprintf(buf, sizeof buf, "%lld %s", s, secondsUnit.c_str());
    return buf;
}

}  // namespace rules
