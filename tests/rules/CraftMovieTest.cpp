// The craft control: its price and title, when its button is enabled, and what a press does.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "RulesFixture.h"
#include "rules/GameData.h"
#include "rules/Pickaxe.h"
#include "runtime/Library.h"
#include "runtime/Sprite.h"
#include "runtime/TextField.h"
#include "screens/alert/AlertData.h"
#include "screens/game/CraftMovie.h"
#include "screens/utils/ScreenType.h"
#include "zelk/display/MovieButton.h"

using screens::game::CraftMovie;
using screens::utils::ScreenType;
using utils::info::GameData;
using utils::info::Pickaxe;

namespace {

// The control as the game screen's layout has it: a 200 x 60 button with a title field, at (380, 500),
// with the groups the alert and the free-stuff screen open in.
class CraftTest : public rules::RulesTest {
  protected:
    // The base SetUp comes first because it provides the world whose mainContent takes the layers.
    void SetUp() override {
        RulesTest::SetUp();
        for (const char* name : {"popups", "priority"}) {
            auto layer = std::make_shared<runtime::Sprite>();
            world->mainContent->addChild(layer);
            zelk::ScreenBase::addGroup(name, layer);
        }
        for (const char* linkage : {ScreenType::ALERT, ScreenType::DIAMONDS})
            runtime::ClassSpace::main().registerLinkage(linkage, [this, linkage] {
                created.push_back(linkage);
                return std::make_shared<zelk::ScreenBase>();
            });
        CraftMovie::setTrackEvent([this](const std::string& c, const std::string& a, const std::string& l) {
            events.emplace_back(c, a, l);
        });

        craft = std::make_shared<CraftMovie>();
        craft->setPosition(380, 500);
        auto button = runtime::make<zelk::MovieButton>("button", 7);
        int frame = 1;
        // The labels take frames 1 to 7, matching the seven frames the button is made with.
        for (const char* label : {"press", "release", "over", "out", "enabled", "disabled", "selected"})
            button->addLabel(label, frame++);
        // Gives the button an area of 200 x 60 to be hit; without a shape the simulated pointer
        // would have nothing to land on.
        auto hit = runtime::make<runtime::Shape>("hit");
        hit->graphics().beginFill(0xFFFFFF);
        hit->graphics().drawRect(0, 0, 200, 60);
        button->addChild(hit);
        button->addChild(runtime::make<runtime::TextField>("txtTitle"));
        // Called once the labels, the hit shape and the title field are in place, so that setup
        // can find them.
        button->setup();
        craft->addChild(button);
    }
    // The tracking function captures this, so it is removed before the fixture goes away.
    void TearDown() override {
        CraftMovie::setTrackEvent(nullptr);
        RulesTest::TearDown();
    }

    void show() { world->rt.stage().addChild(craft); }
    // The point is the middle of the button: 380 + 200 / 2 = 480 and 500 + 60 / 2 = 530. The
    // control must have been shown first.
    void press() {
        world->rt.input().pointerDown(480, 530);
        world->rt.input().pointerUp(480, 530);
    }
    std::shared_ptr<zelk::ScreenBase> shown(const char* group) {
        return zelk::ScreenBase::getGroup(group)->currentScreen;
    }
    // Takes away the whole balance before adding, so n is the exact new amount whatever was there.
    void setDiamonds(double n) {
        GameData::removeDiamond(GameData::getDiamonds());
        GameData::addDiamond(n);
    }
    // Draws of one ordinary craft after the without-diamond draw: power 7, picture, name, index, save.
    void scriptCraft(double luckDraw) {
        // The order must follow the order in which the craft draws: luckDraw decides whether the
        // craft is free, then come the two fixed draws, and every later draw gets 0.
        draws.queue({luckDraw, 0.5, 0.99});
        draws.then(0);
    }

    std::shared_ptr<CraftMovie> craft;
    std::vector<std::string> created;
    std::vector<std::tuple<std::string, std::string, std::string>> events;
};

}  // namespace

TEST_F(CraftTest, TitleReadsThePrice) {
    struct Case {
        double price;
        const char* title;
    } cases[] = {{1, "1 Diamond"}, {2, "2 Diamonds"}, {0, "0 Diamonds"}, {1000, "1.000 Diamonds"}};
    // Only a price of exactly 1 takes the singular, 0 takes the plural, and thousands are grouped
    // with a dot.
    for (auto c : cases) {
        craft->setDiamonds(c.price);
        EXPECT_EQ(craft->diamonds(), c.price);
        EXPECT_EQ(craft->button()->title(), c.title);
    }
}

