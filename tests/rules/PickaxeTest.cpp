// The pickaxe: damage against a rock's difficulty, the power draw, perfect forges and picture choice.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RulesFixture.h"
#include "rules/GameData.h"
#include "rules/Pickaxe.h"
#include "screens/game/RockItem.h"

using screens::game::RockItem;
using utils::info::GameData;
using utils::info::Pickaxe;

namespace {
// Matches only at the start of the id, since rfind with position 0 tries no later place. An id of
// another form gives "", which no row of the tables expects, so it fails the check.
const char* kindOf(const std::string& id) {
    if (id.rfind("bad_", 0) == 0) return "bad";
    if (id.rfind("good_", 0) == 0) return "good";
    if (id.rfind("perfect_", 0) == 0) return "perfect";
    return "";
}
using PickaxeTest = rules::RulesTest;
}  // namespace

// Damage is power times the ratio of power to difficulty, rounded. 220 / 440.7757 is 0.499, below
// one half, so nothing; 221 gives 0.5014 x 221 = 110.8, so 111; 600 would have ratio 1.36, but the
// cap makes it 1.325 x 600 = 795.
TEST_F(PickaxeTest, DamageAgainstTheLevel10Rock) {
    struct Case {
        double power, damage;
    } cases[] = {{220, 0}, {221, 111}, {400, 363}, {600, 795}};
    double difficulty = RockItem::difficultyAt(10);
    EXPECT_NEAR(difficulty, 440.7757, 5e-5);
    for (auto c : cases) {
        Pickaxe::power = c.power;
        EXPECT_EQ(Pickaxe::getDamage(difficulty), c.damage) << "power " << c.power;
    }
}

// Most rows pass a plain difficulty instead of a level's own, so that the ratio can sit exactly on
// a bound.
TEST_F(PickaxeTest, DamageAtTheRatioBoundsAndHalves) {
    struct Case {
        double power, difficulty, damage;
    } cases[] = {
        {10, 20, 5},                        // ratio exactly 0.5 counts: 0.5 x 10
        {10, 20.0001, 0},                   // just below half the difficulty: nothing
        {53, 40, 70},                       // ratio exactly 1.325: 70.225
        {54, 40, 72},                       // ratio 1.35 is capped: 1.325 x 54 = 71.55, not 72.9
        {5, 10, 3},                         // 2.5 rounds up, away from zero
        {3, RockItem::difficultyAt(1), 4},  // the starting pickaxe on the first rock: 3.975
        {3, RockItem::difficultyAt(2), 0},  // and on the second: ratio 0.41
    };
    for (auto c : cases) {
        Pickaxe::power = c.power;
        EXPECT_EQ(Pickaxe::getDamage(c.difficulty), c.damage) << c.power << " against " << c.difficulty;
    }
}

TEST_F(PickaxeTest, AutoDamageRoundsOnlyTheProduct) {
    struct Case {
        double clickDamageLevel, damage;
    } cases[] = {{0, 0}, {10, 1}};  // 3.975 x 0.1 = 0.3975; 3.975 x 0.14 = 0.5565
    for (auto c : cases) {
        // Power is left at the starting 3. Against 1.8187 the ratio is over the cap, hence 3 x
        // 1.325 = 3.975 before the auto share, which is 0.1 at level 0 and 0.14 at level 10.
        GameData::upgrades["click_damage"] = c.clickDamageLevel;
        EXPECT_EQ(Pickaxe::getAutoDamage(RockItem::difficultyAt(1)), c.damage) << c.clickDamageLevel;
    }
}

// Quality lifts only the lower bound. At blacksmith 9 the range is 99.9956 wide, and quality 20
// moves the lower bound up by a fifth of that, 19.9991, while the upper one stays.
TEST_F(PickaxeTest, PowerBoundsFollowBlacksmithAndQuality) {
    struct Case {
        double blacksmith, quality, lo, hi;
    } cases[] = {{0, 0, 5, 9}, {9, 0, 249.9890, 349.9846}, {9, 20, 269.9881, 349.9846}};
    for (auto c : cases) {
        GameData::upgrades["blacksmith"] = c.blacksmith;
        GameData::upgrades["quality"] = c.quality;
        auto [lo, hi] = Pickaxe::powerBounds();
        EXPECT_NEAR(lo, c.lo, 5e-5) << c.blacksmith << "/" << c.quality;
        EXPECT_NEAR(hi, c.hi, 5e-5) << c.blacksmith << "/" << c.quality;
    }
}

