// The rock: level formulas, hits, damage frames, destruction with refill and payout, taps and auto hits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "RulesFixture.h"
#include "rules/GameData.h"
#include "rules/Pickaxe.h"
#include "runtime/Library.h"
#include "runtime/Sprite.h"
#include "screens/game/RockItem.h"

using screens::game::RockItem;
using utils::info::GameData;
using utils::info::Pickaxe;

namespace {

// A mining area on the stage (a 960 x 600 background) with the rock of one level in it, and the
// hitpoints of every "hitpoints" notification the rock sends.
class RockTest : public rules::RulesTest {
  protected:
    // The base goes first because it provides the world used here. The background covers the whole
    // area, so a tap anywhere on it has something to hit.
    void SetUp() override {
        RulesTest::SetUp();
        area = runtime::make<runtime::Sprite>("gameContent");
        auto background = runtime::make<runtime::Shape>("background");
        background->graphics().beginFill(0x202020);
        background->graphics().drawRect(0, 0, 960, 600);
        area->addChild(background);
        world->rt.stage().addChild(area);
    }
    void TearDown() override {
        // The rock leaves the display before the runtime goes, as it would in the game.
        world->rt.stage().removeChild(area.get());
        RulesTest::TearDown();
    }

    // Takes the level index, which counts from 0: index 0 is the rock of level 1. The level must
    // be set before the setters below run, as they compute from it.
    std::shared_ptr<RockItem> placeRock(int levelIndex) {
        GameData::currentLevel = levelIndex;
        rock = std::make_shared<RockItem>();
        GameData::currentRockMovie = rock;
        // The handler reads the member, not a captured rock, so it reports on whichever rock was
        // placed last.
        notice = rock->addEventListener(RockItem::HITPOINTS,
                                        [this](runtime::Event&) { notices.push_back(rock->hitpoints()); });
        // The argument is ignored; the call computes the maximum from the level and fills the rock
        // up to it.
        rock->setMaxHitpoints(0);
        rock->setMoney(0);
        rock->setLuck(levelIndex == 0 ? 0 : 0.01);
        rock->setPosition(480, 300);
        area->addChild(rock);
        // Forgets what the setup itself sent, so that tests see only the notifications of their
        // own hits.
        notices.clear();
        return rock;
    }

    // A tap at a stage point, through the pointer like a finger.
    void tapAt(double x, double y) {
        world->rt.input().pointerDown(x, y);
        world->rt.input().pointerUp(x, y);
    }
    // This point is well away from the rock at 480, 300: a tap anywhere in the mining area counts
    // as a hit.
    void tap() { tapAt(100, 100); }

    int soundsOf(const std::string& group) const {
        int n = 0;
        // The comparison is worked out first and adds 1 for each match.
        for (auto& s : world->sounds) n += s == group;
        return n;
    }

    std::shared_ptr<runtime::Sprite> area;
    std::shared_ptr<RockItem> rock;
    runtime::Subscription notice;
    std::vector<double> notices;
};

}  // namespace

TEST_F(RockTest, WorkedLevelTable) {
    // Levels here count from 1, hence the minus one when placing the rock. What is paid is twice
    // the rock's money: 3 pays 6, 416 pays 832.
    struct Case {
        int level;
        double difficulty, maxHitpoints, money, paid;
    } cases[] = {
        {1, 1.8187, 32, 3, 6},
        {2, 7.2471, 132, 22, 44},
        {3, 16.2400, 301, 31, 62},
        {4, 46.4050, 532, 68, 136},
        {5, 101.1322, 832, 87, 174},
        {10, 440.7757, 3336, 416, 832},
        {50, 11072.2339, 83471, 10177, 20354},
        {100, 44083.7276, 333882, 40524, 81048},
        {320, 453361.1286, 3419051, 414064, 828128},
    };
    draws.then(0.99);  // no diamond
    for (auto c : cases) {
        placeRock(c.level - 1);
        EXPECT_NEAR(rock->difficulty(), c.difficulty, 5e-5) << "L " << c.level;
        EXPECT_NEAR(RockItem::difficultyAt(c.level), c.difficulty, 5e-5) << "L " << c.level;
        EXPECT_EQ(rock->maxHitpoints(), c.maxHitpoints) << "L " << c.level;
        EXPECT_EQ(RockItem::maxHitpointsAt(c.level), c.maxHitpoints) << "L " << c.level;
        EXPECT_EQ(rock->hitpoints(), c.maxHitpoints) << "L " << c.level;
        EXPECT_EQ(rock->money(), c.money) << "L " << c.level;
        EXPECT_EQ(RockItem::moneyAt(c.level), c.money) << "L " << c.level;
        double before = GameData::getCoins();
        // Reaching zero destroys the rock, pays out and refills it within this one call, which is
        // why the hitpoints read as full afterwards.
        rock->setHitpoints(0);
        EXPECT_EQ(GameData::getCoins() - before, c.paid) << "L " << c.level;
        EXPECT_EQ(rock->hitpoints(), c.maxHitpoints) << "L " << c.level;
        // Takes the old rock out before the next row adds its own, as a rock in the area goes on
        // reacting to taps.
        area->removeChild(rock.get());
    }
}

