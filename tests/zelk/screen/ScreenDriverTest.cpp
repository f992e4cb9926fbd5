/*
 * Runs short text scripts against screen groups through ScriptDriver. The set-up gives the driver
 * two hooks from ScreenBase: one resolves paths of the form "group:child/child" from the group's
 * current screen, the other adds the groups to the state dump. Scripts return an exit code, and
 * error texts are read from the last console line.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "ScreenFixture.h"
#include "runtime/Driver.h"

using zelk::ScreenBase;

class ScreenDriver : public ScreenFixture {
  protected:
    std::ostringstream out;
    runtime::ScriptDriver driver{rt, out};

    void SetUp() override {
        ScreenFixture::SetUp();
        driver.addDumpSection("groups", [] { return ScreenBase::dumpGroups(); });
        driver.setPrefixResolver(ScreenBase::resolveDriverPath);
    }

    // The name "test" comes back in error messages, followed by the script line, as in "test:1:".
    int run(const std::string& script) {
        std::istringstream in(script);
        return driver.run(in, "test");
    }
    std::string lastLine() const {
        return runtime::console::lines().empty() ? "" : runtime::console::lines().back();
    }
};

TEST_F(ScreenDriver, TapsAChildOfAGroupsCurrentScreen) {
    auto a = show("A");
    auto panel = show("B", "popups");
    // Keeps the popup clear of A's button, so each tap meets its own screen.
    panel->setPosition(300, 200);
    auto inner = runtime::make<runtime::Sprite>("buttonAdd");
    inner->graphics().beginFill(0);
    inner->graphics().drawRect(0, 0, 20, 20);
    panel->button->addChild(inner);
    int innerClicks = 0;
    auto sub =
        inner->addEventListener(runtime::PointerEventType::CLICK, [&](runtime::Event&) { ++innerClicks; });
    // An empty path after the colon taps the screen itself. That tap lands on the button outside
    // the 20 x 20 inner square, so the inner count stays at 1.
    EXPECT_EQ(run("wait 500\ntap screens:button\ntap popups:button/buttonAdd\ntap popups:\n"), 0)
        << lastLine();
    EXPECT_EQ(a->clicks, 1);
    EXPECT_EQ(innerClicks, 1);
    EXPECT_EQ(panel->clicks, 2);  // the inner tap bubbles through the button
}

// The first four paths are well formed but lead nowhere, and the message names the step that
// failed. The last two are malformed.
TEST_F(ScreenDriver, GroupPathsThatNameNothingAreScriptErrors) {
    show("A");
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"tap nowhere:button", "test:1: tap: no object at 'nowhere:button' (no screen group 'nowhere')"},
        {"tap popups:button",
         "test:1: tap: no object at 'popups:button' (screen group 'popups' shows no screen)"},
        {"tap screens:lid",
         "test:1: tap: no object at 'screens:lid' (the screen A of group 'screens' has no child "
         "'lid')"},
        {"tap screens:button/x", "test:1: tap: no object at 'screens:button/x' ('button' has no child 'x')"},
        {"tap :button", "test:1: tap: bad path ':button': empty prefix"},
        {"tap screens:/button", "test:1: tap: bad path 'screens:/button': empty name"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(run(std::string(c.line) + "\n"), runtime::ScriptDriver::EXIT_SCRIPT_ERROR) << c.line;
        EXPECT_EQ(lastLine(), c.message);
    }
}

TEST_F(ScreenDriver, DumpShowsEachGroupsScreensAndTheirStates) {
    auto a = show("A");
    rt.advance(100);
    auto before = driver.dump()["groups"];
    EXPECT_EQ(before["screens"]["currentScreen"], (nlohmann::json{{"linkage", "A"}, {"state", "showing"}}));
    EXPECT_EQ(before["screens"]["nextScreen"], nullptr);
    EXPECT_EQ(before["popups"], (nlohmann::json{{"currentScreen", nullptr}, {"nextScreen", nullptr}}));

    rt.advance(400);
    EXPECT_EQ(driver.dump()["groups"]["screens"]["currentScreen"]["state"], "shown");
    show("B");
    auto during = driver.dump()["groups"]["screens"];
    EXPECT_EQ(during["currentScreen"], (nlohmann::json{{"linkage", "A"}, {"state", "hiding"}}));
    // A waiting screen is listed as hidden until its show starts.
    EXPECT_EQ(during["nextScreen"], (nlohmann::json{{"linkage", "B"}, {"state", "hidden"}}));

    // 200 ms for A's hide and 500 for B's show.
    rt.advance(700);
    ScreenBase::getScreen("screens")->hide();
    rt.advance(200);
    // A screen that closed itself is still dumped as the current one.
    EXPECT_EQ(driver.dump()["groups"]["screens"]["currentScreen"],
              (nlohmann::json{{"linkage", "B"}, {"state", "hidden"}}));
}
