// Save lines, rolling backups and the records: the rules behind the settings and trophies panels, on a
// documents folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "rules/GameData.h"
#include "rules/GameRecords.h"
#include "rules/Pickaxe.h"
#include "rules/SaveBackups.h"
#include "rules/SaveTransfer.h"
#include "runtime/Console.h"
#include "runtime/Platform.h"
#include "support/TestFolder.h"
#include "utils/info/Stores.h"
#include "zelk/utils/JsonText.h"

namespace fs = std::filesystem;
using nlohmann::json;
using rules::GameData;
using rules::GameRecords;
using rules::Pickaxe;
using rules::SaveBackups;
using rules::SavedGame;
using rules::SaveTransfer;
using Fault = SaveTransfer::Fault;

namespace {

// Gives each test an emptied folder and reset stores, because GameData, GameRecords and Pickaxe
// keep their state in statics that would otherwise carry over from one test to the next.
class SaveRules : public ::testing::Test {
  protected:
    fs::path documents;
    // The leftover folder goes first and the device is configured before the stores are reset, so
    // an interrupted earlier run cannot lend its saves to this one. Removing a folder that does
    // not exist is not an error.
    void SetUp() override {
        documents = testing_support::testFolder("rules");
        fs::remove_all(documents);
        useDevice("device-A");
        runtime::console::setEcho(false);
        utils::info::resetStores();
    }
    void TearDown() override { fs::remove_all(documents); }
    // Tests also call this midway to play the part of another device. Only the identifier changes:
    // the data folder stays the same, so files written under the earlier identifier are still
    // there to be found.
    void useDevice(const std::string& id) {
        runtime::platform::Options o;
        o.appDir = DELVORA_SOURCE_DIR;
        o.dataDir = documents.string();
        o.deviceId = id;
        runtime::platform::configure(o);
    }
    // Sets a game whose values all differ from a fresh one, then notes the pickaxe so that the
    // best-pickaxe record agrees with the one held.
    static void play() {
        GameData::setData(json::parse(R"({"coin": 98765, "diamonds": 12, "maxLevelEnabled": 77,
            "currentLevel": 70, "taps": 4321, "upgrades": {"blacksmith": 9, "quality": 2},
            "pickaxe": {"id": "perfect_2", "name": "Worldsplitter", "power": 8800, "element": "wind"}})"));
        GameRecords::notePickaxe();
    }
    // The version is left out so that two states compare by their game values alone.
    static json state() {
        json j = GameData::record();
        j.erase("version");
        return j;
    }
};

TEST(SaveLineCoding, Base64AndTheChecksumFollowTheirStandards) {
    // This is the published check value of CRC-32 for these nine digits.
    EXPECT_EQ(SaveTransfer::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(SaveTransfer::crc32(""), 0u);
    // Lengths zero to four cover each padding case: one byte over a group of three gives two
    // equals signs, two bytes give one, a full group none. The last string passes its length
    // explicitly because its leading zero byte would otherwise end it.
    for (std::string bytes : {std::string(), std::string("f"), std::string("fo"), std::string("foo"),
                              std::string("foob"), std::string("\0\xff\x10", 3)}) {
        auto coded = SaveTransfer::base64Encode(bytes);
        EXPECT_EQ(SaveTransfer::base64Decode(coded), bytes) << coded;
    }
    EXPECT_EQ(SaveTransfer::base64Encode("foob"), "Zm9vYg==");
    // In order: a length that is not a multiple of four, a character outside the alphabet, padding
    // before the end, a single character that holds too few bits for a byte, and data after
    // padding.
    for (const char* bad : {"Zm9", "Zm9v!g==", "Zg==Zm9v", "Z===", "Zm=v"})
        EXPECT_FALSE(SaveTransfer::base64Decode(bad)) << bad;
}

TEST_F(SaveRules, ALineMadeOnOneDeviceImportsOnAnotherWithTheSameGame) {
    play();
    json before = state();
    std::string line = SaveTransfer::exportLine();
    EXPECT_EQ(line.rfind("DELVORA1:", 0), 0u);
    // No device identifier travels in the line.
    EXPECT_EQ(line.find("device-A"), std::string::npos);

    utils::info::resetGame();
    useDevice("device-B");
    // Starts as a fault so that reading None afterwards proves the import wrote its result on
    // success too.
    Fault fault = Fault::Empty;
    // A paste that wrapped over lines still reads.
    std::string wrapped = line.substr(0, 40) + "\n  " + line.substr(40);
    auto game = SaveTransfer::importLine(wrapped, &fault);
    ASSERT_TRUE(game);
    EXPECT_EQ(fault, Fault::None);
    // The level shown counts from one, so a maxLevelEnabled of 77 reads as 78.
    EXPECT_EQ(game->level, 78);
    EXPECT_EQ(game->coins, 98765);
    EXPECT_EQ(game->diamonds, 12);
    // Describing it changed nothing; applying it does, and the save that follows is this device's.
    EXPECT_EQ(GameData::getCoins(), 0);
    game->apply();
    EXPECT_EQ(state(), before);
    // Memory is cleared so that the load can only take the game from disk, which shows that
    // apply() saved it as well.
    utils::info::resetGame();
    ASSERT_TRUE(GameData::load());
    EXPECT_EQ(state(), before);
    // The device's own save is still keyed to the device: another one cannot read it.
    utils::info::resetGame();
    useDevice("device-C");
    EXPECT_FALSE(GameData::load());
}

// One way to spoil a line: make receives a valid exported line and returns the text to import, and
// fault is the reason expected for its refusal. Rows that build their text from scratch ignore the
// argument.
struct BadLine {
    const char* name;
    std::string (*make)(const std::string& good);
    Fault fault;
};

// Works on a copy and always yields a different character: an A becomes B, anything else becomes
// A. The index must lie inside the line.
std::string changeAt(std::string line, std::size_t at) {
    line[at] = line[at] == 'A' ? 'B' : 'A';
    return line;
}

// A checksum that matches over text enciphered under another key, or over a record without a game.
std::string lineOf(const std::string& plain, const std::string& key) {
    // The cipher text arrives as hex, two digits to a byte, and is packed into raw bytes before
    // Base64; "4f", for example, becomes the single byte 79.
    std::string hex = GameData::cryptor.encrypt(plain, key);
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    std::string body = SaveTransfer::base64Encode(bytes);
    // Eight hex digits and the terminator. Leading zeros keep the width fixed, and the sum covers
    // the Base64 text, not the bytes beneath it.
    char sum[9];
    std::snprintf(sum, sizeof sum, "%08x", SaveTransfer::crc32(body));
    return "DELVORA1:" + body + ":" + sum;
}

// The expected fault depends on how far a line gets. Cutting 30 characters also removes the last
// colon and the checksum, so Truncated is no line at all, while CharacterLost keeps the shape and
// fails the sum. The rows built by lineOf carry a matching sum, so they reach the deciphering and
// the reading of the record.
const BadLine BAD_LINES[] = {
    {"Nothing", [](const std::string&) { return std::string(" \n\t"); }, Fault::Empty},
    {"PlainText", [](const std::string&) { return std::string("hello there"); }, Fault::NotALine},
    {"PrefixChanged", [](const std::string& g) { return changeAt(g, 2); }, Fault::NotALine},
    {"BodyChanged", [](const std::string& g) { return changeAt(g, g.size() / 2); }, Fault::Damaged},
    {"ChecksumChanged", [](const std::string& g) { return changeAt(g, g.size() - 1); }, Fault::Damaged},
    {"CharacterLost", [](const std::string& g) { return g.substr(0, 30) + g.substr(31); }, Fault::Damaged},
    {"Truncated", [](const std::string& g) { return g.substr(0, g.size() - 30); }, Fault::NotALine},
    {"NoChecksum", [](const std::string& g) { return g.substr(0, g.rfind(':')); }, Fault::NotALine},
    {"Enormous", [](const std::string& g) { return g + std::string(2 * 1024 * 1024, 'A'); }, Fault::TooLong},
    {"AnotherKey", [](const std::string&) { return lineOf(R"({"coin":5})", "not the key of the build"); },
     Fault::Unreadable},
    {"NoGameInIt",
     [](const std::string&) { return lineOf(R"({"soundEnabled":false})", SaveTransfer::transferKey()); },
     Fault::NoGame},
    {"NotARecord", [](const std::string&) { return lineOf("[1,2,3]", SaveTransfer::transferKey()); },
     Fault::Unreadable},
};

// GoogleTest finds this by argument lookup and uses it in place of a dump of the struct's bytes.
void PrintTo(const BadLine& c, std::ostream* os) {
    *os << c.name << " (refused as fault " << static_cast<int>(c.fault) << ")";
}

class BadLines : public SaveRules, public ::testing::WithParamInterface<BadLine> {};

TEST_P(BadLines, AreRefusedWithTheirReasonAndChangeNothing) {
    play();
    std::string good = SaveTransfer::exportLine();
    json before = state();
    // No row expects None, so a refusal that forgot to report its reason would fail here.
    Fault fault = Fault::None;
    EXPECT_FALSE(SaveTransfer::importLine(GetParam().make(good), &fault));
    EXPECT_EQ(static_cast<int>(fault), static_cast<int>(GetParam().fault));
    EXPECT_EQ(state(), before);
}

// Row names become test names, so they must be unique and use only letters and digits.
INSTANTIATE_TEST_SUITE_P(Lines, BadLines, ::testing::ValuesIn(BAD_LINES),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SaveRules, AnImportedLineIsBroughtWithinTheBoundsOfALoadedSave) {
    auto game = SaveTransfer::importLine(
        lineOf(R"({"coin":-50,"diamonds":3,"currentLevel":900,"maxLevelEnabled":900,"pickaxe":{}})",
               SaveTransfer::transferKey()));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->level, 320);
    EXPECT_EQ(game->coins, 0);
    game->apply();
    EXPECT_EQ(GameData::maxLevelEnabled, 320);
    // currentLevel counts from zero, so the last of 320 levels is 319.
    EXPECT_EQ(GameData::currentLevel, 319);
}

TEST_F(SaveRules, BackupsKeepTheLastThreeDifferentGamesNewestFirst) {
    for (int i = 1; i <= 5; ++i) {
        GameData::setData(json{{"coin", i * 100}});
        ASSERT_TRUE(SaveBackups::backUpCurrentGame());
    }
    auto list = SaveBackups::list();
    ASSERT_EQ(list.size(), 3u);
    std::vector<double> coins;
    // An unreadable backup has no game and shows up as -1 rather than being dereferenced.
    for (auto& b : list) coins.push_back(b.game ? b.game->coins : -1);
    EXPECT_EQ(coins, (std::vector<double>{500, 400, 300}));
    // A start that loads the same game as the newest backup adds none.
    SaveBackups::atStart(true);
    EXPECT_EQ(SaveBackups::list().front().number, list.front().number);
    // One made on another device is listed, but cannot be restored.
    useDevice("device-B");
    auto foreign = SaveBackups::list();
    ASSERT_EQ(foreign.size(), 3u);
    EXPECT_FALSE(foreign.front().game);
    EXPECT_FALSE(SaveBackups::newestReadable());
}

TEST_F(SaveRules, ABackupFollowsEveryTenMinutesOfPlayNotOfWaiting) {
    SaveBackups::atStart(false);
    // Stops one second short of the 600 that make ten minutes.
    for (int s = 0; s < 599; ++s) {
        GameRecords::countPlaySecond();
        SaveBackups::onPlaySecond();
    }
    EXPECT_TRUE(SaveBackups::list().empty());
    // Seconds in the background are not play.
    GameData::isActived = false;
    // Enough seconds to pass the mark if they counted: 599 and 100 would make 699.
    for (int s = 0; s < 100; ++s) {
        GameRecords::countPlaySecond();
        SaveBackups::onPlaySecond();
    }
    EXPECT_TRUE(SaveBackups::list().empty());
    GameData::isActived = true;
    GameRecords::countPlaySecond();
    SaveBackups::onPlaySecond();
    EXPECT_EQ(SaveBackups::list().size(), 1u);
    EXPECT_EQ(GameData::timePlayed, 600);
}

// Old saves lack the records and load unchanged; new ones keep every key an older game reads, in the
// same form, so it loads them too (a reader that knows no records ignores their keys).
TEST_F(SaveRules, SavesFromBeforeTheRecordsLoadAndNewOnesKeepTheOlderKeys) {
    json old = json::parse(R"({"rand":0.5,"coin":10,"diamonds":4,"currentLevel":2,"maxLevelEnabled":3,
        "upgrades":{"blacksmith":1,"perfect_chance":0,"quality":0,"luck_diamond":0,"without_diamond":0,
        "click_damage":0},"taps":8,"version":1.2,"pickaxe":{"id":"good_1","name":"Iron Pick","power":40,
        "element":""},"soundEnabled":true,"rateApplication":false,"shareFacebook":false,"shareTwitter":false,
        "upgradeAlert":true,"noDiamondsAlert":false,"craftCount":5,"rocksCount":3})");
    GameData::setData(old);
    GameRecords::notePickaxe();
    EXPECT_EQ(GameData::getCoins(), 10);
    EXPECT_EQ(GameData::rocksDestroyed, 0);
    EXPECT_EQ(GameData::timePlayed, 0);
    EXPECT_EQ(GameData::bestPickaxeName, "Iron Pick");
    EXPECT_EQ(GameData::bestPickaxePower, 40);
    json now = GameData::record();
    for (auto& [key, value] : old.items()) {
        if (key == "rand") continue;
        // Must stop the test here, since indexing a missing key below would insert a null and
        // report a misleading type.
        ASSERT_TRUE(now.contains(key)) << key;
        // Numbers are written the same whole or not (10 is "10"); every other kind stays its kind.
        if (value.is_number())
            EXPECT_TRUE(now[key].is_number()) << key;
        else
            EXPECT_EQ(now[key].type_name(), std::string(value.type_name())) << key;
    }
}