TEST_F(RockTest, FramesFollowTheRemainingThirds) {
    // The frame is the remaining share in thirds, rounded up. Of 32 the limits are 10.67 and
    // 21.33, so 12 is still frame 2 and 22 still frame 3.
    struct Case {
        int levelIndex;
        double hitpoints;
        int frame;
    } cases[] = {
        {0, 32, 3},
        {0, 28, 3},
        {0, 24, 3},
        {0, 22, 3},
        {0, 20, 2},
        {0, 16, 2},
        {0, 12, 2},
        {0, 8, 1},
        {0, 4, 1},
        {0, 1, 1},
        // The second rock has 132: exactly one third is frame 1, exactly two thirds frame 2.
        {1, 44, 1},
        {1, 45, 2},
        {1, 88, 2},
        {1, 89, 3},
        {1, 132, 3},
    };
    for (auto c : cases) {
        placeRock(c.levelIndex);
        rock->setHitpoints(c.hitpoints);
        EXPECT_EQ(rock->currentFrame(), c.frame) << c.hitpoints << " of " << rock->maxHitpoints();
        EXPECT_FALSE(rock->isPlaying());
        area->removeChild(rock.get());
    }
}

// The starting pickaxe on the first rock: 4 a hit, two hits a tap, destroyed by the 2nd hit of the 4th tap.
TEST_F(RockTest, FirstRockWithTheStartingPickaxe) {
    draws.then(0.5);  // rotations, and no diamond (chance 0.01)
    placeRock(0);
    EXPECT_EQ(Pickaxe::getDamage(rock->difficulty()), 4);
    std::vector<int> framesAfterTap;
    for (int i = 0; i < 4; ++i) {
        tap();
        framesAfterTap.push_back(rock->currentFrame());
    }
    // The eighth hit shows 32 and not 0: listeners hear of the rock once it has been refilled.
    EXPECT_EQ(notices, (std::vector<double>{28, 24, 20, 16, 12, 8, 4, 32}));
    // Taken after both hits of a tap, at 24, 16, 8 and again 32 hitpoints.
    EXPECT_EQ(framesAfterTap, (std::vector<int>{3, 2, 1, 3}));
    EXPECT_EQ(GameData::getCoins(), 6);
    EXPECT_EQ(GameData::getDiamonds(), 5);
    // The last tap shows the order to keep: the tap is announced, then the destruction and the new
    // status, and the tap count comes last.
    std::vector<std::string> expected = {"onRockTap",    "tapUpdate", "onRockTap", "tapUpdate",
                                         "onRockTap",    "tapUpdate", "onRockTap", "onDestroyRock",
                                         "updateStatus", "tapUpdate"};
    EXPECT_EQ(screen().calls, expected);
    // The hit sound plays once a tap, not once for each of its two hits.
    EXPECT_EQ(soundsOf("hit"), 4);
    EXPECT_EQ(soundsOf("coin"), 1);
    EXPECT_TRUE(screen().logs.empty());
}

TEST_F(RockTest, SecondRockWithTheStartingPickaxeTakesNoDamage) {
    draws.then(0.5);
    placeRock(1);
    for (int i = 0; i < 3; ++i) tap();
    EXPECT_EQ(rock->hitpoints(), 132);
    EXPECT_EQ(rock->currentFrame(), 3);
    // Three taps make six hits, and each one notifies even though nothing changed. The message
    // about no damage comes only once a tap.
    EXPECT_EQ(notices, std::vector<double>(6, 132));
    EXPECT_EQ(screen().logs, std::vector<std::string>(3, rules::message("noDamage")));
    EXPECT_EQ(screen().count("onRockTap"), 3);
    EXPECT_EQ(screen().count("tapUpdate"), 3);
    EXPECT_EQ(soundsOf("hit"), 3);
    EXPECT_EQ(GameData::getCoins(), 0);
}

