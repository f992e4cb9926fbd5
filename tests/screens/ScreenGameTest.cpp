// The game screen, its widgets and the alert and trophy over it, in the whole game as it starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/GameData.h"
#include "rules/Pickaxe.h"
#include "runtime/Console.h"
#include "screens/GameWorld.h"
#include "screens/game/InfoMenu.h"
#include "screens/game/Log.h"
#include "screens/trophy/TrophyData.h"
#include "utils/info/LanguageData.h"
#include "zelk/display/MovieButton.h"

using utils::info::GameData;
using utils::info::Pickaxe;

namespace {

// The linkage names of the two modals. GameWorld::current answers "LINKAGE STATE" for a group, so
// the tests append " showing", " shown", " hiding" or " hidden" to these, and TROPHY also opens
// the screen directly.
const char* ALERT = "screens.alert.ScreenAlert_";
const char* TROPHY = "screens.trophy.ScreenTrophy_";

// How many messages the log shows.
int logMessages(const GameWorld& w) {
    // The log ends each message with "<br></br>", as the first-start test below spells out, so
    // counting those marks counts messages: an empty log gives 0. A message with a break of its
    // own would be counted twice.
    auto log = w.game()->getChild<screens::game::Log>("log");
    std::string text = log->text();
    int n = 0;
    for (std::size_t at = text.find("<br></br>"); at != std::string::npos;
         at = text.find("<br></br>", at + 1))
        ++n;
    return n;
}

// The bar's horizontal scale is the fraction of hitpoints left, so 24 of 32 reads 0.75. While the
// bar is moving this is a value in between, so callers advance the clock before they expect an
// exact figure.
double greenBarScale(const GameWorld& w) {
    auto info = w.game()->getChild<runtime::DisplayObjectContainer>("stoneInfo");
    auto bar = info->getChild<runtime::DisplayObjectContainer>("healthBar");
    return bar->getChildByName("greenBar")->scaleX();
}

// Run on a world with no set-up, so the game starts as new. The alert must be gone before the rock
// can be hit, which is why the same tap is made twice, once under the alert and once after it.
TEST(ScreenGame, AFirstStartWelcomesThePlayerOverTheGame) {
    GameWorld w;
    EXPECT_EQ(w.current("screens"), "screens.game.ScreenGame_ shown");
    EXPECT_EQ(w.current("priority"), std::string(ALERT) + " shown");
    // The title holds more than this phrase, so it is searched for the phrase and not compared
    // whole.
    EXPECT_NE(w.object("priority", "txtTitle")["text"].get<std::string>().find("Tap on the rocks to mine"),
              std::string::npos);
    // The plain text turns the closing break into a newline; the markup checked next keeps the
    // colour and the break.
    EXPECT_EQ(w.text("log/txtLog"), "Welcome to Delvora.\n");
    EXPECT_EQ(w.object("screens", "log/txtLog")["htmlText"],
              "<font color=\"#66CC33\">Welcome to Delvora.</font><br></br>");
    EXPECT_FALSE(w.shown("buttonPrev"));
    EXPECT_FALSE(w.shown("buttonNext"));
    EXPECT_FALSE(w.shown("buttonHelp"));
    EXPECT_EQ(w.text("txtCoins"), "0 Coins");
    EXPECT_EQ(w.text("txtDiamonds"), "5 Diamonds");
    EXPECT_EQ(w.count("game open world-device"), 1);

    // The alert's backdrop takes the tap meant for the rock below it.
    w.tapRock();
    // Neither the rock nor the tap counter moves, so a blocked tap is not counted as a miss
    // either.
    EXPECT_EQ(w.rock()->hitpoints(), 32);
    EXPECT_EQ(GameData::taps, 0);

    // The cave music started with the game; OK: the click sound, then the alert goes; the rock takes
    // taps again once it has.
    auto ok = zelk::ScreenBase::getScreen("priority")->getChild<runtime::DisplayObject>("buttonOK");
    w.tapAt(*ok);
    EXPECT_EQ(w.sounds, (std::vector<std::string>{"music", "utils"}));
    // Hiding takes time: right after the tap the alert is still the group's current screen. It
    // stays so once hidden, which is why a closed modal reads " hidden" and a group that never
    // showed one reads "".
    EXPECT_EQ(w.current("priority"), std::string(ALERT) + " hiding");
    w.rt->advance(300);
    EXPECT_EQ(w.current("priority"), std::string(ALERT) + " hidden");
    // One tapRock lands two hits of 4, hence 32 - 8 = 24 hitpoints and a tap count of 2.
    w.tapRock();
    EXPECT_EQ(w.rock()->hitpoints(), 24);
    EXPECT_EQ(GameData::taps, 2);
    EXPECT_EQ(w.text("infoMenu/txtTaps"), "2");
}

TEST(ScreenGame, TheFirstRockDestroyedUnlocksTheNextWithoutATrophy) {
    // With nothing unlocked the game still counts as new, so the welcome alert comes up and has to
    // be hidden before the rock takes taps.
    GameWorld w([] { GameData::maxLevelEnabled = 0; });
    w.rt->advance(100);
    zelk::ScreenBase::getScreen("priority")->hide();
    w.rt->advance(300);
    for (int i = 0; i < 4; ++i) w.tapRock();  // 8 hits of 4 on 32 hitpoints
    EXPECT_EQ(GameData::getCoins(), 6);
    EXPECT_EQ(w.text("txtCoins"), "6 Coins");
    EXPECT_EQ(GameData::maxLevelEnabled, 1);
    // Destroying the rock raises the highest unlocked level but leaves the player where he was;
    // moving on is left to the Next button.
    EXPECT_EQ(GameData::currentLevel, 0);
    EXPECT_TRUE(w.shown("buttonNext"));
    EXPECT_FALSE(w.shown("buttonPrev"));
    EXPECT_EQ(w.count("game level 1"), 1);
    EXPECT_EQ(w.current("priority"), std::string(ALERT) + " hidden");  // no trophy came
    // The bar ran down and is back to full within 0.1 s of the destruction.
    w.rt->advance(100);
    EXPECT_DOUBLE_EQ(greenBarScale(w), 1.0);

    // Next moves to the new rock; Prev comes and Next goes (nothing unlocked beyond it).
    w.tapAt(*w.game()->getChild<runtime::DisplayObject>("buttonNext"));
    EXPECT_EQ(GameData::currentLevel, 1);
    EXPECT_TRUE(w.shown("buttonPrev"));
    EXPECT_FALSE(w.shown("buttonNext"));
    EXPECT_EQ(w.text("stoneInfo/txtName"), "Sand Stone");
}

TEST(ScreenGame, TheHealthBarFollowsTheHitpointsInATenthOfASecond) {
    // Starting with level 1 unlocked skips the welcome alert, so the tap reaches the rock at once.
    // Many tests below use this same set-up for that reason.
    GameWorld w([] { GameData::maxLevelEnabled = 1; });
    w.tapRock();  // 32 - 8
    w.rt->advance(50);
    // Halfway through the motion the test asks just for a value strictly between the two ends, so
    // the easing may change without breaking it. The further 60 ms make 110, past the 100 ms the
    // motion lasts.
    double halfway = greenBarScale(w);
    EXPECT_GT(halfway, 0.75);
    EXPECT_LT(halfway, 1.0);
    w.rt->advance(60);
    EXPECT_DOUBLE_EQ(greenBarScale(w), 0.75);
}

// Trophies come with the 64th, 128th, ... rock destroyed while it is the highest unlocked, and with the
// last rock's only the first time; a lower rock unlocks nothing.
struct TrophyCase {
    // The rock being mined; maxLevel is the highest one unlocked before the tap and maxAfter the
    // highest after it. levelEvent says whether the analytics hit "game level MAXAFTER" is
    // expected.
    int level;
    int maxLevel;
    const char* trophy;  // the label shown, or null for no trophy
    int maxAfter;
    bool levelEvent;
    bool nextShown;  // after the tap: a further rock exists and is unlocked
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TrophyCase; without it a failing case would be printed as raw bytes.
void PrintTo(const TrophyCase& c, std::ostream* os) {
    *os << "level " << c.level << " of " << c.maxLevel << " gives " << (c.trophy ? c.trophy : "no trophy");
}

// Empty on purpose: the world is built in the test body, because its set-up needs the values of
// the case.
class Trophies : public ::testing::TestWithParam<TrophyCase> {};

TEST_P(Trophies, OneStrongTap) {
    const auto& c = GetParam();
    GameWorld w([&] {
        GameData::currentLevel = c.level;
        GameData::maxLevelEnabled = c.maxLevel;
        // The rows that unlock a level need the rock to break on this single tap, so the power is
        // far beyond the hitpoints of those rocks.
        Pickaxe::power = 1e15;
    });
    w.tapRock();
    EXPECT_EQ(GameData::maxLevelEnabled, c.maxAfter);
    EXPECT_EQ(w.count("game level " + std::to_string(c.maxAfter)), c.levelEvent ? 1 : 0);
    EXPECT_EQ(w.shown("buttonNext"), c.nextShown);
    if (!c.trophy) {
        // The empty string is stricter than " hidden": it shows that no modal was opened at all,
        // not that one came and went.
        EXPECT_EQ(w.current("priority"), "");
        return;
    }
    EXPECT_EQ(w.current("priority"), std::string(TROPHY) + " showing");
    // The trophy is still coming in right after the tap; the label and the analytics hit are read
    // once it has had time to settle.
    w.rt->advance(600);
    EXPECT_EQ(w.object("priority", "mcTrophy")["label"], c.trophy);
    EXPECT_EQ(w.count(std::string("trophy ") + c.trophy + " world-device"), 1);
}

// The cases sit around multiples of 64. Breaking rock 63 raises the maximum to 64, 1 x 64, and
// rock 319 raises it to 320, 5 x 64; rock 64 raises it to 65 and earns nothing. Rock 319 is the
// last, so Next stays hidden there although the maximum becomes 320.
INSTANTIATE_TEST_SUITE_P(ScreenGame, Trophies,
                         ::testing::Values(TrophyCase{63, 63, "trophy_bronze", 64, true, true},
                                           TrophyCase{127, 127, "trophy_silver", 128, true, true},
                                           TrophyCase{319, 319, "trophy_legendary", 320, true, false},
                                           // Past the end: the last rock's trophy came the first time.
                                           TrophyCase{319, 320, nullptr, 320, false, false},
                                           TrophyCase{62, 63, nullptr, 63, false, true},
                                           TrophyCase{64, 64, nullptr, 65, true, true}));

// A modal shown without its data says so in one console line and still closes with its OK button; the
// trophy no longer falls back on a bronze it was never given.
TEST(ScreenGame, AModalWithoutItsDataIsAClearFailureAndStillCloses) {
    GameWorld w;
    w.rt->advance(2000);
    if (auto alert = zelk::ScreenBase::getScreen("priority"))  // the welcome of a new game
        w.tapAt(*alert->getChild<runtime::DisplayObject>("buttonOK"));
    w.rt->advance(600);
    // Cleared after the welcome alert has gone, so a matching line found below can come from the
    // trophy alone.
    runtime::console::clear();
    zelk::ScreenBase::showScreenByLinkage(TROPHY, "priority");
    w.rt->advance(600);
    EXPECT_EQ(w.current("priority"), std::string(TROPHY) + " shown");
    bool reported = false;
    for (const auto& line : runtime::console::lines())
        reported = reported || line ==
                                   "ScreenTrophy.enter: the screen screens.trophy.ScreenTrophy_ was shown "
                                   "without its data (it takes TrophyData)";
    EXPECT_TRUE(reported);
    // With no data there is no trophy to report, so no analytics hit may go out for one.
    EXPECT_EQ(w.count("trophy trophy_bronze world-device"), 0);
    w.tapAt(*zelk::ScreenBase::getScreen("priority")->getChild<runtime::DisplayObject>("buttonOK"));
    w.rt->advance(400);
    EXPECT_EQ(w.current("priority"), std::string(TROPHY) + " hidden");
}

// The two worlds live one after the other: the inner block destroys the first before the static
// game data is reset and the second is built.
TEST(ScreenGame, TheUpgradeHintComesOnceAtLevelTwoAndNeverFromLevelFour) {
    {
        GameWorld w([] {
            GameData::maxLevelEnabled = 2;
            GameData::currentLevel = 2;
        });
        w.tapRock();  // the starting pickaxe does nothing to this rock
        EXPECT_EQ(w.current("priority"), std::string(ALERT) + " showing");
        EXPECT_NE(w.object("priority", "txtTitle")["text"].get<std::string>().find("Get an Upgrade!"),
                  std::string::npos);
        // The flag records that the hint is done with. It is what keeps the second tap below from
        // bringing the alert back.
        EXPECT_TRUE(GameData::upgradeAlert);
        w.rt->advance(600);
        auto ok = zelk::ScreenBase::getScreen("priority")->getChild<runtime::DisplayObject>("buttonOK");
        // Drops the music and the sounds of the tap, leaving the list to the two clicks of the OK
        // button.
        w.sounds.clear();
        w.tapAt(*ok);
        // The callback asks for the upgrade panel and plays its click, then the alert's own click.
        EXPECT_EQ(w.sounds, (std::vector<std::string>{"utils", "utils"}));
        // Lets the alert finish hiding, so a hint given again would be seen as " showing" in place
        // of " hidden".
        w.rt->advance(400);
        w.tapRock();
        EXPECT_EQ(w.current("priority"), std::string(ALERT) + " hidden");
    }
    // Without this the flag set by the first world would still be true, and the last check of the
    // test would prove nothing.
    GameData::reset();
    GameWorld w([] {
        GameData::maxLevelEnabled = 4;
        GameData::currentLevel = 4;
    });
    // From level 4 the flag is set without an alert: the group stays empty, yet the hint counts as
    // given.
    w.tapRock();
    EXPECT_EQ(w.current("priority"), "");
    EXPECT_TRUE(GameData::upgradeAlert);
}

TEST(ScreenGame, StatusTextsCountCoinsAndDiamondsWithThousandsPoints) {
    struct Case {
        double amount;
        const char* coins;
        const char* diamonds;
    } cases[] = {{0, "0 Coins", "0 Diamonds"},
                 {1, "1 Coin", "1 Diamond"},
                 {2, "2 Coins", "2 Diamonds"},
                 {1000, "1.000 Coins", "1.000 Diamonds"},
                 {1234567, "1.234.567 Coins", "1.234.567 Diamonds"}};
    GameWorld w;
    for (const auto& c : cases) {
        // Amounts can only be added or taken here, so both are first brought to zero; a new game
        // holds 5 diamonds, and the case of 1 would otherwise read 6. The labels are read with no
        // time advanced, so they must follow the data at once.
        GameData::removeCoin(GameData::getCoins());
        GameData::removeDiamond(GameData::getDiamonds());
        GameData::addCoin(c.amount);
        GameData::addDiamond(c.amount);
        EXPECT_EQ(w.text("txtCoins"), c.coins);
        EXPECT_EQ(w.text("txtDiamonds"), c.diamonds);
    }
}

TEST(ScreenGame, TheRockAndPickaxeInformation) {
    {
        GameWorld w([] { GameData::maxLevelEnabled = 1; });
        EXPECT_EQ(w.text("stoneInfo/txtName"), "Brick");
        EXPECT_EQ(w.text("stoneInfo/txtCoins"), "$3");
        EXPECT_EQ(w.text("infoMenu/txtPickname"), "Broken Pick");
        EXPECT_EQ(w.text("infoMenu/txtPower"), "3");
        EXPECT_EQ(w.text("infoMenu/txtTapDamage"), "4");
        EXPECT_EQ(w.text("infoMenu/txtDamageSeconds"), "0");
        EXPECT_EQ(w.object("screens", "infoMenu/pickaxeContent/pick")["label"], "bad_0");
        EXPECT_FALSE(w.shown("infoMenu/pickaxeContent/pick/element"));
        EXPECT_EQ(w.text("log/txtLog"), "Welcome back to Delvora.\n");
    }
    // The second half needs its own level and pickaxe, not those the first world left in the
    // static data.
    GameData::reset();
    GameWorld w([] {
        GameData::maxLevelEnabled = 60;
        GameData::currentLevel = 49;
        Pickaxe::id = "perfect_3";
        // The fraction checks the rounding along with the grouping: 2500.4 shows as "2.500", where
        // the point separates thousands.
        Pickaxe::power = 2500.4;
        Pickaxe::element = "wind";
    });
    EXPECT_EQ(w.text("stoneInfo/txtCoins"), "$10.177");
    EXPECT_EQ(w.text("infoMenu/txtPower"), "2.500");
    EXPECT_EQ(w.object("screens", "infoMenu/pickaxeContent/pick")["label"], "perfect_3");
    EXPECT_EQ(w.object("screens", "infoMenu/pickaxeContent/pick/element")["label"], "wind");
    EXPECT_TRUE(w.shown("infoMenu/pickaxeContent/pick/element"));
    EXPECT_DOUBLE_EQ(w.game()->getChild<screens::game::InfoMenu>("infoMenu")->pick()->scaleX(), 2.0);
}

TEST(ScreenGame, TheLogKeepsFourMessagesAndEmptiesTenSecondsAfterTheLast) {
    GameWorld w([] {
        GameData::maxLevelEnabled = 1;
        GameData::currentLevel = 1;  // the starting pickaxe does nothing here: each tap logs a message
    });
    // With the greeting already logged, four taps bring at least five messages, one more than the
    // log keeps.
    for (int i = 0; i < 4; ++i) w.tapRock();
    EXPECT_EQ(logMessages(w), 4);
    std::string text = w.game()->getChild<screens::game::Log>("log")->text();
    EXPECT_EQ(text.find("Welcome back"), std::string::npos);  // the oldest went
    w.rt->advance(9000);
    // Comes 9 s into the countdown and starts it anew. Had it not, the log would have emptied 1 s
    // later; instead it is still full after 9999 ms more and empties within the next 2.
    w.game()->addLog("late");
    w.rt->advance(9999);
    EXPECT_EQ(logMessages(w), 4);
    // New messages go on top, so the latest one opens the text.
    EXPECT_EQ(w.text("log/txtLog").substr(0, 5), "late\n");
    w.rt->advance(2);
    EXPECT_EQ(w.game()->getChild<screens::game::Log>("log")->text(), "");
    EXPECT_EQ(w.text("log/txtLog"), "");
}

TEST(ScreenGame, CraftMessagesFillTheFirstOfEachPlaceholderOnly) {
    GameWorld w([] { GameData::maxLevelEnabled = 1; });
    auto language = utils::info::LanguageData::root();
    // These nodes are handles into the language tree the game reads, so editing them changes its
    // messages. Leaving a single message makes the text it picks certain.
    auto success = language.child("messages").child("pickaxe").child("success");
    while (success.first_child()) success.remove_child(success.first_child());
    // "$lastpower" is also the beginning of "$lastpowercolor", which stands first here. Filling
    // the shorter name first would spoil the colour and leave "999color" in the tag. The trailing
    // "$power" and "$color" are second occurrences and must stay as they are.
    success.append_child("message").text() =
        "<font color=\"$lastpowercolor\">$lastpower</font> to <font color=\"$color\">$power</font> $power "
        "$color";
    Pickaxe::power = 1234;
    w.game()->generatePickaxeSuccess(999, 1234);
    // rfind from position 0 that answers 0 is a starts-with test: the new message is on top and
    // older ones may follow.
    EXPECT_EQ(w.game()->getChild<screens::game::Log>("log")->text().rfind(
                  "<font color=\"#FFCC00\">999</font> to <font color=\"#66CC33\">1.234</font> $power "
                  "$color<br></br>",
                  0),
              0u);

    auto fail = language.child("messages").child("pickaxe").child("fail");
    while (fail.first_child()) fail.remove_child(fail.first_child());
    fail.append_child("message").text() = "<font color=\"$color\">$power</font> $power";
    // The second number, 1000, is the one "$power" shows; 1234 has no placeholder in this message.
    w.game()->generatePickaxeFail(1234, 1000);
    EXPECT_EQ(w.game()->getChild<screens::game::Log>("log")->text().rfind(
                  "<font color=\"#FF3333\">1.000</font> $power<br></br>", 0),
              0u);
}

TEST(ScreenGame, AWatchedVideoPaysThreeDiamondsAfter600Milliseconds) {
    GameWorld w([] { GameData::maxLevelEnabled = 1; });
    // Both calls fall on the same virtual instant, so both payments are due at 600 ms and the
    // second must not replace the first: 5 + 3 + 3 = 11.
    w.game()->onVideoRewarded(50);
    w.game()->onVideoRewarded(1);
    w.rt->advance(599);
    EXPECT_EQ(GameData::getDiamonds(), 5);
    w.rt->advance(1);
    EXPECT_EQ(GameData::getDiamonds(), 11);  // two videos, two rewards, whatever the network said
    EXPECT_EQ(w.text("txtDiamonds"), "11 Diamonds");
}

TEST(ScreenGame, TheSoundToggleStoresItsStateAndKeepsTheButtonsOfTheScreen) {
    GameWorld w([] {
        GameData::maxLevelEnabled = 1;
        GameData::soundEnabled = false;
    });
    EXPECT_EQ(w.object("screens", "soundCheckBox")["state"], "off");
    w.tapAt(*w.game()->getChild<runtime::DisplayObject>("soundCheckBox"));
    EXPECT_TRUE(GameData::soundEnabled);
    EXPECT_EQ(w.object("screens", "soundCheckBox")["state"], "on");
}

TEST(ScreenGame, ButtonsShowPressAndRelease) {
    GameWorld w([] { GameData::maxLevelEnabled = 1; });
    auto upgrade = w.game()->getChild<zelk::MovieButton>("buttonUpgrade");
    // The bounds are used directly as pointer positions, aiming at the button's centre.
    auto b = upgrade->getBounds(nullptr);
    // The steps are sent one by one, with time between them, so each label can be read before the
    // next replaces it.
    w.rt->input().pointerMove(b.x + b.width / 2, b.y + b.height / 2);
    w.rt->advance(50);
    EXPECT_EQ(upgrade->currentLabel(), "over");
    w.rt->input().pointerDown(b.x + b.width / 2, b.y + b.height / 2);
    w.rt->advance(50);
    EXPECT_EQ(upgrade->currentLabel(), "press");
    w.rt->input().pointerUp(b.x + b.width / 2, b.y + b.height / 2);
    w.rt->advance(50);
    EXPECT_EQ(upgrade->currentLabel(), "release");
}

TEST(MainScreen, HoldsTheThreeLayersAndActsOnOneKillLoaderOfTwo) {
    // The counters and subscriptions are declared before the world, so they outlive it and the
    // listeners never write to a counter that is gone.
    int kills = 0, inits = 0;
    runtime::Subscriptions subs;
    GameWorld w([&] {
        // The world is still being built when this runs, so the stage is reached through the
        // runtime's instance and not through w. Listening from here catches the events of the
        // start-up itself.
        auto& stage = runtime::Runtime::instance().stage();
        subs += stage.addEventListener(events::MainEvent::KILL_LOADER, [&](runtime::Event&) { ++kills; });
        subs += stage.addEventListener(events::MainEvent::INIT, [&](runtime::Event&) { ++inits; });
    });
    EXPECT_EQ(kills, 2);
    EXPECT_EQ(inits, 1);
    EXPECT_TRUE(w.game());
    ASSERT_TRUE(zelk::ScreenBase::getGroup("popups"));
    // "popups" exists but has no screen yet. For "priority" just the group is checked, since a new
    // game shows its welcome there.
    EXPECT_FALSE(zelk::ScreenBase::getGroup("popups")->currentScreen);
    ASSERT_TRUE(zelk::ScreenBase::getGroup("priority"));
    EXPECT_EQ(w.current("main"), "screens.main.ScreenMain_ shown");
}

}  // namespace
