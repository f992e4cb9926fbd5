// The save file: what a save writes, what a load gives back, and what happens to damaged, foreign and
// unwritable files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "delvora/Settings.h"
#include "rules/GameData.h"
#include "rules/Pickaxe.h"
#include "runtime/Console.h"
#include "runtime/Platform.h"
#include "runtime/Random.h"
#include "support/TestFolder.h"
#include "utils/info/Stores.h"

namespace fs = std::filesystem;
using nlohmann::json;
using utils::info::GameData;
using utils::info::Pickaxe;

namespace {

class SaveFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        documents = testing_support::testFolder("state");
        fs::remove_all(documents);
        useDevice("device-A");
        runtime::console::setEcho(false);
        runtime::console::clear();
        utils::info::resetGame();
    }
    void TearDown() override {
        runtime::setRandomSource(nullptr);
        std::error_code ignored;
        fs::remove_all(documents, ignored);
    }

    void useDevice(const std::string& id) {
        runtime::platform::Options o;
        o.appDir = DELVORA_SOURCE_DIR;
        o.dataDir = documents.string();
        o.deviceId = id;
        runtime::platform::configure(o);
    }
    fs::path file(const char* name = GameData::FILENAME) const { return documents / name; }
    std::string read(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void write(const fs::path& p, const std::string& text) const {
        std::ofstream(p, std::ios::binary) << text;
    }
    // Back to a new game, as a fresh start of the program would be.
    void restart() { utils::info::resetGame(); }
    // The record inside the save file, keys in the order they were written.
    nlohmann::ordered_json savedRecord() const {
        std::string plain = GameData::decryptData(read(file()));
        plain.erase(plain.find_last_not_of('\0') + 1);
        return nlohmann::ordered_json::parse(plain);
    }
    bool consoleHasPart(const std::string& part) const {
        for (const auto& l : runtime::console::lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    bool consoleHasLine(const std::string& line) const {
        for (const auto& l : runtime::console::lines())
            if (l == line) return true;
        return false;
    }
    void expectNewGame(const std::string& what) const {
        EXPECT_EQ(GameData::getCoins(), 0) << what;
        EXPECT_EQ(GameData::getDiamonds(), 5) << what;
        EXPECT_EQ(GameData::taps, 0) << what;
        EXPECT_EQ(Pickaxe::power, 3) << what;
    }
    // A state with every saved field away from its default.
    void playSomething() {
        GameData::setData(json{{"coin", 12345678901.0},
                               {"diamonds", 0.1},
                               {"currentLevel", 17},
                               {"maxLevelEnabled", 42},
                               {"upgrades",
                                {{"blacksmith", 9},
                                 {"perfect_chance", 3},
                                 {"quality", 20},
                                 {"luck_diamond", 1},
                                 {"without_diamond", 79},
                                 {"click_damage", 123}}},
                               {"taps", 9007199254740991.0},
                               {"soundEnabled", false},
                               {"rateApplication", true},
                               {"shareFacebook", true},
                               {"shareTwitter", true},
                               {"upgradeAlert", true},
                               {"noDiamondsAlert", true},
                               {"craftCount", 77},
                               {"rocksCount", 41}});
        Pickaxe::id = "perfect_3";
        Pickaxe::name = "Quote \" and back\\slash";
        Pickaxe::power = 1234567;
        Pickaxe::element = "atomic";
    }

    fs::path documents;
};

TEST_F(SaveFileTest, ASaveLoadsBackEveryField) {
    for (bool withElement : {true, false}) {
        restart();
        playSomething();
        if (!withElement) Pickaxe::element.reset();
        json before = GameData::dumpState();
        json pickaxeBefore = Pickaxe::getData();
        GameData::save();
        restart();
        ASSERT_TRUE(GameData::load()) << withElement;
        EXPECT_EQ(GameData::dumpState(), before) << withElement;
        EXPECT_EQ(json(Pickaxe::getData()), pickaxeBefore) << withElement;
        // The two numbers that lose most easily on the way.
        EXPECT_EQ(GameData::getCoins(), 12345678901.0);
        EXPECT_EQ(GameData::getDiamonds(), 0.1);
    }
}

TEST_F(SaveFileTest, TheFileIsHexadecimalOfTheRecordWithItsKeysInOrder) {
    GameData::save();
    std::string text = read(file());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.size() % 8, 0u);
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
    auto record = savedRecord();
    std::vector<std::string> keys;
    for (const auto& [k, v] : record.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "rand", "coin", "diamonds", "currentLevel", "maxLevelEnabled", "upgrades", "taps",
                        "version", "pickaxe", "soundEnabled", "rateApplication", "shareFacebook",
                        "shareTwitter", "upgradeAlert", "noDiamondsAlert", "craftCount", "rocksCount",
                        // The records come after every key an older game reads, which it ignores.
                        "rocksDestroyed", "diamondsFound", "timePlayed", "bestPickaxeId", "bestPickaxeName",
                        "bestPickaxePower", "bestPickaxeElement", "musicEnabled"}));
    EXPECT_EQ(record["pickaxe"].dump(), R"({"id":"bad_0","name":"Broken Pick","power":3,"element":null})");
    EXPECT_EQ(record["upgrades"].dump(), R"({"blacksmith":0,"perfect_chance":0,"quality":0,)"
                                         R"("luck_diamond":0,"without_diamond":0,"click_damage":0})");
    EXPECT_EQ(record["version"], 1.2);
    EXPECT_EQ(record["diamonds"], 5);
    // Each save names the documents folder on the console; the key never appears there.
    EXPECT_TRUE(consoleHasLine(runtime::platform::documentsDirectory()));
    EXPECT_FALSE(consoleHasPart(delvora::settings::SAVE_KEY));
    EXPECT_FALSE(consoleHasPart(GameData::keyText()));
}

