// The play feedback in the game screen: which class a damage number takes, and that every motion ends
// where the layout put things.
#include <gtest/gtest.h>

#include <string>

#include "GameWorld.h"
#include "rules/Pickaxe.h"
#include "runtime/TextField.h"
#include "screens/game/PlayEffects.h"
#include "zelk/display/BitmapText.h"

using rules::GameData;
using rules::Pickaxe;
using screens::game::PlayEffects;

namespace {

std::shared_ptr<PlayEffects> effectsOf(GameWorld& w) {
    return w.game()->getChild<PlayEffects>("effects");
}

// The colour a layout class gives its field.
std::uint32_t colourOf(const std::string& linkage) {
    auto node = runtime::ClassSpace::main().create(linkage);
    auto field = node ? node->getChild<runtime::TextField>("field") : nullptr;
    return field ? field->defaultTextFormat().color : 0xFFFFFFFF;
}

std::uint32_t shownDamageColour(PlayEffects& effects) {
    for (auto& child : effects.children())
        if (child->name() == "damage")
            if (auto c = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(child))
                if (auto field = c->getChild<runtime::TextField>("field"))
                    return field->defaultTextFormat().color;
    return 0xFFFFFFFF;
}

}  // namespace

TEST(PlayEffects, ADamageNumberTakesThePickaxesLookAndMotionsEndWhereTheyBegan) {
    struct Case {
        const char* what;
        double power;
        const char* element;  // null: none
        int level;
        const char* linkage;  // the class whose colour the number shows
    };
    for (Case c : {Case{"an ordinary pickaxe", 3, nullptr, 0, "screens.game.Damage"},
                   Case{"a flaming pickaxe", 50, "flaming", 0, "screens.game.Damage_flaming"},
                   Case{"an electric pickaxe", 50, "electric", 0, "screens.game.Damage_electric"},
                   Case{"no damage", 3, nullptr, 10, "screens.game.DamageZero"}}) {
        GameWorld w([&] {
            GameData::maxLevelEnabled = 12;
            GameData::currentLevel = c.level;
        });
        // The start-up reads the pickaxe from the (missing) save: this one comes after it.
        Pickaxe::power = c.power;
        if (c.element) Pickaxe::element = c.element;
        auto effects = effectsOf(w);
        ASSERT_TRUE(effects) << c.what;
        w.tapRock();
        EXPECT_EQ(effects->count("damage"), 1) << c.what;
        EXPECT_EQ(shownDamageColour(*effects), colourOf(c.linkage)) << c.what;
        w.rt->advance(1000);
        EXPECT_EQ(effects->count(), 0) << c.what;
        EXPECT_DOUBLE_EQ(w.rock()->scaleX(), 2) << c.what;
        EXPECT_DOUBLE_EQ(w.rock()->scaleY(), 2) << c.what;
        // The looks differ from the ordinary one.
        if (std::string(c.linkage) != "screens.game.Damage") {
            EXPECT_NE(colourOf(c.linkage), colourOf("screens.game.Damage")) << c.what;
        }
    }
}

TEST(PlayEffects, TheRockGivesUnderAHitAndIsBackInATenthOfASecond) {
    GameWorld w([] { GameData::maxLevelEnabled = 1; });
    w.tapRock();  // 32 - 8: it stands
    EXPECT_NE(w.rock()->scaleX(), 2);
    EXPECT_NE(w.rock()->scaleY(), 2);
    w.rt->advance(100);
    EXPECT_DOUBLE_EQ(w.rock()->scaleX(), 2);
    EXPECT_DOUBLE_EQ(w.rock()->scaleY(), 2);
}

TEST(PlayEffects, ABrokenRockPopsInAndTheCoinCounterPulsesBackToItsPlace) {
    GameWorld w;
    Pickaxe::power = 100;
    auto coins = w.game()->getChild<zelk::BitmapText>("txtCoins");
    ASSERT_TRUE(coins);
    double restY = coins->y();
    // Past the first-run alert.
    if (auto alert = zelk::ScreenBase::getScreen("priority")) alert->hide();
    w.rt->advance(500);
    w.tapRock();
    EXPECT_LT(w.rock()->scaleX(), 2);  // the refilled rock comes in small
    EXPECT_GT(coins->scaleX(), 1);
    EXPECT_EQ(effectsOf(w)->count("chips"), 1);
    EXPECT_EQ(effectsOf(w)->count("coinPop"), 1);
    w.rt->advance(300);
    EXPECT_DOUBLE_EQ(w.rock()->scaleX(), 2);
    EXPECT_DOUBLE_EQ(coins->scaleX(), 1);
    EXPECT_DOUBLE_EQ(coins->y(), restY);
}