// The first craft draws uniformly in [5, 9): 5 and 9 take an eighth of the draws each, 6, 7, 8 a quarter.
TEST_F(PickaxeTest, FirstCraftPowerByDraw) {
    // The power is 5 + 4 x draw, rounded: 0.1249 gives 5.4996 and so 5, 0.125 gives 5.5 and so 6,
    // 0.875 gives 8.5 and so 9.
    struct Case {
        double draw, power;
    } cases[] = {{0, 5},     {0.1249, 5}, {0.125, 6}, {0.3749, 6}, {0.375, 7},
                 {0.625, 8}, {0.8749, 8}, {0.875, 9}, {0.9999, 9}};
    for (auto c : cases) {
        // Drops the power won by the row before. Without this the last row would draw 9 against 9,
        // and an equal power loses.
        Pickaxe::reset();
        // Queued values are handed out first, in this order; the value given to then() serves the
        // draws after them.
        draws.queue({c.draw, 0.99});  // power, no perfect forge
        draws.then(0);                // picture, name, save
        EXPECT_TRUE(Pickaxe::generate()) << c.draw;
        EXPECT_EQ(Pickaxe::power, c.power) << c.draw;
        // A crafted ordinary pickaxe has an empty text as its element, which differs from the
        // unset element of a fresh one.
        EXPECT_EQ(Pickaxe::element, std::optional<std::string>("")) << c.draw;
    }
}

TEST_F(PickaxeTest, SuccessfulCraftNotifiesAndSaves) {
    // An ordinary craft draws the name before the picture index. Swapping the two would give the
    // last name with the first picture.
    draws.queue({0.5, 0.99, 0.5, 0, 0.999});  // power 7, ordinary, bad picture, first name, last index
    draws.then(0.3);                          // the save's own draw
    EXPECT_TRUE(Pickaxe::generate());
    EXPECT_EQ(Pickaxe::power, 7);
    EXPECT_EQ(Pickaxe::id, "bad_10");
    EXPECT_EQ(Pickaxe::name, rules::pickaxeNames("bad").front());
    // The notification carries the old power first, then the new one.
    EXPECT_EQ(screen().calls, std::vector<std::string>{"generatePickaxeSuccess 3 7"});
    EXPECT_TRUE(saveFileExists());
}

// A new pickaxe must be strictly stronger. On a tie the old one keeps its power, picture, name and
// element, and nothing is saved.
TEST_F(PickaxeTest, EqualPowerIsAFailedCraft) {
    Pickaxe::power = 9;
    Pickaxe::id = "good_4";
    Pickaxe::name = "Mine";
    Pickaxe::element = "light";
    draws.queue({0.99, 0.99});  // 8.96 rounds to 9; no perfect forge
    EXPECT_FALSE(Pickaxe::generate());
    EXPECT_EQ(Pickaxe::power, 9);
    EXPECT_EQ(Pickaxe::id, "good_4");
    EXPECT_EQ(Pickaxe::name, "Mine");
    EXPECT_EQ(Pickaxe::element, std::optional<std::string>("light"));
    // The second number is the power of the rejected pickaxe, here equal to the one kept.
    EXPECT_EQ(screen().calls, std::vector<std::string>{"generatePickaxeFail 9 9"});
    EXPECT_FALSE(saveFileExists());
}