TEST_F(SaveRules, TheBestPickaxeIsTheStrongestEverHeld) {
    GameRecords::notePickaxe();
    EXPECT_EQ(GameData::bestPickaxeName, "Broken Pick");
    Pickaxe::power = 50;
    Pickaxe::name = "Iron Pick";
    Pickaxe::element = "wind";
    GameRecords::notePickaxe();
    // The weaker pickaxe must leave name, power and element alone, as the three belong to one
    // record.
    Pickaxe::power = 20;
    Pickaxe::name = "Worse Pick";
    GameRecords::notePickaxe();
    EXPECT_EQ(GameData::bestPickaxeName, "Iron Pick");
    EXPECT_EQ(GameData::bestPickaxePower, 50);
    EXPECT_EQ(GameData::bestPickaxeElement, "wind");
}

// The expected standing for a given maxLevelEnabled; a next of 0 means no trophy is left to win.
struct Road {
    int rocks, won, next;
    double progress;
};

void PrintTo(const Road& r, std::ostream* os) {
    *os << "rock " << r.rocks << ": " << r.won << " won, next " << r.next << ", " << r.progress
        << " of the way";
}

class TrophyRoad : public ::testing::TestWithParam<Road> {};

// Whole groups of 64 are trophies won and the remainder is the progress: 130 rocks give 2 won and
// 2/64 of the way. At 320 all five are won and progress stays at 1.
TEST_P(TrophyRoad, TrophiesComeEverySixtyFourRocks) {
    GameData::maxLevelEnabled = GetParam().rocks;
    EXPECT_EQ(GameRecords::trophiesWon(), GetParam().won);
    EXPECT_EQ(GameRecords::nextTrophy(), GetParam().next);
    EXPECT_DOUBLE_EQ(GameRecords::progressToNext(), GetParam().progress);
    // This fixture resets nothing, so the shared value is put back by hand.
    GameData::maxLevelEnabled = 0;
}

INSTANTIATE_TEST_SUITE_P(Rocks, TrophyRoad,
                         ::testing::Values(Road{0, 0, 1, 0}, Road{57, 0, 1, 57.0 / 64}, Road{64, 1, 2, 0},
                                           Road{130, 2, 3, 2.0 / 64}, Road{319, 4, 5, 63.0 / 64},
                                           Road{320, 5, 0, 1}),
                         [](const auto& param) { return "Rock" + std::to_string(param.param.rocks); });

// At most two units appear, the smaller padded to two digits: 723 seconds are 12 minutes and 03
// seconds. From an hour up the seconds are dropped, and a negative time reads as zero.
TEST(PlayTime, ReadsInTheLargestUnitsThatFit) {
    EXPECT_EQ(GameRecords::playTimeText(45, "h", "min", "s"), "45 s");
    EXPECT_EQ(GameRecords::playTimeText(723, "h", "min", "s"), "12 min 03 s");
    EXPECT_EQ(GameRecords::playTimeText(7500, "h", "min", "s"), "2 h 05 min");
    EXPECT_EQ(GameRecords::playTimeText(-3, "h", "min", "s"), "0 s");
}

}  // namespace
