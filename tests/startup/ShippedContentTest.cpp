// The shipped data files and the main asset package belong together: every rock of the catalogue has its
// picture, and the pickaxe picture has a frame for every picture id.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <set>
#include <string>

#include "rules/UpgradeTable.h"
#include "runtime/Library.h"
#include "runtime/MovieClip.h"
#include "runtime/Runtime.h"

namespace {
std::string path(const char* rel) {
    return std::string(DELVORA_SOURCE_DIR) + "/" + rel;
}
}  // namespace

TEST(ShippedContent, RockCatalogueHas320DistinctRocksWithPictures) {
    runtime::Runtime rt{runtime::Runtime::Options{}};
    pugi::xml_document rocks;
    ASSERT_TRUE(rocks.load_file(path("data/rocks.xml").c_str()));
    std::string error;
    auto pkg = runtime::AssetPackage::load(path("assets/main"), &error);
    ASSERT_TRUE(pkg) << error;
    runtime::ClassSpace::main().addPackage(pkg);

    std::set<std::string> linkages, names;
    int count = 0;
    for (auto item : rocks.child("rocks").children("item")) {
        ++count;
        std::string linkage = item.child_value("linkage");
        linkages.insert(linkage);
        names.insert(item.child_value("name"));
        double luck = item.child("luck").text().as_double(-1);
        EXPECT_GE(luck, 0) << linkage;
        EXPECT_LT(luck, 1) << linkage;
        auto rock = runtime::ClassSpace::main().create(linkage);
        ASSERT_TRUE(rock) << linkage;
        EXPECT_EQ(rock->totalFrames(), 3) << linkage;
        EXPECT_GT(rock->numChildren(), 0) << linkage;
    }
    EXPECT_EQ(count, 320);
    EXPECT_EQ(linkages.size(), 320u);
    EXPECT_EQ(names.size(), 320u);
    auto first = rocks.child("rocks").child("item");
    EXPECT_STREQ(first.child_value("linkage"), "assets.rocks.Brick");
    EXPECT_STREQ(first.child_value("name"), "Brick");
}

TEST(ShippedContent, PickaxePictureHasEveryPictureIdAndElement) {
    runtime::Runtime rt{runtime::Runtime::Options{}};
    std::string error;
    auto pkg = runtime::AssetPackage::load(path("assets/main"), &error);
    ASSERT_TRUE(pkg) << error;
    runtime::ClassSpace::main().addPackage(pkg);
    auto pick = runtime::ClassSpace::main().create("assets.rocks.Pick");
    ASSERT_TRUE(pick);
    struct Kind {
        const char* prefix;
        int count;
    } kinds[] = {{"bad_", 11}, {"good_", 19}, {"perfect_", 8}};
    for (auto& k : kinds)
        for (int i = 0; i < k.count; ++i) {
            std::string id = k.prefix + std::to_string(i);
            EXPECT_TRUE(pick->hasLabel(id)) << id;
        }
    EXPECT_FALSE(pick->hasLabel("good_19"));
    pick->gotoAndStop("perfect_7");
    auto element = pick->getChild<runtime::MovieClip>("element");
    ASSERT_TRUE(element);
    pugi::xml_document upgrades;
    ASSERT_TRUE(upgrades.load_file(path("data/upgrades.xml").c_str()));
    int elements = 0;
    for (auto e : upgrades.child("upgrades").child("perfect_chance").child("elements").children()) {
        ++elements;
        EXPECT_TRUE(element->hasLabel(e.child_value("name"))) << e.child_value("name");
    }
    EXPECT_EQ(elements, 5);
}

// The upgrade table and what ships agree: every upgrade of the table has its rules, its title, its row
// in the panel and its icon frame, and the rules file has no upgrade the table lacks.
TEST(ShippedContent, EveryUpgradeOfTheTableHasItsRulesTitleRowAndIcon) {
    runtime::Runtime rt{runtime::Runtime::Options{}};
    std::string error;
    auto pkg = runtime::AssetPackage::load(path("assets/main"), &error);
    ASSERT_TRUE(pkg) << error;
    runtime::ClassSpace::main().addPackage(pkg);
    pugi::xml_document upgrades, language;
    ASSERT_TRUE(upgrades.load_file(path("data/upgrades.xml").c_str()));
    ASSERT_TRUE(language.load_file(path("data/language.xml").c_str()));
    auto panel = runtime::ClassSpace::main().create("screens.upgrade.ScreenUpgrade_");
    auto icon = runtime::ClassSpace::main().create("screens.upgrade.UpgradeIcon_");
    ASSERT_TRUE(panel && icon);
    std::set<std::string> rows;
    for (const auto& kind : rules::UPGRADES) {
        EXPECT_TRUE(upgrades.child("upgrades").child(kind.id)) << kind.id;
        bool titled = false;
        for (auto entry : language.child("language").child("upgrades").children("upgrade"))
            titled = titled || std::string(entry.child_value("id")) == kind.languageId;
        EXPECT_TRUE(titled) << kind.id;
        EXPECT_TRUE(panel->getChildByName(kind.panelRow)) << kind.id << " row " << kind.panelRow;
        EXPECT_TRUE(icon->hasLabel(kind.icon)) << kind.id;
        rows.insert(kind.panelRow);
    }
    EXPECT_EQ(rows.size(), rules::UPGRADE_COUNT) << "two upgrades share a row";
    for (auto entry : upgrades.child("upgrades").children()) {
        if (entry.type() != pugi::node_element) continue;
        EXPECT_TRUE(rules::upgradeKind(entry.name())) << entry.name() << " is not in the upgrade table";
    }
}
