// The six upgrades: prices from the formula texts of the data file, the buy state and the maximum, buying
// one level, and the effect values.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "rules/GameData.h"
#include "rules/RulesFixture.h"
#include "rules/Upgrades.h"
#include "session/GameSession.h"
#include "zelk/xml/XMLObject.h"

using utils::info::GameData;
using utils::info::UpgradePrice;
using utils::info::Upgrades;

namespace {

using UpgradesTest = rules::RulesTest;

// L is the level shown to the player, one above the stored level that price() takes. The row for
// blacksmith at L = 1 therefore asks for price("blacksmith", 0) and expects 55 coins and no
// diamonds.
TEST_F(UpgradesTest, WorkedPricesOfTheShippedData) {
    struct Case {
        const char* id;
        double L;
        double coins, diamonds;
    } cases[] = {
        {"blacksmith", 1, 55, 0},
        {"blacksmith", 2, 275, 0},
        {"blacksmith", 5, 2635, 0},
        {"blacksmith", 10, 16857, 1},
        {"blacksmith", 20, 122104, 1},
        {"blacksmith", 40, 982391, 4},
        {"perfect_chance", 1, 272, 0},
        {"perfect_chance", 2, 1096, 0},
        {"perfect_chance", 5, 6985, 0},
        {"perfect_chance", 10, 32270, 0},
        {"perfect_chance", 20, 158038, 2},
        {"perfect_chance", 40, 833498, 6},
        {"quality", 1, 121, 0},
        {"quality", 2, 498, 0},
        {"quality", 5, 3374, 0},
        {"quality", 10, 16888, 1},
        {"quality", 20, 92602, 5},
        {"quality", 40, 558542, 22},
        {"luck_diamond", 1, 637, 0},
        {"luck_diamond", 2, 2543, 0},
        {"luck_diamond", 5, 15700, 1},
        {"luck_diamond", 10, 69286, 3},
        {"luck_diamond", 20, 314767, 13},
        {"luck_diamond", 40, 1487907, 52},
        {"without_diamond", 1, 415, 0},
        {"without_diamond", 2, 1665, 0},
        {"without_diamond", 5, 10417, 0},
        {"without_diamond", 10, 46858, 1},
        {"without_diamond", 20, 219876, 3},
        {"without_diamond", 40, 1092134, 12},
        {"click_damage", 1, 61, 0},
        {"click_damage", 2, 263, 0},
        {"click_damage", 5, 1950, 0},
        {"click_damage", 10, 10791, 0},
        {"click_damage", 20, 66506, 1},
        {"click_damage", 40, 448169, 4},
    };
    for (const auto& c : cases) {
        UpgradePrice p = Upgrades::price(c.id, c.L - 1);
        EXPECT_EQ(p.coins, c.coins) << c.id << " L=" << c.L;
        EXPECT_EQ(p.diamonds, c.diamonds) << c.id << " L=" << c.L;
    }
}

// The level compared with the maximum is the shown one, n + 1. For perfect_chance a stored 58 can
// still be raised, while 59 is already at the maximum, and so is anything above it, such as 70.
// The last two rows show upgrades that have not reached a maximum even at 10000.
TEST_F(UpgradesTest, MaximaStopTheStoredLevelOneBelowMax) {
    struct Case {
        const char* id;
        double n;
        bool atMaximum;
    } cases[] = {
        {"perfect_chance", 58, false},  {"perfect_chance", 59, true},   {"perfect_chance", 70, true},
        {"without_diamond", 78, false}, {"without_diamond", 79, true},  {"quality", 48, false},
        {"quality", 49, true},          {"luck_diamond", 48, false},    {"luck_diamond", 49, true},
        {"blacksmith", 10000, false},   {"click_damage", 10000, false},
    };
    for (const auto& c : cases) {
        // Balances of 1e300 cover any price here, so enabled can only be false because of the
        // maximum.
        auto state = Upgrades::canBuy(c.id, c.n, 1e300, 1e300);
        EXPECT_EQ(state.atMaximum, c.atMaximum) << c.id << " n=" << c.n;
        EXPECT_EQ(state.enabled, !c.atMaximum) << c.id << " n=" << c.n;
    }
}

// A balance equal to the price is enough, and a surplus of one currency doesn't make up for the
// other: 54 coins with 100 diamonds can't buy at 55 coins. An id the data doesn't know costs 0 and
// 0, so it is enabled even with empty balances.
TEST_F(UpgradesTest, TheBuyNeedsBothBalances) {
    struct Case {
        const char* id;
        double n, coins, diamonds;
        bool enabled;
    } cases[] = {
        {"blacksmith", 0, 55, 0, true},       {"blacksmith", 0, 54, 100, false},
        {"luck_diamond", 9, 69286, 3, true},  {"luck_diamond", 9, 69286, 2, false},
        {"luck_diamond", 9, 69285, 3, false}, {"nonexistent", 0, 0, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Upgrades::canBuy(c.id, c.n, c.coins, c.diamonds).enabled, c.enabled)
            << c.id << " " << c.coins << "/" << c.diamonds;
}

TEST_F(UpgradesTest, BuyingTakesThePriceAndRaisesTheLevel) {
    // A diamond price of 0 still makes the draw.
    GameData::setData({{"coin", 100}, {"diamonds", 5}});
    // A single draw is queued for the single buy. The price at stored level 0 is 55 coins, which
    // leaves 45 of the 100.
    draws.queue({0.9});
    Upgrades::buy("blacksmith");
    EXPECT_EQ(GameData::getCoins(), 45);
    EXPECT_EQ(GameData::getDiamonds(), 5);
    EXPECT_EQ(GameData::upgradeLevel("blacksmith"), 1);
    EXPECT_EQ(draws.used, 1);

    // Diamonds are taken unless the without-diamond luck spares them (chance 0.05 at level 10).
    GameData::upgrades["without_diamond"] = 10;
    // The price at stored level 9 is 69286 coins and 3 diamonds. The draw of 0.9 is not below
    // 0.05, so 5 diamonds become 2; the draw of 0.01 is below it, so all 5 stay. The coins are
    // taken in both rounds.
    for (double draw : {0.9, 0.01}) {
        // Set again in each round, because the buy raises it to 10 and the next price would
        // differ.
        GameData::upgrades["luck_diamond"] = 9;
        GameData::setData({{"coin", 70000}, {"diamonds", 5}});
        draws.queue({draw});
        Upgrades::buy("luck_diamond");
        EXPECT_EQ(GameData::getCoins(), 70000 - 69286);
        EXPECT_EQ(GameData::getDiamonds(), draw < 0.05 ? 5 : 2) << draw;
        EXPECT_EQ(GameData::upgradeLevel("luck_diamond"), 10);
    }
    // Each of the three buys used exactly the one draw queued for it.
    EXPECT_EQ(draws.left(), 0u);
    // One refresh per removal: coins and diamonds for the first two buys, coins alone for the spared one.
    EXPECT_EQ(screen().count("updateStatus"), 5);
}

// Covers both reasons for a refusal: one coin short of the 55 needed, then a stored level of 49 at
// the maximum of quality despite ample balances. Neither may change a level or a balance, or use
// up a random draw.
TEST_F(UpgradesTest, ABuyThatIsNotEnabledDoesNothing) {
    GameData::setData({{"coin", 54}});
    Upgrades::buy("blacksmith");
    GameData::upgrades["quality"] = 49;
    GameData::setData({{"coin", 1e12}, {"diamonds", 1e6}});
    Upgrades::buy("quality");
    EXPECT_EQ(GameData::upgradeLevel("blacksmith"), 0);
    EXPECT_EQ(GameData::upgradeLevel("quality"), 49);
    EXPECT_EQ(GameData::getCoins(), 1e12);
    EXPECT_EQ(draws.used, 0);
}

// The level counted here is the stored one, so level 0 gives the bare starting value: 0.05 for
// perfect_chance, and 0 for without_diamond.
TEST_F(UpgradesTest, EffectValuesAreValuePlusIncrementPerLevel) {
    struct Case {
        const char* id;
        double n, value;
    } cases[] = {
        {"perfect_chance", 0, 0.05}, {"perfect_chance", 59, 0.05 + 0.002 * 59},
        {"quality", 20, 0.01 * 20},  {"luck_diamond", 49, 0.01 + 0.005 * 49},
        {"without_diamond", 0, 0},   {"click_damage", 10, 0.1 + 0.004 * 10},
    };
    for (const auto& c : cases) {
        GameData::upgrades[c.id] = c.n;
        EXPECT_DOUBLE_EQ(Upgrades::effectValue(c.id), c.value) << c.id << " n=" << c.n;
    }
    // The loop's last perfect_chance row left the stored level at 59, so the effect is 0.05 +
    // 0.002 * 59 = 0.168. The tolerance allows for binary rounding of the decimal fractions.
    EXPECT_NEAR(Upgrades::effectValue("perfect_chance") - 0.168, 0, 1e-12);
}

// The replacement works on plain text, not on whole words: the first five letters of "levels" are
// replaced and the s stays. A space inside the word prevents the match.
TEST_F(UpgradesTest, TheFormulaTakesTheShownLevelInAnyLetterCase) {
    EXPECT_EQ(Upgrades::replaceLevel("Level + LEVEL * level - leVel", 3), "3 + 3 * 3 - 3");
    EXPECT_EQ(Upgrades::replaceLevel("levels", 12), "12s");
    EXPECT_EQ(Upgrades::replaceLevel("(lev el)", 12), "(lev el)");
}

// A data file of the test's own, in place of the shipped one.
class OwnUpgradesTest : public ::testing::Test {
  protected:
    // A new game and an empty data tree for the test's file.
    session::GameSession gameSession;

    // The session member is constructed before SetUp() runs, so the document is parsed into the
    // new session's tree. Its entries cover fractions around one half, mixed letter case with
    // spaces inside a number, a fixed price for one level, texts that give no number, and an
    // upgrade without any price.
    void SetUp() override {
        auto doc = std::make_shared<pugi::xml_document>();
        ASSERT_TRUE(doc->load_string(R"(<upgrades>
            <half><max>3</max><level_n><coins>2.5</coins><diamonds>0.4999</diamonds></level_n></half>
            <cased><level_n><coins>LEVEL * 10 + Level</coins><diamonds> 1 2 </diamonds></level_n>
                   <level_3><coins>7</coins><diamonds>1</diamonds></level_3></cased>
            <broken><level_n><coins>x+1</coins><diamonds>2(3)</diamonds></level_n></broken>
            <bare/>
        </upgrades>)"));
        zelk::XMLObject::parser(doc);
    }
};

// In "half", 2.5 rounds to 3 and 0.4999 to 0. In "cased", stored level 0 is shown level 1, giving
// 1 * 10 + 1 = 11 coins, and " 1 2 " reads as 12 diamonds. At stored level 2 the level_3 child
// takes precedence over the formula, so the price is 7 and not 33; stored level 3 goes back to the
// formula with 44. An upgrade that exists without prices gives not a number, while a missing one
// gives 0.
TEST_F(OwnUpgradesTest, PricesRoundHalvesUpAndKeepNotANumber) {
    struct Case {
        const char* id;
        double n;
        double coins, diamonds;  // NAN: not a number
    } cases[] = {
        {"half", 0, 3, 0},     {"cased", 0, 11, 12},
        {"cased", 1, 22, 12},  {"cased", 2, 7, 1},  // the fixed child of shown level 3
        {"cased", 3, 44, 12},  {"broken", 0, NAN, NAN},
        {"bare", 0, NAN, NAN}, {"missing", 0, 0, 0},
    };
    for (const auto& c : cases) {
        UpgradePrice p = Upgrades::price(c.id, c.n);
        // Not a number compares unequal even to itself, so EXPECT_EQ could never pass for these
        // rows and they need isnan().
        if (std::isnan(c.coins)) {
            EXPECT_TRUE(std::isnan(p.coins)) << c.id;
        } else {
            EXPECT_EQ(p.coins, c.coins) << c.id << " n=" << c.n;
        }
        if (std::isnan(c.diamonds)) {
            EXPECT_TRUE(std::isnan(p.diamonds)) << c.id;
        } else {
            EXPECT_EQ(p.diamonds, c.diamonds) << c.id << " n=" << c.n;
        }
    }
    // A price that is not a number never enables the buy.
    EXPECT_FALSE(Upgrades::canBuy("broken", 0, 1e300, 1e300).enabled);
    // With a max of 3, stored level 1 is shown as 2 and can still be bought for exactly 3 coins
    // and 0 diamonds. Stored level 2 is shown as 3 and counts as the maximum.
    EXPECT_TRUE(Upgrades::canBuy("half", 1, 3, 0).enabled);
    EXPECT_TRUE(Upgrades::canBuy("half", 2, 3, 0).atMaximum);
}

}  // namespace
