// The feedback of play through the program and its driver: what a tap, a destroyed rock and a craft
// show, that it all goes again, and the mended faults of the last rock's trophy and the double share.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "support/RunGame.h"

using nlohmann::json;

namespace {

// Every dump of a run's output, in order.
std::vector<json> dumpsOf(const rungame::Result& r) {
    std::vector<json> out;
    std::size_t at = 0;
    while (at < r.out.size()) {
        std::size_t end = r.out.find("\n}\n", at);
        if (end == std::string::npos) break;
        json d = json::parse(r.out.substr(at, end + 2 - at), nullptr, false);
        EXPECT_FALSE(d.is_discarded()) << r.out.substr(at, 400);
        out.push_back(d);
        at = end + 3;
    }
    return out;
}

const json* findNode(const json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    if (node.contains("children"))
        for (auto& child : node["children"])
            if (auto* found = findNode(child, name)) return found;
    return nullptr;
}

// The live effects of the game screen: one node each.
std::vector<json> effects(const json& dump) {
    const json* layer = findNode(dump["tree"], "effects");
    EXPECT_NE(layer, nullptr) << "no effects layer in the dump";
    std::vector<json> out;
    if (layer && layer->contains("children"))
        for (auto& child : (*layer)["children"]) out.push_back(child);
    return out;
}

std::vector<json> ofKind(const json& dump, const std::string& kind) {
    std::vector<json> out;
    for (auto& e : effects(dump))
        if (e.value("name", "") == kind) out.push_back(e);
    return out;
}

std::string fieldText(const json& effect) {
    const json* field = findNode(effect, "field");
    return field ? field->value("text", "") : std::string();
}

const char* kPastWelcome = "wait 1000\ntap priority:buttonOK\nwait 400\n";
// Breaks the first rock with every hit of a tap, while its automatic hit (a tenth) does not.
const char* kBreakingPick =
    "game pickaxe {\"id\": \"good_3\", \"name\": \"Sharp Pick\", \"power\": 100, \"element\": null}\n";
const char* kStrongPick =
    "game pickaxe {\"id\": \"perfect_5\", \"name\": \"Heart of the Mountain\", \"power\": 1e15, \"element\": "
    "\"flaming\"}\n";

}  // namespace

TEST(FeelScenario, ATapShowsOneDamageNumberOfItsTwoHitsThatIsGoneASecondLater) {
    rungame::DataDir docs("feel_tap");
    auto r = rungame::runScript(
        docs.path, std::string(kPastWelcome) + "tap screens:gameContent\nwait 100\ndump\nwait 1000\ndump\n");
    ASSERT_EQ(r.exitCode, 0);
    auto d = dumpsOf(r);
    ASSERT_EQ(d.size(), 2u);
    // The broken pick does 4 a hit on the first rock: 8 for the tap, and the rock took them at once.
    EXPECT_EQ(d[0]["rock"]["hitpoints"], 24);
    auto numbers = ofKind(d[0], "damage");
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(fieldText(numbers[0]), "8");
    EXPECT_TRUE(ofKind(d[0], "coinPop").empty());  // the rock stands
    EXPECT_TRUE(effects(d[1]).empty());
}

TEST(FeelScenario, ADestroyedRockShowsItsCoinsAndChips) {
    rungame::DataDir docs("feel_destroy");
    // A strong pick breaks the first rock with each hit: two destructions, each paying twice its value.
    auto r = rungame::runScript(docs.path, std::string(kBreakingPick) + kPastWelcome +
                                               "tap screens:gameContent\nwait 100\ndump\nwait 1000\ndump\n");
    ASSERT_EQ(r.exitCode, 0);
    auto d = dumpsOf(r);
    ASSERT_EQ(d.size(), 2u);
    double money = d[0]["rock"]["money"];
    // One pop for the tap, of both rocks it broke.
    auto pops = ofKind(d[0], "coinPop");
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(fieldText(pops[0]), "+" + std::to_string(int(4 * money)));
    EXPECT_EQ(ofKind(d[0], "chips").size(), 1u);
    EXPECT_EQ(d[0]["game"]["coin"], 4 * money);  // paid at once, not when the pop arrives
    auto numbers = ofKind(d[0], "damage");
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_TRUE(effects(d[1]).empty());
}

