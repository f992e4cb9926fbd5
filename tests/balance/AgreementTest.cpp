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

// The smallest wait in [1, limit] after the seed line for which `happened` holds; `guess` (the tool's
// default) is tried first.
template <class F>
int firstMoment(int guess, int limit, F happened) {
    if (happened(guess) && (guess == 1 || !happened(guess - 1))) return guess;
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

// Where the game's timers stand at the seed line: the first automatic hit (seen as a strong pickaxe's
// damage on the first rock) and the first timed save (seen as the save's console line).
struct Phases {
    int autoHit = 0, save = 0;
    std::string flags() const {
        return " --auto-phase " + std::to_string(autoHit) + " --save-phase " + std::to_string(save);
    }
};
Phases measurePhases(const rungame::DataDir& docs) {
    Phases p;
    p.autoHit = firstMoment(1000, 1000, [&](int ms) {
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
    p.save = firstMoment(42000, 45000, [&](int ms) { return saves(ms) > savesAtSeed; });
    return p;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a script the tool wrote in the game, from a documents folder holding `save` (or none), and
// returns the dump it ends with.
json playInTheGame(const rungame::DataDir& docs, const fs::path& script, const fs::path& save = {}) {
    fs::remove_all(docs.path);
    fs::create_directories(docs.path);
    if (!save.empty()) fs::copy_file(save, docs.path / "delvora.dat");
    auto game = rungame::run(docs.path, "--device-id agree --seed 7 --script " + script.string());
    EXPECT_EQ(game.exitCode, 0) << game.out.substr(0, 2000);
    return rungame::dumpOf(game);
}

class BalanceAgreement : public ::testing::Test {
  protected:
    rungame::DataDir docs{"balance_agree"};
    fs::path work = docs.path.parent_path() / (docs.path.filename().string() + "_tool");
    Phases phases;
    void SetUp() override {
        fs::create_directories(work);
        phases = measurePhases(docs);
    }
    void TearDown() override { fs::remove_all(work); }
    // The tool's run of tap8+buy+craft with seed 7 for `minutes`, its input written as a script.
    json tool(const std::string& minutes, const std::string& more, const std::string& tag) {
        std::string cmd = "--strategy tap8+buy+craft --seed 7 --device-id agree --minutes " + minutes +
                          phases.flags() + " --out " + (work / "out").string() + " --script " +
                          (work / (tag + ".script")).string() + " --state " +
                          (work / (tag + ".json")).string() + " " + more;
        EXPECT_EQ(runTool(cmd), 0) << cmd;
        return readJson(work / (tag + ".json"));
    }
};

TEST_F(BalanceAgreement, TenMinutesOfTheToolAreTenMinutesOfTheGame) {
    // A strategy that taps, buys, crafts, moves between rocks and meets the no-diamonds alert.
    json state = tool("10", "", "new");
    std::string script = readText(work / "new.script");
    for (const char* command :
         {"tap screens:gameContent", "tap screens:craftMovie/button", "tap screens:buttonNext",
          "tap popups:upgradeBlacksmith/buttonAdd", "tap priority:buttonOK"})
        EXPECT_NE(script.find(command), std::string::npos) << "the run never does " << command;

    json dump = playInTheGame(docs, work / "new.script");
    // Ten minutes of play went by, and they reached beyond the first rocks.
    EXPECT_GE(dump["game"]["maxLevelEnabled"], 4);
    expectSameState(dump, state);

    // The comparison has teeth: the rules' draws alone give another game from the same seed.
    json rulesOnly = tool("10", "--draws rules", "rules");
    EXPECT_NE((json{rulesOnly["game"], rulesOnly["pickaxe"]}), (json{state["game"], state["pickaxe"]}));
}

TEST_F(BalanceAgreement, FromAGivenSaveTheToolAndTheGameGoOnAlike) {
    // Five minutes of a new game, kept as a save of the device, then three more from that save.
    tool("5", "--end-save " + (work / "five.dat").string(), "first");
    json state = tool("3", "--save " + (work / "five.dat").string(), "then");
    EXPECT_EQ(readText(work / "then.script").find("priority:buttonOK\nwait 1000\nseed"), std::string::npos)
        << "a loaded game has no welcome alert to dismiss";
    json dump = playInTheGame(docs, work / "then.script", work / "five.dat");
    EXPECT_GT(dump["game"]["taps"], readJson(work / "first.json")["game"]["taps"]);
    expectSameState(dump, state);
}

}  // namespace
