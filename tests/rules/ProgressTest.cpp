// What the rules decide and announce when a rock goes down or a tap lands: the unlock, the trophy, the
// hint to upgrade, the tap count, in the order the listeners hear them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesFixture.h"
#include "rules/GameData.h"
#include "rules/Progress.h"
#include "rules/RuleEvents.h"

using rules::Progress;
using utils::info::GameData;

namespace {

// Every rule event of the session, in order, as one line each.
class ProgressTest : public rules::RulesTest {
  protected:
    void SetUp() override {
        RulesTest::SetUp();
        auto& events = world->gameSession.events();
        heard += events.listen<rules::TrophyWon>(
            [this](rules::TrophyWon& e) { log.push_back("trophy " + std::to_string(e.trophy)); });
        heard += events.listen<rules::LevelUnlocked>(
            [this](rules::LevelUnlocked& e) { log.push_back("unlocked " + std::to_string(e.maxLevel)); });
        heard += events.listen<rules::RockDestroyed>([this](rules::RockDestroyed& e) {
            log.push_back("destroyed " + std::to_string(e.level) + " pays " + std::to_string(int(e.payout)) +
                          (e.autoHit ? " auto" : ""));
        });
        heard +=
            events.listen<rules::UpgradeHintDue>([this](rules::UpgradeHintDue&) { log.push_back("hint"); });
        heard += events.listen<rules::TapCounted>([this](rules::TapCounted& e) {
            log.push_back("tap " + std::to_string(e.hit) + " of " + std::to_string(int(e.taps)));
        });
    }
    runtime::Subscriptions heard;
    std::vector<std::string> log;
};

TEST_F(ProgressTest, ADestroyedRockUnlocksTheNextAndEvery64thGivesATrophy) {
    struct Case {
        int current, max;
        std::vector<std::string> heard;
        int maxAfter;
        double rocksCountAfter;
    } cases[] = {
        {0, 0, {"unlocked 1", "destroyed 0 pays 6"}, 1, 1},
        // An earlier rock than the highest unlocks nothing.
        {3, 10, {"destroyed 3 pays 6"}, 10, 0},
        // Rock 64 (level 63) is the first trophy, rock 128 the second.
        {62, 62, {"unlocked 63", "destroyed 62 pays 6"}, 63, 1},
        {63, 63, {"trophy 1", "unlocked 64", "destroyed 63 pays 6"}, 64, 1},
        {127, 127, {"trophy 2", "unlocked 128", "destroyed 127 pays 6"}, 128, 1},
        // The last rock gives the fifth trophy as it is unlocked past, and only then: like every trophy,
        // once.
        {319, 319, {"trophy 5", "unlocked 320", "destroyed 319 pays 6"}, 320, 1},
        {319, 320, {"destroyed 319 pays 6"}, 320, 0},
    };
    for (const auto& c : cases) {
        utils::info::resetGame();
        GameData::currentLevel = c.current;
        GameData::maxLevelEnabled = c.max;
        log.clear();
        Progress::rockDestroyed(c.current, 6, false);
        std::string name = "level " + std::to_string(c.current) + " of " + std::to_string(c.max);
        EXPECT_EQ(log, c.heard) << name;
        EXPECT_EQ(GameData::maxLevelEnabled, c.maxAfter) << name;
        EXPECT_EQ(GameData::rocksCount, c.rocksCountAfter) << name;
    }
}

TEST_F(ProgressTest, TheHintToUpgradeComesOnceOnTheSecondOrThirdRockWhenAHitDoesNothing) {
    struct Case {
        const char* name;
        int max;
        bool alertedBefore;
        double damage;
        bool hint, alertedAfter;
    } cases[] = {
        {"rock 2, no damage", 2, false, 0, true, true},
        {"rock 3, no damage", 3, false, 0, true, true},
        {"rock 2, some damage", 2, false, 4, false, false},
        {"rock 1, no damage", 1, false, 0, false, false},
        {"already told", 3, true, 0, false, true},
        // Past the fourth rock there is nothing to hint at any more: the flag is set without a word.
        {"rock 5", 4, false, 0, false, true},
    };
    for (const auto& c : cases) {
        utils::info::resetGame();
        GameData::maxLevelEnabled = c.max;
        GameData::upgradeAlert = c.alertedBefore;
        log.clear();
        Progress::tapHitCounted(1, c.damage);
        std::vector<std::string> expected;
        if (c.hint) expected.push_back("hint");
        expected.push_back("tap 1 of 1");
        EXPECT_EQ(log, expected) << c.name;
        EXPECT_EQ(GameData::upgradeAlert, c.alertedAfter) << c.name;
        // The second hit of a tap only counts.
        log.clear();
        Progress::tapHitCounted(2, c.damage);
        EXPECT_EQ(log, std::vector<std::string>{"tap 2 of 2"}) << c.name;
    }
}

}  // namespace
