/*
 * Runs small scripts through a ScriptDriver on a headless Runtime and checks the exit code, the
 * last console line, the virtual time and what reached the stage. A script goes in as a stream or
 * a file, is carried out line by line, and its commands move the clock, feed the input or write
 * dumps and images. Runtime, driver and console keep their state between runs in one test, so a
 * later script starts at the time the earlier one ended. The two table tests that check absolute
 * times build a new Runtime for each case.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Console.h"
#include "runtime/Driver.h"
#include "runtime/Image.h"
#include "runtime/Input.h"
#include "runtime/MovieClip.h"
#include "runtime/Random.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"

using namespace runtime;
using ::testing::HasSubstr;
using ::testing::StartsWith;
namespace fs = std::filesystem;

namespace {

// A leaf that carries text, as text fields do, without depending on them.
class Caption : public DisplayObject {
  public:
    explicit Caption(std::string text) : text_(std::move(text)) {}
    std::string kind() const override { return "Caption"; }
    // Returning a value is what gives this node a "text" key in the dump; the dump test checks
    // that a Sprite and a Shape have none.
    std::optional<std::string> dumpText() const override { return text_; }

  private:
    std::string text_;
};

// Draws the rectangle from the object's own origin and then moves the object, so x and y are its
// top left corner in the parent. The fill gives it an area that a tap can hit, which a bare Sprite
// lacks.
SpritePtr box(const std::string& name, double x, double y, double w, double h,
              std::uint32_t colour = 0x808080) {
    auto s = make<Sprite>(name);
    s->graphics().beginFill(colour);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    s->setPosition(x, y);
    return s;
}

// Keeps one headless Runtime and one driver for the whole test. Cases in a table that share this
// fixture must measure time as a difference, not from zero.
class DriverTest : public ::testing::Test {
  protected:
    DriverTest() {
        // The console is shared by the whole process, so lines from an earlier test have to go
        // before lastConsoleLine() can be relied on.
        console::setEcho(false);
        console::clear();
    }
    ~DriverTest() override {
        // The overload with an error code does not throw, which matters in a destructor: a folder
        // that cannot be removed must not end the process.
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    // The name given here becomes the start of the fault messages, as in "test.txt:1: ". It is a
    // label, and no such file is opened.
    int run(const std::string& script) {
        std::istringstream in(script);
        return driver.run(in, "test.txt");
    }
    // Gives an empty text when nothing was written, because back() on an empty list is undefined.
    std::string lastConsoleLine() const { return console::lines().empty() ? "" : console::lines().back(); }
    // A fresh folder of this test's own; removed when the test ends.
    fs::path tempPath(const std::string& file) {
        // The folder is made on first use, so tests without files leave the disk alone. The
        // process number in its name keeps test processes running side by side apart.
        if (dir_.empty()) {
            dir_ = fs::temp_directory_path() / ("delvora-driver-" + std::to_string(::getpid()));
            fs::create_directories(dir_);
        }
        return dir_ / file;
    }

    // Declared before the driver because members are built in order of declaration and the driver
    // is built from both rt and out. They are destroyed in reverse, so the driver goes first.
    Runtime rt{Runtime::Options{.headless = true, .width = 960, .height = 600}};
    std::ostringstream out;
    ScriptDriver driver{rt, out};

  private:
    fs::path dir_;
};

// Logs pointer events that reach `node` as its target, as "name:type".
Subscriptions logPointer(const DisplayObjectPtr& node, std::vector<std::string>& log) {
    // The caller has to hold the returned subscriptions for as long as it wants the log filled,
    // and the log must outlive them because the listeners refer to it.
    Subscriptions subs;
    for (const char* type : {PointerEventType::MOUSE_DOWN, PointerEventType::MOUSE_UP,
                             PointerEventType::MOUSE_MOVE, PointerEventType::CLICK}) {
        // The node keeps its listeners, so a shared pointer inside one would make the node own
        // itself and never be freed.
        std::weak_ptr<DisplayObject> weak = node;
        subs += node->addEventListener(type, [weak, &log](Event& e) {
            auto self = weak.lock();
            // Events can also arrive from other objects in the tree; comparing the target keeps
            // those out of the log.
            if (self && e.target() == self.get()) log.push_back(self->name() + ":" + e.type());
        });
    }
    return subs;
}

}  // namespace

TEST(Driver, WaitRunsFramesAndTimersOnVirtualTime) {
    console::setEcho(false);
    struct Case {
        std::string script;
        double wall;
        int ticks;  // of a 100 ms interval
        int frame;  // of a playing clip, starting at 1
    };
    // A frame is a sixtieth of a second, about 16.67 ms: 16 ms gives no frame and 16.7 ms gives
    // one. At 99.5 ms five frames have passed, so the clip is on 6, and the interval has not yet
    // fired. At 1000 ms 60 frames put it on 61. The split waits must end like the single one, so
    // the time left over between frames may not be lost.
    const std::vector<Case> cases = {
        {"wait 0", 0, 0, 1},
        {"wait 16", 16, 0, 1},
        {"wait 16.7", 16.7, 0, 2},
        {"wait 99.5", 99.5, 0, 6},
        {"wait 1000", 1000, 10, 61},
        {"wait 999\nwait 1", 1000, 10, 61},
        {"wait 250\nwait 250\nwait 500", 1000, 10, 61},
        {"wait 2000", 2000, 20, 121},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // A fresh runtime for every case, so each starts at time 0 on a frame boundary.
        Runtime rt(Runtime::Options{.headless = true, .width = 960, .height = 600});
        std::ostringstream out;
        ScriptDriver driver(rt, out);
        // The 500 frames leave room above the 121 that the longest case reaches, so the clip does
        // not run past its end.
        auto clip = make<MovieClip>("clip", 500);
        rt.stage().addChild(clip);
        int ticks = 0;
        TimerHandle interval = rt.clock().setInterval(100, [&] { ++ticks; });
        std::istringstream in(c.script);
        EXPECT_EQ(driver.run(in, "test.txt"), 0);
        EXPECT_DOUBLE_EQ(rt.wallTime(), c.wall);
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(clip->currentFrame(), c.frame);
        // The clip starts on frame 1 before any frame has run, so the runtime's count is one
        // lower.
        EXPECT_EQ(rt.frameCount(), std::uint64_t(c.frame - 1));
    }
}

TEST_F(DriverTest, PointerCommandsReachTheObjectUnderThePoint) {
    auto left = box("left", 100, 100, 50, 50);
    auto panel = make<Sprite>("panel");
    panel->setPosition(400, 200);
    panel->setScale(2);
    auto button = box("button", 10, 10, 20, 20);  // on the stage: 420..460 x 220..260
    panel->addChild(button);
    rt.stage().addChild(left);
    rt.stage().addChild(panel);

    struct Case {
        std::string script;
        std::vector<std::string> log;
    };
    // A click needs press and release on the same object: pressing left and releasing over button
    // logs no click, while moving from 125,125 to 130,130 inside left still does. 419,240 lies one
    // unit left of the button, and 459.5,221 just inside its right and top edges.
    const std::vector<Case> cases = {
        {"tap 125 125", {"left:mouseDown", "left:mouseUp", "left:click"}},
        {"tap left", {"left:mouseDown", "left:mouseUp", "left:click"}},
        {"tap panel/button", {"button:mouseDown", "button:mouseUp", "button:click"}},
        {"tap 459.5 221", {"button:mouseDown", "button:mouseUp", "button:click"}},
        {"tap 10 10", {}},
        {"tap 419 240", {}},
        {"move 125 125", {"left:mouseMove"}},
        {"down left\nmove panel/button\nup panel/button",
         {"left:mouseDown", "button:mouseMove", "button:mouseUp"}},
        {"down 125 125\nup 130 130", {"left:mouseDown", "left:mouseUp", "left:click"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<std::string> log;
        // Declared after the log, so the subscriptions end before the log they write to. They also
        // end with the case, so the next one does not log twice.
        Subscriptions subs = logPointer(left, log);
        Subscriptions more = logPointer(button, log);
        EXPECT_EQ(run(c.script), 0) << lastConsoleLine();
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(DriverTest, TapOnAPathHitsTheCentreOfTheObjectOnTheStage) {
    auto panel = make<Sprite>("panel");
    panel->setPosition(400, 200);
    panel->setScale(2);
    auto button = box("button", 10, 10, 20, 20);
    panel->addChild(button);
    rt.stage().addChild(panel);
    // Starts at a point the tap cannot give, so a click that never arrives fails the checks below.
    Point at{-1, -1};
    auto sub = button->addEventListener(PointerEventType::CLICK, [&](Event& e) {
        auto* p = e.as<PointerEvent>();
        at = {p->stageX, p->stageY};
    });
    EXPECT_EQ(run("tap panel/button"), 0);
    // The button's centre is 10 + 20 / 2 = 20 in the panel on both axes. Scaled by 2 and moved by
    // the panel it lands at 400 + 40 = 440 and 200 + 40 = 240.
    EXPECT_DOUBLE_EQ(at.x, 440);
    EXPECT_DOUBLE_EQ(at.y, 240);
}

TEST_F(DriverTest, LifecycleCommandsReachTheApplication) {
    std::vector<std::string> log;
    auto a =
        rt.application().addEventListener(EventType::ACTIVATE, [&](Event& e) { log.push_back(e.type()); });
    auto d =
        rt.application().addEventListener(EventType::DEACTIVATE, [&](Event& e) { log.push_back(e.type()); });
    // Each command must give one event, and the order in the log must be that of the script.
    EXPECT_EQ(run("deactivate\nactivate\ndeactivate"), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"deactivate", "activate", "deactivate"}));
}

TEST_F(DriverTest, CommentsBlankLinesAndWhiteSpaceAreIgnoredAndQuitEndsTheScript) {
    int ticks = 0;
    TimerHandle interval = rt.clock().setInterval(100, [&] { ++ticks; });
    // Just the waits of 250 and 50 count, making 300. The one behind "#" is a comment, and quit
    // stops the script before the last wait and before "bogus", which would have made the result
    // an error.
    EXPECT_EQ(run("  # a note\r\n\r\n\t wait \t 250 \r\n#wait 1000\n   \nwait 50\nquit\nwait 1000\nbogus\n"),
              0);
    EXPECT_DOUBLE_EQ(rt.wallTime(), 300);
    // Fires at 100, 200 and 300: a timer due exactly when a wait ends still belongs to that wait.
    EXPECT_EQ(ticks, 3);
}

TEST_F(DriverTest, TheScriptEndsWhenTheGameAsksToQuit) {
    // The request comes inside the first wait. The result 0 shows that the unknown command on the
    // third line was never reached.
    TimerHandle later = rt.clock().setTimeout(100, [&] { rt.requestQuit(); });
    EXPECT_EQ(run("wait 500\nwait 1000\nbogus"), 0);
    // An upper bound and not an exact time, so the wait may stop at the request or run to its own
    // end.
    EXPECT_LE(rt.wallTime(), 500);
}

TEST_F(DriverTest, DumpShowsTimeTreeAndConsole) {
    auto node = box("box", 10, 20, 30, 40);
    node->setScaleX(1.5);
    node->setScaleY(0.5);
    node->setRotation(30);
    node->setAlpha(0.25);
    auto clip = make<MovieClip>("clip", 10);
    clip->addLabel("run", 3);
    // Stopped so that the 100 ms wait before the dump leaves it on frame 1.
    clip->stop();
    auto hidden = make<Sprite>("hidden");
    hidden->setVisible(false);
    hidden->addChild(std::make_shared<Caption>("Hello"));
    // The Caption was made without a name, and the dump check below looks for one.
    hidden->getChildAt(0)->setName("caption");
    rt.stage().addChild(node);
    rt.stage().addChild(clip);
    rt.stage().addChild(hidden);
    rt.stage().addChild(make<Shape>("shape"));
    console::write("hello from the game");

    ASSERT_EQ(run("wait 100\ndump"), 0) << lastConsoleLine();
    ASSERT_THAT(out.str(), StartsWith("{\n  \""));  // pretty-printed, two spaces
    auto doc = nlohmann::json::parse(out.str());
    // The four sections are time, window, console and tree; another one added by default would
    // fail here.
    EXPECT_EQ(doc.size(), 4u) << doc.dump();
    EXPECT_EQ(doc["time"], 100.0);
    EXPECT_EQ(doc["window"], nlohmann::json({{"fullscreen", false}}));
    EXPECT_EQ(doc["console"].back(), "hello from the game");

    const auto& tree = doc["tree"];
    EXPECT_EQ(tree["kind"], "Stage");
    ASSERT_EQ(tree["children"].size(), 4u);
    // Compares the whole node, so an extra key fails as well as a wrong value. An object that can
    // hold children shows an empty list when it has none.
    EXPECT_EQ(tree["children"][0], (nlohmann::json{{"name", "box"},
                                                   {"kind", "Sprite"},
                                                   {"x", 10.0},
                                                   {"y", 20.0},
                                                   {"scaleX", 1.5},
                                                   {"scaleY", 0.5},
                                                   {"rotation", 30.0},
                                                   {"alpha", 0.25},
                                                   {"visible", true},
                                                   {"children", nlohmann::json::array()}}));
    const auto& clipNode = tree["children"][1];
    EXPECT_EQ(clipNode["kind"], "MovieClip");
    EXPECT_EQ(clipNode["frame"], 1);
    // The label "run" starts on frame 3, so on frame 1 there is none. The key stays in the dump
    // with null, which tells a clip without a current label from an object that has no labels.
    EXPECT_TRUE(clipNode.contains("label") && clipNode["label"].is_null());
    const auto& hiddenNode = tree["children"][2];
    EXPECT_EQ(hiddenNode["visible"], false);
    ASSERT_EQ(hiddenNode["children"].size(), 1u);
    EXPECT_EQ(hiddenNode["children"][0]["name"], "caption");
    EXPECT_EQ(hiddenNode["children"][0]["text"], "Hello");
    // A Caption cannot hold children, so the key is missing altogether, unlike the empty list of
    // the box.
    EXPECT_FALSE(hiddenNode["children"][0].contains("children"));
    const auto& shapeNode = tree["children"][3];
    EXPECT_EQ(shapeNode["kind"], "Shape");
    for (const char* key : {"children", "frame", "label", "text"})
        EXPECT_FALSE(shapeNode.contains(key)) << key;
    EXPECT_FALSE(tree["children"][0].contains("text"));

    // A later dump sees the state of its own moment.
    out.str("");
    // Frame 4 has no label of its own, so "run" from frame 3 still holds. The stream was emptied
    // first because two dumps in a row would not parse as one document.
    clip->gotoAndStop(4);
    ASSERT_EQ(run("dump"), 0);
    auto later = nlohmann::json::parse(out.str());
    EXPECT_EQ(later["tree"]["children"][1]["frame"], 4);
    EXPECT_EQ(later["tree"]["children"][1]["label"], "run");
}

TEST_F(DriverTest, DumpToAFileCarriesTheAddedSections) {
    int calls = 0;
    // Counts its own calls, which shows whether the section is built anew for each dump or kept
    // from the first.
    driver.addDumpSection("game", [&] { return nlohmann::json{{"calls", ++calls}}; });
    rt.stage().addChild(make<Sprite>("bad\xff name"));  // invalid UTF-8 must not stop the dump
    fs::path file = tempPath("dump.json");
    // Dumps twice to the same path. The second has to replace the first, or the file would hold
    // two documents and fail to parse.
    ASSERT_EQ(run("dump " + file.string() + "\ndump " + file.string()), 0) << lastConsoleLine();
    // With a file named, nothing may go to the output stream as well.
    EXPECT_EQ(out.str(), "");
    std::ifstream in(file);
    auto doc = nlohmann::json::parse(in);
    for (const char* key : {"time", "tree", "console", "game"}) EXPECT_TRUE(doc.contains(key)) << key;
    EXPECT_EQ(doc["game"]["calls"], 2);  // asked again at every dump
    // The byte FF is not valid UTF-8 and comes out as the replacement character U+FFFD, whose
    // three bytes are EF BF BD.
    EXPECT_EQ(doc["tree"]["children"][0]["name"], "bad\xEF\xBF\xBD name");
}

TEST_F(DriverTest, ScreenshotWritesThePixelsOfTheStage) {
    rt.stage().addChild(box("red", 100, 50, 200, 100, 0xFF0000));
    rt.stage().addChild(box("blue", 400, 300, 50, 50, 0x0000FF));
    fs::path file = tempPath("shot.png");
    ASSERT_EQ(run("screenshot " + file.string()), 0) << lastConsoleLine();
    std::string error;
    ImagePtr image = Image::loadFile(file.string(), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width(), 960);
    EXPECT_EQ(image->height(), 600);
    struct Probe {
        int x, y;
        std::uint32_t rgba;
    };
    // Red covers 100 to 300 across and 50 to 150 down, so 101,51 and 298,148 lie just inside
    // opposite corners. Blue covers 400 to 450 and 300 to 350, which puts 425,360 just below it.
    // The colours have alpha in the last byte, and the empty stage comes out as opaque black.
    for (const Probe& p : std::vector<Probe>{{101, 51, 0xFF0000FF},
                                             {298, 148, 0xFF0000FF},
                                             {200, 100, 0xFF0000FF},
                                             {425, 325, 0x0000FFFF},
                                             {50, 25, 0x000000FF},
                                             {350, 100, 0x000000FF},
                                             {425, 360, 0x000000FF}}) {
        EXPECT_EQ(image->pixel(p.x, p.y), p.rgba) << p.x << "," << p.y;
    }
}

TEST_F(DriverTest, ScriptFaultsStopWithTheLineAndExitCode2) {
    rt.stage().addChild(box("left", 100, 100, 50, 50));
    auto panel = make<Sprite>("panel");
    panel->addChild(box("button", 0, 0, 20, 20));
    rt.stage().addChild(panel);
    auto hidden = box("hidden", 0, 0, 10, 10);
    hidden->setVisible(false);
    hidden->addChild(box("inner", 0, 0, 5, 5));
    rt.stage().addChild(hidden);
    rt.stage().addChild(make<Sprite>("empty"));
    auto offstage = box("offstage", 0, 0, 10, 10);
    // Gives paths a way to reach an object that was never added to the stage, which the "not on
    // the stage" cases need. The capture by value keeps the object alive as long as the root.
    driver.addPathRoot("loose", [offstage](std::span<const std::string>) { return offstage; });

    struct Case {
        std::string script;
        int line;
        std::string message;  // after "test.txt:<line>: "
    };
    const std::vector<Case> cases = {
        {"jump 1 2", 1, "unknown command 'jump'"},
        {"wait 10\n  Wait 5", 2, "unknown command 'Wait'"},
        {"# note\n\nwait", 3, "wait: expects 1 argument, got 0 (usage: wait MS)"},
        {"wait 10 20", 1, "wait: expects 1 argument, got 2"},
        {"wait ten", 1, "wait: 'ten' is not a number"},
        {"wait 1e3", 1, "wait: '1e3' is not a number"},
        {"wait nan", 1, "wait: 'nan' is not a number"},
        {"wait 1.2.3", 1, "wait: '1.2.3' is not a number"},
        {"wait -", 1, "wait: '-' is not a number"},
        {"wait " + std::string(400, '9'), 1, "is out of range"},
        {"wait 1000000000.5", 1, "wait: 1000000000.5 is too long (at most 1000000000 in one wait)"},
        {"wait -5", 1, "wait: negative time -5"},
        {"wait 10 # ten", 1, "wait: expects 1 argument, got 3"},
        {"tap", 1, "tap: expects 1 or 2 arguments, got 0 (usage: tap X Y | tap PATH)"},
        {"tap 1 2 3", 1, "tap: expects 1 or 2 arguments, got 3"},
        {"tap 10 abc", 1, "tap: 'abc' is not a number"},
        {"down x 5", 1, "down: 'x' is not a number"},
        {"tap nope", 1, "tap: no object at 'nope' (the stage has no child 'nope')"},
        {"move panel/nope", 1, "move: no object at 'panel/nope' ('panel' has no child 'nope')"},
        {"tap panel/button/deeper", 1, "('button' has no child 'deeper')"},
        {"up panel//button", 1, "up: bad path 'panel//button'"},
        {"tap /left", 1, "tap: bad path '/left'"},
        {"tap hidden", 1, "tap: 'hidden' is not visible"},
        {"tap hidden/inner", 1, "tap: 'hidden/inner' is not visible"},
        {"tap empty", 1, "tap: 'empty' has no area to tap"},
        {"tap loose", 1, "tap: 'loose' is not on the stage"},
        {"screenshot", 1, "screenshot: expects 1 argument, got 0"},
        {"screenshot /nonexistent-delvora-folder/shot.png", 1, "screenshot: cannot write"},
        {"dump /nonexistent-delvora-folder/dump.json", 1, "dump: cannot write"},
        {"dump a b", 1, "dump: expects 0 or 1 arguments, got 2"},
        {"activate now", 1, "activate: expects no arguments, got 1"},
        {"wait 5\nwait 5\ndeactivate please", 3, "deactivate: expects no arguments"},
        {"quit now", 1, "quit: expects no arguments"},
        {"wait-until", 1, "wait-until: expects 1 or 2 arguments, got 0 (usage: wait-until PATH [MS])"},
        {"wait-until left 10 20", 1, "wait-until: expects 1 or 2 arguments, got 3"},
        {"wait-until left soon", 1, "wait-until: 'soon' is not a number"},
        {"wait-until left -5", 1, "wait-until: negative time -5"},
        {"wait-until left 2000000000", 1, "wait-until: 2000000000 is too long"},
        {"wait-until panel//button", 1, "wait-until: bad path 'panel//button'"},
        {"wait-until nope 50", 1, "wait-until: 'nope' was not shown within 50 ms"},
        {"wait-until hidden/inner 50", 1, "wait-until: 'hidden/inner' was not shown within 50 ms"},
        {"wait-until loose 50", 1, "wait-until: 'loose' was not shown within 50 ms"},
        {"draw now", 1, "draw: expects no arguments, got 1"},
        {"seed", 1, "seed: expects 1 argument, got 0 (usage: seed N)"},
        {"seed -1", 1, "seed: '-1' is not a seed"},
        {"seed 1.5", 1, "seed: '1.5' is not a seed"},
        {"seed 18446744073709551616", 1, "seed: '18446744073709551616' is not a seed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Empties the console so that the message of the case before cannot pass for this one's.
        console::clear();
        // The Runtime is shared by all the cases and its time keeps growing, so what counts is the
        // time this script adds.
        double start = rt.wallTime();
        // The error stops the script: the wait after it never runs.
        EXPECT_EQ(run(c.script + "\nwait 1000"), ScriptDriver::EXIT_SCRIPT_ERROR);
        // Some cases do use time before they fail, such as the 50 ms limit of a wait-until, but
        // less than the 1000 ms of the added wait.
        EXPECT_LT(rt.wallTime() - start, 1000);
        EXPECT_THAT(lastConsoleLine(), StartsWith("test.txt:" + std::to_string(c.line) + ": "));
        EXPECT_THAT(lastConsoleLine(), HasSubstr(c.message));
    }
    EXPECT_EQ(out.str(), "");
}

TEST(Driver, WaitUntilStopsAtTheFirstMillisecondThePathIsShown) {
    console::setEcho(false);
    struct Case {
        std::string name;
        std::string script;
        double wall;  // when the script ends
    };
    // "late" joins the stage at 250 ms inside "cover", which stays hidden until 400 ms; "early" is on the
    // stage from the start; "faded" is fully transparent until its fade-in starts at 120 ms.
    const std::vector<Case> cases = {
        {"already shown", "wait-until early", 0},
        {"already shown, later in the script", "wait 30.5\nwait-until early", 30.5},
        {"waits for the object to appear and its parent to show", "wait-until cover/late", 400},
        {"the parent alone shows earlier", "wait-until cover", 400},
        {"from a fractional start, in whole milliseconds", "wait 0.5\nwait-until cover/late", 400.5},
        {"a limit that is long enough", "wait-until cover/late 400", 400},
        {"the commands after it run", "wait-until cover/late\nwait 100", 500},
        {"a fully transparent object is not shown yet", "wait-until faded", 120},
        {"nor is what lies in a transparent parent", "wait-until faded/inner", 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt(Runtime::Options{.headless = true, .width = 960, .height = 600});
        std::ostringstream out;
        ScriptDriver driver(rt, out);
        rt.stage().addChild(box("early", 0, 0, 10, 10));
        auto cover = make<Sprite>("cover");
        cover->setVisible(false);
        rt.stage().addChild(cover);
        TimerHandle add = rt.clock().setTimeout(250, [&] { cover->addChild(box("late", 0, 0, 10, 10)); });
        TimerHandle show = rt.clock().setTimeout(400, [&] { cover->setVisible(true); });
        auto faded = box("faded", 0, 0, 10, 10);
        faded->addChild(box("inner", 0, 0, 5, 5));
        // The box stays visible by its flag and has an area; zero alpha alone must keep it, and
        // the inner box in it, from counting as shown.
        faded->setAlpha(0);
        rt.stage().addChild(faded);
        // An alpha of 0.05 is enough to count as shown, so the wait ends when the fade starts and
        // not when it is done.
        TimerHandle fade = rt.clock().setTimeout(120, [&] { faded->setAlpha(0.05); });
        std::istringstream in(c.script);
        EXPECT_EQ(driver.run(in, "test.txt"), 0) << console::lines().back();
        EXPECT_DOUBLE_EQ(rt.wallTime(), c.wall);
    }
}

TEST_F(DriverTest, WaitUntilGivesUpAtItsLimitAndReadsPathsThroughTheirResolver) {
    // A resolver that knows nothing yet, as the screen groups' does before the first screen.
    bool ready = false;
    auto panel = box("panel", 0, 0, 10, 10);
    // Takes paths with a colon after the first name, such as "screens:". Until it is ready it
    // throws a ScriptError, which wait-until must take as "not shown yet" instead of stopping the
    // script.
    driver.setPrefixResolver([&](const std::string&, std::span<const std::string>) -> DisplayObjectPtr {
        if (!ready) throw ScriptError("screen group 'screens' shows no screen");
        return panel;
    });
    // The second line must not run: the time stays at the limit of 120 and does not reach 1120.
    EXPECT_EQ(run("wait-until screens: 120\nwait 1000"), ScriptDriver::EXIT_SCRIPT_ERROR);
    EXPECT_DOUBLE_EQ(rt.wallTime(), 120);
    EXPECT_EQ(lastConsoleLine(), "test.txt:1: wait-until: 'screens:' was not shown within 120 ms");

    // Due at 200, because 120 ms have already passed and the delay counts from now. The panel
    // joins the stage in the same step, since an object the resolver finds off the stage would not
    // count as shown.
    TimerHandle later = rt.clock().setTimeout(80, [&] {
        ready = true;
        rt.stage().addChild(panel);
    });
    EXPECT_EQ(run("wait-until screens:"), 0) << lastConsoleLine();
    EXPECT_DOUBLE_EQ(rt.wallTime(), 200);

    // No limit given: a minute.
    EXPECT_EQ(run("wait-until nowhere"), ScriptDriver::EXIT_SCRIPT_ERROR);
    // The limit counts from the start of this command, at 200, so the end is 60200.
    EXPECT_DOUBLE_EQ(rt.wallTime(), 200 + ScriptDriver::WAIT_UNTIL_DEFAULT_MS);
    EXPECT_EQ(lastConsoleLine(), "test.txt:1: wait-until: 'nowhere' was not shown within 60000 ms");
}

// Counts the times the renderer draws it.
class DrawCounter : public DisplayObject {
  public:
    std::string kind() const override { return "DrawCounter"; }
    // Overrides the drawing itself, so the count rises once for each time the renderer comes to
    // this object on the stage.
    void renderContent(RenderContext&, const Matrix&, double) override { ++draws; }
    int draws = 0;
};

TEST_F(DriverTest, DrawRendersTheStageAndWritesNothing) {
    auto counter = std::make_shared<DrawCounter>();
    rt.stage().addChild(counter);
    // Headless frames are not drawn by themselves: only draw (and screenshot) draw them.
    ASSERT_EQ(run("wait 100"), 0);
    EXPECT_EQ(counter->draws, 0);
    ASSERT_EQ(run("draw\ndraw"), 0) << lastConsoleLine();
    // One count for each of the two commands. The time stays at 100 below, so drawing does not
    // move the clock.
    EXPECT_EQ(counter->draws, 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_DOUBLE_EQ(rt.wallTime(), 100);
}

TEST_F(DriverTest, AnExceptionFromTheGameStopsWithExitCode1) {
    // Thrown from a timer callback at 100 ms, so it rises through the clock into the command that
    // is waiting.
    TimerHandle later = rt.clock().setTimeout(100, [] { throw std::runtime_error("the mine collapsed"); });
    EXPECT_EQ(run("wait 50\nwait 100\nwait 1000"), ScriptDriver::EXIT_FAILED);
    EXPECT_EQ(lastConsoleLine(), "test.txt:2: wait: failed: the mine collapsed");
    EXPECT_LT(rt.wallTime(), 1000);
}

TEST_F(DriverTest, AddedCommandsAndPathRootsWorkLikeTheBuiltIns) {
    std::vector<std::vector<std::string>> calls;
    // A command reports a fault by throwing a ScriptError with just the reason; the driver puts
    // the file, line and command name in front.
    driver.addCommand("say", "say WORD...", [&](const ScriptDriver::Args& args) {
        // Throws when there are fewer than 1 or more than 3 arguments, before args[0] is read
        // below. The usage text given above is added to that message.
        ScriptDriver::expectArgs(args, 1, 3);
        if (args[0] == "boom") throw ScriptError("cannot say " + args[0]);
        calls.push_back(args);
    });
    auto group = make<Sprite>("group");
    auto play = box("play", 200, 200, 40, 40);
    group->addChild(play);
    rt.stage().addChild(group);
    // The function gets the path without its first name: "screens/play" leaves "play", looked up
    // under group. For "screens" alone nothing is left and the null pointer is reported as no
    // object.
    driver.addPathRoot("screens", [&](std::span<const std::string> rest) {
        return rest.empty() ? nullptr : ScriptDriver::descend(group, rest);
    });
    int clicks = 0;
    auto sub = play->addEventListener(PointerEventType::CLICK, [&](Event&) { ++clicks; });

    // The group is a child of the stage under the name "group", so "screens/play" can be found
    // through the added root alone.
    EXPECT_EQ(run("say hello there\ntap screens/play\nsay x"), 0) << lastConsoleLine();
    EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"hello", "there"}, {"x"}}));
    EXPECT_EQ(clicks, 1);

    struct Case {
        std::string script;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {"say boom", "test.txt:1: say: cannot say boom"},
             {"say", "test.txt:1: say: expects 1 to 3 arguments, got 0 (usage: say WORD...)"},
             {"tap screens", "test.txt:1: tap: no object at 'screens'"},
             {"tap screens/stop",
              "test.txt:1: tap: no object at 'screens/stop' ('group' has no child 'stop')"},
         }) {
        EXPECT_EQ(run(c.script), ScriptDriver::EXIT_SCRIPT_ERROR) << c.script;
        EXPECT_EQ(lastConsoleLine(), c.message);
    }

    // Names that are taken, or that a script could not write as one word, are mistakes in the
    // calling code. They throw a logic_error at once and do not wait for a script to use them.
    EXPECT_THROW(driver.addCommand("wait", "wait MS", [](const ScriptDriver::Args&) {}), std::logic_error);
    EXPECT_THROW(driver.addCommand("two words", "", [](const ScriptDriver::Args&) {}), std::logic_error);
    EXPECT_THROW(driver.addDumpSection("tree", [] { return nlohmann::json(); }), std::logic_error);
    EXPECT_THROW(driver.addPathRoot("screens", [](std::span<const std::string>) { return nullptr; }),
                 std::logic_error);
    auto names = driver.commands();
    EXPECT_NE(
        std::find(names.begin(), names.end(), std::pair<std::string, std::string>{"say", "say WORD..."}),
        names.end());
}

TEST_F(DriverTest, AScriptInAPipeIsReadLineByLineAsItComes) {
    fs::path pipe = tempPath("script.fifo");
    // A pipe left by a stopped run with the same process number would make mkfifo fail.
    fs::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The writer comes late and writes a line at a time; the run waits for each, then ends with the pipe.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Opening a pipe blocks until the other end is open too, so the writer and the reader wait
        // for each other here.
        std::ofstream script(pipe);
        // Flushed so that the line is in the pipe during the pause; otherwise both lines could
        // arrive together and nothing would show that the run waits for the second.
        script << "wait 40\n" << std::flush;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        script << "wait 2" << std::flush;  // the last line needs no line feed
    });
    // An EXPECT and not an ASSERT, because returning here would destroy a thread that has not been
    // joined, and that ends the process.
    EXPECT_EQ(driver.runFile(pipe.string()), ScriptDriver::EXIT_OK) << lastConsoleLine();
    writer.join();
    // 40 from the first line and 2 from the last, which came without a line feed.
    EXPECT_DOUBLE_EQ(rt.wallTime(), 42);

    // A line without end stops at the bound, read from a device as from a pipe.
    EXPECT_EQ(driver.runFile("/dev/zero"), ScriptDriver::EXIT_SCRIPT_ERROR);
    EXPECT_THAT(lastConsoleLine(), StartsWith("/dev/zero:1: the line is longer than 1024 kB"));
    // The message may not carry the overlong line itself, which had grown past a megabyte when it
    // was given up.
    EXPECT_LT(lastConsoleLine().size(), 600u);
    fs::remove(pipe);
}

TEST_F(DriverTest, RunFileReadsTheScriptOrReportsAMissingOne) {
    fs::path file = tempPath("script.txt");
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before it is read.
    std::ofstream(file) << "wait 40\nbogus\n";
    EXPECT_EQ(driver.runFile(file.string()), ScriptDriver::EXIT_SCRIPT_ERROR);
    // The good first line has taken effect even though the second is faulty: lines run as they are
    // read, without a check of the whole script beforehand.
    EXPECT_DOUBLE_EQ(rt.wallTime(), 40);
    EXPECT_EQ(lastConsoleLine(), file.string() + ":2: unknown command 'bogus'");

    fs::path missing = tempPath("missing.txt");
    EXPECT_EQ(driver.runFile(missing.string()), ScriptDriver::EXIT_SCRIPT_ERROR);
    // A script that cannot be opened has no line to name, so the message goes straight from the
    // path to the reason.
    EXPECT_THAT(lastConsoleLine(), StartsWith(missing.string() + ": cannot open the script"));
}

TEST_F(DriverTest, SeedMakesTheDrawsFromItsLineOnTheSameOnEveryRun) {
    // Runs the script and then takes three draws from the shared random source, which serve as the
    // fingerprint of its state.
    auto drawsAfter = [&](const std::string& script) {
        EXPECT_EQ(run(script), 0) << lastConsoleLine();
        return std::vector<double>{runtime::random(), runtime::random(), runtime::random()};
    };
    auto first = drawsAfter("seed 18446744073709551615");
    (void)runtime::random();  // whatever was drawn before the line
    // The extra draw and the wait before the seed line must make no difference, so the seed has to
    // reset the source completely. The seed used is the largest 64-bit value.
    EXPECT_EQ(drawsAfter("wait 10\nseed 18446744073709551615"), first);
    EXPECT_NE(drawsAfter("seed 0"), first);
}

TEST_F(DriverTest, KeysReachTheStageOnceAndF11OrAltEnterSwitchFullScreen) {
    std::vector<std::string> pressed;
    auto sub = rt.stage().addEventListener(KeyboardEventType::KEY_DOWN, [&](Event& e) {
        // A cast to a reference throws if the event is of another type, so a wrong event cannot be
        // read as a key.
        auto& k = dynamic_cast<KeyboardEvent&>(e);
        pressed.push_back(std::string(k.ctrl ? "ctrl+" : "") + (k.shift ? "shift+" : "") + k.key);
    });
    // Five commands but three entries in the log: the repeat of space and f11 are held back from
    // the stage.
    ASSERT_EQ(run("key escape\nkey space repeat\nkey u\nkey ctrl+shift+d\nkey f11\n"), 0)
        << lastConsoleLine();
    // The repeat of a held key and the full-screen key never reach the game.
    EXPECT_EQ(pressed, (std::vector<std::string>{"escape", "u", "ctrl+shift+d"}));
    EXPECT_EQ(driver.dump()["window"]["fullscreen"], true);
    ASSERT_EQ(run("key alt+enter\n"), 0);
    EXPECT_EQ(driver.dump()["window"]["fullscreen"], false);
    // A held f11 must not switch back and forth, so its repeat changes nothing. Enter without alt
    // is a plain key and goes to the game.
    ASSERT_EQ(run("key f11 repeat\nkey enter\n"), 0);
    EXPECT_EQ(driver.dump()["window"]["fullscreen"], false);
    EXPECT_EQ(pressed.back(), "enter");

    // Key names are lower case, so "F11" is refused although "f11" works. The part before "+" is
    // checked as a modifier on its own, and the last word may be nothing but "repeat".
    for (auto [line, message] : std::vector<std::pair<std::string, std::string>>{
             {"key",
              "test.txt:1: key: expects 1 or 2 arguments, got 0 (usage: key [alt+|ctrl+|shift+]NAME "
              "[repeat])"},
             {"key esc",
              "test.txt:1: key: 'esc' is not a key (escape, enter, space, left, right, up, down, tab, "
              "back, backspace, f1 to f12, a letter or a digit)"},
             {"key F11",
              "test.txt:1: key: 'F11' is not a key (escape, enter, space, left, right, up, down, tab, "
              "back, backspace, f1 to f12, a letter or a digit)"},
             {"key f13",
              "test.txt:1: key: 'f13' is not a key (escape, enter, space, left, right, up, down, tab, "
              "back, backspace, f1 to f12, a letter or a digit)"},
             {"key meta+u", "test.txt:1: key: 'meta' is not a modifier (alt, ctrl or shift)"},
             {"key space twice", "test.txt:1: key: 'twice' is not 'repeat'"},
         }) {
        EXPECT_EQ(run(line + "\n"), ScriptDriver::EXIT_SCRIPT_ERROR) << line;
        EXPECT_EQ(lastConsoleLine(), message);
    }
}

TEST_F(DriverTest, TapOnAnObjectReachesOnlyWhatLiesOnTopThere) {
    auto button = box("button", 100, 100, 40, 40);
    rt.stage().addChild(button);
    int clicks = 0;
    auto sub = button->addEventListener(PointerEventType::CLICK, [&](Event&) { ++clicks; });
    // Called on the input directly, where a tap that does not reach the object returns false; the
    // driver's tap command would turn some of these into script errors.
    EXPECT_TRUE(rt.input().tap(*button));
    EXPECT_EQ(clicks, 1);
    // Covered by a panel, hidden, or off the stage: nothing is tapped.
    auto cover = box("cover", 90, 90, 80, 80);
    // The cover spans 90 to 170 on both axes and hides the whole button at 100 to 140. It was
    // added later, so it lies on top.
    rt.stage().addChild(cover);
    EXPECT_FALSE(rt.input().tap(*button));
    rt.stage().removeChild(cover.get());
    button->setVisible(false);
    EXPECT_FALSE(rt.input().tap(*button));
    // Shown again so that being off the stage is the one reason left for the next tap to fail.
    button->setVisible(true);
    rt.stage().removeChild(button.get());
    EXPECT_FALSE(rt.input().tap(*button));
    // Still the single click from the first tap: the refused ones must not have sent the event
    // either.
    EXPECT_EQ(clicks, 1);
}