TEST(FeelScenario, AThousandQuickTapsStayWithinAHandfulAndLeaveNoEffectBehind) {
    rungame::DataDir docs("feel_thousand");
    std::string script = std::string(kBreakingPick) + kPastWelcome;
    for (int i = 0; i < 1000; ++i) {
        script += "tap screens:gameContent\nwait 100\n";
        if (i == 500) script += "dump\n";
    }
    script += "wait 1000\ndump\n";
    auto r = rungame::runScript(docs.path, script);
    ASSERT_EQ(r.exitCode, 0);
    auto d = dumpsOf(r);
    ASSERT_EQ(d.size(), 2u);
    // Ten taps a second: at most five numbers, three coin pops, one chip burst, three diamonds at once.
    EXPECT_LE(ofKind(d[0], "damage").size(), 5u);
    EXPECT_GE(ofKind(d[0], "damage").size(), 3u);
    EXPECT_LE(ofKind(d[0], "coinPop").size(), 3u);
    EXPECT_LE(ofKind(d[0], "chips").size(), 1u);
    EXPECT_LE(ofKind(d[0], "diamond").size(), 3u);
    EXPECT_EQ(d[1]["game"]["taps"], 2000);
    EXPECT_TRUE(effects(d[1]).empty());
}

TEST(FeelScenario, TheLastRocksTrophyShowsOnceInTwentyDestructions) {
    rungame::DataDir docs("feel_trophy");
    std::string script = "game maxLevelEnabled 319\ngame currentLevel 319\n" + std::string(kStrongPick) +
                         "wait 1000\ntap screens:gameContent\nwait 700\ntap priority:buttonOK\nwait 600\n";
    for (int i = 0; i < 9; ++i) script += "tap screens:gameContent\nwait 900\n";
    script += "dump\n";
    auto r = rungame::runScript(docs.path, script);
    ASSERT_EQ(r.exitCode, 0);
    auto d = dumpsOf(r);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0]["game"]["taps"], 20);
    int trophies = 0;
    for (auto& hit : d[0]["platform"]["analytics"]["recent"])
        trophies += hit.value("category", "") == "trophy";
    EXPECT_EQ(trophies, 1);
    EXPECT_EQ(d[0]["game"]["maxLevelEnabled"], 320);
    EXPECT_NE(d[0]["groups"]["priority"]["currentScreen"].value("state", ""), "shown");
}

TEST(FeelScenario, TwoQuickFacebookPressesPayTwoAndOpenOneDialog) {
    rungame::DataDir docs("feel_share");
    auto r =
        rungame::runScript(docs.path, std::string(kPastWelcome) +
                                          "tap screens:buttonDiamonds\nwait 800\n"
                                          "tap popups:buttonFacebook\nwait 100\ntap popups:buttonFacebook\n"
                                          "wait 2000\ndump\n");
    ASSERT_EQ(r.exitCode, 0);
    auto d = dumpsOf(r);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0]["game"]["diamonds"], 5 + 2);
    EXPECT_EQ(d[0]["platform"]["dialogs"].size(), 1u);
    EXPECT_EQ(d[0]["platform"]["links"].size(), 1u);
    EXPECT_EQ(d[0]["platform"]["dialogs"][0]["title"], "Congratulations!");
}