TEST_F(RockTest, ExactlyZeroDestroysAndNothingCarriesOver) {
    // Each hit takes 4. From 2 the first hit destroys with 2 to spare, yet the second starts from
    // a full 32 and leaves 28. From 6 the second hit destroys, and the refilled rock stays at 32.
    struct Case {
        double before;
        std::vector<double> notices;
    } cases[] = {{8, {4, 32}}, {4, {32, 28}}, {2, {32, 28}}, {6, {2, 32}}};
    draws.then(0.5);
    for (auto& c : cases) {
        placeRock(0);
        rock->setHitpoints(c.before);
        notices.clear();
        // Coins add up over the rows, so only the difference is checked.
        double coins = GameData::getCoins();
        tap();
        EXPECT_EQ(notices, c.notices) << "from " << c.before;
        EXPECT_EQ(GameData::getCoins() - coins, 6) << "from " << c.before;
        area->removeChild(rock.get());
    }
}

// Damage of at least the full hitpoints destroys the rock with both hits of a tap: two payouts, two draws.
TEST_F(RockTest, OneTapCanDestroyTheRockTwice) {
    Pickaxe::power = 100;  // 133 a hit against 32
    draws.then(0);         // every diamond draw finds one (chance 0.01 / 4)
    placeRock(0);
    tap();
    EXPECT_EQ(notices, (std::vector<double>{32, 32}));
    EXPECT_EQ(screen().count("onDestroyRock"), 2);
    EXPECT_EQ(screen().count("foundDiamond"), 2);
    EXPECT_EQ(GameData::getCoins(), 12);
    // The game starts with 5 diamonds, and each of the two destructions adds one.
    EXPECT_EQ(GameData::getDiamonds(), 7);
    EXPECT_EQ(soundsOf("diamond"), 2);
}

TEST_F(RockTest, AutoHitDestructionDrawsNoDiamondUntilTheNextTap) {
    Pickaxe::power = 100;  // auto damage 132.5 x 0.1 = 13.25 gives 13
    draws.then(0);
    placeRock(0);
    // Exactly one auto hit's worth, so a single call brings the rock to zero.
    rock->setHitpoints(13);
    notices.clear();
    rock->setAutoDamage();
    EXPECT_EQ(notices, std::vector<double>{32});
    EXPECT_EQ(GameData::getCoins(), 6);
    EXPECT_EQ(GameData::getDiamonds(), 5);
    // An auto hit that destroys the rock pays coins but asks for no random number at all.
    EXPECT_EQ(draws.used, 0);
    tap();
    // Both hits of this tap do 133 and destroy the rock, giving two diamonds and 12 coins. The
    // auto hit's destruction earns none afterwards.
    EXPECT_EQ(GameData::getDiamonds(), 7);
    EXPECT_EQ(GameData::getCoins(), 18);
}

TEST_F(RockTest, AutoHitsWhileInactiveDoNothing) {
    Pickaxe::power = 100;
    placeRock(0);
    rock->setHitpoints(20);
    notices.clear();
    // While this flag is off an auto hit neither does damage nor notifies.
    GameData::isActived = false;
    for (int i = 0; i < 3; ++i) rock->setAutoDamage();
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(rock->hitpoints(), 20);
    GameData::isActived = true;
    rock->setAutoDamage();
    // Three calls were dropped, not stored up: only the fourth takes its 13 from 20.
    EXPECT_EQ(notices, std::vector<double>{7});
    // An auto hit of 0 still sends the notification.
    Pickaxe::power = 3;
    // The auto damage is now 0.3975, which rounds to 0 and leaves 7.
    rock->setAutoDamage();
    EXPECT_EQ(notices, (std::vector<double>{7, 7}));
}

