#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "../loader/ScriptedFileSource.h"
#include "runtime/Console.h"
#include "runtime/Image.h"
#include "runtime/Runtime.h"
#include "zelk/spmanager/SpriteSheetManager.h"

namespace fs = std::filesystem;

namespace {

using testing_support::ScriptedFileSource;
using zelk::SpriteSheetDataPtr;
using zelk::SpriteSheetManager;
using Strings = std::vector<std::string>;

// A description in the JSON-array layout with one frame per name, all 10 x 10 in a row.
std::string sheet(const Strings& names, const std::string& image = "sheet.png",
                  const nlohmann::json& scale = "1") {
    nlohmann::json frames = nlohmann::json::array();
    double x = 0;
    for (const auto& name : names) {
        frames.push_back({{"filename", name},
                          {"frame", {{"x", x}, {"y", 0}, {"w", 10}, {"h", 10}}},
                          {"rotated", false},
                          {"trimmed", true},
                          {"spriteSourceSize", {{"x", 1}, {"y", 2}, {"w", 10}, {"h", 10}}},
                          {"sourceSize", {{"w", 12}, {"h", 12}}}});
        x += 10;
    }
    return nlohmann::json{{"frames", frames},
                          {"meta", {{"image", image}, {"size", {{"w", 40}, {"h", 10}}}, {"scale", scale}}}}
        .dump();
}

std::vector<std::pair<std::string, std::size_t>> namesAndLengths(
    const std::vector<SpriteSheetDataPtr>& records) {
    std::vector<std::pair<std::string, std::size_t>> out;
    for (const auto& r : records) out.emplace_back(r->name, r->frames.size());
    return out;
}

struct Grouping {
    Strings filenames;
    std::vector<std::pair<std::string, std::size_t>> animations;
};

void PrintTo(const Grouping& g, std::ostream* out) {
    for (const auto& name : g.filenames) *out << name << " ";
}

class SpriteSheetGrouping : public ::testing::TestWithParam<Grouping> {
  protected:
    void SetUp() override { SpriteSheetManager::reset(); }
};

TEST_P(SpriteSheetGrouping, ConsecutiveFramesOfOneNameFormOneAnimation) {
    std::string error = "untouched";
    auto records = SpriteSheetManager::parse(sheet(GetParam().filenames), &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(namesAndLengths(records), GetParam().animations);
    // Parsing alone registers nothing.
    EXPECT_TRUE(SpriteSheetManager::registry().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Names, SpriteSheetGrouping,
    ::testing::Values(Grouping{{"walk0001", "walk0002", "run0001"}, {{"walk", 2}, {"run", 1}}},
                      Grouping{{"a0001", "b0001", "a0002"}, {{"a", 1}, {"b", 1}, {"a", 1}}},
                      Grouping{{"idle.png", "idle.png"}, {{"idle", 2}}},
                      // Four characters, not four bytes: the accented name stays whole.
                      Grouping{{"pá0001", "pá0002"}, {{"pá", 2}}},
                      Grouping{{"ab", "abcd", "x0001"}, {{"", 2}, {"x", 1}}}));

TEST(SpriteSheetParse, RecordsTakeTheirRectanglesAndTheSheetsMeta) {
    auto records = SpriteSheetManager::parse(sheet({"walk0001", "walk0002", "run0001"}, "hero.png"));
    ASSERT_EQ(records.size(), 2u);
    const auto& walk = *records[0];
    EXPECT_EQ(walk.image, "hero.png");
    EXPECT_EQ(walk.size.x, 40);
    EXPECT_EQ(walk.size.y, 10);
    EXPECT_EQ(walk.scale, 1);
    EXPECT_EQ(walk.bitmap, nullptr);
    ASSERT_EQ(walk.imageRects.size(), 2u);
    EXPECT_EQ(walk.imageRects[1].x, 10);
    EXPECT_EQ(walk.imageRects[1].width, 10);
    // The offset inside the untrimmed sprite, with the frame's own width and height.
    EXPECT_EQ(walk.frames[1].x, 1);
    EXPECT_EQ(walk.frames[1].y, 2);
    EXPECT_EQ(walk.frames[1].height, 10);
    EXPECT_EQ(records[1]->imageRects[0].x, 20);
}

TEST(SpriteSheetParse, ScaleIsANumberOrATextHoldingOne) {
    const std::vector<std::pair<nlohmann::json, double>> good{
        {"0.5", 0.5}, {0.5, 0.5}, {2, 2}, {" 1.25 ", 1.25}, {"1e-1", 0.1}};
    for (const auto& [scale, expected] : good) {
        std::string error;
        auto records = SpriteSheetManager::parse(sheet({"a0001"}, "s.png", scale), &error);
        ASSERT_EQ(records.size(), 1u) << scale << ": " << error;
        EXPECT_DOUBLE_EQ(records[0]->scale, expected) << scale;
    }
    const std::vector<nlohmann::json> bad{"half", "", "0.5x", "0", -1, "inf", "nan", true, nullptr, "1e999"};
    for (const auto& scale : bad) {
        std::string error;
        EXPECT_TRUE(SpriteSheetManager::parse(sheet({"a0001"}, "s.png", scale), &error).empty()) << scale;
        EXPECT_NE(error.find("meta.scale"), std::string::npos) << scale << ": " << error;
    }
}

TEST(SpriteSheetParse, BadDescriptionsGiveNoRecordsAndAReasonWithoutThrowing) {
    const char* meta = R"("meta": {"image": "s.png", "size": {"w": 1, "h": 1}})";
    auto frame = [](const std::string& body) {
        return std::string(R"({"filename": "a0001", )") + body + "}";
    };
    const Strings bad{
        "",
        "not json",
        "[]",
        "{}",
        R"({"frames": {"a0001": {}}})",  // the hash layout is not ours
        std::string(R"({"frames": [1], )") + meta + "}",
        std::string(R"({"frames": [)") + frame(R"("frame": {"x": 0, "y": 0, "w": 1})") + "], " + meta + "}",
        std::string(R"({"frames": [)") + frame(R"("frame": {"x": "0", "y": 0, "w": 1, "h": 1})") + "], " +
            meta + "}",
        std::string(R"({"frames": [)") + frame(R"("frame": {"x": 0, "y": 0, "w": -1, "h": 1})") + "], " +
            meta + "}",
        std::string(R"({"frames": [{"frame": {"x": 0, "y": 0, "w": 1, "h": 1}}], )") + meta + "}",
        std::string(R"({"frames": [)") + frame(R"("frame": {"x": 0, "y": 0, "w": 1, "h": 1})") + "]}",
        sheet({"a0001"}, ""),
        sheet({"a0001"}, "../outside.png"),
        sheet({"a0001"}, "art/../../outside.png"),
        sheet({"a0001"}, "/etc/passwd"),
        sheet({"a0001"}, "c:\\sheet.png"),
        R"({"frames": [{"filename": "a0001", "frame": {"x": 0, "y": 0, "w": 1, "h": 1}}], "meta": {"image": "s.png", "size": {"w": "wide"}}})",
    };
    for (const auto& text : bad) {
        std::string error;
        std::vector<SpriteSheetDataPtr> records;
        EXPECT_NO_THROW(records = SpriteSheetManager::parse(text, &error)) << text;
        EXPECT_TRUE(records.empty()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // No frames is a sound description with nothing in it.
    std::string error = "untouched";
    EXPECT_TRUE(SpriteSheetManager::parse(R"({"frames": []})", &error).empty());
    EXPECT_EQ(error, "");
}

// Loading: the sheets live in a temp folder with a real image beside their description.
class SpriteSheetLoading : public ::testing::Test {
  protected:
    void SetUp() override {
        SpriteSheetManager::reset();
        runtime::console::setEcho(false);
        runtime::console::clear();
        std::random_device seed;
        dir =
            fs::temp_directory_path() / ("delvora-sheets-" + std::to_string(seed()) + std::to_string(seed()));
        fs::create_directories(dir / "hero");
        fs::create_directories(dir / "gems");
        writeImage(dir / "hero" / "hero.png", 40, 10);
        writeImage(dir / "gems" / "gems.png", 20, 10);
        source = testing_support::installScriptedSource();
        heroSheet = (dir / "hero" / "hero.json").string();
        gemSheet = (dir / "gems" / "gems.json").string();
        source->serve(heroSheet, sheet({"walk0001", "walk0002", "run0001"}, "hero.png"));
        source->serve(gemSheet, sheet({"shine0001"}, "gems.png", 0.5));
    }
    void TearDown() override {
        runtime::setFileSource(nullptr);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    static void writeImage(const fs::path& path, int width, int height) {
        auto image = runtime::Image::create(width, height);
        ASSERT_TRUE(image);
        ASSERT_TRUE(image->savePng(path.string()));
    }

    runtime::Runtime rt{runtime::Runtime::Options{}};
    fs::path dir;
    std::string heroSheet, gemSheet;
    std::shared_ptr<ScriptedFileSource> source;
};

TEST_F(SpriteSheetLoading, TheImageComesFromTheSheetsFolderAndIsSharedByItsAnimations) {
    int calls = 0;
    std::vector<SpriteSheetDataPtr> received;
    auto loader = SpriteSheetManager::load(heroSheet, [&](const std::vector<SpriteSheetDataPtr>& records) {
        ++calls;
        received = records;
    });
    EXPECT_EQ(loader->folder(), (dir / "hero").string() + "/");
    EXPECT_EQ(calls, 0);
    // Only the image's bytes are passed on as the loader's progress.
    std::vector<std::uint64_t> progress;
    auto listening = loader->addEventListener("progress", [&](runtime::Event& e) {
        progress.push_back(e.as<runtime::ProgressEvent>()->bytesTotal);
    });
    rt.advance(1);
    EXPECT_EQ(progress, std::vector<std::uint64_t>{fs::file_size(dir / "hero" / "hero.png")});

    EXPECT_EQ(source->reads, (Strings{heroSheet, (dir / "hero" / "hero.png").string()}));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(loader->complete());
    EXPECT_EQ(loader->percent(), 100u);
    ASSERT_EQ(namesAndLengths(received),
              (std::vector<std::pair<std::string, std::size_t>>{{"walk", 2}, {"run", 1}}));
    ASSERT_TRUE(received[0]->bitmap);
    EXPECT_EQ(received[0]->bitmap->width(), 40);
    EXPECT_EQ(received[0]->bitmap->height(), 10);
    EXPECT_EQ(received[1]->bitmap, received[0]->bitmap);
    EXPECT_EQ(SpriteSheetManager::getSprite("run"), received[1]);
    EXPECT_EQ(SpriteSheetManager::getSprite("jump"), nullptr);
}

TEST_F(SpriteSheetLoading, TwoSheetsCallTheListCallbackOnceWithBothInOrderOfArrival) {
    // The hero's image fails once, so the gems sheet is in first.
    std::string heroImage = (dir / "hero" / "hero.png").string();
    std::ifstream png(heroImage, std::ios::binary);
    source->failTimes(heroImage, 1, std::string(std::istreambuf_iterator<char>(png), {}));
    std::vector<std::vector<SpriteSheetDataPtr>> calls;
    auto loaders = SpriteSheetManager::loadList(
        {heroSheet, gemSheet}, [&](const std::vector<SpriteSheetDataPtr>& r) { calls.push_back(r); });
    ASSERT_EQ(loaders.size(), 2u);
    EXPECT_EQ(loaders[0]->path(), heroSheet);
    rt.advance(1);
    // Records are registered as soon as their description is in, before their image.
    ASSERT_EQ(SpriteSheetManager::registry().size(), 3u);
    EXPECT_EQ(SpriteSheetManager::getSprite("walk")->bitmap, nullptr);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(loaders[1]->complete());
    EXPECT_FALSE(loaders[0]->complete());

    rt.advance(10000);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(namesAndLengths(calls[0]),
              (std::vector<std::pair<std::string, std::size_t>>{{"shine", 1}, {"walk", 2}, {"run", 1}}));
    EXPECT_EQ(calls[0][0]->scale, 0.5);
    EXPECT_TRUE(SpriteSheetManager::getSprite("walk")->bitmap);
    // Silent retries: nothing on the console.
    EXPECT_TRUE(runtime::console::lines().empty());
}

TEST_F(SpriteSheetLoading, ASheetWithoutFramesCompletesEmptyWithoutAskingForAnImage) {
    std::string empty = (dir / "empty.json").string();
    source->serve(empty, R"({"frames": [], "meta": {"image": "never.png"}})");
    int calls = 0;
    std::vector<SpriteSheetDataPtr> received{nullptr};
    SpriteSheetManager::loadList({empty, gemSheet}, [&](const std::vector<SpriteSheetDataPtr>& records) {
        ++calls;
        received = records;
    });
    rt.advance(1000);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(namesAndLengths(received), (std::vector<std::pair<std::string, std::size_t>>{{"shine", 1}}));
    EXPECT_EQ(source->readsOf((dir / "never.png").string()), 0);
}

struct GiveUp {
    std::string what;     // "description" or "image"
    std::string content;  // what the failing path answers ("" for a read failure)
};

void PrintTo(const GiveUp& g, std::ostream* out) {
    *out << g.what << (g.content.empty() ? " unreadable" : " unusable");
}

class SpriteSheetGiveUp : public SpriteSheetLoading, public ::testing::WithParamInterface<GiveUp> {};

TEST_P(SpriteSheetGiveUp, AfterFiveFailedAttemptsTheSheetStopsAndSaysSo) {
    std::string failing = GetParam().what == "image" ? (dir / "hero" / "hero.png").string() : heroSheet;
    if (GetParam().content.empty()) {
        source->alwaysFail(failing, failing + ": cannot be opened");
    } else {
        source->serve(failing, GetParam().content);
    }
    int calls = 0;
    auto loader = SpriteSheetManager::load(heroSheet, [&](const auto&) { ++calls; });
    std::vector<std::string> errors;
    auto listening = loader->addEventListener(
        "ioError", [&](runtime::Event& e) { errors.push_back(e.as<runtime::IOErrorEvent>()->text); });
    rt.advance(60000);

    EXPECT_EQ(source->readsOf(failing), 5);
    EXPECT_TRUE(loader->failed());
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(errors.size(), 1u);
    ASSERT_EQ(runtime::console::lines().size(), 1u);
    EXPECT_EQ(runtime::console::lines()[0],
              "SpriteSheetError: giving up on " + failing + " after 5 attempts: " + errors[0]);
    rt.advance(600000);
    EXPECT_EQ(source->readsOf(failing), 5);
}

INSTANTIATE_TEST_SUITE_P(Failures, SpriteSheetGiveUp,
                         ::testing::Values(GiveUp{"description", ""},
                                           GiveUp{"description", "{\"frames\": 3}"}, GiveUp{"image", ""},
                                           GiveUp{"image", "these bytes are no picture"}));

}  // namespace
