// The one logger: levels shown and kept, the log file and its rotation, the fatal error's text.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/Console.h"
#include "runtime/Log.h"

namespace fs = std::filesystem;
using namespace runtime;

namespace {
// The process id keeps test programs running side by side apart, and the tag does the same for
// tests within one program, so each test needs a tag of its own. What an earlier run left under
// the same name is removed first, because old log files would upset the rotation checks.
fs::path freshDir(const std::string& tag) {
    auto d = fs::temp_directory_path() / ("delvora_log_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// Binary mode keeps the bytes as written. A file that cannot be opened reads as an empty string,
// so a check that some text is absent passes for a missing file as well; pair it with one that
// expects text.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What standard error shows for one line of each level.
std::string shownOfEachLevel() {
    // The order of the four calls matters to the first test, which finds the debug line at index 3
    // of the console. The capture has to be ended by GetCapturedStderr before another one starts.
    testing::internal::CaptureStderr();
    log::error(log::Category::App, "an error line");
    log::warning(log::Category::Save, "a warning line");
    log::info(log::Category::Services, "an info line");
    log::debug(log::Category::Trace, "a debug line");
    return testing::internal::GetCapturedStderr();
}
}  // namespace

TEST(Log, WarningsAndErrorsAreShownUnlessVerboseAndTheConsoleKeepsEveryLine) {
    // The console's lines outlive a single test, and the count of eight below is exact, so it has
    // to start empty.
    console::clear();
    log::setVerbose(false);
    std::string quiet = shownOfEachLevel();
    EXPECT_NE(quiet.find("an error line"), std::string::npos) << quiet;
    EXPECT_NE(quiet.find("a warning line"), std::string::npos) << quiet;
    EXPECT_EQ(quiet.find("an info line"), std::string::npos) << quiet;
    EXPECT_EQ(quiet.find("a debug line"), std::string::npos) << quiet;
    log::setVerbose(true);
    std::string verbose = shownOfEachLevel();
    for (const char* line : {"an error line", "a warning line", "an info line", "a debug line"})
        EXPECT_NE(verbose.find(line), std::string::npos) << line << " in:\n" << verbose;
    log::setVerbose(false);
    // The dump sees all eight, whatever was shown.
    EXPECT_EQ(console::lines().size(), 8u);
    // Index 3 is the last line of the first, quiet round: it was not shown, yet it was kept.
    EXPECT_EQ(console::lines()[3], "a debug line");
    // Quiet tests show nothing at all.
    console::setEcho(false);
    // Verbose is off again here, but the warning and the error would still show if echo did not
    // silence them too.
    EXPECT_EQ(shownOfEachLevel(), "");
    console::setEcho(true);
}

TEST(Log, TheFileHoldsInfoAndAboveWithLevelAndCategoryAndDebugOnlyWhenVerbose) {
    auto dir = freshDir("file");
    console::setEcho(false);
    // Only the outer folder exists so far, so opening must also create "state".
    ASSERT_TRUE(log::openFile(dir / "state" / "delvora.log"));
    EXPECT_EQ(log::filePath(), dir / "state" / "delvora.log");
    log::warning(log::Category::Save, "the save failed");
    log::info(log::Category::Services, "no collector");
    // Logged while verbose is off, so it must stay out of the file. The switch below then takes
    // effect on a file that is already open.
    log::debug(log::Category::Trace, "LOAD GAME\t\t\n");
    log::setVerbose(true);
    log::debug(log::Category::Trace, "shown when verbose");
    log::setVerbose(false);
    log::closeFile();
    std::string text = readAll(dir / "state" / "delvora.log");
    // The match runs from the space before the level to the line's end. What stands before that
    // space is left open.
    EXPECT_NE(text.find(" warning save: the save failed\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" info services: no collector\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("LOAD GAME"), std::string::npos) << text;
    EXPECT_NE(text.find(" debug trace: shown when verbose\n"), std::string::npos) << text;
    console::setEcho(true);
}

TEST(Log, TheFileRotatesAtOneMegabyteAndKeepsTwoOldOnes) {
    auto dir = freshDir("rotate");
    fs::path file = dir / "delvora.log";
    console::setEcho(false);
    ASSERT_TRUE(log::openFile(file));
    std::string payload(1000, 'x');
    // About 3.5 MB: the file rotates three times, so the oldest megabyte is gone.
    for (int i = 0; i < 3500; ++i)
        log::warning(log::Category::App, "line " + std::to_string(i) + " " + payload);
    log::closeFile();
    console::setEcho(true);
    // Drops the long lines the console kept, so that they do not carry over into later tests.
    console::clear();
    ASSERT_TRUE(fs::exists(file));
    ASSERT_TRUE(fs::exists(dir / "delvora.log.1"));
    ASSERT_TRUE(fs::exists(dir / "delvora.log.2"));
    EXPECT_FALSE(fs::exists(dir / "delvora.log.3"));
    for (auto name : {"delvora.log", "delvora.log.1", "delvora.log.2"})
        EXPECT_LE(fs::file_size(dir / name), log::MAX_FILE_BYTES) << name;
    EXPECT_NE(readAll(file).find("line 3499 "), std::string::npos);
    EXPECT_NE(readAll(dir / "delvora.log.2").find(" warning app: line "), std::string::npos);
    EXPECT_EQ(readAll(dir / "delvora.log.2").find("line 0 "), std::string::npos) << "the oldest lines went";
    // A full file left by the last run rotates as it opens, so the new run starts an empty one.
    std::ofstream(file, std::ios::trunc) << std::string(log::MAX_FILE_BYTES, 'y');
    // The file is exactly at the limit, not past it, and that already counts as full.
    ASSERT_TRUE(log::openFile(file));
    log::closeFile();
    // Nothing was logged between opening and closing, so zero bytes also means that opening writes
    // no header.
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_EQ(fs::file_size(dir / "delvora.log.1"), log::MAX_FILE_BYTES);
}

TEST(Log, AFileThatCannotBeOpenedIsReportedAndTheProgramGoesOn) {
    std::string why;
    // On Linux no folder can be made under /proc, not even by root, so this fails for whoever runs
    // the tests.
    EXPECT_FALSE(log::openFile("/proc/delvora-no/delvora.log", &why));
    EXPECT_NE(why.find("/proc/delvora-no/delvora.log"), std::string::npos) << why;
    EXPECT_TRUE(log::filePath().empty());
    console::setEcho(false);
    log::warning(log::Category::App, "still logged");
    console::setEcho(true);
    EXPECT_EQ(console::lines().back(), "still logged");
}

TEST(Log, AFatalErrorNamesItsReasonAndTheLogFile) {
    auto dir = freshDir("fatal");
    console::setEcho(false);
    ASSERT_TRUE(log::openFile(dir / "delvora.log"));
    // The path is part of the text only while a log file is open; after closeFile the last check
    // gets the other ending.
    EXPECT_EQ(log::fatalErrorText("cannot create a renderer"),
              "Delvora stopped: cannot create a renderer\n\nThe log is in " + (dir / "delvora.log").string());
    // The call returns, so the test can go on to read what it logged.
    log::fatalError("cannot create a renderer", false);
    log::closeFile();
    console::setEcho(true);
    EXPECT_NE(readAll(dir / "delvora.log").find(" error app: delvora: cannot create a renderer"),
              std::string::npos);
    EXPECT_EQ(log::fatalErrorText("x"), "Delvora stopped: x\n\nNo log file could be written.");
}

TEST(Log, SdlsOwnLinesReachTheFileUnderTheirCategoryButNotTheDump) {
    auto dir = freshDir("sdl");
    console::setEcho(false);
    console::clear();
    ASSERT_TRUE(log::openFile(dir / "delvora.log"));
    log::warning(log::Category::App, "ours first");  // puts the logger in front of SDL's output
    // By default SDL 2 drops warnings of its audio category, so this line arrives only if the
    // logger has lowered that threshold.
    SDL_LogWarn(SDL_LOG_CATEGORY_AUDIO, "a device went away");
    log::closeFile();
    console::setEcho(true);
    EXPECT_NE(readAll(dir / "delvora.log").find(" warning sdl-audio: a device went away\n"),
              std::string::npos)
        << readAll(dir / "delvora.log");
    EXPECT_EQ(console::lines(), std::vector<std::string>{"ours first"});
}
