/*
 * Feeds small configuration documents through AppData::setData and checks the file, screen and
 * popup registries it leaves behind. The registries are static, so the tests read results back
 * through class-level lookups rather than from a returned object, and what one test stores stays
 * until it is replaced or reset. The loaderInfo strings belong to that shared state: their folder
 * part is put in front of each package path, so they are set before the packages are read. The
 * remaining tests cover single attributes, the folder calculation and the fixed screen names.
 */
#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "screens/utils/ScreenData.h"
#include "screens/utils/ScreenGroupName.h"
#include "screens/utils/ScreenType.h"
#include "utils/info/AppData.h"
#include "utils/info/FileData.h"
#include "utils/info/PopupData.h"
#include "zelk/utils/getBasepath.h"

namespace {

using screens::utils::ScreenData;
using utils::info::AppData;
using utils::info::FileData;
using utils::info::PopupData;
using Strings = std::vector<std::string>;

// The expectation is not fatal, so malformed text marks the test as failed but a document is still
// returned. The parser works on its own copy of the text, so a caller may pass the characters of a
// temporary string.
pugi::xml_document parse(const char* xml) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml));
    return doc;
}

// The popups and sprites sections are present but empty, and the screen entry has nothing but a
// package, which exercises the defaults.
const char* SHIPPED = R"(<config>
  <info><width>960</width><height>600</height></info>
  <screens><data package="assets/analytics.pkg"/></screens>
  <popups/>
  <sprites/>
  <files>
    <data file="data/app.xml"/>
    <data file="data/language.xml"/>
    <data file="data/rocks.xml"/>
    <data file="data/upgrades.xml"/>
  </files>
</config>)";

// The repeats are deliberate: data/app.xml is listed twice, two screens share a linkage and two
// share a companion file, so first-match and all-match lookups give different answers. The screens
// section stands before files, which shows that the resulting file order does not come from the
// section order. The id "x" is a non-numeric case.
const char* FULL = R"(<config>
  <popups>
    <data package="popups/a.pkg" linkage="popups.A_" main="TRUE"/>
    <data package="popups/b.pkg"/>
  </popups>
  <screens>
    <data package="screens/one.pkg" linkage="screens.One_" name="one" file="data/one.json" id="5" main="true"/>
    <data package="screens/two.pkg" linkage="screens.One_" file="data/shared.xml" id="x"/>
    <data package="screens/three.pkg" linkage="screens.Three_" file="data/shared.xml"/>
  </screens>
  <files>
    <data file="data/app.xml" id="1" name="app"/>
    <data file="data/rocks.xml" id="2" name="rocks"/>
    <data file="data/app.xml" id="3" name="app-again"/>
  </files>
</config>)";

TEST(AppData, ShippedConfigurationGivesFourFilesAndOnePackage) {
    // With nothing between the scheme and the last name, the folder part is empty and package
    // paths come back exactly as configured.
    ScreenData::loaderInfo = "app:/delvora";
    PopupData::loaderInfo = "app:/delvora";
    AppData::setData(parse(SHIPPED));
    EXPECT_EQ(FileData::getFiles(),
              (Strings{"data/app.xml", "data/language.xml", "data/rocks.xml", "data/upgrades.xml"}));
    EXPECT_EQ(AppData::files().size(), 4u);
    EXPECT_EQ(ScreenData::getPackages(), (Strings{"assets/analytics.pkg"}));
    EXPECT_TRUE(PopupData::getPackages().empty());
    EXPECT_TRUE(AppData::popups().empty());

    // An entry with only a package has empty texts, id 0 and is not the main package.
    const auto& screen = AppData::screens().at(0);
    EXPECT_EQ(screen->linkage, "");
    EXPECT_EQ(screen->name, "");
    EXPECT_EQ(screen->file, "");
    EXPECT_EQ(screen->id, 0);
    EXPECT_FALSE(screen->main);
    // Creating the entry stores no content; the variant stays empty.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(screen->data));
}

TEST(AppData, ScreenCompanionFilesFollowTheDataFiles) {
    AppData::setData(parse(FULL));
    // The three entries of the files section come first, then one per screen in screen order.
    // Duplicates are kept: data/app.xml and data/shared.xml each appear twice.
    EXPECT_EQ(FileData::getFiles(), (Strings{"data/app.xml", "data/rocks.xml", "data/app.xml",
                                             "data/one.json", "data/shared.xml", "data/shared.xml"}));
    // The registry of the files section holds only its own entries.
    ASSERT_EQ(AppData::files().size(), 3u);
    EXPECT_EQ(AppData::files()[2]->name, "app-again");
    // A companion file is registered with the screen entry's id and name.
    auto companion = FileData::getDataByFile("data/one.json");
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(companion->id, 5);
    EXPECT_EQ(companion->name, "one");
}