TEST_F(SaveFileTest, TwoSavesOfTheSameStateDifferOnlyByRand) {
    std::vector<double> rands = {0.25, 0.75, 0.25};
    std::size_t next = 0;
    runtime::setRandomSource([&] { return rands.at(next++); });
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
        GameData::save();
        files.push_back(read(file()));
        EXPECT_EQ(savedRecord()["rand"], rands[i]);
    }
    EXPECT_NE(files[0], files[1]);
    EXPECT_EQ(files[0], files[2]);
}

TEST_F(SaveFileTest, KeyTextIsTheDeviceIdAndTheBuildConstant) {
    EXPECT_EQ(GameData::keyText(), std::string("device-A_") + delvora::settings::SAVE_KEY);
    std::string constant = delvora::settings::SAVE_KEY;
    EXPECT_EQ(constant.size(), 32u);
    EXPECT_EQ(constant.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST_F(SaveFileTest, APrefixedFileReadsAsWithoutThePrefix) {
    GameData::setData({{"taps", 31}});
    GameData::save();
    write(file(), "0x" + read(file()));
    restart();
    ASSERT_TRUE(GameData::load());
    EXPECT_EQ(GameData::taps, 31);
}

TEST_F(SaveFileTest, UnreadableFilesStartANewGame) {
    std::string good;
    {
        GameData::setData({{"taps", 5}, {"coin", 99}});
        GameData::save();
        good = read(file());
        restart();
    }
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"random hexadecimal", "3f9a0c7e21b4d85a6e0f13c97b2a4d6e8f1032547698badc"},
        {"odd length", good.substr(0, good.size() - 1)},
        {"one character more", good + "7"},
        {"not hexadecimal", "this is not a save file at all"},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"binary", std::string("\0\xff\x80\n\r\x01", 6)},
    };
    for (const auto& c : cases) {
        write(file(), c.text);
        runtime::console::clear();
        restart();
        EXPECT_FALSE(GameData::load()) << c.name;
        expectNewGame(c.name);
        EXPECT_TRUE(GameData::unreadableSaveFound()) << c.name;
        EXPECT_TRUE(consoleHasPart("GameData.load")) << c.name;
    }
}

TEST_F(SaveFileTest, ASaveFromAnotherDeviceStartsANewGame) {
    useDevice("device-B");
    GameData::setData({{"taps", 5}, {"coin", 99}});
    GameData::save();
    useDevice("device-A");
    restart();
    EXPECT_FALSE(GameData::load());
    expectNewGame("foreign save");
    // Back on its own device it still reads.
    useDevice("device-B");
    EXPECT_TRUE(GameData::load());
    EXPECT_EQ(GameData::taps, 5);
}

