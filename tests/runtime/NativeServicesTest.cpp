// The link opener, the native alert dialog and the app-rating service, headless.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/AppRating.h"
#include "runtime/Browser.h"
#include "runtime/Console.h"
#include "runtime/Input.h"
#include "runtime/NativeDialog.h"
#include "runtime/NativeLayer.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"

using namespace runtime;

namespace {

// A running game without a window, with counters for what reaches it. Members are destroyed in
// reverse order, so the subscriptions, declared last, go before the counters their listeners write
// to, and the runtime, declared first, goes last. Keep that order when adding members.
struct NativeWorld {
    Runtime rt{Runtime::Options{}};
    std::shared_ptr<Sprite> game = make<Sprite>("game");
    int gameClicks = 0;
    std::vector<std::string> lifecycle;
    Subscriptions subs;
    NativeWorld() {
        console::setEcho(false);
        console::clear();
        // A game object covering the whole stage that counts the taps it gets.
        game->graphics().beginFill(0x336699);
        game->graphics().drawRect(0, 0, 960, 600);
        rt.stage().addChild(game);
        subs += game->addEventListener(PointerEventType::CLICK, [this](Event&) { ++gameClicks; });
        subs += rt.application().addEventListener(EventType::ACTIVATE,
                                                  [this](Event&) { lifecycle.push_back("activate"); });
        subs += rt.application().addEventListener(EventType::DEACTIVATE,
                                                  [this](Event&) { lifecycle.push_back("deactivate"); });
    }
    // Writes a screenshot where DELVORA_SHOTS names a folder, to look at by eye.
    void shot(const char* name) {
        // Without the variable nothing is rendered or written, so ordinary runs leave no pictures
        // behind.
        if (const char* dir = std::getenv("DELVORA_SHOTS"))
            rt.snapshot()->savePng(std::string(dir) + "/" + name);
    }
    // Press and release at the same point make one click, with no frame needed between them.
    void tap(double x, double y) {
        rt.input().pointerDown(x, y);
        rt.input().pointerUp(x, y);
    }
    // Centre of a dialog button in stage points.
    Point buttonCentre(int index) {
        // The newest dialog is the last child of the layer, so this finds the buttons of the top
        // one only. A dialog must be showing and must have a button of that index, since the
        // lookups are not checked for null. Bounds asked for with nullptr are in stage
        // coordinates, as tap expects: a button at x 400 and 160 wide gives 480.
        auto layer = NativeLayer::get();
        auto dialog = std::dynamic_pointer_cast<Sprite>(layer->getChildAt(layer->numChildren() - 1));
        auto panel = std::dynamic_pointer_cast<Sprite>(dialog->getChildByName("panel"));
        auto button = panel->getChildByName("button" + std::to_string(index));
        Rectangle b = button->getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
};

TEST(Browser, OnlyHttpAndHttpsLinksWithAHostAreOpened) {
    NativeWorld world;
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://www.facebook.com/sharer/sharer.php?u=x", true},
        {"http://twitter.com/intent/tweet?text=Hi%20there", true},
        {"HTTPS://example.org/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,hi", false},
        {"market://details?id=com.delvora.game", false},
        {"/just/a/path", false},
        {"", false},
        {"https://", false},
        {"https:///nohost", false},
        // White space or control characters could split the link in a system call.
        {"https://example.org/a b", false},
        {"https://example.org/\n--flag", false},
    };
    // Starts at zero, so the list of opened links must be empty in a new world. It grows by one
    // for an accepted link and keeps the text unchanged, capitals included.
    std::size_t opened = 0;
    for (const auto& c : cases) {
        // Cleared for each case, so the count below belongs to this link alone: none when opened,
        // one line when refused.
        console::clear();
        EXPECT_EQ(Browser::openLink(c.url), c.opened) << c.url;
        if (c.opened) {
            ++opened;
            ASSERT_EQ(Browser::opened().size(), opened);
            EXPECT_EQ(Browser::opened().back(), c.url);
        }
        EXPECT_EQ(console::lines().size(), c.opened ? 0u : 1u) << c.url;
    }
    // The console line shows what was refused, without its control characters.
    Browser::openLink("javascript:x\x1b[2J");
    // The escape character would let a refused link send commands to the terminal that shows the
    // console.
    EXPECT_EQ(console::lines().back().find('\x1b'), std::string::npos);
}

TEST(NativeDialog, TakesEveryTapUntilItsButtonAndTheAppIsAwayMeanwhile) {
    NativeWorld world;
    // The dialog's id is 0, so -1 tells "no event yet" apart from it.
    int closedId = -1, closedCount = 0;
    auto sub = NativeDialog::addEventListener(NativeDialogEvent::CLOSED, [&](Event& e) {
        closedId = e.as<NativeDialogEvent>()->id;
        ++closedCount;
    });
    NativeDialog::show(0, "Congratulations!", "This is your reward.", "OK");
    world.shot("dialog_alert.png");
    // The app is told within show itself; no frame has run yet.
    EXPECT_EQ(world.lifecycle, std::vector<std::string>{"deactivate"});
    auto& stage = world.rt.stage();
    EXPECT_EQ(stage.getChildAt(stage.numChildren() - 1), NativeLayer::get());
    // Something the game adds later still goes beneath the dialog.
    stage.addChild(make<Sprite>("later"));
    EXPECT_EQ(stage.getChildAt(stage.numChildren() - 1), NativeLayer::get());

    // The first tap lands in the corner, outside the panel, and the second in the middle of the
    // 960 by 600 stage, on the panel but not on its button. Neither may close the dialog or reach
    // the game beneath.
    world.tap(20, 20);
    world.tap(480, 300);
    EXPECT_EQ(world.gameClicks, 0);
    EXPECT_EQ(closedCount, 0);
    ASSERT_EQ(NativeDialog::showing().size(), 1u);
    EXPECT_EQ(NativeDialog::showing()[0].title, "Congratulations!");

    // The centre is worked out before the tap, because the dialog is gone afterwards.
    Point ok = world.buttonCentre(0);
    world.tap(ok.x, ok.y);
    EXPECT_EQ(closedCount, 1);
    EXPECT_EQ(closedId, 0);
    EXPECT_TRUE(NativeDialog::showing().empty());
    EXPECT_EQ(world.lifecycle, (std::vector<std::string>{"deactivate", "activate"}));
    // With no dialog left the layer leaves the stage, so it cannot swallow the next tap. The
    // "later" sprite above the game draws nothing and does not take it either.
    EXPECT_FALSE(NativeLayer::get()->stage());
    world.tap(480, 300);
    EXPECT_EQ(world.gameClicks, 1);
}

TEST(NativeDialog, StackedDialogsCloseTopFirstAndTheAppComesBackWithTheLast) {
    NativeWorld world;
    std::vector<int> closed;
    auto sub = NativeDialog::addEventListener(
        NativeDialogEvent::CLOSED, [&](Event& e) { closed.push_back(e.as<NativeDialogEvent>()->id); });
    NativeDialog::show(1, "First", "one", "OK");
    NativeDialog::show(2, "Second", "two", "OK");
    // The second dialog opens while the app is already away, so there is no second "deactivate".
    EXPECT_EQ(world.lifecycle, std::vector<std::string>{"deactivate"});
    EXPECT_TRUE(NativeDialog::pressTop());
    EXPECT_EQ(closed, std::vector<int>{2});
    // Still only the "deactivate": the first dialog is showing, so the app is not back yet.
    EXPECT_EQ(world.lifecycle.size(), 1u);
    EXPECT_TRUE(NativeDialog::pressTop());
    EXPECT_EQ(closed, (std::vector<int>{2, 1}));
    EXPECT_EQ(world.lifecycle.back(), "activate");
    // With nothing left to press the call reports false instead of failing.
    EXPECT_FALSE(NativeDialog::pressTop());
}

// The panel grows with its message, within bounds, and its button and message stay inside it.
TEST(NativeDialog, ThePanelFitsItsMessage) {
    NativeWorld world;
    std::string longText;
    for (int i = 0; i < 60; ++i) longText += "A message that goes on and on. ";
    double heights[4];
    // The lengths are 9, 200, 1860 (60 times 31 characters) and 3720. The first three must give
    // growing panels, and the third already reaches the bound.
    const std::string messages[4] = {"One line.", longText.substr(0, 200), longText, longText + longText};
    for (int i = 0; i < 4; ++i) {
        NativeDialog::show(i, "Title", messages[i], "OK");
        auto layer = NativeLayer::get();
        auto dialog = std::dynamic_pointer_cast<Sprite>(layer->getChildAt(layer->numChildren() - 1));
        auto panel = std::dynamic_pointer_cast<Sprite>(dialog->getChildByName("panel"));
        Rectangle p = panel->getBounds(nullptr);
        // All three bounds are in stage coordinates, so they can be compared although the message
        // and the button are children of the panel.
        Rectangle m = panel->getChildByName("message")->getBounds(nullptr);
        Rectangle b = panel->getChildByName("button0")->getBounds(nullptr);
        heights[i] = p.height;
        EXPECT_LE(m.y + m.height, b.y) << i;  // the message ends above the button
        EXPECT_LE(b.y + b.height, p.y + p.height) << i;
        EXPECT_NEAR(p.y + p.height / 2, 300, 4) << i;  // centred on the stage
        world.shot(("dialog_fit_" + std::to_string(i) + ".png").c_str());
        // Each dialog is closed before the next opens, so the last child of the layer is the one
        // being measured. If closing failed, going on would stack them.
        ASSERT_TRUE(NativeDialog::pressTop());
    }
    // 200 characters wrap onto several lines, so the growth must be clear and not a point or two
    // of rounding.
    EXPECT_LT(heights[0] + 40, heights[1]);
    EXPECT_LT(heights[1], heights[2]);
    EXPECT_EQ(heights[3], heights[2]);  // past the bound a longer message makes the panel no taller
}

TEST(AppRating, RateNowOpensTheStorePageAndTellsTheGameLaterDoesNot) {
    NativeWorld world;
    int rated = 0;
    auto sub = AppRating::addEventListener(AppRatingEvent::RATE, [&](Event&) { ++rated; });
    // No id yet: the dialog cannot be shown.
    EXPECT_THROW(AppRating::showRatingDialog(), std::runtime_error);
    // Setting the id is all it takes for the call that just threw to work.
    AppRating::setApplicationId(AppRating::defaultApplicationId(AppRating::Platform::Android),
                                AppRating::Platform::Android);
    AppRating::showRatingDialog();
    world.shot("dialog_rating.png");
    ASSERT_EQ(NativeDialog::showing().size(), 1u);
    EXPECT_EQ(NativeDialog::showing()[0].buttons, (std::vector<std::string>{"Rate now", "Later"}));
    // Indexes follow the button list checked above: 0 is "Rate now", 1 is "Later".
    Point later = world.buttonCentre(1);
    world.tap(later.x, later.y);
    EXPECT_EQ(rated, 0);
    EXPECT_TRUE(Browser::opened().empty());

    // "Later" closes the dialog without blocking a new request, so it can be shown again at once.
    AppRating::showRatingDialog();
    Point rate = world.buttonCentre(0);
    world.tap(rate.x, rate.y);
    EXPECT_EQ(rated, 1);
    ASSERT_EQ(Browser::opened().size(), 1u);
    // The link is the store's fixed address with the id appended, which is why the form of an id
    // is checked when it is set.
    EXPECT_EQ(Browser::opened()[0], "https://play.google.com/store/apps/details?id=" +
                                        AppRating::defaultApplicationId(AppRating::Platform::Android));
    // The list holds requests and answers in order. The first call, which threw for want of an id,
    // left no entry.
    EXPECT_EQ(AppRating::dumpState()["requests"], (nlohmann::json{"show", "later", "show", "rate"}));
}

TEST(AppRating, AnUnsupportedServiceAndIdsThatAreNotOfThePlatformsForm) {
    NativeWorld world;
    // The ids end up in a link: "&" would begin another query parameter and "/" another part of
    // the path, so both are refused here and not when the link is opened.
    EXPECT_THROW(AppRating::setApplicationId("123&x=1", AppRating::Platform::IOS), std::invalid_argument);
    EXPECT_THROW(AppRating::setApplicationId("com.delvora/../x", AppRating::Platform::Android),
                 std::invalid_argument);
    AppRating::setApplicationId(AppRating::defaultApplicationId(AppRating::Platform::IOS),
                                AppRating::Platform::IOS);
    // A search backwards from position 0 can only match at the very start, so this asks whether
    // the link begins with the prefix.
    EXPECT_EQ(AppRating::storeLink().rfind("https://apps.apple.com/app/id", 0), 0u);
    // A valid id is set by now, so the exception can only come from the service being unsupported,
    // and it must leave no dialog behind.
    AppRating::setSupported(false);
    EXPECT_THROW(AppRating::showRatingDialog(), std::runtime_error);
    EXPECT_TRUE(NativeDialog::showing().empty());
}

}  // namespace
