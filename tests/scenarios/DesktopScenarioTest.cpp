// The desktop's conventions through the program: keys, what the console shows at each level, the
// no-display message and a fatal error's log, as a player or a packager meets them.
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

// Runs the program with the given environment words before it and standard error kept apart.
struct ProgramRun {
    // Stays -1 when the pipe cannot be opened, and is set to -1 again when a signal ended the
    // program, so an expected 0 or 1 cannot be met by a crash.
    int exitCode = -1;
    std::string out;
    std::string err;
};
// Builds one shell line and runs it through a pipe. env is pasted right after the env command, so
// it takes both "-u NAME" to remove a variable and "NAME=value" to set one; an empty string leaves
// the environment as it is. The shell splits args into words, so one string can carry several
// options.
ProgramRun runProgram(const rungame::DataDir& docs, const std::string& env, const std::string& args) {
    // The redirection empties this file at each start, so several runs in one folder each see only
    // their own errors.
    fs::path errFile = docs.path / "stderr.txt";
    std::string cmd = "env " + env + " " + DELVORA_BINARY + " --data-dir " + docs.path.string() + " " + args +
                      " 2>" + errFile.string();
    ProgramRun r;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        // pclose waits for the program to end, so the error file is complete before it is read
        // below.
        int status = ::pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::ifstream in(errFile);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    return r;
}

// Each line of keys must end with a newline, because "dump" is appended right behind it. Levels
// count from 0: currentLevel 2 is the third rock and maxLevelEnabled 4 makes the fifth the last
// one in reach.
json play(const rungame::DataDir& docs, const std::string& keys) {
    // A returning player at rock 3 of 5 unlocked, so Prev and Next both show and no alert opens.
    auto r = rungame::runScript(docs.path,
                                "game maxLevelEnabled 4\ngame currentLevel 2\nwait 1000\n" + keys + "dump\n");
    // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and this function
    // returns one.
    EXPECT_EQ(r.exitCode, 0) << r.out.substr(0, 2000);
    return rungame::dumpOf(r);
}

// Folds the popup group into one comparable text, such as "screens.upgrade.ScreenUpgrade_ shown".
// A closed panel stays the current screen with the state "hidden", so "none" is a different result
// from a panel that was opened and closed.
std::string popups(const json& d) {
    const json& current = d["groups"]["popups"]["currentScreen"];
    return current.is_null()
               ? "none"
               : current["linkage"].get<std::string>() + " " + current["state"].get<std::string>();
}

}  // namespace

TEST(DesktopKeys, EachKeyPressesWhatAFingerWould) {
    rungame::DataDir docs("keys");
    struct Case {
        const char* what;
        const char* keys;
        // Counts hits, not presses: one Space adds 2, so Space and then Enter give 4.
        double taps;
        // The expected currentLevel, counted from 0. From 2, two presses of Right reach 4, and a
        // third leaves it there because 4 is the highest unlocked.
        int level;
        const char* popup;
    };
    const Case cases[] = {
        {"nothing", "", 0, 2, "none"},
        {"Space taps the rock: every tap hits twice", "key space\n", 2, 2, "none"},
        {"Enter taps too", "key space\nkey enter\n", 4, 2, "none"},
        {"a held key's repeats are no taps", "key space\nkey space repeat\nkey space repeat\n", 2, 2, "none"},
        {"Left presses Prev", "key left\n", 0, 1, "none"},
        {"Right presses Next", "key right\nwait 100\nkey right\n", 0, 4, "none"},
        {"Right at the last unlocked rock does nothing", "key right\nkey right\nkey right\n", 0, 4, "none"},
        {"U opens the upgrades", "key u\nwait 1000\n", 0, 2, "screens.upgrade.ScreenUpgrade_ shown"},
        {"D opens the free stuff", "key d\nwait 1000\n", 0, 2, "screens.diamonds.ScreenDiamonds_ shown"},
        {"Escape closes the upgrade panel", "key u\nwait 1000\nkey escape\nwait 1000\n", 0, 2,
         "screens.upgrade.ScreenUpgrade_ hidden"},
        {"Escape with nothing open does nothing, and never quits", "key escape\nkey escape\nkey space\n", 2,
         2, "none"},
        {"with a panel open Space, arrows and D do nothing", "key u\nwait 1000\nkey space\nkey left\nkey d\n",
         0, 2, "screens.upgrade.ScreenUpgrade_ shown"},
        {"ctrl+space is not Space", "key ctrl+space\nkey alt+u\n", 0, 2, "none"},
    };
    for (const auto& c : cases) {
        json d = play(docs, c.keys);
        EXPECT_EQ(d["game"]["taps"].get<double>(), c.taps) << c.what;
        EXPECT_EQ(d["game"]["currentLevel"], c.level) << c.what;
        EXPECT_EQ(popups(d), c.popup) << c.what;
        // Empties the shared folder so that nothing one run left there reaches the next case; the
        // folder itself must exist again before the next script runs.
        fs::remove_all(docs.path);
        fs::create_directories(docs.path);
    }
}