TEST_F(SaveFileTest, NoFileOrAnEmptyFileIsAQuietNewGame) {
    EXPECT_FALSE(GameData::load());
    write(file(), "");
    EXPECT_FALSE(GameData::load());
    expectNewGame("empty");
    EXPECT_FALSE(GameData::unreadableSaveFound());
    EXPECT_FALSE(consoleHasPart("GameData.load"));
    GameData::save();
    EXPECT_FALSE(fs::exists(file(GameData::UNREADABLE_FILENAME)));
}

TEST_F(SaveFileTest, ATemporaryFileLeftByAKillIsRemovedAtTheNextStart) {
    playSomething();
    GameData::save();
    double coins = GameData::getCoins();
    // A later save was killed between writing its temporary file and the rename.
    write(file("delvora.dat.tmp"), "5f3a9c");
    restart();
    runtime::console::clear();
    ASSERT_TRUE(GameData::load());
    EXPECT_FALSE(fs::exists(file("delvora.dat.tmp")));
    EXPECT_EQ(GameData::getCoins(), coins);
    EXPECT_TRUE(consoleHasPart("FileManager: removed " + file("delvora.dat.tmp").string() +
                               ", left by a write that never finished"));
    // With none there, nothing is said.
    restart();
    runtime::console::clear();
    ASSERT_TRUE(GameData::load());
    EXPECT_FALSE(consoleHasPart("FileManager: removed"));
    // A folder of that name is nothing a write left: it stays.
    fs::create_directories(file("delvora.dat.tmp"));
    restart();
    ASSERT_TRUE(GameData::load());
    EXPECT_TRUE(fs::is_directory(file("delvora.dat.tmp")));
}

TEST_F(SaveFileTest, TheFirstSaveKeepsAnUnreadableFileAsideOnce) {
    write(file(), "deadbeef");
    EXPECT_FALSE(GameData::load());
    GameData::setData({{"taps", 1}});
    GameData::save();
    EXPECT_EQ(read(file(GameData::UNREADABLE_FILENAME)), "deadbeef");
    GameData::setData({{"taps", 2}});
    GameData::save();
    EXPECT_EQ(read(file(GameData::UNREADABLE_FILENAME)), "deadbeef");

    // The next run finds a good save: nothing more is kept.
    restart();
    EXPECT_TRUE(GameData::load());
    EXPECT_EQ(GameData::taps, 2);
    GameData::save();
    EXPECT_EQ(read(file(GameData::UNREADABLE_FILENAME)), "deadbeef");

    // A later unreadable file takes the place of the earlier copy.
    write(file(), "cafebabe");
    restart();
    EXPECT_FALSE(GameData::load());
    GameData::save();
    EXPECT_EQ(read(file(GameData::UNREADABLE_FILENAME)), "cafebabe");
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(documents))
        kept += entry.path().filename().string().find("unreadable") != std::string::npos;
    EXPECT_EQ(kept, 1);
    restart();
    EXPECT_TRUE(GameData::load());
}

TEST_F(SaveFileTest, AFileThatCannotBeOpenedIsKeptToo) {
    // A folder where the save should be cannot be read as one.
    fs::create_directories(file());
    EXPECT_FALSE(GameData::load());
    EXPECT_TRUE(GameData::unreadableSaveFound());
    GameData::save();
    EXPECT_TRUE(fs::is_directory(file(GameData::UNREADABLE_FILENAME)));
    EXPECT_TRUE(fs::is_regular_file(file()));
    restart();
    EXPECT_TRUE(GameData::load());
}

TEST_F(SaveFileTest, AFailedWriteKeepsTheLastSaveAndPlayGoesOn) {
    GameData::setData({{"taps", 7}});
    GameData::save();
    std::string last = read(file());
    fs::path temporary = file();
    temporary += ".tmp";
    struct Case {
        const char* name;
        void (*block)(const fs::path&);
    } cases[] = {
        {"unwritable place", [](const fs::path& t) { fs::create_directories(t / "x"); }},
        {"full storage", [](const fs::path& t) { fs::create_symlink("/dev/full", t); }},
    };
    for (const auto& c : cases) {
        c.block(temporary);
        runtime::console::clear();
        GameData::setData({{"taps", 8}});
        GameData::save();
        EXPECT_EQ(read(file()), last) << c.name;
        int failures = 0;
        for (const auto& l : runtime::console::lines())
            failures += l.find("could not be saved") != std::string::npos;
        EXPECT_EQ(failures, 1) << c.name;
        EXPECT_FALSE(consoleHasLine(runtime::platform::documentsDirectory())) << c.name;
        fs::remove_all(temporary);
        restart();
        ASSERT_TRUE(GameData::load()) << c.name;
        EXPECT_EQ(GameData::taps, 7) << c.name;
    }
    // Once the storage takes writes again, the next save goes through.
    GameData::setData({{"taps", 9}});
    GameData::save();
    restart();
    ASSERT_TRUE(GameData::load());
    EXPECT_EQ(GameData::taps, 9);
}

