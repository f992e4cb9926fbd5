/*
 * Runs the start-up without a window against a real application folder and checks how it ends:
 * finished, stopped with one message, or finished with a console line naming a fault. StartupRun
 * configures the platform, builds a runtime and puts a MainLoader on its stage; a test then moves
 * the runtime's clock on with advance and reads the loader's state. Tests that need other files
 * copy the shipped folder and edit the copy before the run is built. The console and the platform
 * settings are shared by the whole process, so tests that count console lines clear it first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "MainLoader.h"
#include "core/loader/FileLoaderItem.h"
#include "events/MainEvent.h"
#include "runtime/Console.h"
#include "runtime/FileRequest.h"
#include "runtime/Image.h"
#include "runtime/Platform.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"
#include "utils/info/getScale.h"
#include "zelk/platform/os/isMobile.h"
#include "zelk/spmanager/SpriteSheetManager.h"
#include "zelk/xml/XMLObject.h"

using runtime::platform::Device;
namespace fs = std::filesystem;

namespace {
// The name joins the tag and the process id, so tests running side by side in separate processes
// do not share a folder. Within one process the same tag gives the same path, and a second call
// empties what the first one left.
fs::path tempDir(const std::string& tag) {
    auto d = fs::temp_directory_path() / ("delvora_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// A copy of the shipped application folder that a test may break on purpose.
fs::path copyOfAppDir() {
    fs::path dir = tempDir("app");
    // Without the recursive option, fs::copy takes only the files directly inside data, not any
    // folders below it.
    fs::copy(fs::path(DELVORA_SOURCE_DIR) / "data", dir / "data");
    // fs::copy creates only the last folder of its target path, so assets has to exist before
    // analytics is copied into it.
    fs::create_directories(dir / "assets");
    fs::copy(fs::path(DELVORA_SOURCE_DIR) / "assets" / "analytics", dir / "assets" / "analytics");
    return dir;
}

// Binary mode keeps bytes such as 0xE9 and line ends exactly as given. An existing file is
// replaced, and the temporary stream closes at the end of the statement, so the text is on disk
// before a loader reads it.
void write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Replaces the first `from` of a file's text with `to`.
void replaceIn(const fs::path& p, const std::string& from, const std::string& to) {
    std::ifstream in(p, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto at = text.find(from);
    // A text that is not found fails the test, but the assertion leaves only this helper: the file
    // stays as it was and the caller runs on. The searched texts therefore have to follow the
    // wording of the shipped files.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    write(p, text);
}

// Holds one start-up from construction to teardown. The stage shares ownership of the loader,
// while the pointer here lets tests read its phase and error text.
struct StartupRun {
    std::unique_ptr<runtime::Runtime> rt;
    std::shared_ptr<MainLoader> loader;

    // The platform is configured before the runtime and the loader are made, so both see this
    // run's folder, device and data directory. The console is not cleared here: lines written
    // earlier stay in it and would be counted.
    StartupRun(Device device, int w, int h, const fs::path& appDir = DELVORA_SOURCE_DIR) {
        runtime::console::setEcho(false);
        runtime::platform::Options o;
        o.appDir = appDir.string();
        // Emptied for every run, so nothing saved by an earlier start-up in the same process is
        // found.
        o.dataDir = tempDir("docs").string();
        o.deviceId = "test-device";
        o.device = device;
        runtime::platform::configure(o);
        runtime::Runtime::Options ro;
        ro.width = w;
        ro.height = h;
        rt = std::make_unique<runtime::Runtime>(ro);
        loader = std::make_shared<MainLoader>();
        rt->stage().addChild(loader);
    }
    ~StartupRun() {
        // This reference goes first. If the runtime went first, the loader would outlive the stage
        // it was added to.
        loader.reset();
        rt.reset();
    }
    bool consoleHas(const std::string& needle) const {
        for (auto& l : runtime::console::lines())
            if (l.find(needle) != std::string::npos) return true;
        return false;
    }
};
}  // namespace

// On a mobile device the smaller of the two ratios to 960x600 is the scale, and the content is
// centred along the other axis. For 1920x1080 the ratios are 2 and 1.8, so the scale is 1.8, the
// visible width is 1920 / 1.8 = 1066.67, and x is (1920 - 960 * 1.8) / 2 = 96.
TEST(Fitting, WorkedValues) {
    struct Case {
        int w, h;
        double s, rx, ry, x, y;
    } cases[] = {
        {1920, 1080, 1.8, 1066.6667, 600, 96, 0}, {2048, 1536, 2.1333, 960, 720, 0, 128},
        {1280, 800, 1.3333, 960, 600, 0, 0},      {960, 640, 1.0, 960, 640, 0, 20},
        {1136, 640, 1.0667, 1065, 600, 56, 0},
    };
    for (auto& c : cases) {
        auto s = utils::info::scaleFor(c.w, c.h, 960, 600, true);
        auto r = utils::info::resolutionFor(c.w, c.h, 960, 600, true);
        // The table holds values rounded to four decimals, such as 2.1333 for 2048 / 960, so the
        // comparison allows for that rounding. The two axes, though, must have exactly the same
        // scale, or the picture would be stretched.
        EXPECT_NEAR(s.x, c.s, 1e-4) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(s.x, s.y);
        EXPECT_NEAR(r.x, c.rx, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(r.y, c.ry, 1e-3) << c.w << "x" << c.h;
        runtime::Sprite content;
        // Takes the scale and resolution computed above, so an error in either one also shows up
        // in the position.
        MainLoader::fitContent(content, s, r);
        EXPECT_NEAR(content.x(), c.x, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(content.y(), c.y, 1e-3) << c.w << "x" << c.h;
    }
    // A desktop keeps the design size whatever the window.
    auto s = utils::info::scaleFor(1920, 1080, 960, 600, false);
    auto r = utils::info::resolutionFor(1920, 1080, 960, 600, false);
    EXPECT_EQ(s.x, 1);
    EXPECT_EQ(r.x, 960);
    EXPECT_EQ(r.y, 600);
}

TEST(Probes, ManufacturerTextPerDevice) {
    struct Case {
        Device device;
        bool android, mobile;
    } cases[] = {{Device::Desktop, false, false}, {Device::Android, true, true}, {Device::IOS, false, true}};
    // The platform is configured again on each pass and the probes must follow it, so an answer
    // remembered from the previous device would fail. Android counts as mobile too, while iOS is
    // mobile without being Android.
    for (auto& c : cases) {
        runtime::platform::Options o;
        o.dataDir = tempDir("probe").string();
        o.device = c.device;
        runtime::platform::configure(o);
        EXPECT_EQ(zelk::isAndroid(), c.android) << runtime::platform::manufacturer();
        EXPECT_EQ(zelk::isMobile(), c.mobile) << runtime::platform::manufacturer();
    }
}

TEST(Startup, ShippedFilesOnATabletFitAndFinish) {
    StartupRun run(Device::IOS, 2048, 1536);
    // Adding the loader to the stage has started it, but no time has passed, so the files are not
    // in yet and the content stays hidden until the start-up finishes.
    EXPECT_EQ(run.loader->phase(), MainLoader::Phase::Started);
    EXPECT_FALSE(run.loader->mainContent->visible());
    run.rt->advance(1000);
    ASSERT_TRUE(run.loader->finished()) << run.loader->errorText();
    // Tied to the shipped rock catalogue: a change to the number of rocks there has to be made
    // here as well.
    EXPECT_EQ(run.loader->rocksLength(), 320);
    EXPECT_TRUE(run.loader->mainContent->visible());
    EXPECT_NEAR(run.loader->mainContent->scaleX(), 2.1333, 1e-4);
    // The scaled content is 600 * 2.1333 = 1280 high, which leaves 256 of the 1536 pixels, half of
    // them above it.
    EXPECT_NEAR(run.loader->mainContent->y(), 128, 1e-6);
    EXPECT_EQ(*zelk::XMLObject::get("deviceId").text(), "test-device");
    // A missing node would give the fallback 0, so 960 shows that the configuration really reached
    // the data tree.
    EXPECT_EQ(zelk::XMLObject::get("config.info.width").numberOr(0), 960);
    EXPECT_TRUE(run.consoleHas("IS MOBILE"));
    EXPECT_TRUE(run.consoleHas("LOAD GAME"));
    // The platform is prepared: kept awake, touch points, landscape only.
    EXPECT_TRUE(runtime::platform::keepAwake());
    EXPECT_EQ(run.rt->stage().inputMode(), "touchPoint");
    EXPECT_EQ(run.rt->stage().scaleMode(), "noScale");
    EXPECT_FALSE(run.rt->stage().requestOrientation(runtime::StageOrientation::DEFAULT));
    EXPECT_FALSE(run.rt->stage().requestOrientation(runtime::StageOrientation::UPSIDE_DOWN));
    EXPECT_TRUE(run.rt->stage().requestOrientation(runtime::StageOrientation::ROTATED_RIGHT));
}

TEST(Startup, DesktopKeepsDesignSizeAndReclaimsMemoryEvery30Seconds) {
    StartupRun run(Device::Desktop, 1920, 1080);
    run.rt->advance(1000);
    ASSERT_TRUE(run.loader->finished());
    // The window is twice as wide as the design, yet nothing is scaled or centred on a desktop.
    EXPECT_EQ(run.loader->mainContent->scaleX(), 1);
    EXPECT_EQ(run.loader->mainContent->x(), 0);
    // The counter belongs to the process and may already have moved during the start-up, so only
    // the difference is compared.
    int before = runtime::platform::reclaimCount();
    // Time is in milliseconds: 60000 covers two intervals of 30000, wherever in the first second
    // the interval began.
    run.rt->advance(60000);
    // Two collections from the interval, none from elsewhere meanwhile.
    EXPECT_EQ(runtime::platform::reclaimCount() - before, 2);
}

TEST(Startup, KillLoaderSendsInitOnce) {
    StartupRun run(Device::Desktop, 960, 600);
    run.rt->advance(500);
    int inits = 0;
    // Counting begins only now, after the first 500 ms, so an INIT sent earlier would not be seen.
    auto sub = run.rt->stage().addEventListener(events::MainEvent::INIT, [&](runtime::Event&) { ++inits; });
    // The event is sent three times but only the first may have an effect; a second INIT would
    // announce the start of the game again.
    for (int i = 0; i < 3; ++i) {
        events::MainEvent kill(events::MainEvent::KILL_LOADER);
        run.rt->stage().dispatchEvent(kill);
    }
    EXPECT_EQ(inits, 1);
}

TEST(Startup, DeactivationPausesAndActivationResumes) {
    StartupRun run(Device::Desktop, 960, 600);
    run.rt->deactivate();  // also while the files are still loading
    EXPECT_TRUE(run.rt->paused());
    // Five times as long as the start-up needs below, yet the phase must not move, because a
    // paused runtime does not let the loader get on.
    run.rt->advance(5000);
    EXPECT_EQ(run.loader->phase(), MainLoader::Phase::Started);
    run.rt->activate();
    EXPECT_FALSE(run.rt->paused());
    // The same loader carries on from where it stood; nothing is built again after the pause.
    run.rt->advance(1000);
    EXPECT_TRUE(run.loader->finished());
}

namespace {
// Puts `account` between the configuration's account tags, whatever the shipped file has there.
void setAccount(std::string& configText, const std::string& account) {
    auto open = configText.find("<account>");
    auto close = configText.find("</account>");
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    // Moves past the opening tag so that both tags survive. In "<account>UA-1</account>" the start
    // goes from 0 to 9 and the closing tag is at 13, so just the four characters between them are
    // replaced. Both positions are checked first, since adding to npos would wrap round to a small
    // number.
    open += std::string("<account>").size();
    configText.replace(open, close - open, account);
}
}  // namespace

TEST(Startup, AnAnalyticsAccountPutsTheAnalyticsObjectOnTopOfTheStage) {
    auto app = copyOfAppDir();
    auto config = app / "data" / "config.xml";
    std::ifstream in(config);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    setAccount(text, "UA-00000000-1");
    write(config, text);
    StartupRun run(Device::Desktop, 960, 600, app);
    run.rt->advance(1000);
    ASSERT_TRUE(run.loader->finished()) << run.loader->errorText();
    auto& stage = run.rt->stage();
    // Checked before the last child is read: with the loader alone on the stage there would be no
    // analytics object to look at.
    ASSERT_GE(stage.numChildren(), 2);
    // The last child is drawn on top, so the analytics object has to be added after the loader.
    EXPECT_NE(stage.getChildAt(stage.numChildren() - 1), run.loader);
    fs::remove_all(app);
}

TEST(Startup, WithoutAnAccountNoAnalyticsObjectIsMade) {
    auto app = copyOfAppDir();
    auto config = app / "data" / "config.xml";
    std::ifstream in(config);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Emptied rather than left alone, so the outcome does not depend on the account in the shipped
    // configuration.
    setAccount(text, "");
    write(config, text);
    StartupRun run(Device::Desktop, 960, 600, app);
    run.rt->advance(1000);
    ASSERT_TRUE(run.loader->finished());
    // The loader is the only child, so no analytics object was put on the stage.
    EXPECT_EQ(run.rt->stage().numChildren(), 1);
    fs::remove_all(app);
}

TEST(Startup, NoPackagesGoesStraightToTheEnd) {
    auto app = copyOfAppDir();
    auto config = app / "data" / "config.xml";
    std::ifstream in(config);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto a = text.find("<screens>"), b = text.find("</screens>");
    ASSERT_NE(a, std::string::npos);
    // The closing tag is 10 characters long, so the replaced stretch runs from the opening tag to
    // the end of the closing one.
    text.replace(a, b + 10 - a, "<screens/>");
    write(config, text);
    // With the assets gone, a loader that still asked for a package would stop with an error, as
    // the MissingPackage case below does.
    fs::remove_all(app / "assets");
    StartupRun run(Device::Desktop, 960, 600, app);
    run.rt->advance(1000);
    EXPECT_TRUE(run.loader->finished()) << run.loader->errorText();
}

namespace {
// Puts one sprite sheet (a description and its image) into the application folder and names it in the
// configuration.
void addSpriteSheet(const fs::path& app, bool withImage) {
    fs::create_directories(app / "sheets");
    // Two frames of 8x8 side by side, named walk0001 and walk0002. The digits number the frames,
    // so the sheet yields one sprite, "walk", with two frames.
    write(
        app / "sheets" / "hero.json",
        R"({"frames":[{"filename":"walk0001","frame":{"x":0,"y":0,"w":8,"h":8},"spriteSourceSize":{"x":0,"y":0}},)"
        R"({"filename":"walk0002","frame":{"x":8,"y":0,"w":8,"h":8},"spriteSourceSize":{"x":1,"y":1}}],)"
        R"("meta":{"image":"hero.png","size":{"w":16,"h":8},"scale":"1"}})");
    // The size matches the 16x8 given in the description. Without the image the description still
    // names hero.png, so the sheet is listed but can never be completed.
    if (withImage) runtime::Image::create(16, 8)->savePng((app / "sheets" / "hero.png").string());
    auto config = app / "data" / "config.xml";
    std::ifstream in(config);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto at = text.find("<sprites></sprites>");
    ASSERT_NE(at, std::string::npos);
    // 19 is the length of the empty element searched for above. The shipped configuration has to
    // hold it written in exactly that form, or the assertion before this stops the helper.
    text.replace(at, 19, "<sprites><data file=\"sheets/hero.json\"/></sprites>");
    write(config, text);
}
}  // namespace

TEST(Startup, SpriteSheetsLoadBetweenDataFilesAndPackages) {
    auto app = copyOfAppDir();
    addSpriteSheet(app, true);
    StartupRun run(Device::Desktop, 960, 600, app);
    run.rt->advance(1000);
    ASSERT_TRUE(run.loader->finished()) << run.loader->errorText();
    // The packages are still in the configuration, so finishing with this sheet listed means the
    // sheet did not hold up the steps after it.
    ASSERT_EQ(run.loader->spriteList.size(), 1u);
    auto walk = zelk::SpriteSheetManager::getSprite("walk");
    ASSERT_TRUE(walk);
    EXPECT_TRUE(walk->bitmap);
    EXPECT_EQ(walk->frames.size(), 2u);
    fs::remove_all(app);
}

TEST(Startup, ASpriteSheetThatNeverArrivesStopsTheStartUp) {
    auto app = copyOfAppDir();
    addSpriteSheet(app, false);
    StartupRun run(Device::Desktop, 960, 600, app);
    // A start-up with all its files in place ends within 1000 ms; this one gets ten times as long
    // to give up on the image.
    run.rt->advance(10000);
    ASSERT_TRUE(run.loader->failed());
    EXPECT_NE(run.loader->errorText().find("hero"), std::string::npos) << run.loader->errorText();
    fs::remove_all(app);
}

// One way to damage the application folder. The name becomes part of the test's name, so it has to
// be unique and made of letters, digits or underscores; expect is a piece of the error text, not
// the whole of it.
struct BadInput {
    const char* name;
    std::function<void(const fs::path&)> breakIt;
    const char* expect;
};

// GoogleTest finds this by argument type and uses it to show the parameter. Without it the struct
// would be printed as raw bytes.
void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.name;
}

class StartupBadInput : public ::testing::TestWithParam<BadInput> {};

// Each case is its own test, so its own process: the static stores start empty every time.
TEST_P(StartupBadInput, StopsWithOneMessageNamingTheFile) {
    const BadInput& c = GetParam();
    auto app = copyOfAppDir();
    // The damage has to be done before the run is built, because the loader starts as soon as it
    // is on the stage.
    c.breakIt(app);
    runtime::console::clear();
    StartupRun run(Device::Desktop, 960, 600, app);
    run.rt->advance(10000);
    ASSERT_TRUE(run.loader->failed());
    EXPECT_EQ(run.loader->exitCode(), 1);
    EXPECT_NE(run.loader->errorText().find(c.expect), std::string::npos) << run.loader->errorText();
    // Counts lines that begin with the fixed prefix. A failure reported twice, say once for each
    // of two steps, would give 2 and fail.
    int lines = 0;
    for (auto& l : runtime::console::lines())
        if (l.rfind("Delvora could not start: ", 0) == 0) ++lines;
    EXPECT_EQ(lines, 1);
    // The window says so too, and a headless run asks to end at once.
    auto field = run.rt->stage().getChild<runtime::TextField>("startupError");
    ASSERT_TRUE(field);
    EXPECT_NE(field->text().find(c.expect), std::string::npos);
    EXPECT_TRUE(run.rt->quitRequested());
    fs::remove_all(app);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupBadInput,
    ::testing::Values(
        BadInput{"MissingConfig", [](const fs::path& a) { fs::remove(a / "data" / "config.xml"); },
                 "data/config.xml"},
        BadInput{"MalformedConfig",
                 [](const fs::path& a) { write(a / "data" / "config.xml", "<config><info>"); },
                 "data/config.xml: not well-formed XML"},
        BadInput{"EmptyConfig", [](const fs::path& a) { write(a / "data" / "config.xml", ""); },
                 "data/config.xml"},
        BadInput{"MalformedDataFile",
                 [](const fs::path& a) { write(a / "data" / "upgrades.xml", "<upgrades><x></upgrades>"); },
                 "data/upgrades.xml: not well-formed XML"},
        BadInput{"MissingDataFile", [](const fs::path& a) { fs::remove(a / "data" / "language.xml"); },
                 "data/language.xml"},
        BadInput{"DataFileNestedTooDeeply",
                 [](const fs::path& a) {
                     // The 300 levels are closed properly, so the file is well-formed XML and gets
                     // past the parser. It is refused only when it is to be taken into the data
                     // tree, which is why the expected message differs from the malformed cases.
                     std::string deep;
                     for (int i = 0; i < 300; ++i) deep += "<a>";
                     for (int i = 0; i < 300; ++i) deep += "</a>";
                     write(a / "data" / "app.xml", "<app>" + deep + "</app>");
                 },
                 "data/app.xml: not taken into the data tree"},
        BadInput{"NoRocks",
                 [](const fs::path& a) { write(a / "data" / "rocks.xml", "<stones><item/></stones>"); },
                 "rocks"},
        BadInput{"MissingPackage", [](const fs::path& a) { fs::remove_all(a / "assets" / "analytics"); },
                 "assets/analytics"},
        BadInput{
            "EmptyCatalogue",
            [](const fs::path& a) { write(a / "data" / "rocks.xml", "<rocks><!-- none yet --></rocks>"); },
            "data/rocks.xml: the rock catalogue holds no rock"},
        // A Latin-1 byte: where it swallows the next tag and where the XML stays well-formed.
        BadInput{
            "DataFileNotUtf8",
            [](const fs::path& a) { replaceIn(a / "data" / "rocks.xml", "Sand Stone", "Sand St\xE9ne"); },
            "data/rocks.xml: not UTF-8 text (byte 0xE9 on line"},
        BadInput{
            "DataFileNotUtf8BeforeATag",
            [](const fs::path& a) { replaceIn(a / "data" / "rocks.xml", "Sand Stone<", "Sand Ston\xE9<"); },
            "data/rocks.xml: not UTF-8 text (byte 0xE9 on line"},
        BadInput{"ConfigNotUtf8",
                 [](const fs::path& a) {
                     // The bad byte sits inside an XML comment, which holds no setting, so the
                     // check has to cover every byte of the file and not just the values that are
                     // read.
                     replaceIn(a / "data" / "config.xml", "<width>", "<!-- \xFF --><width>");
                 },
                 "data/config.xml: not UTF-8 text (byte 0xFF"},
        // Sparse files: the size is refused before anything is read.
        BadInput{"DataFileOver16MB",
                 [](const fs::path& a) { fs::resize_file(a / "data" / "app.xml", 16 * 1024 * 1024 + 1); },
                 "data/app.xml: is 16777217 bytes, more than the 16 MB"},
        BadInput{"LibraryFileOver16MB",
                 [](const fs::path& a) {
                     // One byte more than 16 * 1024 * 1024 makes 16777217, the number the message
                     // quotes. This file belongs to a package, so the limit must hold there as
                     // well as for the data files.
                     fs::resize_file(a / "assets" / "analytics" / "library.xml", 16 * 1024 * 1024 + 1);
                 },
                 "library.xml: is 16777217 bytes, more than the 16 MB"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Startup, NumbersOfTheDataFilesThatAreTextAreNamedInOneLine) {
    auto app = copyOfAppDir();
    // Only the first match is replaced, and it lies in the second rock, which is why the line
    // expected below says "item 2".
    replaceIn(app / "data" / "rocks.xml", "<luck>0.01</luck>", "<luck>lucky</luck>");
    replaceIn(app / "data" / "upgrades.xml", "<value>15</value>", "<value>abc</value>");
    runtime::console::clear();
    StartupRun run(Device::Desktop, 960, 600, app);
    run.rt->advance(1000);
    // Files that loaded before still load.
    ASSERT_TRUE(run.loader->finished()) << run.loader->errorText();
    std::vector<std::string> named;
    for (auto& l : runtime::console::lines())
        if (l.find("numbers in the data files that are text") != std::string::npos) named.push_back(l);
    // Two faults in two files still make one line, so both names are then looked for in the same
    // text.
    ASSERT_EQ(named.size(), 1u);
    EXPECT_NE(named[0].find("data/rocks.xml item 2 <luck> \"lucky\""), std::string::npos) << named[0];
    EXPECT_NE(named[0].find("data/upgrades.xml perfect_chance fire <value> \"abc\""), std::string::npos)
        << named[0];
    fs::remove_all(app);
}

// Faults the game can play through: the start-up goes on, and the console names them. Each case is its own
// test, so its own process with empty stores.
struct PlayableFault {
    // The same pattern as BadInput, but for damage that must not stop the start-up. The expected
    // text is searched for in the console instead of the loader's error text.
    const char* name;
    std::function<void(const fs::path&)> damage;
    const char* line;  // none expected when empty (the shipped files)
};

void PrintTo(const PlayableFault& c, std::ostream* os) {
    *os << c.name;
}

class StartupPlayableFault : public ::testing::TestWithParam<PlayableFault> {};

TEST_P(StartupPlayableFault, IsNamedInTheConsoleAndTheStartGoesOn) {
    const PlayableFault& c = GetParam();
    auto app = copyOfAppDir();
    c.damage(app);
    runtime::console::clear();
    {
        // The case without damage runs on the shipped folder itself. The copy has no sounds, so it
        // would always bring up the line about playing without sound.
        StartupRun run(Device::Desktop, 960, 600,
                       std::string(c.line).empty() ? fs::path(DELVORA_SOURCE_DIR) : app);
        run.rt->advance(3000);
        EXPECT_TRUE(run.loader->finished()) << run.loader->errorText();
        if (std::string(c.line).empty()) {
            // Each phrase belongs to one kind of fault tested in the cases below, and with the
            // shipped files none of them may appear.
            for (const char* fault : {"the game plays without sound", "documents (root elements",
                                      "settings in the data files that are text"})
                EXPECT_FALSE(run.consoleHas(fault)) << fault;
        } else {
            // The console is joined into one text only so that a failed check shows what was
            // written instead.
            std::string all;
            for (auto& l : runtime::console::lines()) all += l + "\n";
            EXPECT_TRUE(run.consoleHas(c.line)) << all;
        }
    }
    // The inner block has ended by now, so the loader and the runtime are gone before their folder
    // is deleted.
    fs::remove_all(app);
}

// Appends the file to itself from its first comment on. Whatever comes before that is not
// repeated, such as an XML declaration, which may stand only at the very start. The file must hold
// a comment: without one, substr would get npos and throw.
void twice(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    write(file, text + text.substr(text.find("<!--")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupPlayableFault,
    ::testing::Values(
        PlayableFault{
            "DocumentTwice", [](const fs::path& a) { twice(a / "data" / "app.xml"); },
            "MainLoader: data/app.xml holds 2 documents (root elements <app>, <app>); only the first "
            "is read"},
        PlayableFault{"ConfigTwice", [](const fs::path& a) { twice(a / "data" / "config.xml"); },
                      "MainLoader: data/config.xml holds 2 documents (root elements <config>, <config>)"},
        PlayableFault{
            "TextForAConfigNumber",
            [](const fs::path& a) { replaceIn(a / "data" / "config.xml", "<width>960<", "<width>wide<"); },
            "MainLoader: settings in the data files that are text instead of numbers: data/config.xml "
            "<info/width> \"wide\" (read as 960)"},
        PlayableFault{"TextForAnAppNumber",
                      [](const fs::path& a) {
                          // The number read instead equals the one replaced here, 2000, so the
                          // console line is the only sign of the damage.
                          replaceIn(a / "data" / "app.xml", "<splashScreenDelay>2000<",
                                    "<splashScreenDelay>soon<");
                      },
                      "data/app.xml <splashScreenDelay> \"soon\" (read as 2000)"},
        // The copied application folder has no sounds of its own.
        PlayableFault{"NoSoundsFolder", [](const fs::path&) {}, "/sounds; the game plays without sound"},
        PlayableFault{"ShippedFilesHaveNone", [](const fs::path&) {}, ""}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Startup, TheShippedDataFilesHoldNoNumberThatIsText) {
    runtime::console::clear();
    // No folder is passed, so this run reads the shipped files directly, and a text typed where a
    // number belongs in them fails here.
    StartupRun run(Device::Desktop, 960, 600);
    run.rt->advance(1000);
    ASSERT_TRUE(run.loader->finished());
    for (auto& l : runtime::console::lines())
        EXPECT_EQ(l.find("numbers in the data files that are text"), std::string::npos) << l;
}
