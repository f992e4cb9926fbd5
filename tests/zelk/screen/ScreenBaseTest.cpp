/*
 * Tests how screens take turns in a group. A group has a current screen and at most one waiting
 * screen. A request shows at once when the group has no screen or its screen has hidden itself; it
 * makes a shown screen hide first, replaces the waiting screen during a hide, and is ignored while
 * the current screen is still coming in. The tests read screen states, layer contents and an event
 * log while moving the clock in milliseconds, whereas motion times are given in seconds. Groups,
 * class defaults and the list of live screens are static in ScreenBase and so shared by all
 * screens of a test.
 */
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "runtime/Platform.h"
#include "zelk/utils/Error.h"

using zelk::ScreenBase;

namespace {
// In the order they fire: the first at the start of the motion, the other two once it is over.
const std::vector<std::string> kShowEvents = {"show_motion_init", "in_transition_complete",
                                              "show_motion_finish"};
// The same order for a hide. The screen is off its layer by the time a hide has run to its end.
const std::vector<std::string> kHideEvents = {"hide_motion_init", "out_transition_complete",
                                              "hide_motion_finish"};

// Builds entries in the form the fixture logs them, so "A" with kShowEvents begins with
// "A:show_motion_init".
std::vector<std::string> prefixed(const std::string& linkage, const std::vector<std::string>& types) {
    std::vector<std::string> out;
    for (auto& t : types) out.push_back(linkage + ":" + t);
    return out;
}
}  // namespace

using ScreenGroups = ScreenFixture;

TEST_F(ScreenGroups, FirstScreenFadesInOverHalfASecondAndIgnoresTapsUntilThen) {
    auto a = show("A");
    ASSERT_TRUE(a);
    EXPECT_EQ(ScreenBase::getScreen("screens"), a);
    EXPECT_TRUE(inLayer(*screensLayer, *a));
    EXPECT_DOUBLE_EQ(a->alpha(), 0);
    EXPECT_EQ(log, std::vector<std::string>{"A:show_motion_init"});

    rt.advance(250);
    EXPECT_GT(a->alpha(), 0.2);
    EXPECT_LT(a->alpha(), 1);
    tapButton(*a);
    // 250 + 249 = 499 ms, one short of the default half second. A tap here must still be lost, and
    // the next millisecond ends the motion.
    rt.advance(249);
    tapButton(*a);
    EXPECT_EQ(a->clicks, 0);
    EXPECT_NE(a->state(), zelk::ScreenState::Shown);

    rt.advance(1);
    EXPECT_DOUBLE_EQ(a->alpha(), 1);
    EXPECT_EQ(a->state(), zelk::ScreenState::Shown);
    tapButton(*a);
    EXPECT_EQ(a->clicks, 1);
    EXPECT_EQ(log, prefixed("A", kShowEvents));
}

TEST_F(ScreenGroups, MovingScreenBlocksOnlyItsOwnGroup) {
    auto game = show("A");
    rt.advance(500);
    auto panel = show("B", "popups");
    // Moves the popup's button away from the game's button, which has the same size and place, so
    // that each tap has one possible target.
    panel->setX(300);
    rt.advance(100);
    tapButton(*game);
    tapButton(*panel);
    EXPECT_EQ(game->clicks, 1);
    EXPECT_EQ(panel->clicks, 0);
    // A group is blocked by switching off mouseChildren on its own layer, which is why the other
    // layer goes on taking taps.
    EXPECT_FALSE(popupsLayer->mouseChildren());
    EXPECT_TRUE(screensLayer->mouseChildren());
}

