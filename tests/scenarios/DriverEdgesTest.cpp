// What a script may hold that the program must refuse without a crash, through the program itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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
