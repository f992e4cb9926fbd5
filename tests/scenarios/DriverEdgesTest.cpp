// What a script may hold that the program must refuse without a crash, through the program itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/RunGame.h"

namespace fs = std::filesystem;

namespace {

// Runs a script headless with standard error kept, since that is where the driver reports.
rungame::Result runWithErrors(const rungame::DataDir& docs, const std::string& scriptText) {
    fs::path script = docs.path / "edge.script";
    std::ofstream(script) << scriptText;
    std::string cmd = std::string(DELVORA_BINARY) + " --headless --data-dir " + docs.path.string() +
                      " --script " + script.string() + " 2>&1";
    rungame::Result r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = ::pclose(p);
    r.exitCode =
        WIFEXITED(status) ? WEXITSTATUS(status) : (WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1);
    return r;
}

TEST(DriverEdges, ADeeplyNestedGameValueIsRefusedNotACrash) {
    rungame::DataDir docs("driver_deep");
    for (const char* field : {"pickaxe", "upgrades"}) {
        std::string deep = std::string(100000, '[') + std::string(100000, ']');
        auto r = runWithErrors(docs, std::string("game ") + field + " " + deep + "\n");
        EXPECT_EQ(r.exitCode, 2) << field;
        EXPECT_NE(r.out.find("edge.script:1: game: the value is nested deeper than a save may be"),
                  std::string::npos)
            << r.out.substr(0, 400);
    }
    // As deep as a save may be still goes in (the record is one level more).
    auto ok = runWithErrors(docs, "game pickaxe " + std::string(15, '[') + std::string(15, ']') + "\n");
    EXPECT_EQ(ok.exitCode, 0) << ok.out.substr(0, 400);
}

TEST(DriverEdges, GameErrorsNameTheCommandOnce) {
    rungame::DataDir docs("driver_game");
    auto r = runWithErrors(docs, "game nosuch 1\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("edge.script:1: game: \"nosuch\" is not a saved field of the game"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("game: game:"), std::string::npos) << r.out;
}

TEST(DriverEdges, WaitUntilANameThatCanNeverComeFailsAtOnceWithTheName) {
    struct Case {
        std::string script;
        std::string message;
    };
    const std::vector<Case> cases = {
        // Before the main screen makes the groups, and after.
        {"wait-until nogroup:buttonOK 50000\n",
         "edge.script:1: wait-until: no object at 'nogroup:buttonOK' (no screen group 'nogroup', nor will "
         "there be "
         "(the groups: main, screens, popups, priority))"},
        {"wait 3000\nwait-until nogroup: 50000\n", "edge.script:2: wait-until: no object at 'nogroup:'"},
        {"wait-until screens:gameContnet 50000\n", "and no layout names a child 'gameContnet'"},
        {"wait 3000\nwait-until screens:gameContent/nosuchButton\n",
         "edge.script:2: wait-until: no object at 'screens:gameContent/nosuchButton' ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        rungame::DataDir docs("driver_never");
        auto r = runWithErrors(docs, c.script + "dump\n");
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out.substr(0, 2000);
        // It stopped at once: it never said it waited its time out.
        EXPECT_EQ(r.out.find("was not shown within"), std::string::npos) << r.out.substr(0, 2000);
    }
    // What is named and comes later is still waited for.
    rungame::DataDir docs("driver_later");
    auto r = runWithErrors(docs, "wait-until screens:gameContent\nwait-until popups: 10\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("edge.script:2: wait-until: 'popups:' was not shown within 10 ms"),
              std::string::npos)
        << r.out.substr(0, 2000);
}

TEST(DriverEdges, AnErrorQuotesAtMostAFewHundredBytesOfARunawayLine) {
    // Just under the longest line a script may have.
    const std::string huge(900 * 1024, 'x');
    struct Case {
        std::string line;
        std::string message;
    };
    const std::vector<Case> cases = {
        {huge, "edge.script:1: unknown command 'xxxx"},
        {"wait " + std::string(900 * 1024, '9'), "edge.script:1: wait: '9999"},
        {"game coin " + huge, "edge.script:1: game: \"xxxx"},
        {"game " + huge + " 1", "edge.script:1: game: \"xxxx"},
        {std::string(2 * 1024 * 1024, 'y'),
         "edge.script:1: the line is longer than 1024 kB, more than any command "
         "takes: 'yyyy"},
        {"tap screens:" + huge, "edge.script:1: tap: no object at 'screens:xxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        rungame::DataDir docs("driver_long");
        auto r = runWithErrors(docs, c.line + "\n");
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out.substr(0, 2000);
        EXPECT_NE(r.out.find(" more bytes)"), std::string::npos) << r.out.substr(0, 2000);
        // The whole of standard error: the start-up's lines and one short message.
        EXPECT_LT(r.out.size(), 8u * 1024) << r.out.substr(0, 2000);
    }
}

TEST(DriverEdges, AScreenshotOntoAFullDiskFails) {
    rungame::DataDir docs("driver_full");
    auto r = runWithErrors(docs, "wait 100\nscreenshot /dev/full\n");
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find("screenshot: cannot write /dev/full"), std::string::npos) << r.out;
    // The same screenshot into a folder that takes it is a PNG.
    fs::path shot = docs.path / "shot.png";
    auto ok = runWithErrors(docs, "wait 100\nscreenshot " + shot.string() + "\n");
    EXPECT_EQ(ok.exitCode, 0) << ok.out;
    std::ifstream in(shot, std::ios::binary);
    std::string head(8, '\0');
    in.read(head.data(), 8);
    EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
}

}  // namespace