TEST(DesktopKeys, EscapeClosesTheAlertAboveEverythingFirst) {
    // A new game opens the welcome alert; Escape presses its OK, then the rock can be tapped.
    rungame::DataDir docs("keys_alert");
    // Space is pressed once under the alert and once after it has closed. Only the second may
    // count, so the expected taps are 2; a key that leaked through the alert would make them 4.
    auto r = rungame::runScript(docs.path, "wait 1000\nkey space\nkey escape\nwait 500\nkey space\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.out.substr(0, 2000);
    json d = rungame::dumpOf(r);
    EXPECT_EQ(d["groups"]["priority"]["currentScreen"]["state"], "hidden");
    EXPECT_EQ(d["game"]["taps"], 2);
}

TEST(DesktopKeys, EscapeAnswersTheRatingDialogLater) {
    rungame::DataDir docs("keys_dialog");
    auto r =
        rungame::runScript(docs.path,
                           "game maxLevelEnabled 4\nwait 1000\nkey d\nwait 1000\ntap popups:buttonRateApp\n"
                           "wait 100\nkey escape\nwait 100\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.out.substr(0, 2000);
    json d = rungame::dumpOf(r);
    EXPECT_EQ(d["platform"]["dialogs"], json::array());
    // Two plain strings in braces become a JSON array, not an object. The list shows the order:
    // the dialog was requested, then Escape gave the answer "later".
    EXPECT_EQ(d["platform"]["rating"]["requests"], json({"show", "later"}));
    EXPECT_EQ(popups(d), "screens.diamonds.ScreenDiamonds_ shown") << "one Escape closes one thing";
}

TEST(DesktopLog, DebugTraceLinesShowOnlyWhenVerboseAndTheDumpKeepsThemAlways) {
    rungame::DataDir docs("verbose");
    fs::path script = docs.path / "s.txt";
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the program opens it.
    std::ofstream(script) << "wait 1000\ndump\n";
    for (const char* verbose : {"", "--verbose", "-v"}) {
        ProgramRun r =
            runProgram(docs, "", std::string("--headless --script ") + script.string() + " " + verbose);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Standard output must hold the dump and nothing else for this to parse, which is why the
        // trace is looked for in the separately kept standard error.
        json d = json::parse(r.out);
        bool traced = false;
        for (auto& line : d["console"]) traced |= line == "LOAD GAME\t\t";
        EXPECT_TRUE(traced) << "the dump keeps the trace line";
        bool shown = r.err.find("LOAD GAME") != std::string::npos;
        // The empty flag points at the terminating zero, so the line is expected to be absent
        // there and present for both spellings of the option.
        EXPECT_EQ(shown, *verbose != 0) << "flag '" << verbose << "':\n" << r.err;
    }
}

TEST(DesktopWindow, NoDisplayExitsWithTheReasonAndLogsItInTheStateFolder) {
    // Instead of running unseen on a driver without a screen; the message box needs a display, so only
    // the log file in XDG_STATE_HOME and standard error carry the reason.
    rungame::DataDir docs("nodisplay");
    fs::path state = docs.path / "state";
    // The removed variables keep the desktop or driver of the machine running the tests from
    // giving the program a screen. Both XDG folders point into the test's own folder, so the
    // checks below cannot meet a real user's log or window place.
    ProgramRun r =
        runProgram(docs,
                   "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_STATE_HOME=" + state.string() +
                       " XDG_CONFIG_HOME=" + (docs.path / "config").string(),
                   "");
    const std::string reason =
        "cannot open a window: no display (DISPLAY/WAYLAND_DISPLAY is not set); use --headless for a run "
        "without "
        "a window";
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(reason + "\n"), std::string::npos) << r.err;
    std::ifstream in(state / "delvora" / "delvora.log");
    std::stringstream log;
    log << in.rdbuf();
    // The text before " error app: " is left open, while the closing newline requires the reason
    // to end the log line.
    EXPECT_NE(log.str().find(" error app: delvora: " + reason + "\n"), std::string::npos) << log.str();
    EXPECT_FALSE(fs::exists(docs.path / "config" / "delvora" / "window.json")) << "no window, no place";
}

TEST(DesktopWindow, AStartUpThatFailsInAWindowEndsTheRunWithTheReasonInTheLog) {
    // A window on SDL's dummy driver whose data folder has no configuration: the run does not stay open
    // on the error but ends with code 1 after the message box (which needs a display: here there is none),
    // and the log file in XDG_STATE_HOME has the reason.
    rungame::DataDir docs("fatal");
    fs::path state = docs.path / "state";
    fs::create_directories(docs.path / "app" / "data");
    // The opening tag has no end tag, so this is not well-formed XML.
    std::ofstream(docs.path / "app" / "data" / "config.xml") << "<config>";
    ProgramRun r = runProgram(docs,
                              "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "
                              "XDG_STATE_HOME=" +
                                  state.string() + " XDG_CONFIG_HOME=" + (docs.path / "config").string(),
                              "--app-dir " + (docs.path / "app").string());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    std::ifstream in(state / "delvora" / "delvora.log");
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find(" error app: Delvora could not start: "), std::string::npos) << log.str();
    // Unlike the run without a display, this one got as far as a window before it failed, so the
    // file exists here.
    EXPECT_TRUE(fs::exists(docs.path / "config" / "delvora" / "window.json")) << "the window kept its place";
}

