// The settings, trophies and how-to-play panels in a whole game in this process: the sound switch shared
// with the speaker, the trophies' lit and dark pictures, the pages of the book.
#include <gtest/gtest.h>

#include <string>

#include "GameWorld.h"
#include "runtime/Audio.h"
#include "runtime/TextField.h"
#include "screens/help/ScreenHelp.h"
#include "screens/records/ScreenRecords.h"
#include "screens/settings/ScreenSettings.h"
#include "screens/utils/ScreenType.h"
#include "zelk/display/CheckBox.h"

using rules::GameData;
using screens::utils::ScreenType;

namespace {

template <class T>
std::shared_ptr<T> openPanel(GameWorld& world, const char* button) {
    auto target = world.game()->getChild<runtime::DisplayObject>(button);
    world.tapAt(*target);
    world.rt->advance(500);
    return std::dynamic_pointer_cast<T>(zelk::ScreenBase::getScreen("popups"));
}

std::shared_ptr<zelk::CheckBox> settingsSound(
    const std::shared_ptr<screens::settings::ScreenSettings>& panel) {
    auto page = panel->getChild<runtime::DisplayObjectContainer>("pageGeneral");
    return page ? page->getChild<zelk::CheckBox>("soundCheckBox") : nullptr;
}

TEST(SettingsPanel, TheSoundRowAndTheSpeakerShowOneSettingEachWay) {
    GameWorld world([] { GameData::maxLevelEnabled = 3; });
    auto speaker = world.game()->getChild<zelk::CheckBox>("soundCheckBox");
    ASSERT_TRUE(speaker);
    auto panel = openPanel<screens::settings::ScreenSettings>(world, "buttonConfig");
    ASSERT_TRUE(panel);
    auto row = settingsSound(panel);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->selected());

    world.tapAt(*row);
    EXPECT_FALSE(row->selected());
    EXPECT_FALSE(speaker->selected());
    EXPECT_FALSE(GameData::soundEnabled);
    EXPECT_EQ(runtime::Audio::outputLevel(), 0);

    // The speaker lies under the panel's veil; what it does (the change of its box) reaches the row.
    speaker->setSelected(true);
    EXPECT_TRUE(row->selected());
    EXPECT_TRUE(GameData::soundEnabled);
    EXPECT_EQ(runtime::Audio::outputLevel(), 1);
}

// The music row is a setting of its own: it stops and starts the cave's loop, is saved, and leaves the
// sound of the effects (the speaker's setting) alone.
TEST(SettingsPanel, TheMusicRowSwitchesTheMusicAloneAndIsSaved) {
    GameWorld world([] { GameData::maxLevelEnabled = 3; });
    auto panel = openPanel<screens::settings::ScreenSettings>(world, "buttonConfig");
    ASSERT_TRUE(panel);
    auto page = panel->getChild<runtime::DisplayObjectContainer>("pageGeneral");
    ASSERT_TRUE(page);
    auto music = page->getChild<zelk::CheckBox>("musicCheckBox");
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->selected());
    EXPECT_EQ(page->getChild<runtime::TextField>("txtMusic")->text(), "Music");

    world.tapAt(*music);
    EXPECT_FALSE(music->selected());
    EXPECT_FALSE(GameData::musicEnabled);
    EXPECT_TRUE(GameData::soundEnabled);
    EXPECT_TRUE(settingsSound(panel)->selected());

    world.tapAt(*music);
    EXPECT_TRUE(music->selected());
    EXPECT_TRUE(GameData::musicEnabled);
}

TEST(SettingsPanel, TheTabsShowOnePageAtATime) {
    GameWorld world([] { GameData::maxLevelEnabled = 3; });
    auto panel = openPanel<screens::settings::ScreenSettings>(world, "buttonConfig");
    ASSERT_TRUE(panel);
    for (const char* page : screens::settings::ScreenSettings::PAGES) {
        world.tapAt(*panel->getChild<runtime::DisplayObject>(std::string("tab") + page));
        EXPECT_EQ(panel->page(), page);
        for (const char* other : screens::settings::ScreenSettings::PAGES)
            EXPECT_EQ(panel->getChild<runtime::DisplayObject>(std::string("page") + other)->visible(),
                      std::string(other) == page)
                << page << " " << other;
    }
}

TEST(RecordsPanel, TrophiesWonAreLitAndTheOthersDark) {
    GameWorld world([] { GameData::maxLevelEnabled = 130; });
    auto panel = openPanel<screens::records::ScreenRecords>(world, "buttonRanking");
    ASSERT_TRUE(panel);
    std::string looks;
    for (int k = 1; k <= 5; ++k) {
        auto trophy = panel->getChild<runtime::DisplayObjectContainer>("trophy" + std::to_string(k));
        ASSERT_TRUE(trophy);
        bool lit = trophy->getChildByName("lit")->visible();
        bool dark = trophy->getChildByName("dark")->visible();
        EXPECT_NE(lit, dark) << k;
        looks += lit ? 'L' : 'd';
    }
    EXPECT_EQ(looks, "LLddd");
    auto fill = panel->getChild<runtime::DisplayObjectContainer>("progressBar")->getChildByName("fill");
    EXPECT_DOUBLE_EQ(fill->scaleX(), 2.0 / 64);
    EXPECT_EQ(GameWorld::count("records open world-device"), 1);
}

TEST(HelpPanel, PrevAndNextWalkThePagesAndStopAtBothEnds) {
    GameWorld world([] { GameData::maxLevelEnabled = 3; });
    // The book never opens by itself.
    EXPECT_EQ(zelk::ScreenBase::getScreen("popups"), nullptr);
    auto panel = openPanel<screens::help::ScreenHelp>(world, "buttonWiki");
    ASSERT_TRUE(panel);
    int pages = panel->pageCount();
    EXPECT_EQ(pages, 6);
    auto prev = panel->getChild<runtime::DisplayObject>("buttonPrev");
    auto next = panel->getChild<runtime::DisplayObject>("buttonNext");
    auto number = panel->getChild<runtime::TextField>("txtPageNumber");
    auto picture = panel->getChild<runtime::MovieClip>("picture");
    EXPECT_FALSE(prev->visible());
    EXPECT_EQ(number->text(), "1 / 6");
    for (int p = 2; p <= pages; ++p) {
        world.tapAt(*next);
        EXPECT_EQ(panel->page(), p);
        EXPECT_EQ(picture->currentFrame(), p);
    }
    EXPECT_FALSE(next->visible());
    EXPECT_EQ(number->text(), "6 / 6");
    world.tapAt(*prev);
    EXPECT_EQ(panel->page(), 5);
    EXPECT_TRUE(next->visible());
}

}  // namespace
