// fontconfig's answers kept between runs: used while they hold, asked again when anything changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "runtime/FontMatchCache.h"
#include "runtime/Fonts.h"

namespace fs = std::filesystem;
using runtime::fonts::FontFile;
using runtime::fonts::FontMatchCache;

namespace {

// A family no machine has: fontconfig answers it with its fallback, never with the copy below.
constexpr const char* kFamily = "Delvora Test Family";

// Gives each test its own folder, a cache file path in it and a copy of the font fontconfig
// answers with. The copy differs from the original by path, so the path returned tells a kept
// answer from a fresh one. Members are public because the change lambdas below reach them through
// a fixture reference.
class FontMatchCacheTest : public ::testing::Test {
  public:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("delvora_fontmatch_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        system = runtime::fonts::askForFontFile(kFamily);
        // A fatal failure here skips the test body, while TearDown still removes the folder.
        ASSERT_FALSE(system.path.empty()) << "fontconfig has no font here";
        copy = (dir / "Kept.ttf").string();
        fs::copy_file(system.path, copy);
        cacheFile = (dir / "fonts.txt").string();
    }
    void TearDown() override {
        FontMatchCache::configure("");
        fs::remove_all(dir);
    }
    // A new run: the answers are read from the file again.
    void newRun() { FontMatchCache::configure(cacheFile); }
    // A missing cache file reads as empty text.
    std::string fileText() const {
        std::ifstream in(cacheFile);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void writeText(const std::string& text) const { std::ofstream(cacheFile) << text; }

    fs::path dir;
    FontFile system;
    std::string copy;
    std::string cacheFile;
};

}  // namespace

TEST_F(FontMatchCacheTest, AnAnswerOfAnEarlierRunIsUsedWithoutAskingAgain) {
    newRun();
    EXPECT_EQ(runtime::fonts::findFontFile(kFamily).path, system.path);  // asked, and kept
    // The answer has to be in the file already, before any new run begins.
    EXPECT_NE(fileText().find(system.path), std::string::npos);
    // Plants an answer fontconfig would not give, for bold only. The last check asks for the
    // regular face and still gets the system's path, so the two weights are kept apart.
    FontMatchCache::keep(kFamily, true, FontFile{copy, true});
    newRun();
    FontFile found = runtime::fonts::findFontFile(kFamily, true);
    EXPECT_EQ(found.path, copy) << "the kept answer was not used";
    EXPECT_TRUE(found.bold);
    EXPECT_EQ(runtime::fonts::findFontFile(kFamily, false).path, system.path);
}

// Each case keeps the copy as the answer, proves it is used, makes one change, then expects the
// system's font from a new run and again from the cache after another.
TEST_F(FontMatchCacheTest, AChangedFontAChangedSystemOrADamagedFileAsksAgainAndKeepsTheNewAnswer) {
    struct Case {
        const char* name;
        std::function<void(FontMatchCacheTest&)> change;
    };
    const Case cases[] = {
        {"the font file rewritten",
         [](FontMatchCacheTest& t) { std::ofstream(t.copy, std::ios::app) << "x"; }},
        {"the font file removed", [](FontMatchCacheTest& t) { fs::remove(t.copy); }},
        {"the system's fonts changed",
         [](FontMatchCacheTest& t) {
             // Swaps only the first line and leaves the kept answers as they were. With no
             // newline, npos + 1 wraps to 0 and the whole text would follow the new stamp.
             std::string text = t.fileText();
             t.writeText("stamp\tanother system\n" + text.substr(text.find('\n') + 1));
         }},
        {"a damaged line", [](FontMatchCacheTest& t) { t.writeText(t.fileText() + "1\tonly two fields\n"); }},
        {"an empty file", [](FontMatchCacheTest& t) { t.writeText(""); }},
        {"another file altogether", [](FontMatchCacheTest& t) { t.writeText("\x89PNG\r\n\x1a\n"); }},
    };
    for (const Case& c : cases) {
        // The case that removes the font leaves none for the next round.
        if (!fs::exists(copy)) fs::copy_file(system.path, copy);
        fs::remove(cacheFile);
        newRun();
        FontMatchCache::keep(kFamily, false, FontFile{copy, false});
        newRun();
        // Without this check, a cache that never kept anything would pass, since asking again also
        // gives the system's path.
        ASSERT_EQ(runtime::fonts::findFontFile(kFamily).path, copy) << c.name << ": not kept to begin with";
        c.change(*this);
        newRun();
        EXPECT_EQ(runtime::fonts::findFontFile(kFamily).path, system.path) << c.name;
        newRun();
        // Looks in the cache itself, without asking fontconfig; a missing entry becomes an empty
        // FontFile, whose path fails the comparison.
        EXPECT_EQ(FontMatchCache::find(kFamily, false).value_or(FontFile{}).path, system.path)
            << c.name << ": the new answer was not kept";
    }
}

// The parent folders do not exist, so nothing can be written there, yet the caller still gets
// fontconfig's answer.
TEST_F(FontMatchCacheTest, AnUnwritableFolderOnlyCostsTheTime) {
    FontMatchCache::configure((dir / "no" / "such" / "folder" / "fonts.txt").string());
    EXPECT_EQ(runtime::fonts::findFontFile(kFamily).path, system.path);
}