TEST(FeelScenario, AStrongerCraftForgesAndAFailedOneSmokes) {
    rungame::DataDir docs("feel_craft");
    // The first craft always beats the broken pick; one with the strongest pick never does.
    auto r =
        rungame::runScript(docs.path, "game diamonds 20\n" + std::string(kPastWelcome) +
                                          "tap screens:craftMovie/button\nwait 100\ndump\nwait 1000\n" +
                                          kStrongPick + "tap screens:craftMovie/button\nwait 100\ndump\n");
    ASSERT_EQ(r.exitCode, 0);
    auto d = dumpsOf(r);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(ofKind(d[0], "flash").size(), 1u);
    EXPECT_GE(ofKind(d[0], "spark").size(), 4u);
    EXPECT_TRUE(ofKind(d[0], "smoke").empty());
    EXPECT_GE(ofKind(d[1], "smoke").size(), 1u);
    EXPECT_TRUE(ofKind(d[1], "flash").empty());
}

TEST(FeelScenario, ATapThatDoesNothingShowsAGreyZero) {
    rungame::DataDir docs("feel_zero");
    // The broken pick against rock 11 does no damage.
    auto r = rungame::runScript(docs.path,
                                "game maxLevelEnabled 12\ngame currentLevel 10\nwait 1000\n"
                                "tap screens:gameContent\nwait 100\ndump\n");
    ASSERT_EQ(r.exitCode, 0);
    auto d = dumpsOf(r);
    ASSERT_EQ(d.size(), 1u);
    auto numbers = ofKind(d[0], "damage");
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(fieldText(numbers[0]), "0");
    EXPECT_EQ(d[0]["rock"]["hitpoints"], d[0]["rock"]["maxHitpoints"]);
}

TEST(FeelScenario, InTheBackgroundTheEffectsAndTheMusicHoldStill) {
    rungame::DataDir docs("feel_background");
    auto r =
        rungame::runScript(docs.path, std::string(kPastWelcome) +
                                          "tap screens:gameContent\nwait 100\ndeactivate\nwait 2000\ndump\n"
                                          "activate\nwait 1000\ndump\n");
    ASSERT_EQ(r.exitCode, 0);
    auto d = dumpsOf(r);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(ofKind(d[0], "damage").size(), 1u);  // still where it was when the game went away
    json music;
    for (auto& group : d[0]["sound"]["groups"])
        if (group["name"] == "music") music = group;
    ASSERT_FALSE(music.is_null());
    EXPECT_EQ(music["current"]["url"], "sounds/music/cave.mp3");
    EXPECT_EQ(music["current"]["playing"], false);
    EXPECT_TRUE(effects(d[1]).empty());
    for (auto& group : d[1]["sound"]["groups"])
        if (group["name"] == "music") {
            EXPECT_EQ(group["current"]["playing"], true);
        }
}

TEST(FeelScenario, TenQuickCraftsEachShowTheirResultInTheLog) {
    // The openings of the crafting results, up to their first coloured value.
    pugi::xml_document language;
    ASSERT_TRUE(language.load_file(DELVORA_SOURCE_DIR "/data/language.xml"));
    std::vector<std::string> openings;
    for (const char* kind : {"success", "fail"})
        for (auto m :
             language.child("language").child("messages").child("pickaxe").child(kind).children("message")) {
            std::string text = m.child_value();
            openings.push_back(text.substr(0, text.find('<')));
        }
    ASSERT_EQ(openings.size(), 16u);

    rungame::DataDir docs("feel_crafts");
    std::string script = "game diamonds 20\n" + std::string(kPastWelcome);
    for (int i = 0; i < 10; ++i) script += "tap screens:craftMovie/button\nwait 50\ndump\n";
    auto r = rungame::runScript(docs.path, script);
    ASSERT_EQ(r.exitCode, 0);
    auto d = dumpsOf(r);
    ASSERT_EQ(d.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(d[i]["game"]["craftCount"], i + 1);
        const json* log = findNode(d[i]["tree"], "txtLog");
        ASSERT_NE(log, nullptr);
        std::string text = log->value("text", "");
        // Every craft's result is the newest message of the log, 50 ms after its press.
        bool onTop = false;
        for (auto& opening : openings) onTop = onTop || text.rfind(opening, 0) == 0;
        EXPECT_TRUE(onTop) << "craft " << i + 1 << ": " << text;
    }
}
