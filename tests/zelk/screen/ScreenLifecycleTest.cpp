// One screen's life: the enter and exit hooks a screen overrides, each in its guard, the state it is in
// along the way, and the data it is shown with as its own type.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "zelk/base/screen/ScreenManager.h"
#include "zelk/utils/Error.h"

using zelk::ScreenBase;
using zelk::ScreenManager;
using zelk::ScreenState;

namespace {

// A screen that notes its hooks in a shared log, and fails in one of them on demand.
class HookedPanel : public ScreenBase {
  public:
    explicit HookedPanel(std::vector<std::string>& log) : log_(log) {}
    std::string kind() const override { return "HookedPanel"; }
    bool failEnter = false;
    bool failExit = false;

  protected:
    void onEnter() override {
        log_.push_back("enter " + stateName());
        if (failEnter) throw std::runtime_error("no title");
        log_.push_back("entered");
    }
    void onExit() override {
        log_.push_back("exit");
        if (failExit) throw std::runtime_error("cannot let go");
    }

  private:
    std::vector<std::string>& log_;
};

class ScreenLifecycle : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        runtime::ClassSpace::main().registerLinkage("H", [this] {
            auto panel = std::make_shared<HookedPanel>(log);
            panel->failEnter = failEnter;
            panel->failExit = failExit;
            return panel;
        });
    }
    void TearDown() override {
        // The screens leave the stage (and note their exit) while the log is still there.
        screensLayer->removeChildren();
        popupsLayer->removeChildren();
        ScreenFixture::TearDown();
    }
    std::shared_ptr<HookedPanel> showHooked() {
        auto screen = std::dynamic_pointer_cast<HookedPanel>(ScreenBase::showScreenByLinkage("H", "screens"));
        EXPECT_TRUE(screen);
        return screen;
    }
    bool consoleHas(const std::string& line) const {
        for (const auto& l : runtime::console::lines())
            if (l == line) return true;
        return false;
    }
    bool failEnter = false;
    bool failExit = false;
};

TEST_F(ScreenLifecycle, EnterComesBeforeTheShowAndExitWithTheRemovalAndTheStateFollows) {
    auto h = showHooked();
    // Entered as it came on the stage, before the framework began the show.
    EXPECT_EQ(log, (std::vector<std::string>{"enter showing", "entered", "H:show_motion_init"}));
    EXPECT_EQ(h->state(), ScreenState::Showing);
    rt.advance(500);
    EXPECT_EQ(h->state(), ScreenState::Shown);
    log.clear();
    h->hide();
    EXPECT_EQ(h->state(), ScreenState::Hiding);
    EXPECT_EQ(h->stateName(), "hiding");
    rt.advance(200);
    EXPECT_EQ(h->state(), ScreenState::Hidden);
    EXPECT_EQ(log, (std::vector<std::string>{"H:hide_motion_init", "H:out_transition_complete",
                                             "H:hide_motion_finish", "exit"}));
    // A second hide of a hidden screen does nothing.
    log.clear();
    h->hide();
    EXPECT_TRUE(log.empty());
}

TEST_F(ScreenLifecycle, AScreenMadeButWaitingIsInNoShowYet) {
    auto a = show("A");
    auto waiting = std::static_pointer_cast<TestPanel>(ScreenBase::showScreenByLinkage("B", "screens"));
    // A's show is still running: the request is dropped and B never comes on the stage.
    EXPECT_EQ(waiting->state(), ScreenState::Waiting);
    EXPECT_EQ(waiting->stateName(), "hidden");
    EXPECT_EQ(a->state(), ScreenState::Showing);
}

TEST_F(ScreenLifecycle, AFailingHookIsReportedInOneLineAndTheScreenGoesOn) {
    failEnter = true;
    failExit = true;
    auto h = showHooked();
    EXPECT_TRUE(consoleHas("HookedPanel.enter: no title"));
    EXPECT_EQ(log, (std::vector<std::string>{"enter showing", "H:show_motion_init"}));
    rt.advance(500);
    EXPECT_EQ(h->state(), ScreenState::Shown);
    h->hide();
    rt.advance(200);
    EXPECT_TRUE(consoleHas("HookedPanel.exit: cannot let go"));
    EXPECT_EQ(h->state(), ScreenState::Hidden);
    EXPECT_FALSE(screensLayer->contains(h.get()));
}

struct Greeting {
    static constexpr const char* SCREEN = "H";
    std::string text;
};

TEST_F(ScreenLifecycle, TypedDataReachesItsScreenAndAWrongOneIsAClearFailure) {
    auto h = std::dynamic_pointer_cast<HookedPanel>(ScreenManager::showScreen("screens", Greeting{"hello"}));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->linkage, "H");
    EXPECT_EQ(h->dataAs<Greeting>().text, "hello");
    struct Other {};
    try {
        (void)h->dataAs<Other>();
        ADD_FAILURE() << "no failure for data of another type";
    } catch (const zelk::Error& e) {
        EXPECT_NE(std::string(e.what()).find("the screen H was shown with data of another type"),
                  std::string::npos)
            << e.what();
    }
    h->data.reset();
    EXPECT_THROW((void)h->dataAs<Greeting>(), zelk::Error);
}

TEST_F(ScreenLifecycle, FindScreenSaysNothingYetWhereGetScreenThrows) {
    EXPECT_EQ(ScreenManager::findScreen("nowhere"), nullptr);
    EXPECT_THROW(ScreenManager::getScreen("nowhere"), zelk::Error);
    EXPECT_EQ(ScreenManager::findScreen("popups"), nullptr);
    auto a = show("A");
    EXPECT_EQ(ScreenManager::findScreen("screens"), a);
}

}  // namespace
