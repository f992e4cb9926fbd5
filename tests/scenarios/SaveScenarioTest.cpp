// The save file through the program itself: written by one run, read by the next start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "rules/GameData.h"
#include "runtime/Platform.h"
#include "support/RunGame.h"

namespace fs = std::filesystem;
using nlohmann::json;

using rungame::dumpOf;

namespace {

TEST(SaveScenario, ANextStartLoadsWhatTheLastRunSaved) {
    rungame::DataDir docs("save_scn");
    auto first = rungame::runScript(docs.path,
                                    "wait 1000\n"
                                    "game coin 12345678901\n"
                                    "game maxLevelEnabled 9\n"
                                    "game currentLevel 7\n"
                                    "game upgrades {\"blacksmith\":3,\"perfect_chance\":0,\"quality\":1,"
                                    "\"luck_diamond\":0,\"without_diamond\":0,\"click_damage\":2}\n"
                                    "save\n"
                                    "dump\n",
                                    "--device-id device-a");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    json before = dumpOf(first);
    for (const char* key : {"game", "pickaxe", "rock", "groups"}) EXPECT_TRUE(before.contains(key)) << key;
    // The game screen made its rock at start, from the level the new game began on (the first).
    EXPECT_EQ(before["rock"]["money"], 3);
    EXPECT_TRUE(before["groups"].contains("main"));
    ASSERT_TRUE(fs::exists(docs.path / "delvora.dat"));

    auto second = rungame::runScript(docs.path, "wait 1000\ndump\n", "--device-id device-a");
    ASSERT_EQ(second.exitCode, 0);
    json after = dumpOf(second);
    EXPECT_EQ(after["game"]["coin"], 12345678901.0);
    EXPECT_EQ(after["game"]["currentLevel"], 7);
    EXPECT_EQ(after["game"]["upgrades"]["blacksmith"], 3);
    EXPECT_EQ(after["game"]["upgrades"]["click_damage"], 2);
    EXPECT_EQ(after["pickaxe"], before["pickaxe"]);
}

TEST(SaveScenario, ASaveOfAnotherDeviceStartsANewGameAndIsKeptAside) {
    rungame::DataDir docs("foreign_scn");
    ASSERT_EQ(
        rungame::runScript(docs.path, "wait 1000\ngame coin 999\nsave\n", "--device-id device-a").exitCode,
        0);
    auto other = rungame::runScript(docs.path, "wait 1000\nsave\ndump\n", "--device-id device-b");
    ASSERT_EQ(other.exitCode, 0);
    json dump = dumpOf(other);
    EXPECT_EQ(dump["game"]["coin"], 0);
    EXPECT_EQ(dump["game"]["diamonds"], 5);
    // The progress of the unreadable save is not lost: it waits beside the new one.
    EXPECT_TRUE(fs::exists(docs.path / "delvora.dat.unreadable"));
}

// Damaged but readable saves through the whole start-up: what the game then holds, and the one console
// line it writes for each mended field. Levels past an upgrade's maximum are mended once the upgrades'
// rules are in, after the save was read.
struct DamagedButReadable {
    const char* name;
    const char* record;
    json holds;                      // fields of the dump's "game" section ("pickaxe.power" for the pickaxe)
    std::vector<std::string> lines;  // console lines, each written once
};

void PrintTo(const DamagedButReadable& c, std::ostream* os) {
    *os << c.name;
}

class DamagedButReadableSave : public ::testing::TestWithParam<DamagedButReadable> {};

TEST_P(DamagedButReadableSave, LoadsAsAGameTheRulesCanReachAndSaysWhatItMended) {
    const DamagedButReadable& c = GetParam();
    rungame::DataDir docs("damaged_save");
    runtime::platform::Options o;
    o.dataDir = docs.path.string();
    o.deviceId = "mend-1";
    runtime::platform::configure(o);
    std::ofstream(docs.path / "delvora.dat")
        << utils::info::GameData::cryptor.encrypt(c.record, utils::info::GameData::keyText());
    auto r = rungame::runScript(docs.path, "wait 1500\ndump\n", "--device-id mend-1");
    ASSERT_EQ(r.exitCode, 0);
    json dump = dumpOf(r);
    for (const auto& [field, value] : c.holds.items()) {
        json held = field == "pickaxe.power"           ? dump["pickaxe"]["power"]
                    : field.rfind("upgrades.", 0) == 0 ? dump["game"]["upgrades"][field.substr(9)]
                                                       : dump["game"][field];
        EXPECT_EQ(held, value) << field;
    }
    std::vector<std::string> console = dump["console"].get<std::vector<std::string>>();
    for (const std::string& line : c.lines)
        EXPECT_EQ(std::count(console.begin(), console.end(), line), 1) << line;
    // Nothing else was mended.
    std::size_t mendLines = 0;
    for (const std::string& line : console)
        mendLines += line.find("GameData.setData: the saved") == 0 || line.find("GameData: the saved") == 0 ||
                     line.find("GameData.load: the saved") == 0;
    EXPECT_EQ(mendLines, c.lines.size());
    // The game on screen shows the mended values: a price, not "NaN".
    std::string texts = dump["screens"].dump();
    EXPECT_EQ(texts.find("NaN"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedButReadableSave,
    ::testing::Values(
        DamagedButReadable{"UpgradeBelowZero",
                           R"({"upgrades":{"quality":-2,"blacksmith":1}})",
                           {{"upgrades.quality", 0}, {"upgrades.blacksmith", 1}},
                           {"GameData.setData: the saved \"upgrades.quality\" -2 is below 0; it becomes 0"}},
        DamagedButReadable{
            "UpgradeAboveItsMaximum",
            R"({"upgrades":{"perfect_chance":100000,"quality":12}})",
            {{"upgrades.perfect_chance", 59}, {"upgrades.quality", 12}},
            {"GameData: the saved \"upgrades.perfect_chance\" 100000 is above the upgrade's maximum "
             "(level 60); it becomes 59"}},
        DamagedButReadable{
            "LevelsPastTheLastRock",
            R"({"currentLevel":500,"maxLevelEnabled":500})",
            {{"currentLevel", 319}, {"maxLevelEnabled", 320}},
            {"GameData.setData: the saved \"currentLevel\" 500 is above the last rock; it becomes 319",
             "GameData.setData: the saved \"maxLevelEnabled\" 500 is above the last rock; it becomes "
             "320"}},
        DamagedButReadable{
            "LevelsOfThreeBillion",
            R"({"currentLevel":3e9,"maxLevelEnabled":3e9})",
            {{"currentLevel", 319}, {"maxLevelEnabled", 320}},
            {"GameData.setData: the saved \"currentLevel\" 3000000000 is above the last rock; it "
             "becomes 319",
             "GameData.setData: the saved \"maxLevelEnabled\" 3000000000 is above the last rock; it "
             "becomes 320"}},
        DamagedButReadable{
            "LevelsOfTheLargestNumber",
            R"({"currentLevel":1e308,"maxLevelEnabled":1e308})",
            {{"currentLevel", 319}, {"maxLevelEnabled", 320}},
            {"GameData.setData: the saved \"currentLevel\" 1e+308 is above the last rock; it becomes "
             "319",
             "GameData.setData: the saved \"maxLevelEnabled\" 1e+308 is above the last rock; it "
             "becomes 320"}},
        DamagedButReadable{
            "LevelsBelowZero",
            R"({"currentLevel":-5,"maxLevelEnabled":-1e300})",
            {{"currentLevel", 0}, {"maxLevelEnabled", 0}},
            {"GameData.setData: the saved \"currentLevel\" -5 is below 0; it becomes 0",
             "GameData.setData: the saved \"maxLevelEnabled\" -1e+300 is below 0; it becomes 0"}},
        DamagedButReadable{
            "CurrentLevelPastTheHighestReached",
            R"({"currentLevel":300,"maxLevelEnabled":2})",
            {{"currentLevel", 2}, {"maxLevelEnabled", 2}},
            {"GameData.load: the saved \"currentLevel\" 300 is above \"maxLevelEnabled\" 2; it becomes "
             "2"}},
        DamagedButReadable{
            "NegativeCounts",
            R"({"taps":-10,"craftCount":-1,"rocksCount":-3,"coin":77})",
            {{"taps", 0}, {"craftCount", 0}, {"rocksCount", 0}, {"coin", 77}},
            {"GameData.setData: the saved \"taps\" -10 is below 0; it takes its new-game value 0",
             "GameData.setData: the saved \"craftCount\" -1 is below 0; it takes its new-game value 0",
             "GameData.setData: the saved \"rocksCount\" -3 is below 0; it takes its new-game value 0"}},
        DamagedButReadable{
            "NegativeBalances",
            R"({"coin":-40,"diamonds":-2})",
            {{"coin", 0}, {"diamonds", 5}},
            {"GameData.setData: the saved \"coin\" -40 is below 0; it takes its new-game value 0",
             "GameData.setData: the saved \"diamonds\" -2 is below 0; it takes its new-game value 5"}},
        // A power that is not finite is saved as null, which reads as 0: a pickaxe that cannot mine.
        DamagedButReadable{
            "PowerOfNothing",
            R"({"pickaxe":{"id":"good_2","name":"Pick","power":null,"element":null}})",
            {{"pickaxe.power", 3}},
            {"GameData.setData: the saved \"pickaxe.power\" 0 is not above 0; it takes its new-game "
             "value 3"}},
        DamagedButReadable{
            "PowerBelowZero",
            R"({"pickaxe":{"power":-50}})",
            {{"pickaxe.power", 3}},
            {"GameData.setData: the saved \"pickaxe.power\" -50 is not above 0; it takes its new-game "
             "value 3"}},
        DamagedButReadable{
            "ASoundSaveIsLeftAlone",
            R"({"coin":5,"diamonds":2,"currentLevel":3,"maxLevelEnabled":4,"taps":12,
                               "upgrades":{"blacksmith":2,"perfect_chance":59,"quality":0,"luck_diamond":0,
                               "without_diamond":0,"click_damage":1},"pickaxe":{"power":40}})",
            {{"coin", 5}, {"currentLevel", 3}, {"upgrades.perfect_chance", 59}, {"pickaxe.power", 40}},
            {}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
