// The save file in the life of the program: read at start-up, written every 45 s and when the program
// leaves the foreground.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "MainLoader.h"
#include "rules/GameData.h"
#include "rules/Pickaxe.h"
#include "runtime/Console.h"
#include "runtime/Platform.h"
#include "runtime/Runtime.h"
#include "support/TestFolder.h"
#include "utils/info/Stores.h"

namespace fs = std::filesystem;
using utils::info::GameData;

namespace {

// Fixture for a whole program running on a virtual clock, with an emptied data folder for its save
// file. SetUp() only configures the platform; start() builds the runtime and puts the root object
// on the stage, so a test can prepare a save file first.
class SaveWiringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        documents = testing_support::testFolder("state_wiring");
        fs::remove_all(documents);
        runtime::console::setEcho(false);
        runtime::platform::Options o;
        o.appDir = DELVORA_SOURCE_DIR;
        o.dataDir = documents.string();
        o.deviceId = "wiring-device";
        runtime::platform::configure(o);
    }
    void TearDown() override {
        // The loader is released before the runtime, the order in which the members would be
        // destroyed anyway.
        loader.reset();
        rt.reset();
    }
    void start() {
        rt = std::make_unique<runtime::Runtime>(runtime::Runtime::Options{});
        loader = std::make_shared<MainLoader>();
        rt->stage().addChild(loader);
    }
    // Counts the console lines that equal the documents directory; the tests take each one as the
    // mark of one save.
    int saveLines() const {
        int n = 0;
        for (const auto& l : runtime::console::lines()) n += l == runtime::platform::documentsDirectory();
        return n;
    }
    bool saved() const { return fs::exists(documents / GameData::FILENAME); }

    fs::path documents;
    std::unique_ptr<runtime::Runtime> rt;
    std::shared_ptr<MainLoader> loader;
};

TEST_F(SaveWiringTest, TheStartUpAppliesTheSaveBeforeAnythingReadsTheState) {
    GameData::setData({{"coin", 777}, {"currentLevel", 4}, {"maxLevelEnabled", 9}});
    utils::info::Pickaxe::power = 55;
    GameData::save();
    // Clears the values in memory, so that those expected after start() can only come from the
    // file.
    utils::info::resetGame();
    start();
    // The start-up runs when the root object reaches the stage, before any frame.
    EXPECT_EQ(GameData::getCoins(), 777);
    EXPECT_EQ(GameData::currentLevel, 4);
    EXPECT_EQ(GameData::maxLevelEnabled, 9);
    EXPECT_EQ(utils::info::Pickaxe::power, 55);
    rt->advance(1000);
    ASSERT_TRUE(loader->finished()) << loader->errorText();
    EXPECT_EQ(GameData::rocksLength, 320u);
}

TEST_F(SaveWiringTest, TheGameIsSavedEvery45Seconds) {
    start();
    // One millisecond short of the period: 44999 + 1 reaches the first save, and two more periods
    // bring the count to 3.
    rt->advance(44999);
    EXPECT_FALSE(saved());
    GameData::taps = 12;
    rt->advance(1);
    EXPECT_TRUE(saved());
    EXPECT_EQ(saveLines(), 1);
    rt->advance(45000 * 2);
    EXPECT_EQ(saveLines(), 3);
    GameData::reset();
    ASSERT_TRUE(GameData::load());
    EXPECT_EQ(GameData::taps, 12);
}

TEST_F(SaveWiringTest, LeavingTheForegroundSavesStopsAndPausesWhenAllowed) {
    // Both rounds must save and clear isActived; only the pause follows canPause.
    for (bool canPause : {true, false}) {
        fs::remove(documents / GameData::FILENAME);
        GameData::reset();
        start();
        GameData::canPause = canPause;
        GameData::taps = 5;
        rt->deactivate();
        EXPECT_TRUE(saved()) << canPause;
        EXPECT_FALSE(GameData::isActived) << canPause;
        EXPECT_EQ(rt->paused(), canPause);
        rt->activate();
        EXPECT_TRUE(GameData::isActived) << canPause;
        EXPECT_FALSE(rt->paused()) << canPause;
        GameData::reset();
        ASSERT_TRUE(GameData::load());
        EXPECT_EQ(GameData::taps, 5);
        // Ends the round by hand so that the next start() begins without the old program. The
        // framework calls it again after the last round, when both pointers are already null.
        TearDown();
    }
}

}  // namespace
