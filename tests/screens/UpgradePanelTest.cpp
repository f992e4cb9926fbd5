// The upgrade panel over a game screen, played through the driver on virtual time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "PanelFixture.h"
#include "rules/GameData.h"
#include "rules/Upgrades.h"
#include "runtime/Tween.h"
#include "screens/upgrade/ScreenUpgrade.h"
#include "screens/upgrade/UpgradeItem.h"

using screens::upgrade::ScreenUpgrade;
using screens::upgrade::UpgradeItem;
using utils::info::GameData;

namespace {
constexpr const char* UPGRADE = screens::utils::ScreenType::UPGRADE;

class UpgradePanel : public PanelFixture {
  protected:
    std::shared_ptr<ScreenUpgrade> panel;

    void openPanel() {
        panel = open<ScreenUpgrade>(UPGRADE);
        ASSERT_TRUE(panel);
    }
    std::string rowChild(const char* id) const {
        for (auto& r : ScreenUpgrade::ROWS)
            if (std::string(r.id) == id) return r.panelRow;
        return "?";
    }
    zelk::MovieButtonPtr buyButton(const char* id) const {
        return findAs<zelk::MovieButton>(panel, rowChild(id) + "/buttonAdd");
    }
    std::string text(const char* id, const char* label) const {
        return textOf(panel, rowChild(id) + "/" + label);
    }
    void tapBuy(const char* id) { run("tap popups:" + rowChild(id) + "/buttonAdd\n"); }
};

TEST_F(UpgradePanel, ANewGameShowsLevelOneAndTheFirstPricesOfEveryRow) {
    GameData::addCoin(130);  // covers 55, 121 and 61 but not 272, 637 or 415
    openPanel();
    struct Row {
        const char* id;
        const char* coins;
        bool enabled;
    } rows[] = {{"blacksmith", "55", true},        {"perfect_chance", "272", false},
                {"quality", "121", true},          {"luck_diamond", "637", false},
                {"without_diamond", "415", false}, {"click_damage", "61", true}};
    for (auto& r : rows) {
        EXPECT_EQ(text(r.id, "txtLevel"), "Level : 1") << r.id;
        EXPECT_EQ(text(r.id, "txtCoins"), r.coins) << r.id;
        EXPECT_EQ(text(r.id, "txtDiamonds"), "0") << r.id;
        ASSERT_TRUE(buyButton(r.id)) << r.id;
        EXPECT_EQ(buyButton(r.id)->enabled(), r.enabled) << r.id;
        EXPECT_TRUE(shown(buyButton(r.id))) << r.id;
        EXPECT_FALSE(shown(find(panel, rowChild(r.id) + "/buttonMax"))) << r.id;
    }
    // The rows come in the panel's order, each named from the language file with its own icon.
    EXPECT_EQ(text("blacksmith", "txtTitle"), "Blacksmith");
    EXPECT_EQ(text("click_damage", "txtTitle"), "Auto Click Damage");
    auto icon = findAs<runtime::MovieClip>(panel, rowChild("luck_diamond") + "/icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->currentLabel(), "luck_diamond");
    EXPECT_FALSE(icon->isPlaying());
}

TEST_F(UpgradePanel, PricesShowThousandsPointsAndAFormulaThatFailsShowsNaN) {
    GameData::upgrades["blacksmith"] = 9;       // shown level 10: 16857 coins, 1 diamond
    GameData::upgrades["click_damage"] = 1233;  // no maximum: a level past a thousand shows plain
    // A coin formula that does not parse: edit the loaded document, not the shipped file.
    utils::info::Upgrades::entry("quality").child("level_n").child("coins").text().set("2(3)");
    GameData::addCoin(1e9);
    GameData::addDiamond(100);
    openPanel();
    EXPECT_EQ(text("blacksmith", "txtLevel"), "Level : 10");
    EXPECT_EQ(text("click_damage", "txtLevel"), "Level : 1234");  // as the analytics label has it
    EXPECT_EQ(text("blacksmith", "txtCoins"), "16.857");
    EXPECT_EQ(text("blacksmith", "txtDiamonds"), "1");
    EXPECT_EQ(text("quality", "txtCoins"), "NaN");
    EXPECT_FALSE(buyButton("quality")->enabled());
    EXPECT_TRUE(buyButton("blacksmith")->enabled());
}

TEST_F(UpgradePanel, BuyingTheLastLevelShowsTheMaximumSignAtOnce) {
    GameData::upgrades["perfect_chance"] = 58;  // shown level 59, one buy before the maximum 60
    GameData::addCoin(1e9);
    GameData::addDiamond(1000);
    openPanel();
    EXPECT_EQ(text("perfect_chance", "txtLevel"), "Level : 59");
    ASSERT_TRUE(buyButton("perfect_chance")->enabled());
    sounds.clear();
    tapBuy("perfect_chance");
    EXPECT_EQ(GameData::upgrades["perfect_chance"], 59);
    EXPECT_EQ(text("perfect_chance", "txtLevel"), "Level : 60");
    EXPECT_FALSE(shown(buyButton("perfect_chance")));
    EXPECT_TRUE(shown(find(panel, rowChild("perfect_chance") + "/buttonMax")));
    EXPECT_EQ(sounds, (std::vector<std::string>{"utils"}));
    // The prices of the last computed level stay on the labels; the timer and more taps change nothing.
    std::string coins = text("perfect_chance", "txtCoins");
    EXPECT_NE(coins, "0");
    rt->advance(2000);
    run("tap popups:" + rowChild("perfect_chance") + "/buttonMax\n");
    EXPECT_EQ(GameData::upgrades["perfect_chance"], 59);
    EXPECT_EQ(text("perfect_chance", "txtCoins"), coins);
    EXPECT_FALSE(shown(buyButton("perfect_chance")));
}

TEST_F(UpgradePanel, BuyingOneOfTwoRowsThePlayerCannotAffordTogetherDisablesTheOtherInTheSameTap) {
    GameData::addCoin(100);  // blacksmith 55 and click_damage 61: each alone, not both
    openPanel();
    ASSERT_TRUE(buyButton("blacksmith")->enabled());
    ASSERT_TRUE(buyButton("click_damage")->enabled());
    tapBuy("blacksmith");
    EXPECT_EQ(GameData::getCoins(), 45);
    EXPECT_EQ(text("blacksmith", "txtLevel"), "Level : 2");
    EXPECT_EQ(text("blacksmith", "txtCoins"), "275");
    EXPECT_FALSE(buyButton("blacksmith")->enabled());
    EXPECT_FALSE(buyButton("click_damage")->enabled());  // no wait for its own 1 s timer
}

TEST_F(UpgradePanel, CoinsEarnedWithoutATapEnableAButtonWithinASecond) {
    openPanel();
    ASSERT_FALSE(buyButton("blacksmith")->enabled());
    GameData::addCoin(61);  // as the auto-damage timer pays, with no tap on the stage
    rt->advance(1000);
    EXPECT_TRUE(buyButton("blacksmith")->enabled());
    EXPECT_TRUE(buyButton("click_damage")->enabled());
    // A tap anywhere re-tests at once.
    GameData::removeCoin(61);
    run("tap 5 5\n");
    EXPECT_FALSE(buyButton("blacksmith")->enabled());
}

TEST_F(UpgradePanel, BuyingAutoDamageRefreshesThePickaxeInformationAfterTheBuy) {
    GameData::addCoin(61);
    openPanel();
    game->calls.clear();
    tapBuy("click_damage");
    EXPECT_EQ(GameData::upgrades["click_damage"], 1);
    EXPECT_EQ(game->count("updateInfoMenu"), 1);
    EXPECT_EQ(GameData::getCoins(), 0);
    EXPECT_EQ(services.hits("upgrades"),
              (std::vector<std::string>{"upgrades open panel-device", "upgrades add click_damage",
                                        "upgrades click_damage 1"}));
    // The new level's effect is what the refreshed widget reads: 0.1 + 0.004 per level.
    EXPECT_DOUBLE_EQ(utils::info::Upgrades::effectValue("click_damage"), 0.104);
}

TEST_F(UpgradePanel, ADisabledBuyButtonTakesNoTap) {
    GameData::addCoin(54);
    openPanel();
    tapBuy("blacksmith");
    EXPECT_EQ(GameData::upgrades["blacksmith"], 0);
    EXPECT_EQ(GameData::getCoins(), 54);
}

TEST_F(UpgradePanel, AHelpTapShowsTheUpgradesHelpAsAnAlert) {
    openPanel();
    run("tap popups:" + rowChild("quality") + "/infoHit\nwait 600\n");
    auto alert = std::dynamic_pointer_cast<RecordingAlert>(priority());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title().rfind("<font color=\"#FFCC00\">Quality</font><br></br><br></br>", 0), 0u)
        << alert->title();
    EXPECT_EQ(GameData::upgrades["quality"], 0);
    EXPECT_EQ(services.hits("upgrades help"), (std::vector<std::string>{"upgrades help quality"}));
}

TEST_F(UpgradePanel, SlidesInFromOneHeightBelowAndOutUpwards) {
    struct Case {
        runtime::platform::Device device;
        int w, h;
        double visibleHeight;
    };
    // On a wide phone the visible height is the design height; on a 4:3 tablet it is more than that.
    for (Case c : {Case{runtime::platform::Device::Android, 1920, 1080, 600},
                   Case{runtime::platform::Device::IOS, 2048, 1536, 720}}) {
        TearDown();
        device = c.device;
        stageWidth = c.w;
        stageHeight = c.h;
        SetUp();
        auto screen = zelk::ScreenBase::showScreenByLinkage(UPGRADE, "popups");
        ASSERT_TRUE(screen);
        EXPECT_NEAR(screen->y(), c.visibleHeight, 1e-9);
        rt->advance(100);  // the delay: still below
        EXPECT_NEAR(screen->y(), c.visibleHeight, 1e-9);
        rt->advance(50);  // expo ease-out: most of the way after a sixth of the time
        EXPECT_LT(screen->y(), c.visibleHeight * 0.5);
        EXPECT_GT(screen->y(), 0);
        rt->advance(300);
        EXPECT_DOUBLE_EQ(screen->y(), 0);
        EXPECT_EQ(screen->stateName(), "shown");
        run("tap popups:buttonClose\n");
        rt->advance(150);  // expo ease-in: hardly moved at half time
        EXPECT_GT(screen->y(), -c.visibleHeight * 0.1);
        rt->advance(200);
        EXPECT_DOUBLE_EQ(screen->y(), -c.visibleHeight);
        EXPECT_EQ(screen->stateName(), "hidden");
        EXPECT_FALSE(screen->stage());
    }
}

TEST_F(UpgradePanel, CloseClicksAndHidesThePanel) {
    openPanel();
    sounds.clear();
    run("tap popups:buttonClose\nwait 400\n");
    EXPECT_EQ(sounds, (std::vector<std::string>{"utils"}));
    EXPECT_EQ(panel->stateName(), "hidden");
    EXPECT_FALSE(panel->stage());
}

}  // namespace
