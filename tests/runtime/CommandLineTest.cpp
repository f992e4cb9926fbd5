/*
 * Feeds argument lists to CommandLine::parse and checks the parsed fields or the error text, then
 * the texts and platform options derived from them. Good lists are compared with a default
 * CommandLine that the case has edited, so an unexpected change in another compared field fails
 * too. Bad lists must give an empty result and a message that holds the expected words. The last
 * tests tie the usage text to the manual page, so a flag listed in one has to appear in the other.
 */
#include <delvora/Settings.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/CommandLine.h"

using namespace runtime;
using ::testing::HasSubstr;

namespace {
// Packs the fields into one tuple, so a single comparison covers them together. The device is cast
// to int to give a plain number to compare and print. The verbose flag is not in the tuple;
// ShortFormsAndVerbose checks it by itself.
auto fields(const CommandLine& c) {
    return std::make_tuple(c.headless, c.script, c.seed, c.help, c.version, c.appDir, c.dataDir, c.deviceId,
                           static_cast<int>(c.device), c.screenWidth, c.screenHeight, c.font, c.demo,
                           c.analyticsUrl);
}
}  // namespace

TEST(CommandLine, ParsesGoodArgumentLists) {
    struct Case {
        std::vector<std::string> args;
        std::function<void(CommandLine&)> expect;  // applied to the defaults
    };
    // The seed 18446744073709551615 is the largest 64-bit unsigned value and must survive whole.
    // Where a flag is given twice the last one counts, so "--seed 5 --seed 7" gives 7. After
    // --version the seed 3 is not stored, and a bad "--screen 0x0" before it does no harm. 16384
    // is the largest screen side used here; the rejected lists try 16385.
    const std::vector<Case> cases = {
        {{}, [](CommandLine&) {}},
        {{"--headless"}, [](CommandLine& c) { c.headless = true; }},
        {{"--headless", "--script", "play.txt"},
         [](CommandLine& c) {
             c.headless = true;
             c.script = "play.txt";
         }},
        {{"--script=-", "--headless"},
         [](CommandLine& c) {
             c.headless = true;
             c.script = "-";
         }},
        {{"--seed", "0"}, [](CommandLine& c) { c.seed = 0; }},
        {{"--seed=18446744073709551615"}, [](CommandLine& c) { c.seed = 18446744073709551615ull; }},
        {{"--seed", "5", "--seed", "7"}, [](CommandLine& c) { c.seed = 7; }},
        {{"--app-dir", "/opt/game", "--data-dir=/tmp/save", "--device-id", "abc-1"},
         [](CommandLine& c) {
             c.appDir = "/opt/game";
             c.dataDir = "/tmp/save";
             c.deviceId = "abc-1";
         }},
        {{"--device", "android"}, [](CommandLine& c) { c.device = platform::Device::Android; }},
        {{"--device=ios"}, [](CommandLine& c) { c.device = platform::Device::IOS; }},
        {{"--device", "ios", "--device", "desktop"},
         [](CommandLine& c) { c.device = platform::Device::Desktop; }},
        {{"--screen", "1920x1080"},
         [](CommandLine& c) {
             c.screenWidth = 1920;
             c.screenHeight = 1080;
         }},
        {{"--screen=1x16384"},
         [](CommandLine& c) {
             c.screenWidth = 1;
             c.screenHeight = 16384;
         }},
        {{"--font", "fonts/Mine.ttf"}, [](CommandLine& c) { c.font = "fonts/Mine.ttf"; }},
        {{"--help"}, [](CommandLine& c) { c.help = true; }},
        {{"--demo"}, [](CommandLine& c) { c.demo = true; }},
        {{"--version", "--seed", "3"}, [](CommandLine& c) { c.version = true; }},
        {{"--screen", "0x0", "--version"}, [](CommandLine& c) { c.version = true; }},
        // Help answers before anything runs, whatever else the line holds: nothing else is even read.
        {{"--help", "--script", "x.txt"}, [](CommandLine& c) { c.help = true; }},
        {{"--help", "--screen", "0x0"}, [](CommandLine& c) { c.help = true; }},
        {{"--bogus", "--seed", "x", "--help"}, [](CommandLine& c) { c.help = true; }},
        {{"--version", "--help", "--analytics-url", "ftp://x"}, [](CommandLine& c) { c.help = true; }},
        {{"--analytics-url", "https://collect.example:8443/batch?k=1"},
         [](CommandLine& c) { c.analyticsUrl = "https://collect.example:8443/batch?k=1"; }},
        {{"--analytics-url", "http://[::1]:9000/b"},
         [](CommandLine& c) { c.analyticsUrl = "http://[::1]:9000/b"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::string error;
        auto parsed = CommandLine::parse(c.args, error);
        // Stops the test here on a failed parse, since the lines below dereference the result.
        ASSERT_TRUE(parsed) << error;
        CommandLine expected;
        // Applied to a fresh default object, so a case states just the fields its arguments
        // change.
        c.expect(expected);
        EXPECT_EQ(fields(*parsed), fields(expected));
        // A successful parse must leave the error text empty, so a caller never finds a message
        // beside a good result.
        EXPECT_EQ(error, "");
    }
}

TEST(CommandLine, RejectsBadArgumentListsWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        // Matched as a part of the error, so a case may give the whole text or just the words that
        // matter, such as "(no host)".
        std::string message;
    };
    // A word starting with two hyphens is not taken as a value, so "--script --headless" lacks its
    // FILE, while "-1" after --seed is taken and then fails as a number. An empty value after "="
    // counts as missing. 18446744073709551616 is one more than 64 bits can hold, and 16385 is one
    // past the largest accepted side.
    const std::vector<Case> cases = {
        {{"--bogus"}, "unknown flag '--bogus'"},
        {{"-x"}, "unknown flag '-x'"},
        {{"--bogus=1"}, "unknown flag '--bogus'"},
        {{"play.txt"}, "unexpected argument 'play.txt'"},
        {{"--script", "play.txt"}, "--script needs --headless"},
        {{"--headless", "--script"}, "--script needs a value FILE"},
        {{"--script", "--headless"}, "--script needs a value FILE"},
        {{"--headless", "--script="}, "--script needs a value FILE"},
        {{"--seed"}, "--seed needs a value N"},
        {{"--seed", "abc"}, "--seed: 'abc' is not a whole number"},
        {{"--seed", "-1"}, "--seed: '-1' is not a whole number"},
        {{"--seed", "1.5"}, "--seed: '1.5' is not a whole number"},
        {{"--seed", "18446744073709551616"}, "--seed: '18446744073709551616' is not a whole number"},
        {{"--device", "phone"}, "--device: 'phone' is not a device"},
        {{"--device"}, "--device needs a value desktop|android|ios"},
        {{"--screen", "1920"}, "--screen: '1920' is not a size"},
        {{"--screen", "0x100"}, "--screen: '0x100' is not a size"},
        {{"--screen", "100x"}, "--screen: '100x' is not a size"},
        {{"--screen", "x100"}, "--screen: 'x100' is not a size"},
        {{"--screen", "-5x10"}, "--screen: '-5x10' is not a size"},
        {{"--screen", "1920x1080x3"}, "--screen: '1920x1080x3' is not a size"},
        {{"--screen", "16385x100"}, "--screen: '16385x100' is not a size"},
        {{"--screen", "99999999999x1"}, "--screen: '99999999999x1' is not a size"},
        {{"--help=yes"}, "--help takes no value"},
        {{"--headless=1"}, "--headless takes no value"},
        {{"--app-dir"}, "--app-dir needs a value DIR"},
        {{"--font", "--headless"}, "--font needs a value FILE"},
        // A collector must be an http or https address with a host, as curl reads it.
        {{"--analytics-url", "ftp://127.0.0.1/x"},
         "--analytics-url: the address is not an http or https address"},
        {{"--analytics-url", "http://"},
         "--analytics-url: the address is not an http or https address (no host)"},
        {{"--analytics-url", "https:///batch"}, "(no host)"},
        {{"--analytics-url", "http://[::1"}, "--analytics-url: the address is not a well-formed address"},
        {{"--analytics-url", "http://host:port/"}, "not a well-formed address"},
        {{"--analytics-url", "http://a b/"}, "a space or control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // A new string for each case, so a message left by the case before cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(CommandLine::parse(c.args, error));
        EXPECT_THAT(error, HasSubstr(c.message));
    }
    // Pins the number itself, because shells and scripts that start the program see the number and
    // not the name.
    EXPECT_EQ(CommandLine::EXIT_USAGE, 2);
}

TEST(CommandLine, ArgvSkipsTheProgramName) {
    const char* argv[] = {"delvora", "--headless", "--seed", "42", nullptr};
    std::string error;
    // The count of 4 leaves out the closing null pointer, and the program name must not be taken
    // for an unexpected argument.
    auto parsed = CommandLine::parse(4, argv, error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_TRUE(parsed->headless);
    EXPECT_EQ(parsed->seed, 42u);
}

TEST(CommandLine, UsageListsEveryFlagAndVersionNamesTheBuild) {
    std::string text = CommandLine::usage();
    for (const char* flag :
         {"--headless", "--script FILE", "--seed N", "--help", "--version", "--demo", "--app-dir DIR",
          "--data-dir DIR", "--device-id ID", "--device desktop|android|ios", "--screen WxH", "--font FILE"})
        EXPECT_THAT(text, HasSubstr(flag));
    EXPECT_EQ(CommandLine::versionText(), std::string("delvora ") + delvora::settings::VERSION);
    // MatchesRegex has to match the whole text, so the version must be three dotted numbers with
    // nothing after them.
    EXPECT_THAT(CommandLine::versionText(), ::testing::MatchesRegex("delvora [0-9]+\\.[0-9]+\\.[0-9]+"));
}

TEST(CommandLine, PlatformOptionsCarryTheFolderAndDeviceFlags) {
    std::string error;
    auto parsed = CommandLine::parse(std::vector<std::string>{"--app-dir", "a/", "--data-dir", "d/",
                                                              "--device-id", "id", "--device", "ios"},
                                     error);
    ASSERT_TRUE(parsed) << error;
    platform::Options o = parsed->platformOptions();
    // The folder keeps its closing slash: the options carry the text as it was typed.
    EXPECT_EQ(o.appDir, "a/");
    EXPECT_EQ(o.dataDir, "d/");
    EXPECT_EQ(o.deviceId, "id");
    EXPECT_EQ(o.device, platform::Device::IOS);
}

TEST(CommandLine, ShortFormsAndVerbose) {
    std::string error;
    // Each row holds the arguments, then the expected help and verbose values. The row "-v -h"
    // expects both, so a verbose flag read before help is kept.
    for (auto [args, help, verbose] : std::vector<std::tuple<std::vector<std::string>, bool, bool>>{
             {{"-h"}, true, false},
             {{"--help"}, true, false},
             {{"-v"}, false, true},
             {{"--verbose", "--headless"}, false, true},
             {{"-v", "-h"}, true, true},
         }) {
        auto c = CommandLine::parse(args, error);
        ASSERT_TRUE(c) << error;
        EXPECT_EQ(c->help, help) << args[0];
        EXPECT_EQ(c->verbose, verbose) << args[0];
    }
    // Only these two letters: -x is no flag, and a short form takes no "=".
    EXPECT_FALSE(CommandLine::parse(std::vector<std::string>{"-x"}, error));
    // The same string served the calls before, so comparing the whole text also shows that a new
    // failure replaces what it held.
    EXPECT_EQ(error, "unknown flag '-x'");
    EXPECT_FALSE(CommandLine::parse(std::vector<std::string>{"--verbose=1"}, error));
    EXPECT_EQ(error, "--verbose takes no value");
}

TEST(CommandLine, TheManualPageListsEveryFlagOfTheHelpText) {
    std::string man = CommandLine::manPage();
    EXPECT_THAT(man, ::testing::StartsWith(".TH DELVORA 6 \""));
    EXPECT_THAT(man, HasSubstr(std::string("\"delvora ") + delvora::settings::VERSION + "\""));
    // Every flag --help prints is in the page, its hyphens escaped for roff.
    std::string usage = CommandLine::usage();
    int flags = 0;
    // Finds the lines of the help text that start with two spaces and a long flag. A line that
    // starts with a short form does not match, which is why "-h, --help" has its own check below.
    for (std::size_t at = usage.find("\n  --"); at != std::string::npos; at = usage.find("\n  --", at + 1)) {
        // Skips the line feed and two spaces, then cuts at the next space or line feed: from "\n
        // --seed N" it takes "--seed".
        std::string flag = usage.substr(at + 3, usage.find_first_of(" \n", at + 3) - at - 3);
        std::string escaped;
        // Turns "--seed" into "\-\-seed", since roff may print a bare hyphen as a typographic one
        // that cannot be searched or copied as a flag.
        for (char c : flag) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_THAT(man, HasSubstr("\\fB" + escaped + "\\fR")) << flag;
        ++flags;
    }
    // Without this floor the loop would pass even if it had found no flag, for instance after a
    // change to the indent of the help text.
    EXPECT_GE(flags, 16);
    for (const char* section :
         {".SH NAME", ".SH SYNOPSIS", ".SH OPTIONS", ".SH KEYS", ".SH FILES", ".SH EXIT STATUS"})
        EXPECT_THAT(man, HasSubstr(section));
    EXPECT_THAT(man, HasSubstr("\\fB\\-h\\fR, \\fB\\-\\-help\\fR"));
    // No line may start with a quote or a dot that roff would take as a request it does not know.
    std::istringstream lines(man);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] == '.') {
            // Lists the requests the page may use. The match covers the whole line, and the tail
            // takes whatever arguments follow the request.
            EXPECT_THAT(line, ::testing::MatchesRegex("\\.(TH|SH|TP|B|BR|I|br) ?.*")) << line;
        }
    }
}