TEST_F(ScreenGroups, SelfHideFadesOutOverAFifthOfASecondThenRemovesAndReclaims) {
    auto a = show("A");
    rt.advance(500);
    // The count is global, so the test compares with its value before the hide.
    int reclaims = runtime::platform::reclaimCount();
    a->hide();
    tapButton(*a);
    EXPECT_EQ(a->clicks, 0);  // input is off from the first moment of the hide
    // The default hide lasts 200 ms. At 199 the screen is still on its layer and faintly visible;
    // the next millisecond removes it.
    rt.advance(199);
    EXPECT_TRUE(inLayer(*screensLayer, *a));
    EXPECT_GT(a->alpha(), 0);
    rt.advance(1);
    EXPECT_FALSE(inLayer(*screensLayer, *a));
    EXPECT_DOUBLE_EQ(a->alpha(), 0);
    EXPECT_EQ(runtime::platform::reclaimCount(), reclaims + 1);
    // The log must hold the three show events followed by the three hide events, with nothing
    // between or repeated.
    auto expected = prefixed("A", kShowEvents);
    for (auto& e : prefixed("A", kHideEvents)) expected.push_back(e);
    EXPECT_EQ(log, expected);
    // It closed itself: the group still names it until another screen comes.
    EXPECT_EQ(ScreenBase::getScreen("screens"), a);
    EXPECT_EQ(a->state(), zelk::ScreenState::Hidden);
}

TEST_F(ScreenGroups, NewScreenOverShownOneWaitsForItsHideAndGoesOnTopBeforeItIsRemoved) {
    auto a = show("A");
    rt.advance(500);
    // Drops the events of A's own show, so the comparison below covers just the change from A to
    // B.
    log.clear();
    auto b = show("B");
    ASSERT_TRUE(b);
    EXPECT_EQ(ScreenBase::getScreen("screens"), a);
    // While A hides, B is kept as the waiting screen, off the layer and without having started its
    // show.
    EXPECT_EQ(ScreenBase::getGroup("screens")->nextScreen, b);
    EXPECT_FALSE(inLayer(*screensLayer, *b));
    rt.advance(199);
    EXPECT_FALSE(inLayer(*screensLayer, *b));
    rt.advance(1);
    EXPECT_EQ(ScreenBase::getScreen("screens"), b);
    EXPECT_EQ(ScreenBase::getGroup("screens")->nextScreen, nullptr);
    EXPECT_EQ(b->siblingsOnEntry, 2);  // A was still there beneath it
    EXPECT_FALSE(inLayer(*screensLayer, *a));
    // B starts its show before A reports that its hide is over, so the layer is not left empty
    // between the two screens.
    EXPECT_EQ(log, (std::vector<std::string>{"A:hide_motion_init", "B:show_motion_init",
                                             "A:out_transition_complete", "A:hide_motion_finish"}));
    EXPECT_LT(at("B:show_motion_init"), at("A:hide_motion_finish"));
    rt.advance(500);
    EXPECT_EQ(b->state(), zelk::ScreenState::Shown);
}

// At 100 of 500 ms A is neither shown nor hiding, so the request is dropped and not queued.
TEST_F(ScreenGroups, RequestWhileCurrentStillShowsIsIgnoredAndReleased) {
    auto a = show("A");
    rt.advance(100);
    auto b = show("B");
    EXPECT_TRUE(b);  // handed back to the caller all the same
    std::weak_ptr<ScreenBase> ignored = b;
    // With the caller's pointer gone the screen dies, which shows that the group and the list of
    // live screens did not keep it.
    b.reset();
    EXPECT_TRUE(ignored.expired());  // nobody else holds it
    EXPECT_EQ(ScreenBase::getGroup("screens")->nextScreen, nullptr);
    rt.advance(2000);
    EXPECT_EQ(ScreenBase::getScreen("screens"), a);
    EXPECT_EQ(a->state(), zelk::ScreenState::Shown);
    EXPECT_EQ(countOf("A:hide_motion_init"), 0);
    EXPECT_EQ(screensLayer->numChildren(), 1);
}