// The cipher keeps one byte a character; a wider character must not spill into its neighbour and cost the
// whole save, wherever it stands in its word.
TEST_F(SaveFileTest, NamesWithAnyCharacterSurviveTheSave) {
    struct Case {
        std::string name, back;
    } cases[] = {
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},                    // euro sign
        {"P\xE2\x82\xAC", "P\xE2\x82\xAC"},                  // ... at each place in a word
        {"Pi\xE2\x82\xAC", "Pi\xE2\x82\xAC"},                //
        {"Pic\xE2\x82\xAC", "Pic\xE2\x82\xAC"},              //
        {"Pick \xC3\xA9\xC3\xBF", "Pick \xC3\xA9\xC3\xBF"},  // Latin-1 letters
        {"\xF0\x9F\x92\x8E gem", "\xF0\x9F\x92\x8E gem"},    // beyond 16 bits
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},          // no UTF-8: the replacement character
    };
    for (const auto& c : cases) {
        restart();
        Pickaxe::name = c.name;
        GameData::setData({{"taps", 3}});
        GameData::save();
        restart();
        EXPECT_TRUE(GameData::load()) << c.name;
        EXPECT_EQ(Pickaxe::name, c.back);
        EXPECT_EQ(GameData::taps, 3) << c.name;
    }
}

}  // namespace