TEST(FileData, LookupsGiveTheFirstMatchOrNone) {
    AppData::setData(parse(FULL));
    // Two records carry this path, with ids 1 and 3; the earlier one wins.
    EXPECT_EQ(FileData::getDataByFile("data/app.xml")->id, 1);
    EXPECT_EQ(FileData::getFileById(2)->file, "data/rocks.xml");
    EXPECT_EQ(FileData::getFileByName("app-again")->id, 3);
    EXPECT_EQ(FileData::getDataByFile("data/missing.xml"), nullptr);
    EXPECT_EQ(FileData::getFileById(99), nullptr);
    EXPECT_EQ(FileData::getFileByName("missing"), nullptr);
    // The lookups hand out the records themselves, so content stored through one is seen by all.
    FileData::getFileByName("rocks")->data = std::string("<rocks/>");
    // Id 2 and the name "rocks" lead to the same record, so the text written through one lookup is
    // visible through the other.
    EXPECT_EQ(std::get<std::string>(FileData::getFileById(2)->data), "<rocks/>");
}

// The exact two-entry result requires the file list to be empty when the test begins.
TEST(FileData, EveryRecordMadeJoinsTheList) {
    FileData::create(4, "a", "a.xml");
    FileData::create(0, "", "b.xml");
    EXPECT_EQ(FileData::getFiles(), (Strings{"a.xml", "b.xml"}));
    // Zero is an ordinary id to search for, although it is also what a missing id becomes.
    EXPECT_EQ(FileData::getFileById(0)->file, "b.xml");
}

struct AttributeCase {
    const char* id;
    int expectedId;
};

// Text that gives no finite number becomes 0, fractions are cut off (12.7 gives 12), and
// hexadecimal, exponents and surrounding spaces are accepted. 4294967297 is 2^32 + 1, so wrapping
// leaves 1.
TEST(ScreenData, IdIsReadAsANumberAndWrappedTo32Bits) {
    const AttributeCase cases[] = {{"5", 5},        {"x", 0},     {"", 0},    {"12.7", 12},
                                   {"-3", -3},      {"0x10", 16}, {" 8 ", 8}, {"4294967297", 1},
                                   {"Infinity", 0}, {"1e3", 1000}};
    for (const auto& c : cases) {
        ScreenData::reset();
        std::string xml = std::string("<data package=\"p\" id=\"") + c.id + "\"/>";
        pugi::xml_document doc = parse(xml.c_str());
        EXPECT_EQ(ScreenData::fromElement(doc.first_child())->id, c.expectedId) << c.id;
    }
    // A missing attribute gives the same 0 as an empty one.
    pugi::xml_document doc = parse("<data package=\"p\"/>");
    EXPECT_EQ(ScreenData::fromElement(doc.first_child())->id, 0);
}

TEST(ScreenData, MainIsTrueOnlyForTrueInAnyCase) {
    struct Case {
        const char* attribute;
        bool main;
    };
    // Case is ignored but spaces are not trimmed, so " true" counts as false, as do "1" and "yes".
    const Case cases[] = {
        {"main=\"true\"", true}, {"main=\"TRUE\"", true},   {"main=\"True\"", true}, {"main=\"yes\"", false},
        {"main=\"1\"", false},   {"main=\" true\"", false}, {"main=\"\"", false},    {"", false}};
    for (const auto& c : cases) {
        std::string xml = std::string("<data package=\"p\" ") + c.attribute + "/>";
        pugi::xml_document doc = parse(xml.c_str());
        EXPECT_EQ(ScreenData::fromElement(doc.first_child())->main, c.main) << c.attribute;
        // The same element is read as a popup too, holding both readers to one rule.
        EXPECT_EQ(PopupData::fromElement(doc.first_child())->main, c.main) << c.attribute;
    }
}

TEST(ScreenData, LookupsByLinkageAndFile) {
    AppData::setData(parse(FULL));
    // The first two screens share this linkage; only the earlier one is returned.
    auto first = ScreenData::getScreenByLinkage("screens.One_");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->package, "screens/one.pkg");
    EXPECT_EQ(ScreenData::getScreenByLinkage("screens.game.ScreenGame_"), nullptr);

    // Unlike the linkage lookup, this one returns every match, in configuration order, and an
    // empty list when there is none.
    auto shared = ScreenData::getScreensByFile("data/shared.xml");
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared[0]->package, "screens/two.pkg");
    EXPECT_EQ(shared[1]->package, "screens/three.pkg");
    EXPECT_TRUE(ScreenData::getScreensByFile("data/none.xml").empty());
    // The bare paths hold only while ScreenData::loaderInfo has no folder part.
    EXPECT_EQ(ScreenData::getPackages(),
              (Strings{"screens/one.pkg", "screens/two.pkg", "screens/three.pkg"}));
}