TEST_F(ScreenGroups, SecondRequestDuringTheHideReplacesTheWaitingScreen) {
    auto a = show("A");
    rt.advance(500);
    // Held weakly, so the waiting place in the group is what keeps B alive. It expires as soon as
    // C takes that place.
    std::weak_ptr<TestPanel> b = show("B");
    rt.advance(100);
    auto c = show("C");
    EXPECT_TRUE(b.expired());
    // 100 + 100 = 200 ms, the length of A's one hide: the second request did not start it again.
    rt.advance(100);
    EXPECT_EQ(ScreenBase::getScreen("screens"), c);
    EXPECT_EQ(countOf("B:show_motion_init"), 0);
    EXPECT_EQ(countOf("A:hide_motion_init"), 1);
    rt.advance(500);
    EXPECT_EQ(screensLayer->numChildren(), 1);
    EXPECT_TRUE(inLayer(*screensLayer, *c));
    EXPECT_DOUBLE_EQ(c->alpha(), 1);
}

TEST_F(ScreenGroups, AfterASelfCloseTheNextRequestShowsAtOnce) {
    auto a = show("A");
    rt.advance(500);
    a->hide();
    rt.advance(200);
    log.clear();
    // A is still named as the current screen but is already hidden, so there is no hide to wait
    // for and B is on the layer without any clock time passing.
    auto b = show("B");
    EXPECT_EQ(ScreenBase::getScreen("screens"), b);
    EXPECT_TRUE(inLayer(*screensLayer, *b));
    EXPECT_EQ(log, std::vector<std::string>{"B:show_motion_init"});
}

TEST_F(ScreenGroups, HideTwiceRunsOneHideMotion) {
    auto a = show("A");
    rt.advance(500);
    a->hide();
    rt.advance(100);
    // Halfway through the 200 ms hide.
    a->hide();
    rt.advance(100);
    EXPECT_FALSE(inLayer(*screensLayer, *a));  // the first hide's 0.2 s, not restarted
    EXPECT_EQ(countOf("A:hide_motion_init"), 1);
    EXPECT_EQ(countOf("A:hide_motion_finish"), 1);
}

TEST_F(ScreenGroups, ScreenMotionsAndTimesOverrideTheClassDefaults) {
    registerPanel("slide", [](TestPanel& p) {
        p.initMotion = zelk::MotionMap{{{"y", 600.0}}};
        // The last value is a delay in seconds that comes on top of the motion time: 0.1 + 0.3
        // gives 400 ms, reached below as 100 + 299 + 1.
        p.showMotion = zelk::MotionMap{{{"y", 0.0}}, runtime::Easing::expoOut, 0.1};
        // No delay is given, so the hide ends exactly 300 ms after it starts.
        p.hideMotion = zelk::MotionMap{{{"y", -600.0}}, runtime::Easing::expoIn};
        p.showMotionTime = 0.3;
        p.hideMotionTime = 0.3;
    });
    auto s = show("slide");
    // The init motion is applied during the show call, before the clock moves.
    EXPECT_DOUBLE_EQ(s->y(), 600);
    EXPECT_DOUBLE_EQ(s->alpha(), 1);  // its own init motion leaves alpha alone
    rt.advance(100);
    EXPECT_DOUBLE_EQ(s->y(), 600);  // the delay
    rt.advance(299);
    EXPECT_NE(s->state(), zelk::ScreenState::Shown);
    rt.advance(1);
    EXPECT_DOUBLE_EQ(s->y(), 0);
    EXPECT_EQ(s->state(), zelk::ScreenState::Shown);
    s->hide();
    rt.advance(300);
    EXPECT_DOUBLE_EQ(s->y(), -600);
    EXPECT_FALSE(inLayer(*screensLayer, *s));
}