TEST(DesktopKeys, EscapeClosesTheVideoOnceItHasEndedThenTheRewardDialog) {
    rungame::DataDir docs("keys_video");
    // Three Escapes meet three states: a playing video, which ignores it, an ended video, which it
    // closes, and the reward dialog, which it answers. A dump follows each one.
    auto r = rungame::runScript(docs.path,
                                "game maxLevelEnabled 4\nwait 1000\nvideo ready\nkey d\nwait 1000\n"
                                "tap popups:buttonReward\nwait 500\n"
                                "key escape\nwait 100\ndump\n"  // playing: nothing to close
                                "video end\nkey escape\nwait 1000\ndump\n"
                                "key escape\nwait 100\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.out.substr(0, 2000);
    std::vector<json> dumps;
    std::size_t at = 0;
    // Cuts the output into dumps at a closing brace that stands alone at the start of a line;
    // braces of inner objects are indented and do not match. With the match at 10, the text up to
    // and including the brace at 11 is parsed, and the next dump starts at 13.
    while (at < r.out.size()) {
        std::size_t end = r.out.find("\n}\n", at);
        ASSERT_NE(end, std::string::npos);
        dumps.push_back(json::parse(r.out.substr(at, end + 2 - at)));
        at = end + 3;
    }
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0]["platform"]["video"]["showing"], true);
    EXPECT_EQ(popups(dumps[0]), "screens.diamonds.ScreenDiamonds_ shown");
    EXPECT_EQ(dumps[1]["platform"]["video"]["showing"], false);
    ASSERT_EQ(dumps[1]["platform"]["dialogs"].size(), 1u) << dumps[1]["platform"]["dialogs"];
    EXPECT_EQ(dumps[2]["platform"]["dialogs"], json::array());
    // The first dump was taken while the video played, before any reward, so the difference is
    // exactly the video's 3 diamonds.
    EXPECT_EQ(dumps[2]["game"]["diamonds"], dumps[0]["game"]["diamonds"].get<double>() + 3);
    EXPECT_EQ(popups(dumps[2]), "screens.diamonds.ScreenDiamonds_ shown");
}