TEST_F(CraftTest, ShowingSetsThePriceToOne) {
    craft->setDiamonds(5);
    // Being added to the stage replaces the price of 5 set just before with 1.
    show();
    EXPECT_EQ(craft->diamonds(), 1);
    EXPECT_EQ(craft->button()->title(), "1 Diamond");
    EXPECT_TRUE(craft->button()->enabled());
}

TEST_F(CraftTest, EnabledExactlyWhenTheDiamondsCoverThePrice) {
    struct Case {
        double diamonds, price;
        bool enabled;
    } cases[] = {{5, 1, true}, {1, 1, true}, {0, 1, false}, {2, 3, false}, {3, 3, true}, {0.5, 1, false}};
    // Shown before the loop, because showing sets the price back to 1 and would undo a case's
    // price.
    show();
    for (auto c : cases) {
        setDiamonds(c.diamonds);
        craft->setDiamonds(c.price);
        // The enabled state is worked out again here from the balance and the price. Equal amounts
        // are enough, as in 3 for 3, while 0.5 for 1 is not.
        craft->update();
        EXPECT_EQ(craft->button()->enabled(), c.enabled) << c.diamonds << " for " << c.price;
    }
}

TEST_F(CraftTest, LastDiamondCraftsDisablesAndAlertsOnce) {
    setDiamonds(1);
    show();
    scriptCraft(0.99);
    press();
    EXPECT_EQ(GameData::getDiamonds(), 0);
    EXPECT_EQ(GameData::craftCount, 1);
    EXPECT_EQ(Pickaxe::power, 7);
    // The press spent the last diamond, and the button is disabled straight away without the test
    // calling update.
    EXPECT_FALSE(craft->button()->enabled());
    EXPECT_EQ(
        events,
        (std::vector<std::tuple<std::string, std::string, std::string>>{{"game", "craft", "rules-device"}}));

    auto alert = shown("priority");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->linkage, ScreenType::ALERT);
    // The pointer form of any_cast gives null for another type instead of throwing, so the
    // assertion below can report it.
    auto* data = std::any_cast<screens::alert::AlertData>(&alert->data);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->title, rules::message("diamondsAlert"));
    EXPECT_TRUE(GameData::noDiamondsAlert);
    ASSERT_TRUE(data->callback);
    // Stands for the player's answer to the alert, which opens the free-stuff screen in the other
    // group.
    data->callback();
    ASSERT_TRUE(shown("popups"));
    EXPECT_EQ(shown("popups")->linkage, ScreenType::DIAMONDS);

    // A disabled button takes no press.
    press();
    // The count stays at 1, so the second press did not start a craft.
    EXPECT_EQ(GameData::craftCount, 1);

    // Running out again later shows nothing more.
    world->rt.advance(600);
    setDiamonds(1);
    // Needed before the press: the button was disabled at zero and has to see the new diamond
    // first.
    craft->update();
    scriptCraft(0.99);
    press();
    EXPECT_EQ(GameData::craftCount, 2);
    EXPECT_EQ(GameData::getDiamonds(), 0);
    EXPECT_FALSE(craft->button()->enabled());
    // The second time at zero adds no entry, so the alert was built just once; noDiamondsAlert was
    // already set by the first.
    EXPECT_EQ(created, (std::vector<std::string>{ScreenType::ALERT, ScreenType::DIAMONDS}));
}

TEST_F(CraftTest, WithoutDiamondLuckTheCraftIsFree) {
    GameData::upgrades["without_diamond"] = 10;  // chance 0.05
    setDiamonds(1);
    show();
    // 0.01 is below the chance of 0.05, so the craft goes ahead and the diamond is kept. The
    // balance never reaches zero, hence no alert.
    scriptCraft(0.01);
    press();
    EXPECT_EQ(GameData::getDiamonds(), 1);
    EXPECT_EQ(GameData::craftCount, 1);
    EXPECT_EQ(Pickaxe::power, 7);
    EXPECT_TRUE(craft->button()->enabled());
    EXPECT_FALSE(shown("priority"));
    EXPECT_FALSE(GameData::noDiamondsAlert);
    EXPECT_TRUE(created.empty());
}

TEST_F(CraftTest, AFailedCraftStillCostsTheDiamond) {
    // The craft will draw a power of 7, which is weaker than 50, so the current pickaxe is kept.
    Pickaxe::power = 50;
    show();
    scriptCraft(0.99);
    press();
    // The balance goes from 5 to 4: the price is paid for the attempt, not for a better pickaxe.
    EXPECT_EQ(GameData::getDiamonds(), 4);
    EXPECT_EQ(Pickaxe::power, 50);
    // The screen is told both powers, the one kept and then the one drawn.
    EXPECT_EQ(screen().calls.back(), "generatePickaxeFail 50 7");
    EXPECT_TRUE(craft->button()->enabled());
    EXPECT_FALSE(shown("priority"));
}