// A screen time of 0 means "not set". With a class time of 0.5 s, a screen time of 0 gives 500 ms
// and 0.25 gives 250 ms; a class time of 1.0 with a screen time of 0 gives 1000 ms.
TEST_F(ScreenGroups, ZeroTimesMeanTheClassDefaultsAndTheDefaultsCanChange) {
    struct Case {
        double classShow, screenShow, expectedMs;
    } cases[] = {{0.5, 0, 500}, {0.5, 0.25, 250}, {1.0, 0, 1000}};
    for (auto& c : cases) {
        ScreenBase::defaultShowMotionTime = c.classShow;
        registerPanel("timed", [&](TestPanel& p) { p.showMotionTime = c.screenShow; });
        // Adding the group again makes it forget the screen of the pass before. Otherwise the new
        // screen would wait for that one to hide and the expected time would be wrong.
        ScreenBase::addGroup("screens", screensLayer);
        auto s = show("timed");
        rt.advance(c.expectedMs - 1);
        EXPECT_NE(s->state(), zelk::ScreenState::Shown) << c.expectedMs;
        rt.advance(1);
        EXPECT_EQ(s->state(), zelk::ScreenState::Shown) << c.expectedMs;
        // The forgotten screen stays on the layer until it is taken off here.
        screensLayer->removeChildren();
    }
}

// Without an init and a show motion the whole show runs inside the call: all three events are
// logged and the state is Shown before the clock moves.
TEST_F(ScreenGroups, UnsetClassMotionShowsAtOnce) {
    ScreenBase::defaultInitMotion.reset();
    ScreenBase::defaultShowMotion.reset();
    auto a = show("A");
    EXPECT_EQ(a->state(), zelk::ScreenState::Shown);
    EXPECT_DOUBLE_EQ(a->alpha(), 1);
    EXPECT_EQ(log, prefixed("A", kShowEvents));
}

TEST_F(ScreenGroups, ScreenSetUpRunsBeforeTheFrameworkSoItsMotionsCount) {
    registerPanel("late", [](TestPanel& p) {
        // Runs when the panel enters the stage. The start at x = 960 shows that motions set this
        // late are still used for the same show.
        p.onSetUp = [](TestPanel& self) {
            self.initMotion = zelk::MotionMap{{{"x", 960.0}}};
            self.showMotion = zelk::MotionMap{{{"x", 0.0}}};
        };
    });
    auto s = show("late");
    EXPECT_DOUBLE_EQ(s->x(), 960);
    rt.advance(500);
    EXPECT_DOUBLE_EQ(s->x(), 0);
}

