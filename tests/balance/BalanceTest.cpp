// The balance lab's own parts: strategy names, the session on the rule code, the player's runs and the
// wall report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "DataTable.h"
#include "Player.h"
#include "Session.h"
#include "Strategy.h"

namespace fs = std::filesystem;
using balance::PlannedStrategy;

namespace {

struct NameCase {
    std::string name;
    double taps;
    bool buy;
    PlannedStrategy::Craft craft;
    double video;
};
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class StrategyNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(StrategyNames, ReadAsTheirWords) {
    const NameCase& c = GetParam();
    PlannedStrategy::Plan plan = PlannedStrategy::parse(c.name);
    EXPECT_EQ(plan.tapsPerSecond, c.taps);
    EXPECT_EQ(plan.buy, c.buy);
    EXPECT_EQ(plan.craft, c.craft);
    EXPECT_EQ(plan.videoMinutes, c.video);
}

using Craft = PlannedStrategy::Craft;
INSTANTIATE_TEST_SUITE_P(Balance, StrategyNames,
                         ::testing::Values(NameCase{"tap3", 3, false, Craft::Never, 0},
                                           NameCase{"tap8+buy", 8, true, Craft::Never, 0},
                                           NameCase{"tap8+buy+craft", 8, true, Craft::Whenever, 0},
                                           NameCase{"tap3+craft0+buy", 3, true, Craft::WhenStuck, 0},
                                           NameCase{"tap5+buy+craft+video15", 5, true, Craft::Whenever, 15},
                                           NameCase{"idle", 0, false, Craft::Never, 0},
                                           NameCase{"idle+buy+craft", 0, true, Craft::Whenever, 0}),
                         [](const auto& param) {
                             std::string n = param.param.name;
                             for (char& ch : n)
                                 if (ch == '+') ch = '_';
                             return n;
                         });

TEST(BalanceStrategy, NamesThatAreNoStrategyAreRefusedWithTheWord) {
    for (const char* bad :
         {"", "tap", "tap0", "tap99", "walk3", "tap8+sell", "tap8+video", "tap8+videox", "tap8++buy"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(PlannedStrategy::parse(bad), std::invalid_argument);
    }
    // Every strategy of the catalogue is made by its own name.
    for (const auto& entry : balance::catalogue())
        EXPECT_EQ(balance::makeStrategy(entry.name)->name(), entry.name);
}

// A new game on the rule code, with saves in a folder of the test's own.
class BalanceSession : public ::testing::Test {
  protected:
    fs::path folder = fs::temp_directory_path() / ("delvora_balance_test_" + std::to_string(::getpid()));
    void TearDown() override { fs::remove_all(folder); }
    balance::SessionOptions options(std::uint64_t seed = 1) {
        fs::create_directories(folder);
        balance::SessionOptions o;
        o.dataDir = folder.string();
        o.deviceId = "balance-test";
        o.seed = seed;
        return o;
    }
};

TEST_F(BalanceSession, PlaysTheRulesWithoutAScreen) {
    balance::Session game(options());
    EXPECT_EQ(game.rocks(), 320);
    // The first rock with the starting pickaxe: 4 damage a hit, 32 hitpoints, destroyed by the 4th tap.
    EXPECT_EQ(game.tapDamageAt(0), 4);
    EXPECT_EQ(game.tapDamageAt(1), 0);
    for (int i = 0; i < 3; ++i) game.tap();
    EXPECT_EQ(game.hitpoints(), 8);
    EXPECT_EQ(game.maxLevel(), 0);
    game.tap();
    // Destroyed: paid twice its value, the next rock unlocked, both hits of every tap counted.
    EXPECT_EQ(game.coins(), 6);
    EXPECT_EQ(game.maxLevel(), 1);
    EXPECT_EQ(game.taps(), 8);
    EXPECT_EQ(game.hitpoints(), 32);
    game.step(1);
    EXPECT_EQ(game.level(), 1);
    EXPECT_EQ(game.hitpoints(), 132);

    // The first craft always beats the starting power, and costs a diamond unless spared.
    balance::CraftResult craft = game.craft();
    EXPECT_TRUE(craft.better);
    EXPECT_GE(craft.newPower, 5);
    EXPECT_LE(craft.newPower, 16);  // 9 at most, times 1.75 for an atomic forge, rounded
    EXPECT_EQ(game.diamonds(), 4);
    EXPECT_EQ(game.takeAlert(), balance::Alert::None);
    // The last diamond spent puts up the no-diamonds alert, once.
    while (game.diamonds() >= 1) game.craft();
    EXPECT_EQ(game.takeAlert(), balance::Alert::NoDiamonds);
    EXPECT_EQ(game.takeAlert(), balance::Alert::None);
    EXPECT_EQ(game.state()["game"]["noDiamondsAlert"], true);
}

TEST_F(BalanceSession, TheHighestRockThatTakesDamageIsMined) {
    balance::Session game(options());
    auto strategy = balance::makeStrategy("tap8");
    EXPECT_EQ(strategy->rockToMine(game), 0);
    for (int i = 0; i < 4; ++i) game.tap();
    // Rock 2 is unlocked but takes no damage from power 3: the first stays the one to mine.
    EXPECT_EQ(game.maxLevel(), 1);
    EXPECT_EQ(strategy->rockToMine(game), 0);
    // Any first craft (5 or more) scratches it: half its difficulty is 3.6.
    game.craft();
    EXPECT_EQ(strategy->rockToMine(game), 1);
}

std::string csvOf(balance::Session& game, const std::string& strategyName, double seconds,
                  std::string* script = nullptr) {
    auto strategy = balance::makeStrategy(strategyName);
    balance::PlayOptions play;
    play.maxSeconds = seconds;
    balance::Player player(game, *strategy, play);
    std::ostringstream csv, driverScript;
    player.setCsv(&csv);
    if (script) player.setScript(&driverScript, 5);
    player.run();
    if (script) *script = driverScript.str();
    return csv.str();
}

TEST_F(BalanceSession, ASeedGivesTheSameRunAndAnotherSeedAnother) {
    std::string first, again, other, script;
    {
        balance::Session game(options(5));
        first = csvOf(game, "tap8+buy+craft", 300, &script);
    }
    {
        balance::Session game(options(5));
        again = csvOf(game, "tap8+buy+craft", 300);
    }
    {
        balance::Session game(options(6));
        other = csvOf(game, "tap8+buy+craft", 300);
    }
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    // Every rock reached, purchase and craft has its row.
    for (const char* event : {",start,", ",rock,", ",buy,", ",craft,", ",sample,", ",end,"})
        EXPECT_NE(first.find(event), std::string::npos) << event;
    // The script opens with the start-up and the seed, and ends with the dump.
    EXPECT_EQ(script.rfind("# The input of", 0), 0u);
    EXPECT_NE(script.find("\nseed 5\n"), std::string::npos);
    EXPECT_EQ(script.substr(script.size() - 5), "dump\n");
}

TEST_F(BalanceSession, AVideoWatcherGetsThreeDiamondsEveryPeriodAndCannotBeScripted) {
    balance::Session game(options());
    auto strategy = balance::makeStrategy("tap8+video2");
    balance::PlayOptions play;
    play.maxSeconds = 10 * 60;
    balance::Player player(game, *strategy, play);
    std::ostringstream script;
    EXPECT_THROW(player.setScript(&script, 1), std::invalid_argument);
    balance::RunResult result = player.run();
    // Videos at 2, 4, 6 and 8 minutes; the one due at 10 is past the end.
    EXPECT_EQ(result.videos, 4);
    EXPECT_GE(game.diamonds(), 5 + 4 * 3);
}

TEST(BalanceWalls, AStretchTenTimesTheOneBeforeIsAWall) {
    balance::RunResult run;
    auto stretch = [&](int rock, double start, double end, bool ended) {
        balance::Stretch s;
        s.rock = rock;
        s.start = start;
        s.end = end;
        s.ended = ended;
        run.stretches.push_back(s);
    };
    stretch(2, 0, 3, true);        // 3 s
    stretch(3, 3, 4, true);        // 1 s
    stretch(4, 4, 14, true);       // 10 s: ten times, not more
    stretch(5, 14, 115, true);     // 101 s: a wall
    stretch(6, 115, 120, true);    // 5 s
    stretch(7, 120, 1000, false);  // never reached: a wall that did not end
    auto walls = run.walls();
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_EQ(walls[0]->rock, 5);
    EXPECT_EQ(walls[1]->rock, 7);
    run.reached = {{1, 0}, {2, 3}, {65, 500}};
    auto summary = run.summary();
    EXPECT_EQ(summary["walls"][1]["ended_by"], "not ended by the end of the run");
    EXPECT_EQ(summary["walls"][0]["previous_seconds"], 10);
    // A trophy rock is cleared when the rock after it is reached.
    EXPECT_EQ(summary["cleared_at_s"]["64"], 500);
    EXPECT_TRUE(summary["cleared_at_s"]["128"].is_null());
}

}  // namespace

namespace {

TEST_F(BalanceSession, TheDataTableSaysWhatEachRockTakes) {
    balance::Session game(options());
    std::ostringstream table;
    balance::writeDataTable(game, table);
    std::vector<std::string> lines;
    std::istringstream in(table.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 321u);
    // Rock 10 (difficulty 440.78): power 220 does nothing there, 221 does; the blacksmith's stored level 7
    // crafts up to 224, level 5 with an atomic forge (126 x 1.75) up to 221. Level 7 costs 6411 coins and
    // a diamond; 15843 coins and 2 diamonds buy every level up to it.
    EXPECT_EQ(lines[10], "10,440.776,3336,416,0.01,221,7,5,6411,1,15843,2,11");
    // Rock 4 is the first out of reach of the new game's blacksmith (5 to 9, 16 with an atomic forge).
    EXPECT_EQ(lines[3].substr(0, 24), "3,16.24,301,31,0.01,9,0,");
    EXPECT_EQ(lines[4].substr(0, 25), "4,46.405,532,68,0.01,24,2");
}

}  // namespace

namespace {

TEST_F(BalanceSession, APlayerWhoNeverCraftsIsHeldAtTheSecondRock) {
    balance::Session game(options());
    auto strategy = balance::makeStrategy("tap8");
    balance::PlayOptions play;
    play.maxSeconds = 300;
    balance::Player player(game, *strategy, play);
    balance::RunResult result = player.run();
    // Power 3 does nothing to rock 2 (difficulty 7.25): the first rock is cleared, rock 3 never reached.
    EXPECT_EQ(result.rocksCleared, 1);
    auto walls = result.walls();
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_EQ(walls[0]->rock, 3);
    EXPECT_FALSE(walls[0]->ended);
    EXPECT_NEAR(walls[0]->damageZero, 300 - walls[0]->start, 1.5);
    auto summary = result.summary();
    EXPECT_EQ(summary["walls"][0]["lacks"], nlohmann::json({"damage 0"}));
}

}  // namespace