// With power 9 and no blacksmith level only a perfect forge beats it: wind gives 11, fire 12.
TEST_F(PickaxeTest, PerfectForgeBeatsPowerNine) {
    // The element multiplies the drawn power before rounding: wind makes 8.9999996 x 1.23 = 11.07,
    // so 11. On the scale of 64 weights, 0.5 is 32, within wind's 15 to 55, and 0.1 is 6.4, within
    // fire's first 15.
    struct Case {
        double elementDraw;
        const char* element;
        double power;
    } cases[] = {{0.5, "wind", 11}, {0.1, "flaming", 12}};
    for (auto c : cases) {
        Pickaxe::reset();
        Pickaxe::power = 9;
        // The screen keeps what it heard from earlier rows, and the log is compared as a whole
        // list below.
        screen().calls.clear();
        screen().logs.clear();
        draws.queue({0.9999999, 0.04, c.elementDraw});  // power just under 9; chance 0.05
        draws.then(0.5);
        EXPECT_TRUE(Pickaxe::generate()) << c.element;
        EXPECT_EQ(Pickaxe::power, c.power) << c.element;
        EXPECT_EQ(Pickaxe::element, std::optional<std::string>(c.element));
        EXPECT_EQ(screen().logs, std::vector<std::string>{rules::message("perfectForge")});
        // The cast to int matters: to_string of a double would print 11.000000.
        EXPECT_EQ(screen().calls.back(), "generatePickaxeSuccess 9 " + std::to_string(int(c.power)));
    }
}

TEST_F(PickaxeTest, PerfectForgeOnAFailedCraftLeavesThePickaxe) {
    Pickaxe::power = 20;
    Pickaxe::element = "light";
    // The element is drawn before the powers are compared, so it already counts in the 9 that is
    // reported as failed, yet it must not reach the pickaxe.
    draws.queue({0.5, 0, 0.5});  // 7 x 1.23 = 8.61 gives 9, below 20
    EXPECT_FALSE(Pickaxe::generate());
    EXPECT_EQ(Pickaxe::power, 20);
    EXPECT_EQ(Pickaxe::element, std::optional<std::string>("light"));
    // The perfect forge message belongs to a craft that wins; a losing one is silent about it.
    EXPECT_TRUE(screen().logs.empty());
    EXPECT_EQ(screen().calls, std::vector<std::string>{"generatePickaxeFail 20 9"});
}

// The element of a perfect forge is drawn by weight: fire 15, wind 40, atomic 1, light 5, electric 3.
TEST_F(PickaxeTest, ElementDrawByWeight) {
    // The weights add up to 64, so the running limits are 15, 55, 56, 61 and 64. Draws are written
    // as a position over 64 to sit just on either side of a limit.
    struct Case {
        double draw;
        const char* element;
    } cases[] = {{0, "flaming"},        {14.99 / 64, "flaming"},  {15.01 / 64, "wind"},
                 {54.99 / 64, "wind"},  {55.5 / 64, "atomic"},    {56.5 / 64, "light"},
                 {60.99 / 64, "light"}, {61.01 / 64, "electric"}, {63.99 / 64, "electric"}};
    for (auto c : cases) {
        Pickaxe::reset();
        // A second draw of 0 is below the perfect forge chance, which makes the third draw pick
        // the element.
        draws.queue({0.5, 0, c.draw});
        draws.then(0);
        EXPECT_TRUE(Pickaxe::generate());
        EXPECT_EQ(Pickaxe::element, std::optional<std::string>(c.element)) << c.draw;
    }
}