// Looking up a screen and showing one report a missing group with different texts. Leaving out the
// group name means "default", a group the fixture does not add.
TEST_F(ScreenGroups, GroupNameErrorsCarryTheirMessages) {
    struct Case {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[] { ScreenBase::getScreen("nowhere"); }, "ScreenGroup 'nowhere' not exists"},
        {[] { ScreenBase::showScreenByLinkage("A", "nowhere"); },
         "Group: 'nowhere' not exists, execute the method ScreenBase.addGroup"},
        {[] { ScreenBase::showScreenByLinkage("A"); },
         "Group: 'default' not exists, execute the method ScreenBase.addGroup"},
    };
    for (auto& c : cases) {
        try {
            c.call();
            // Reached when the call did not throw.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const zelk::Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // The screen made for a missing group is discarded.
    EXPECT_EQ(ScreenBase::instanceCount(), 0u);
}

TEST_F(ScreenGroups, LinkageWithoutAScreenReturnsNullAndLeavesTheGroupAlone) {
    // Two further ways to fail beside an unknown linkage: a clip that is not a screen, and a
    // factory that throws. The three end alike, with null and one console line.
    runtime::ClassSpace::main().registerLinkage("plainClip",
                                                [] { return std::make_shared<runtime::MovieClip>(); });
    runtime::ClassSpace::main().registerLinkage("failing", []() -> std::shared_ptr<runtime::MovieClip> {
        throw std::runtime_error("constructor failed");
    });
    auto a = show("A");
    rt.advance(500);
    for (const char* linkage : {"screens.nothing.Here_", "plainClip", "failing"}) {
        // Cleared on each pass so that exactly one line can be expected from each linkage.
        runtime::console::clear();
        EXPECT_EQ(ScreenBase::showScreenByLinkage(linkage, "screens"), nullptr) << linkage;
        ASSERT_EQ(runtime::console::lines().size(), 1u) << linkage;
        // Searching backwards from position 0 can match just at the start, so this checks that the
        // line begins with the prefix.
        EXPECT_EQ(runtime::console::lines()[0].rfind("ScreenManager.showScreenByLinkage: ", 0), 0u)
            << runtime::console::lines()[0];
        EXPECT_EQ(ScreenBase::getScreen("screens"), a);
        EXPECT_EQ(ScreenBase::getGroup("screens")->nextScreen, nullptr);
    }
    // The console still holds the line of the last linkage, "failing", and it must carry the text
    // of the exception.
    EXPECT_NE(runtime::console::lines()[0].find("constructor failed"), std::string::npos);
    rt.advance(1000);
    EXPECT_EQ(countOf("A:hide_motion_init"), 0);
    EXPECT_EQ(screensLayer->numChildren(), 1);
}

TEST_F(ScreenGroups, ShownScreenKnowsItsLinkageDataAndGroupAndIsAnnounced) {
    auto s = ScreenBase::showScreenByLinkage("A", "popups", std::string("payload"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->linkage, "A");
    EXPECT_EQ(std::any_cast<std::string>(s->data), "payload");
    // The screen refers to its group weakly, so the pointer is locked before the comparison.
    EXPECT_EQ(s->group.lock(), ScreenBase::getGroup("popups"));
    EXPECT_EQ(s->screenData, nullptr);  // no registry entry names it
    EXPECT_NE(
        std::find(runtime::console::lines().begin(), runtime::console::lines().end(), "INSTANCE [object A]"),
        runtime::console::lines().end());
}

TEST_F(ScreenGroups, ReAddingAGroupForgetsItsScreensWithoutTouchingThem) {
    auto a = show("A");
    rt.advance(500);
    auto other = runtime::make<runtime::Sprite>("other");
    rt.stage().addChild(other);
    auto before = ScreenBase::getGroup("screens");
    // Adding an existing name returns the same group object with the new container and no current
    // screen. Pointers to the group that were taken earlier stay valid.
    auto again = ScreenBase::addGroup("screens", other);
    EXPECT_EQ(again, before);
    EXPECT_EQ(again->container(), other);
    EXPECT_EQ(ScreenBase::getScreen("screens"), nullptr);
    EXPECT_TRUE(inLayer(*screensLayer, *a));  // neither hidden nor removed
    EXPECT_EQ(countOf("A:hide_motion_init"), 0);
    auto b = show("B");
    EXPECT_TRUE(other->contains(b.get()));  // shown at once in the new container
    EXPECT_EQ(ScreenBase::getScreen("screens"), b);
}

TEST_F(ScreenGroups, ClassDispatcherAndScreenBothGetEachEvent) {
    // The fixture's log hears the class dispatcher, and the listener below hears the screen
    // itself. One finish must reach both, once each.
    auto a = show("A");
    int own = 0;
    auto sub = a->addEventListener(zelk::ScreenEvent::SHOW_MOTION_FINISH, [&](runtime::Event& e) {
        ++own;
        EXPECT_EQ(e.as<zelk::ScreenEvent>()->data, a.get());
    });
    rt.advance(500);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(countOf("A:show_motion_finish"), 1);
}

// A permanent screen survives its hide, and the next request for its linkage returns the same
// object instead of making another.
TEST_F(ScreenGroups, PermanentScreenIsReusedForItsLinkage) {
    registerPanel("keep", [](TestPanel& p) { p.permanently = true; });
    auto k = show("keep");
    rt.advance(500);
    k->hide();
    rt.advance(200);
    EXPECT_FALSE(inLayer(*screensLayer, *k));
    EXPECT_EQ(ScreenBase::liveScreens().size(), 1u);  // a permanent screen stays on the list
    auto again = show("keep");
    EXPECT_EQ(again, k);
    EXPECT_TRUE(inLayer(*screensLayer, *k));
    rt.advance(500);
    EXPECT_EQ(k->state(), zelk::ScreenState::Shown);
    EXPECT_NE(k->state(), zelk::ScreenState::Hidden);
    // Shown for the second time, it hides again before the next screen comes.
    auto b = show("B");
    EXPECT_FALSE(inLayer(*screensLayer, *b));
    rt.advance(200);
    EXPECT_TRUE(inLayer(*screensLayer, *b));
    EXPECT_FALSE(inLayer(*screensLayer, *k));
}

TEST_F(ScreenGroups, PermanentScreenAskedForWhileItHidesComesBack) {
    registerPanel("keep", [](TestPanel& p) { p.permanently = true; });
    auto k = show("keep");
    rt.advance(500);
    // Starts the hide of "keep", with B waiting.
    show("B");
    rt.advance(100);
    // The screen asked for is the one now hiding. It is accepted as the next screen, so when the
    // hide ends at 100 + 100 ms it is shown afresh, which gives the second show_motion_init.
    EXPECT_EQ(show("keep"), k);  // replaces B as the waiting screen
    rt.advance(100);
    EXPECT_EQ(ScreenBase::getScreen("screens"), k);
    EXPECT_TRUE(inLayer(*screensLayer, *k));
    EXPECT_EQ(screensLayer->numChildren(), 1);
    rt.advance(500);
    EXPECT_EQ(k->state(), zelk::ScreenState::Shown);
    EXPECT_DOUBLE_EQ(k->alpha(), 1);
    EXPECT_EQ(countOf("keep:show_motion_init"), 2);
}

TEST_F(ScreenGroups, ThousandShowsAndHidesLeaveOnlyTheLastScreen) {
    int reclaims = runtime::platform::reclaimCount();
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 1000; ++i) {
        // Even ones replace a shown screen and then close themselves; odd ones come after a self-close
        // and see a request of their own ignored while they fade in.
        auto s = show(names[i % 3]);
        ASSERT_TRUE(s) << i;
        if (i % 2 == 1) {
            EXPECT_TRUE(show(names[(i + 1) % 3])) << i;
        }
        // An even pass after the first waits for the 200 ms hide of the screen before it and then
        // its own 500 ms show, 700 in all. The first pass and the odd ones have nothing to wait
        // for.
        rt.advance(i % 2 == 0 && i > 0 ? 700 : 500);
        ASSERT_EQ(s->state(), zelk::ScreenState::Shown) << i;
        if (i % 2 == 0) {
            s->hide();
            rt.advance(200);
        }
    }
    EXPECT_EQ(ScreenBase::instanceCount(), 1u);  // the group's current screen, shown
    EXPECT_EQ(ScreenBase::liveScreens().size(), 1u);
    EXPECT_EQ(screensLayer->numChildren(), 1);
    // The 500 even passes each close their own screen. Of the 500 odd ones, 499 are replaced by
    // the next pass and the last stays shown, so 500 + 499 = 999.
    EXPECT_EQ(runtime::platform::reclaimCount() - reclaims, 999);
    // Group and layer are both emptied before the instance count must reach zero.
    ScreenBase::reset();
    screensLayer->removeChildren();
    EXPECT_EQ(ScreenBase::instanceCount(), 0u);
}

TEST_F(ScreenGroups, HideDuringTheShowCancelsItAndDoesNotBlockTheGroup) {
    auto a = show("A");
    rt.advance(100);
    // A hide cuts the show short. A then counts as hiding, so B is made to wait, where a request
    // during the show itself would have been ignored.
    a->hide();
    auto b = show("B");  // A is on its way out: B waits for it
    EXPECT_EQ(ScreenBase::getGroup("screens")->nextScreen, b);
    rt.advance(200);
    EXPECT_FALSE(inLayer(*screensLayer, *a));
    EXPECT_EQ(countOf("A:show_motion_finish"), 0);
    EXPECT_EQ(ScreenBase::getScreen("screens"), b);
    rt.advance(500);
    // The tap counts, so the layer takes input again even though A's show never finished.
    tapButton(*b);
    EXPECT_EQ(b->clicks, 1);
}