namespace {

// A damaged save: the record as it is enciphered into the file, what the game then holds, and the
// console line it writes (empty: none).
struct DamagedSave {
    const char* name;
    const char* record;
    const char* field;  // a key of the dump's game section, or "pickaxe.power"
    json holds;
    const char* line;
};

void PrintTo(const DamagedSave& c, std::ostream* os) {
    *os << c.name << ": " << c.record;
}

class DamagedSaves : public SaveFileTest, public ::testing::WithParamInterface<DamagedSave> {};

TEST_P(DamagedSaves, LoadWithSenseAndSayWhy) {
    const DamagedSave& c = GetParam();
    write(file(), GameData::cryptor.encrypt(c.record, GameData::keyText()));
    ASSERT_TRUE(GameData::load()) << c.record;
    json state = GameData::dumpState();
    json value = std::string(c.field) == "pickaxe.power" ? json(Pickaxe::power)
                 : state["upgrades"].contains(c.field)   ? state["upgrades"][c.field]
                                                         : state[c.field];
    EXPECT_EQ(value, c.holds) << c.record;
    if (*c.line)
        EXPECT_TRUE(consoleHasLine(c.line)) << c.record;
    else
        EXPECT_FALSE(consoleHasPart("is not a number")) << c.record;
    // Every upgrade has a level, so prices and effects can be computed.
    for (const char* id : GameData::UPGRADE_IDS) EXPECT_FALSE(std::isnan(GameData::upgradeLevel(id))) << id;
    // What was loaded saves and loads back the same.
    GameData::save();
    restart();
    ASSERT_TRUE(GameData::load());
    EXPECT_EQ(GameData::dumpState(), state) << c.record;
}

constexpr const char* kCoinLine =
    "GameData.setData: the saved \"coin\" is not a number; it takes its new-game value 0";
constexpr const char* kDiamondsLine =
    "GameData.setData: the saved \"diamonds\" is not a number; it takes its new-game value 5";

INSTANTIATE_TEST_SUITE_P(
    SaveFileTest, DamagedSaves,
    ::testing::Values(
        // Missing upgrade ids start at 0; the ids that are there keep their levels.
        DamagedSave{"UpgradesWithoutSomeIds", R"({"upgrades":{"quality":4}})", "blacksmith", 0, ""},
        DamagedSave{"UpgradesKeepTheirLevels", R"({"upgrades":{"quality":4}})", "quality", 4, ""},
        DamagedSave{"UpgradesThatAreNoTable", R"({"upgrades":7})", "click_damage", 0, ""},
        DamagedSave{
            "UpgradeLevelThatIsText", R"({"upgrades":{"luck_diamond":"x"}})", "luck_diamond", 0,
            "GameData.setData: the saved \"upgrades.luck_diamond\" is not a number; it takes its new-game "
            "value 0"},
        // Levels below 0, or past the last rock however far (no wrap to 32 bits takes them back).
        DamagedSave{"NegativeLevel", R"({"currentLevel":-5})", "currentLevel", 0,
                    "GameData.setData: the saved \"currentLevel\" -5 is below 0; it becomes 0"},
        DamagedSave{"WrappedLevel", R"({"maxLevelEnabled":3000000000})", "maxLevelEnabled", 320,
                    "GameData.setData: the saved \"maxLevelEnabled\" 3000000000 is above the last rock; it "
                    "becomes 320"},
        // Numbers that are no number take their new-game value and are named.
        DamagedSave{"CoinThatIsText", R"({"coin":"abc"})", "coin", 0, kCoinLine},
        DamagedSave{"DiamondsInAList", R"({"diamonds":[2]})", "diamonds", 5, kDiamondsLine},
        DamagedSave{"TapsInAnObject", R"({"taps":{"n":1}})", "taps", 0,
                    "GameData.setData: the saved \"taps\" is not a number; it takes its new-game value 0"},
        DamagedSave{
            "PowerThatIsText", R"({"pickaxe":{"power":"strong"}})", "pickaxe.power", 3,
            "GameData.setData: the saved \"pickaxe.power\" is not a number; it takes its new-game value 3"},
        DamagedSave{
            "PowerInAList", R"({"pickaxe":{"power":[9]}})", "pickaxe.power", 3,
            "GameData.setData: the saved \"pickaxe.power\" is not a number; it takes its new-game value 3"},
        // Negative balances take their new-game values, and say so; numeric texts still read as before.
        DamagedSave{"NegativeCoins", R"({"coin":-40})", "coin", 0,
                    "GameData.setData: the saved \"coin\" -40 is below 0; it takes its new-game value 0"},
        DamagedSave{
            "NegativeDiamonds", R"({"diamonds":-0.5})", "diamonds", 5,
            "GameData.setData: the saved \"diamonds\" -0.5 is below 0; it takes its new-game value 5"},
        DamagedSave{"CoinAsNumericText", R"({"coin":" 12 "})", "coin", 12, ""}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace

TEST_F(SaveFileTest, ASaveFileOverOneMegabyteIsKeptAsideUnread) {
    // A real save padded with spaces (trimmed when read) to exactly the limit still loads.
    GameData::setData(json{{"coin", 321}});
    std::string plain = "{\"coin\":321}";
    std::string hex = GameData::cryptor.encrypt(
        plain + std::string(GameData::MAX_SAVE_BYTES / 2 - plain.size(), ' '), GameData::keyText());
    ASSERT_EQ(hex.size(), GameData::MAX_SAVE_BYTES);
    write(file(), hex);
    restart();
    EXPECT_TRUE(GameData::load());
    EXPECT_EQ(GameData::getCoins(), 321);

    // One byte more is no save: a new game, and the file goes aside at the first save.
    write(file(), hex + "0");
    restart();
    EXPECT_FALSE(GameData::load());
    expectNewGame("over the limit");
    EXPECT_TRUE(consoleHasPart("more than a save can be (1 MB)"));
    EXPECT_TRUE(GameData::unreadableSaveFound());
    GameData::save();
    EXPECT_EQ(fs::file_size(file(GameData::UNREADABLE_FILENAME)), GameData::MAX_SAVE_BYTES + 1);
}

TEST_F(SaveFileTest, ARecordNestedDeeperThanASaveMayBeIsUnreadable) {
    auto nested = [](int levels) {
        // {"pickaxe": {"id": [[...]]}} nests `levels` levels with the record.
        return "{\"pickaxe\":{\"id\":" + std::string(levels - 2, '[') + std::string(levels - 2, ']') + "}}";
    };
    write(file(), GameData::cryptor.encrypt(nested(GameData::MAX_RECORD_DEPTH), GameData::keyText()));
    EXPECT_TRUE(GameData::load());
    restart();
    write(file(), GameData::cryptor.encrypt(nested(GameData::MAX_RECORD_DEPTH + 1), GameData::keyText()));
    EXPECT_FALSE(GameData::load());
    EXPECT_TRUE(consoleHasPart("nested deeper than 16 levels"));
    expectNewGame("too deep");
}