TEST_F(RockTest, SettersComputeFromTheLevelWhateverTheyAreGiven) {
    placeRock(0);
    for (double v : {0.0, -5.0, 1e9, 31.0, std::numeric_limits<double>::quiet_NaN()}) {
        // Starts below the maximum, so that the 32 expected next proves a refill and not an
        // untouched value.
        rock->setHitpoints(9);
        rock->setMaxHitpoints(v);
        EXPECT_EQ(rock->maxHitpoints(), 32) << v;
        EXPECT_EQ(rock->hitpoints(), 32) << v;
        EXPECT_EQ(rock->currentFrame(), 3) << v;
        rock->setMoney(v);
        EXPECT_EQ(rock->money(), 3) << v;
    }
}

// The hit animation goes where the finger was, in the coordinates of the scaled main content.
TEST_F(RockTest, HitAnimationAtTheTapInMainContentCoordinates) {
    // Stage points are converted by taking off the position and dividing by the scale: (300 - 100)
    // / 2 = 100 and (250 - 50) / 2 = 100.
    world->mainContent->setPosition(100, 50);
    world->mainContent->setScale(2);
    auto hit = screen().hit;
    // Parked on a later frame, so that frame 1 and playing below show that the tap restarted the
    // animation.
    hit->gotoAndStop(4);
    // The draw is a share of the full turn: 0.25 x 360 = 90 degrees.
    draws.queue({0.25});  // the rotation
    placeRock(0);
    tapAt(300, 250);
    EXPECT_DOUBLE_EQ(hit->x(), 100);
    EXPECT_DOUBLE_EQ(hit->y(), 100);
    EXPECT_DOUBLE_EQ(hit->rotation(), 90);
    EXPECT_EQ(hit->currentFrame(), 1);
    EXPECT_TRUE(hit->isPlaying());
}

TEST_F(RockTest, TapsCountOnlyWhileTheRockIsInTheMiningArea) {
    draws.then(0.5);
    auto picture = std::make_shared<runtime::MovieClip>(4);
    auto r = std::make_shared<RockItem>();
    r->addChild(picture);
    // Set playing on purpose: entering the mining area has to stop it, as the frame stands for
    // damage and not for time.
    r->play();
    GameData::currentRockMovie = r;
    r->setMaxHitpoints(0);
    area->addChild(r);
    EXPECT_EQ(r->scaleX(), 2);
    EXPECT_EQ(r->scaleY(), 2);
    EXPECT_FALSE(r->mouseChildren());
    EXPECT_FALSE(r->isPlaying());

    tapAt(900, 550);  // on the background, far from the rock
    EXPECT_EQ(r->hitpoints(), 24);
    // Leaving the area ends the reaction to taps, drops the children and stops the picture, so the
    // next tap leaves the 24 hitpoints alone.
    area->removeChild(r.get());
    EXPECT_EQ(r->numChildren(), 0);
    EXPECT_FALSE(picture->isPlaying());
    tapAt(900, 550);
    EXPECT_EQ(r->hitpoints(), 24);
    EXPECT_EQ(screen().count("onRockTap"), 1);
}

TEST_F(RockTest, RockPicturesOfThePackageAreRocks) {
    std::string error;
    auto pkg = runtime::AssetPackage::load(rules::sourcePath("assets/main"), &error);
    ASSERT_TRUE(pkg) << error;
    runtime::ClassSpace::main().addPackage(pkg);
    // Both the package and the code class have to be known before a picture can be created by name
    // as a rock.
    runtime::ClassSpace::main().registerCodeClass<RockItem>();
    auto brick = runtime::ClassSpace::main().createAs<RockItem>("assets.rocks.Brick");
    ASSERT_TRUE(brick);
    // One frame for each third of the hitpoints, matching the frames 1 to 3 that damage selects.
    EXPECT_EQ(brick->totalFrames(), 3);
    EXPECT_GT(brick->numChildren(), 0);
}

TEST_F(RockTest, DumpOfTheRockBeingMined) {
    // With no rock placed yet the dump is null instead of a record of zeros.
    EXPECT_TRUE(RockItem::dumpCurrent().is_null());
    placeRock(1);
    // 50 lies between 44 and 88, the thirds of 132, which gives frame 2 below.
    rock->setHitpoints(50);
    auto dump = RockItem::dumpCurrent();
    EXPECT_EQ(dump["hitpoints"], 50);
    EXPECT_EQ(dump["maxHitpoints"], 132);
    EXPECT_EQ(dump["money"], 22);
    EXPECT_NEAR(dump["difficulty"].get<double>(), 7.2471, 5e-5);
    EXPECT_EQ(dump["frame"], 2);
}
