// The game state: defaults, the four currency operations with their status refresh and sounds, applying a
// saved record, the diamond draw and the without-diamond luck.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "rules/GameData.h"
#include "rules/Pickaxe.h"
#include "rules/RulesFixture.h"
#include "runtime/Console.h"
#include "screens/game/RockItem.h"
#include "screens/game/ScreenGame.h"
#include "session/GameSession.h"
#include "utils/info/Stores.h"

using nlohmann::json;
using screens::game::RockItem;
using screens::game::ScreenGame;
using utils::info::GameData;
using utils::info::Pickaxe;

namespace {

class GameDataTest : public rules::RulesTest {
  protected:
    void SetUp() override {
        RulesTest::SetUp();
        runtime::console::setEcho(false);
        runtime::console::clear();
        // Sounds go into the same list as the screen's calls, so the order of the two shows.
        world->gameSession.sounds().setPlayer(
            [this](const std::string& group) { screen().calls.push_back("sound " + group); });
    }

    bool consoleHas(const std::string& line) const {
        for (const auto& l : runtime::console::lines())
            if (l == line) return true;
        return false;
    }
    bool consoleHasPart(const std::string& part) const {
        for (const auto& l : runtime::console::lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(GameDataTest, ANewGameHasTheDefaults) {
    EXPECT_EQ(GameData::getCoins(), 0);
    EXPECT_EQ(GameData::getDiamonds(), 5);
    EXPECT_EQ(GameData::currentLevel, 0);
    EXPECT_EQ(GameData::maxLevelEnabled, 0);
    ASSERT_EQ(GameData::upgrades.size(), 6u);
    for (const char* id : GameData::UPGRADE_IDS) EXPECT_EQ(GameData::upgradeLevel(id), 0) << id;
    EXPECT_EQ(GameData::taps, 0);
    EXPECT_EQ(GameData::version, 1.2);
    EXPECT_TRUE(GameData::soundEnabled);
    EXPECT_FALSE(GameData::rateApplication || GameData::shareFacebook || GameData::shareTwitter ||
                 GameData::upgradeAlert || GameData::noDiamondsAlert);
    EXPECT_TRUE(GameData::isActived);
    EXPECT_TRUE(GameData::canPause);
    EXPECT_STREQ(GameData::FILENAME, "delvora.dat");
}

TEST_F(GameDataTest, CurrencyOperationsRefreshTheStatusAndPlayTheirSound) {
    struct Case {
        const char* name;
        double coins, diamonds;
        void (*op)(double);
        double amount;
        double coinsAfter, diamondsAfter;
        std::vector<std::string> calls;
    } cases[] = {
        {"addDiamond", 0, 5, GameData::addDiamond, 1, 0, 6, {"updateStatus", "sound diamond"}},
        {"addCoin", 10, 5, GameData::addCoin, 6, 16, 5, {"updateStatus", "sound coin"}},
        {"removeCoin below 0", 30, 5, GameData::removeCoin, 100, 0, 5, {"updateStatus"}},
        {"removeCoin", 30, 5, GameData::removeCoin, 12, 18, 5, {"updateStatus"}},
        {"removeDiamond below 0", 0, 1, GameData::removeDiamond, 2, 0, 0, {"updateStatus"}},
        {"removeDiamond", 0, 5, GameData::removeDiamond, 5, 0, 0, {"updateStatus"}},
    };
    for (const auto& c : cases) {
        GameData::setData(json{{"coin", c.coins}, {"diamonds", c.diamonds}});
        screen().calls.clear();
        c.op(c.amount);
        EXPECT_EQ(GameData::getCoins(), c.coinsAfter) << c.name;
        EXPECT_EQ(GameData::getDiamonds(), c.diamondsAfter) << c.name;
        EXPECT_EQ(screen().calls, c.calls) << c.name;
    }
}

TEST(GameDataWithoutScreen, CurrencyOperationsWorkBeforeAnyScreenOrSessionExists) {
    runtime::Runtime rt{runtime::Runtime::Options{}};
    EXPECT_EQ(session::GameSession::current(), nullptr);
    GameData::addCoin(3);
    GameData::removeDiamond(1);
    EXPECT_EQ(GameData::getCoins(), 3);
    EXPECT_EQ(GameData::getDiamonds(), 4);
}

// The rules announce on the events of the current session only: a screen listening to another session's
// events hears nothing of this one, and a session made inside another gives the outer one back.
TEST(GameDataWithoutScreen, TheRulesAnnounceOnTheCurrentSessionsEvents) {
    std::vector<std::string> heard;
    session::GameSession outer;
    outer.sounds().setPlayer([&](const std::string& group) { heard.push_back("outer sound " + group); });
    auto outerCoins = outer.events().listen<rules::CoinsChanged>([&](rules::CoinsChanged& e) {
        heard.push_back("outer " + std::to_string(int(e.amount)) + (e.gained ? " gained" : " spent"));
    });
    {
        session::GameSession inner;
        inner.sounds().setPlayer([&](const std::string& group) { heard.push_back("inner sound " + group); });
        EXPECT_EQ(session::GameSession::current(), &inner);
        GameData::addCoin(2);
        EXPECT_EQ(heard, std::vector<std::string>{"inner sound coin"});
    }
    EXPECT_EQ(session::GameSession::current(), &outer);
    heard.clear();
    GameData::addCoin(5);
    GameData::removeCoin(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"outer 5 gained", "outer sound coin", "outer 1 spent"}));
    // The inner session's coins went with it.
    EXPECT_EQ(GameData::getCoins(), 4);
}

// Each session has a game of its own: a new session starts a new game, the game that was current steps
// aside untouched and comes back when the new one ends or when its session is made current again.
TEST(GameSessions, TwoSessionsInOneProcessNeverSeeEachOthersGame) {
    GameData::addCoin(7);  // outside any session
    Pickaxe::power = 40;
    {
        session::GameSession first;
        EXPECT_EQ(GameData::getCoins(), 0);
        EXPECT_EQ(Pickaxe::power, Pickaxe::NEW_GAME_POWER);
        GameData::addCoin(5);
        GameData::currentLevel = 3;
        GameData::upgrades["blacksmith"] = 2;
        session::GameSession second;
        EXPECT_EQ(GameData::getCoins(), 0);
        EXPECT_EQ(GameData::currentLevel, 0);
        EXPECT_EQ(GameData::upgradeLevel("blacksmith"), 0);
        GameData::addDiamond(10);
        Pickaxe::name = "Second's pick";

        first.activate();
        EXPECT_TRUE(first.isCurrent());
        EXPECT_EQ(GameData::getCoins(), 5);
        EXPECT_EQ(GameData::getDiamonds(), 5);
        EXPECT_EQ(GameData::currentLevel, 3);
        EXPECT_EQ(GameData::upgradeLevel("blacksmith"), 2);
        EXPECT_EQ(Pickaxe::name, "Broken Pick");

        second.activate();
        EXPECT_EQ(GameData::getDiamonds(), 15);
        EXPECT_EQ(GameData::getCoins(), 0);
        EXPECT_EQ(Pickaxe::name, "Second's pick");
        first.activate();
    }
    // The state from before any session is back as it was.
    EXPECT_EQ(session::GameSession::current(), nullptr);
    EXPECT_EQ(GameData::getCoins(), 7);
    EXPECT_EQ(Pickaxe::power, 40);
}

// Every part of the game moves with its session: whatever a game can be set to, a new session's
// starts as a new game's, and the old one's comes back unchanged.
TEST(GameSessions, EveryPartOfTheGameMovesWithItsSession) {
    utils::info::resetGame();
    const json newGame = GameData::dumpState();
    const json newPick = Pickaxe::dumpState();
    for (const auto& field : GameData::savedFields()) {
        if (field.kind == utils::info::SavedField::Kind::Pickaxe) continue;
        json value = field.kind == utils::info::SavedField::Kind::Flag ? json(field.initial == 0)
                     : field.kind == utils::info::SavedField::Kind::Upgrades
                         ? json{{"blacksmith", 4}, {"extra", 1}}
                         : json(field.initial + 3);
        GameData::setData(json{{field.name, value}});
    }
    GameData::rocksLength = 320;
    GameData::isActived = false;
    GameData::canPause = false;
    Pickaxe::setProperty("name", "Kept");
    Pickaxe::setProperty("element", "flame");
    const json played = GameData::dumpState();
    const json playedPick = Pickaxe::dumpState();
    ASSERT_NE(played, newGame);
    {
        session::GameSession fresh;
        EXPECT_EQ(GameData::dumpState(), newGame);
        EXPECT_EQ(Pickaxe::dumpState(), newPick);
    }
    EXPECT_EQ(GameData::dumpState(), played);
    EXPECT_EQ(Pickaxe::dumpState(), playedPick);
}

TEST_F(GameDataTest, SetDataConvertsEachValueToItsFieldsType) {
    struct Case {
        json record;
        std::string field;
        json expected;
    } cases[] = {
        {{{"currentLevel", 12.7}}, "currentLevel", 12},
        // Brought within 0 to 319 (320) first, then truncated: a level past the last rock, however far,
        // is the last rock, never what its wrap to 32 bits would give (the first rocks, a lost game).
        {{{"currentLevel", -12.7}}, "currentLevel", 0},
        {{{"currentLevel", 4294967297.0}}, "currentLevel", 319},
        {{{"maxLevelEnabled", 2147483648.0}}, "maxLevelEnabled", 320},
        {{{"maxLevelEnabled", 4294967296.0 + 12.7}}, "maxLevelEnabled", 320},
        {{{"currentLevel", nullptr}}, "currentLevel", 0},
        {{{"currentLevel", "7"}}, "currentLevel", 7},
        {{{"currentLevel", 400}, {"maxLevelEnabled", 500}}, "currentLevel", 319},
        {{{"currentLevel", 400}, {"maxLevelEnabled", 500}}, "maxLevelEnabled", 320},
        {{{"maxLevelEnabled", 320}}, "maxLevelEnabled", 320},
        {{{"currentLevel", 319}}, "currentLevel", 319},
        {{{"coin", nullptr}}, "coin", 0},
        {{{"coin", 12345678901.0}}, "coin", 12345678901.0},
        {{{"diamonds", 0.1}}, "diamonds", 0.1},
        {{{"taps", true}}, "taps", 1},
        {{{"craftCount", 3.5}}, "craftCount", 3.5},
        {{{"rocksCount", nullptr}}, "rocksCount", 0},
        {{{"soundEnabled", 0}}, "soundEnabled", false},
        {{{"soundEnabled", ""}}, "soundEnabled", false},
        {{{"soundEnabled", nullptr}}, "soundEnabled", false},
        {{{"soundEnabled", "false"}}, "soundEnabled", true},
        {{{"shareFacebook", 2}}, "shareFacebook", true},
        {{{"shareTwitter", json::object()}}, "shareTwitter", true},
        {{{"rateApplication", true}}, "rateApplication", true},
        {{{"upgradeAlert", 1}}, "upgradeAlert", true},
        {{{"noDiamondsAlert", "x"}}, "noDiamondsAlert", true},
    };
    for (const auto& c : cases) {
        GameData::reset();
        GameData::setData(c.record);
        json state = GameData::dumpState();
        EXPECT_EQ(state[c.field], c.expected) << c.record.dump();
    }
}

TEST_F(GameDataTest, UpgradesAreReplacedAsAWholeAndMissingIdsStartAtZero) {
    GameData::setData(json{{"upgrades", {{"quality", 1}}}});
    GameData::setData(json{{"upgrades", {{"blacksmith", 3}, {"quality", 12.5}, {"extra", 2}}}});
    EXPECT_EQ(GameData::upgrades.size(), 7u);
    EXPECT_EQ(GameData::upgradeLevel("blacksmith"), 3);
    EXPECT_EQ(GameData::upgradeLevel("quality"), 12.5);
    EXPECT_EQ(GameData::upgradeLevel("extra"), 2);
    // An id the saved table lacks has a level a price and an effect can use, not not-a-number.
    EXPECT_EQ(GameData::upgradeLevel("click_damage"), 0);
    // Something that is no table leaves every level at 0.
    GameData::setData(json{{"upgrades", {{"quality", 4}}}});
    GameData::setData(json{{"upgrades", 5}});
    EXPECT_EQ(GameData::upgrades.size(), 6u);
    for (const char* id : GameData::UPGRADE_IDS) EXPECT_EQ(GameData::upgradeLevel(id), 0) << id;
}

TEST_F(GameDataTest, KeysThatNameNoSavedFieldChangeNothing) {
    json before = GameData::dumpState();
    GameData::setData(json{{"rand", 0.5},
                           {"rocksLength", 9},
                           {"isActived", false},
                           {"canPause", false},
                           {"currentRock", "brick"},
                           {"FILENAME", "x.dat"},
                           {"Coin", 99}});
    EXPECT_EQ(GameData::dumpState(), before);
    // A record that is no object is nothing to apply.
    GameData::setData(json::array({1, 2}));
    GameData::setData(json(7));
    EXPECT_EQ(GameData::dumpState(), before);
}

TEST_F(GameDataTest, AnOlderSavedVersionIsReportedAndTheVersionKept) {
    struct Case {
        json saved;
        const char* line;  // null: nothing is written
    } cases[] = {{1.1, "Version update 1.1"}, {1, "Version update 1"}, {1.2, nullptr}, {1.3, nullptr}};
    for (const auto& c : cases) {
        runtime::console::clear();
        GameData::setData(json{{"version", c.saved}});
        EXPECT_EQ(GameData::version, 1.2) << c.saved;
        if (c.line) {
            EXPECT_TRUE(consoleHas(c.line)) << c.saved;
        } else {
            EXPECT_FALSE(consoleHasPart("Version update")) << c.saved;
        }
    }
}

TEST_F(GameDataTest, ThePickaxeRecordSetsThePickaxe) {
    GameData::setData(
        json{{"pickaxe", {{"id", "good_4"}, {"name", "Fine Pick"}, {"power", 42}, {"element", "wind"}}}});
    EXPECT_EQ(Pickaxe::id, "good_4");
    EXPECT_EQ(Pickaxe::name, "Fine Pick");
    EXPECT_EQ(Pickaxe::power, 42);
    EXPECT_EQ(Pickaxe::element, std::optional<std::string>("wind"));
    GameData::setData(json{{"pickaxe", {{"element", nullptr}}}});
    EXPECT_FALSE(Pickaxe::element.has_value());
    EXPECT_EQ(Pickaxe::power, 42);
}

class DiamondDrawTest : public GameDataTest {
  protected:
    std::shared_ptr<RockItem> placeRock(int levelIndex, double luck) {
        GameData::currentLevel = levelIndex;
        rock = std::make_shared<RockItem>();
        GameData::currentRockMovie = rock;
        rock->setMaxHitpoints(0);
        rock->setLuck(luck);
        return rock;
    }
    std::shared_ptr<RockItem> rock;
};

// The chance of each case, and one draw just below it (found) and one exactly at it (not found).
TEST_F(DiamondDrawTest, TheChanceFollowsTheHitsToDestroy) {
    struct Case {
        int levelIndex;
        double luck, power, luckLevel;
        double bonus, divisor;  // chance = (luck + bonus) / divisor
        const char* name;
    } cases[] = {
        {0, 0, 3, 0, 0.01, 1, "level 1, damage 4: 8 hits"},
        {1, 0.01, 7, 0, 0.01, 1, "level 2, damage 7: 18 hits"},
        {0, 0, 100, 0, 0.01, 4, "level 1, damage 133: 0 hits"},
        {0, 0, 9, 0, 0.01, 2.2, "level 1, damage 12: 2 hits"},
        {0, 0, 7, 0, 0.01, 1.4, "level 1, damage 9: 3 hits"},
        {0, 0, 6, 0, 0.01, 1, "level 1, damage 8: 4 hits"},
        {1, 0.01, 3, 0, 0.01, 4, "level 2, no damage: counts as 0 hits"},
        {0, 0, 3, 10, 0.01 + 0.005 * 10, 1, "lucky diamonds at level 10"},
    };
    for (const auto& c : cases) {
        placeRock(c.levelIndex, c.luck);
        Pickaxe::power = c.power;
        GameData::upgrades["luck_diamond"] = c.luckLevel;
        double chance = (c.luck + c.bonus) / c.divisor;
        if (c.name == std::string("level 2, damage 7: 18 hits")) {
            EXPECT_NEAR(chance, 0.02, 1e-12);
        }

        GameData::setData(json{{"diamonds", 5}});
        screen().calls.clear();
        draws.queue({chance});
        EXPECT_FALSE(GameData::foundDiamond(c.luck)) << c.name;
        EXPECT_EQ(GameData::getDiamonds(), 5) << c.name;
        EXPECT_TRUE(screen().calls.empty()) << c.name;

        draws.queue({std::nextafter(chance, 0.0)});
        EXPECT_TRUE(GameData::foundDiamond(c.luck)) << c.name;
        EXPECT_EQ(GameData::getDiamonds(), 6) << c.name;
        EXPECT_EQ(screen().calls, (std::vector<std::string>{"updateStatus", "sound diamond", "foundDiamond"}))
            << c.name;
        EXPECT_EQ(draws.left(), 0u) << c.name;
    }
}

TEST_F(DiamondDrawTest, WorkedDrawOnLevelOneIsOnePercent) {
    placeRock(0, 0);
    EXPECT_EQ(rock->maxHitpoints(), 32);
    EXPECT_EQ(Pickaxe::getDamage(rock->difficulty()), 4);
    draws.queue({0.0099, 0.01});
    EXPECT_TRUE(GameData::foundDiamond(0));
    EXPECT_FALSE(GameData::foundDiamond(0));
}

TEST_F(GameDataTest, WithoutDiamondLuckGrowsWithItsLevel) {
    struct Case {
        double level, draw;
        bool spared;
    } cases[] = {
        {0, 0, false}, {10, 0.0499, true}, {10, 0.05, false}, {79, 0.3949, true}, {79, 0.395, false}};
    for (const auto& c : cases) {
        GameData::upgrades["without_diamond"] = c.level;
        draws.queue({c.draw});
        EXPECT_EQ(GameData::hasWithoutDiamondLuck(), c.spared) << c.level << " " << c.draw;
    }
    EXPECT_EQ(draws.left(), 0u);
}

TEST_F(GameDataTest, TheDumpNamesEveryField) {
    json state = GameData::dumpState();
    for (const char* key : {"coin",
                            "diamonds",
                            "currentLevel",
                            "maxLevelEnabled",
                            "upgrades",
                            "taps",
                            "craftCount",
                            "rocksCount",
                            "version",
                            "soundEnabled",
                            "rateApplication",
                            "shareFacebook",
                            "shareTwitter",
                            "upgradeAlert",
                            "noDiamondsAlert",
                            "rocksLength",
                            "currentRock",
                            "currentRockMovie",
                            "isActived",
                            "canPause"})
        EXPECT_TRUE(state.contains(key)) << key;
}

TEST_F(GameDataTest, TheDriversGameCommandSetsOneSavedField) {
    GameData::setFieldFromText("taps", "17");
    GameData::setFieldFromText("upgrades", "{\"blacksmith\": 2}");
    GameData::setFieldFromText("soundEnabled", "false");
    EXPECT_EQ(GameData::taps, 17);
    EXPECT_EQ(GameData::upgradeLevel("blacksmith"), 2);
    EXPECT_FALSE(GameData::soundEnabled);
    EXPECT_THROW(GameData::setFieldFromText("isActived", "false"), std::invalid_argument);
    EXPECT_THROW(GameData::setFieldFromText("taps", "seventeen"), std::invalid_argument);
    EXPECT_TRUE(GameData::isActived);
}

}  // namespace

// The members' own initial values and the field table's new-game values are written in two places; a
// field whose two disagree would start differently from a reset game.
TEST(SavedFieldTable, ProgramStartIsTheNewGameOfTheTable) {
    json atStart = GameData::dumpState();
    GameData::setData(json::parse(R"({"coin": 7, "diamonds": 1, "currentLevel": 3, "maxLevelEnabled": 4,
        "upgrades": {"quality": 2}, "taps": 9, "soundEnabled": false, "rateApplication": true,
        "shareFacebook": true, "shareTwitter": true, "upgradeAlert": true, "noDiamondsAlert": true,
        "craftCount": 2, "rocksCount": 5})"));
    ASSERT_NE(GameData::dumpState(), atStart);
    GameData::reset();
    EXPECT_EQ(GameData::dumpState(), atStart);
}