// Which kind of picture a replaced pickaxe gets, by blacksmith level and draw.
TEST_F(PickaxeTest, PictureKindByBlacksmithLevel) {
    // Three bands of level decide. Up to 11 a draw below 0.2 gives good, otherwise bad; from 12 to
    // 49 below 0.1 gives bad, otherwise good; from 50 below 0.2 gives perfect, otherwise good.
    struct Case {
        double blacksmith;
        bool perfect;
        double kindDraw;
        const char* kind;
        const char* element;
    } cases[] = {
        {0, false, 0.19, "good", ""},
        {0, false, 0.2, "bad", ""},
        {11, false, 0.1, "good", ""},
        {12, false, 0.09, "bad", ""},
        {12, false, 0.1, "good", ""},
        {49, false, 0.05, "bad", ""},
        {50, false, 0.19, "perfect", ""},
        {50, false, 0.2, "good", ""},
        {80, false, 0.9, "good", ""},
        // A perfect forge up to level 15 keeps the ordinary choice, bad pictures included.
        {15, true, 0.9, "good", "wind"},
        {0, true, 0.9, "bad", "wind"},
    };
    for (auto c : cases) {
        Pickaxe::reset();
        // With power 0 the drawn 7 wins in each row, so the picture is always replaced.
        Pickaxe::power = 0;
        GameData::upgrades["blacksmith"] = c.blacksmith;
        // A perfect forge uses up one more draw for its element, which moves the kind draw from
        // third to fourth place.
        if (c.perfect)
            draws.queue({0.5, 0, 0.5, c.kindDraw});
        else
            draws.queue({0.5, 0.99, c.kindDraw});
        draws.then(0);
        // Stops the test at a failed craft, as the id and name checked next would belong to the
        // old pickaxe.
        ASSERT_TRUE(Pickaxe::generate()) << c.blacksmith;
        EXPECT_STREQ(kindOf(Pickaxe::id), c.kind) << c.blacksmith << " " << c.kindDraw;
        EXPECT_EQ(Pickaxe::element, std::optional<std::string>(c.element)) << c.blacksmith;
        EXPECT_EQ(Pickaxe::name, rules::pickaxeNames(c.kind).front()) << c.blacksmith;
    }
}

// Above blacksmith level 15 a perfect forge always gets a perfect picture: first its index, then its name.
TEST_F(PickaxeTest, PerfectForgeAboveLevel15GetsAPerfectPicture) {
    auto names = rules::pickaxeNames("perfect");
    // With a single name, first and last would be the same and the name check below would prove
    // nothing.
    ASSERT_GE(names.size(), 2u);
    Pickaxe::power = 0;
    GameData::upgrades["blacksmith"] = 16;
    // There is no draw for the kind here: the fourth value goes straight to the picture index. The
    // ordinary choice draws the name first instead.
    draws.queue({0.5, 0, 0.5, 0.999, 0.999});  // power, perfect, wind, picture index, name
    draws.then(0);
    ASSERT_TRUE(Pickaxe::generate());
    EXPECT_EQ(Pickaxe::id, "perfect_7");
    EXPECT_EQ(Pickaxe::name, names.back());
    EXPECT_EQ(Pickaxe::element, std::optional<std::string>("wind"));
}

TEST_F(PickaxeTest, PictureIndexAndNameSpanEachKind) {
    struct Case {
        double blacksmith, kindDraw;
        const char* kind;
        const char* lastId;
    } cases[] = {{0, 0.5, "bad", "bad_10"}, {0, 0.1, "good", "good_18"}, {50, 0.1, "perfect", "perfect_7"}};
    for (auto c : cases) {
        auto names = rules::pickaxeNames(c.kind);
        Pickaxe::reset();
        Pickaxe::power = 0;
        GameData::upgrades["blacksmith"] = c.blacksmith;
        // A draw just under 1 must land on the last entry and not one past it. Both values are
        // equal, so their order plays no part here.
        draws.queue({0.5, 0.99, c.kindDraw, 0.9999, 0.9999});  // ... name last, index last
        draws.then(0);
        ASSERT_TRUE(Pickaxe::generate());
        EXPECT_EQ(Pickaxe::id, c.lastId);
        EXPECT_EQ(Pickaxe::name, names.back()) << c.kind;
    }
}

TEST_F(PickaxeTest, OrdinaryCraftClearsThePreviousElement) {
    // A leftover from an earlier perfect forge. The ordinary craft has to overwrite it with the
    // empty text, or the new pickaxe would keep an element it never drew.
    Pickaxe::element = "atomic";
    draws.queue({0.5, 0.99});
    draws.then(0);
    ASSERT_TRUE(Pickaxe::generate());
    EXPECT_EQ(Pickaxe::element, std::optional<std::string>(""));
    EXPECT_TRUE(screen().logs.empty());
}