TEST(PopupData, PackagesInFileOrderWithTheirOwnLocation) {
    ScreenData::loaderInfo = "app:/screens-only/delvora";
    PopupData::loaderInfo = "app:/games/delvora";
    AppData::setData(parse(FULL));
    // "app:/games/delvora" loses its scheme and last name, leaving "games/" to go before
    // "popups/a.pkg". The different screen location shows that the two prefixes are independent.
    EXPECT_EQ(PopupData::getPackages(), (Strings{"games/popups/a.pkg", "games/popups/b.pkg"}));
    EXPECT_EQ(AppData::popups()[0]->linkage, "popups.A_");
    EXPECT_TRUE(AppData::popups()[0]->main);
    EXPECT_FALSE(AppData::popups()[1]->main);
    EXPECT_EQ(ScreenData::getPackages()[0], "screens-only/screens/one.pkg");
}

TEST(AppData, ResetEmptiesEveryRegistry) {
    // A non-empty location is set first so that the last check can tell a cleared value from one
    // never set.
    ScreenData::loaderInfo = "app:/x/delvora";
    AppData::setData(parse(FULL));
    AppData::reset();
    EXPECT_TRUE(AppData::files().empty());
    EXPECT_TRUE(AppData::screens().empty());
    EXPECT_TRUE(AppData::popups().empty());
    EXPECT_TRUE(FileData::getFiles().empty());
    EXPECT_TRUE(ScreenData::getPackages().empty());
    EXPECT_TRUE(PopupData::getPackages().empty());
    EXPECT_EQ(ScreenData::loaderInfo, "");
}

TEST(GetBasepath, FolderOfTheLocationWithoutTheAppScheme) {
    struct Case {
        const char* location;
        const char* basepath;
    };
    // The text after the last slash is dropped, and so is the first "app:/" wherever it stands:
    // "x/app:/y/app:/z" becomes "x/y/app:/". Other schemes stay, and a location without a slash
    // has no folder.
    const Case cases[] = {{"app:/delvora", ""},
                          {"app:/sub/dir/delvora", "sub/dir/"},
                          {"file:///home/player/delvora", "file:///home/player/"},
                          {"", ""},
                          {"delvora", ""},
                          {"x/app:/y/app:/z", "x/y/app:/"}};
    for (const auto& c : cases) EXPECT_EQ(zelk::getBasepath(c.location), c.basepath) << c.location;
}

TEST(ScreenNames, LinkageAndGroupNames) {
    using screens::utils::ScreenGroupName;
    using screens::utils::ScreenType;
    const std::pair<const char*, const char*> linkages[] = {
        {ScreenType::MAIN, "screens.main.ScreenMain_"},
        {ScreenType::GAME, "screens.game.ScreenGame_"},
        {ScreenType::UPGRADE, "screens.upgrade.ScreenUpgrade_"},
        {ScreenType::ALERT, "screens.alert.ScreenAlert_"},
        {ScreenType::TROPHY, "screens.trophy.ScreenTrophy_"},
        {ScreenType::DIAMONDS, "screens.diamonds.ScreenDiamonds_"}};
    // Compares characters; plain equality on these pointers would compare addresses.
    for (const auto& [constant, name] : linkages) EXPECT_STREQ(constant, name);
    const std::pair<const char*, const char*> groups[] = {{ScreenGroupName::MAIN, "main"},
                                                          {ScreenGroupName::SCREENS, "screens"},
                                                          {ScreenGroupName::SUBSCREENS, "subscreens"},
                                                          {ScreenGroupName::POPUPS, "popups"},
                                                          {ScreenGroupName::SUBPOPUPS, "subpopups"},
                                                          {ScreenGroupName::PRIORITY, "priority"}};
    for (const auto& [constant, name] : groups) EXPECT_STREQ(constant, name);
}

TEST(ScreenNames, CodeClassDropsTheFirstUnderscore) {
    EXPECT_EQ(screens::utils::ScreenType::codeClass(screens::utils::ScreenType::GAME),
              "screens.game.ScreenGame");
    // Only the first underscore goes, even when another one ends the name. The screen linkages
    // contain just one, so for them it is the trailing one.
    EXPECT_EQ(screens::utils::ScreenType::codeClass("a_b_"), "ab_");
    EXPECT_EQ(screens::utils::ScreenType::codeClass("plain"), "plain");
}

}  // namespace
