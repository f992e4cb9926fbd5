// The balance lab against the game itself: the tool plays ten virtual minutes on the rule code and writes
// its input as a driver script; the headless game runs that script with the same seed and must end in the
// same state, field for field.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/RunGame.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// What the script's opening does before its seed line: the start-up, the welcome alert dismissed.
const char* OPENING = "wait 2000\ntap priority:buttonOK\nwait 1000\nseed 7\n";

int runTool(const std::string& args) {
    std::string cmd = std::string(DELVORA_BALANCE_BINARY) + " " + args + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

json readJson(const fs::path& path) {
    std::ifstream in(path);
    json j = json::parse(in, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << path;
    return j;
}

// A new game's dump after the opening and `rest`.
json newGameDump(const rungame::DataDir& docs, const std::string& rest) {
    fs::remove_all(docs.path);
    fs::create_directories(docs.path);
    auto r = rungame::runScript(docs.path, std::string(OPENING) + rest + "dump\n", "--device-id agree");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return rungame::dumpOf(r);
}

// The smallest wait in [1, limit] after the seed line for which `happened` holds.
template <class F>
int firstMoment(int limit, F happened) {
    int lo = 1, hi = limit;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (happened(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// The fields the rules own, compared one by one so that a failure names the field.
void expectSameState(const json& game, const json& tool) {
    for (const char* field : {"coin", "diamonds", "currentLevel", "maxLevelEnabled", "upgrades", "taps",
                              "craftCount", "rocksCount", "upgradeAlert", "noDiamondsAlert"})
        EXPECT_EQ(game["game"][field], tool["game"][field]) << "game." << field;
    for (const char* field : {"power", "id", "name", "element"})
        EXPECT_EQ(game["pickaxe"][field], tool["pickaxe"][field]) << "pickaxe." << field;
    for (const char* field : {"hitpoints", "maxHitpoints", "money"})
        EXPECT_EQ(game["rock"][field], tool["rock"][field]) << "rock." << field;
}

TEST(BalanceAgreement, TenMinutesOfTheToolAreTenMinutesOfTheGame) {
    rungame::DataDir docs("balance_agree");
    fs::path work = docs.path.parent_path() / (docs.path.filename().string() + "_tool");
    fs::create_directories(work);

    // Where the game's timers stand at the seed line: the first automatic hit (seen as a strong pickaxe's
    // damage on the first rock) and the first timed save (seen as the save's console line).
    int autoPhase = firstMoment(1000, [&](int ms) {
        json d = newGameDump(docs, "game pickaxe {\"power\": 100}\nwait " + std::to_string(ms) + "\n");
        return d["rock"]["hitpoints"] < d["rock"]["maxHitpoints"];
    });
    auto saves = [&](int ms) {
        json d = newGameDump(docs, "wait " + std::to_string(ms) + "\n");
        int n = 0;
        for (const auto& line : d["console"])
            n += line.get<std::string>().find(docs.path.filename().string()) != std::string::npos;
        return n;
    };
    int savesAtSeed = saves(1);
    int savePhase = firstMoment(45000, [&](int ms) { return saves(ms) > savesAtSeed; });

    // A strategy that taps, buys, crafts, moves between rocks and meets the no-diamonds alert.
    std::string common = "--strategy tap8+buy+craft --seed 7 --minutes 10 --auto-phase " +
                         std::to_string(autoPhase) + " --save-phase " + std::to_string(savePhase) +
                         " --out " + (work / "out").string();
    ASSERT_EQ(runTool(common + " --script " + (work / "play.script").string() + " --state " +
                      (work / "tool.json").string()),
              0);
    json tool = readJson(work / "tool.json");

    std::ifstream scriptFile(work / "play.script");
    std::stringstream script;
    script << scriptFile.rdbuf();
    for (const char* command : {"tap screens:gameContent", "tap screens:craftMovie/button", "tap screens:buttonNext",
                                "tap popups:upgradeBlacksmith/buttonAdd", "tap priority:buttonOK"})
        EXPECT_NE(script.str().find(command), std::string::npos) << "the run never does " << command;

    fs::remove_all(docs.path);
    fs::create_directories(docs.path);
    auto game = rungame::run(docs.path, "--device-id agree --seed 7 --script " + (work / "play.script").string());
    ASSERT_EQ(game.exitCode, 0) << game.out.substr(0, 2000);
    json dump = rungame::dumpOf(game);
    // Ten minutes of play went by, and they reached beyond the first rocks.
    EXPECT_GE(dump["game"]["maxLevelEnabled"], 4);
    expectSameState(dump, tool);

    // The comparison has teeth: the rules' draws alone give another game from the same seed.
    ASSERT_EQ(runTool(common + " --draws rules --state " + (work / "rules.json").string()), 0);
    json rulesOnly = readJson(work / "rules.json");
    EXPECT_NE((json{rulesOnly["game"], rulesOnly["pickaxe"]}), (json{tool["game"], tool["pickaxe"]}));
    fs::remove_all(work);
}

}  // namespace