TEST_F(PickaxeTest, BoundsThatDoNotEvaluateFailTheCraft) {
    // A lower bound the formula language refuses: the drawn power is not a number and never wins.
    auto upgrades = zelk::XMLObject::getXMLByName("upgrades");
    // Breaks the formula in the loaded document for level 0, the level in force as no blacksmith
    // upgrade is set here. A comparison with a value that is not a number is false, so the old
    // power 3 stays.
    upgrades->document_element().child("blacksmith").child("level_0").child("min").text().set("5 +");
    draws.queue({0.5, 0.99});
    EXPECT_FALSE(Pickaxe::generate());
    EXPECT_EQ(Pickaxe::power, 3);
    EXPECT_EQ(Pickaxe::id, "bad_0");
    ASSERT_EQ(screen().calls.size(), 1u);
    // Only the start of the line is compared, leaving open how the invalid power is written out.
    EXPECT_EQ(screen().calls[0].rfind("generatePickaxeFail 3 ", 0), 0u) << screen().calls[0];
    EXPECT_FALSE(saveFileExists());
}

TEST_F(PickaxeTest, SavedRecordRoundTrip) {
    // An ordered_json keeps its keys in the order of insertion, so comparing this list checks the
    // order of the saved record as well as its keys.
    auto keysOf = [](const nlohmann::ordered_json& record) {
        std::vector<std::string> keys;
        for (auto& item : record.items()) keys.push_back(item.key());
        return keys;
    };
    auto fresh = Pickaxe::getData();
    EXPECT_EQ(keysOf(fresh), (std::vector<std::string>{"id", "name", "power", "element"}));
    EXPECT_EQ(fresh["id"], "bad_0");
    EXPECT_EQ(fresh["name"], "Broken Pick");
    EXPECT_EQ(fresh["power"], 3);
    // The element stays null until a craft or a loaded record sets it.
    EXPECT_TRUE(fresh["element"].is_null());

    struct Case {
        const char* key;
        nlohmann::json value;
    } cases[] = {
        {"id", "good_3"}, {"name", "Star Pick"}, {"power", 42}, {"element", "wind"}, {"colour", "red"}};
    // The unknown key "colour" is accepted without an error and must not turn up in the saved
    // record.
    for (auto& c : cases) Pickaxe::setProperty(c.key, c.value);
    auto loaded = Pickaxe::getData();
    EXPECT_EQ(keysOf(loaded), (std::vector<std::string>{"id", "name", "power", "element"}));
    EXPECT_EQ(loaded["id"], "good_3");
    EXPECT_EQ(loaded["name"], "Star Pick");
    EXPECT_EQ(loaded["power"], 42);
    EXPECT_EQ(loaded["element"], "wind");

    // Null and the empty text stay two different states: null unsets the element, "" means a
    // pickaxe without one.
    Pickaxe::setProperty("element", nullptr);
    EXPECT_FALSE(Pickaxe::element.has_value());
    Pickaxe::setProperty("element", "");
    EXPECT_EQ(Pickaxe::element, std::optional<std::string>(""));
}

// A saved record of the wrong kinds still loads into the text and number properties.
TEST_F(PickaxeTest, SavedValuesOfOtherKinds) {
    struct Case {
        const char* key;
        nlohmann::json value;
        nlohmann::json expected;
    } cases[] = {{"power", "12", 12},   {"power", nullptr, 0},   {"power", true, 1},      {"id", 5, "5"},
                 {"name", nullptr, ""}, {"element", 1.5, "1.5"}, {"name", "Pick", "Pick"}};
    for (auto& c : cases) {
        Pickaxe::reset();
        // Text that reads as a number becomes that number, null becomes 0 for the power and "" for
        // the name, true becomes 1, and numbers turn into their text.
        Pickaxe::setProperty(c.key, c.value);
        EXPECT_EQ(Pickaxe::getData()[c.key], c.expected) << c.key << " = " << c.value;
    }
}

TEST_F(PickaxeTest, PowerThatIsNotANumberDoesNoDamage) {
    Pickaxe::setProperty("power", "strong");
    // Equality cannot test this, as a NaN is not even equal to itself.
    EXPECT_TRUE(std::isnan(Pickaxe::power));
    EXPECT_EQ(Pickaxe::getDamage(RockItem::difficultyAt(1)), 0);
    EXPECT_EQ(Pickaxe::getAutoDamage(RockItem::difficultyAt(1)), 0);
}
