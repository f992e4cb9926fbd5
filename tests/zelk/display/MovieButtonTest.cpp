/*
 * Drives MovieButton with clips built from an XML library, simulated pointer input and a clock
 * moved by the tests. Buttons are created by linkage and put on the stage, then pointer events,
 * state events or setters change them, and the tests read back label, frame, status and click
 * counts. Status and clicks follow at once, while the frame needs playing time, so most tests let
 * the clock run before they look at the art. The status and the label shown can differ, because a
 * state without a label of its own leaves the earlier art in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/TextField.h"
#include "zelk/display/LibraryFixture.h"
#include "zelk/display/MovieButton.h"
#include "zelk/platform/events/MouseTouchEvent.h"

using namespace runtime;
using zelk::MouseTouchEvent;
using zelk::MovieButton;
using zelk::MovieButtonPtr;

namespace {
// Two frames per state, "enabled" last, so every stretch is followed by another state's first frame.
const char* kLibrary = R"(<library>
  <class linkage="ui.Full_" code="zelk.display.MovieButton" frames="14">
    <label name="out" frame="1"/><label name="over" frame="3"/><label name="press" frame="5"/>
    <label name="release" frame="7"/><label name="disabled" frame="9"/><label name="selected" frame="11"/>
    <label name="enabled" frame="13"/>
    <shape name="hit"><rect width="100" height="40" color="#336699"/></shape>
    <shape name="glow"><rect x="100" width="20" height="40" color="#FFFF00"/></shape>
    <sprite name="mcTitle"><text name="txtTitle" width="100" height="30">Play</text></sprite>
  </class>
  <class linkage="ui.Plain_" code="zelk.display.MovieButton" frames="5">
    <label name="enabled" frame="1"/><label name="press" frame="2"/><label name="release" frame="3"/>
    <label name="disabled" frame="4"/><label name="selected" frame="5"/>
    <shape name="hit"><rect width="100" height="40" color="#336699"/></shape>
    <text name="txtTitle" width="100" height="30">Shop</text>
  </class>
  <class linkage="ui.Bare_" code="zelk.display.MovieButton" frames="5">
    <label name="enabled" frame="1"/><label name="press" frame="2"/><label name="release" frame="3"/>
    <label name="disabled" frame="4"/><label name="selected" frame="5"/>
    <shape name="hit"><rect width="100" height="40" color="#336699"/></shape>
  </class>
  <class linkage="ui.DisabledLast_" code="zelk.display.MovieButton" frames="4">
    <label name="enabled" frame="1"/><label name="disabled" frame="3"/>
    <shape name="hit"><rect width="100" height="40" color="#336699"/></shape>
  </class>
</library>)";

// Fixture whose buttons come from kLibrary. The MovieButton class is registered so that the
// library's code attribute can be matched to it when a linkage is created.
class Buttons : public LibraryFixture {
  protected:
    // Holds the click subscriptions for the whole test, since countClicks gives its caller just an
    // index.
    Subscriptions subs;

    void SetUp() override {
        loadLibrary(kLibrary);
        runtime::ClassSpace::main().registerCodeClass<MovieButton>();
    }

    // A button of the linkage on the stage at (x, y), 100 x 40.
    MovieButtonPtr place(const std::string& linkage, double x, double y) {
        // A failed creation is recorded and answered with null. The ASSERT macros cannot be used
        // here, because they return void from the function they stand in.
        auto b = ClassSpace::main().createAs<MovieButton>(linkage);
        EXPECT_TRUE(b) << linkage;
        if (!b) return nullptr;
        b->setPosition(x, y);
        rt.stage().addChild(b);
        return b;
    }
    // Returns the index to pass to clicks(): 0 for the first call in a test, 1 for the second. The
    // listener holds its own reference to the counter, so growth of the vector does not disturb
    // it.
    int countClicks(MovieButton& b) {
        auto counter = std::make_shared<int>(0);
        counters.push_back(counter);
        subs += b.addEventListener(MouseTouchEvent::CLICK, [counter](Event&) { ++*counter; });
        return static_cast<int>(counters.size()) - 1;
    }
    int clicks(int counter) const { return *counters[counter]; }
    // Half a second of clock time, enough for the two-frame stretches of the library to reach
    // their rest frame.
    void settle() { rt.advance(500); }

    std::vector<std::shared_ptr<int>> counters;
};
}  // namespace

TEST_F(Buttons, NewButtonRestsOnFrameOneWithItsHitChildHidden) {
    auto b = place("ui.Full_", 0, 0);
    settle();
    EXPECT_EQ(b->currentFrame(), 1);
    EXPECT_EQ(b->status(), MovieButton::ENABLED);
    EXPECT_FALSE(b->stepping());
    ASSERT_TRUE(b->hitChild());
    EXPECT_EQ(b->hitChild()->name(), "hit");
    EXPECT_EQ(b->hitChild()->alpha(), 0);
    EXPECT_TRUE(b->enabled());
    EXPECT_FALSE(b->selected());
    EXPECT_TRUE(b->buttonMode());
    // The invisible hit child takes the pointer for the button.
    EXPECT_EQ(rt.input().targetAt(50, 20), b.get());
    // Art beyond the hit child is only looked at.
    EXPECT_EQ(rt.input().targetAt(110, 20), &rt.stage());
}

// A stretch runs from its label to the frame before the next label. In ui.Full_ "over" starts at 3
// and "press" at 5, so "over" rests on 4; "enabled" runs from 13 to the end and rests on 14. In
// ui.DisabledLast_ "disabled" covers 3 and 4, is last, and so ends up on frame 1.
TEST_F(Buttons, EachStateRestsOnTheLastFrameOfItsStretch) {
    struct Case {
        const char* linkage;
        const char* state;
        int restFrame;
    };
    // A state in the last stretch other than "enabled" plays out and comes back to frame 1.
    const Case cases[] = {
        {"ui.Full_", MovieButton::OUT, 2},       {"ui.Full_", MovieButton::OVER, 4},
        {"ui.Full_", MovieButton::PRESS, 6},     {"ui.Full_", MovieButton::RELEASE, 8},
        {"ui.Full_", MovieButton::DISABLED, 10}, {"ui.Full_", MovieButton::SELECTED, 12},
        {"ui.Full_", MovieButton::ENABLED, 14},  {"ui.Plain_", MovieButton::PRESS, 2},
        {"ui.Plain_", MovieButton::SELECTED, 1}, {"ui.DisabledLast_", MovieButton::DISABLED, 1},
    };
    for (auto& c : cases) {
        auto b = place(c.linkage, 0, 0);
        Event state(c.state);
        // An event whose type is the state name puts the button in that state without any pointer.
        // The status changes during the dispatch; the frame gets there later, which is why
        // stepping() is checked before settle().
        b->dispatchEvent(state);
        EXPECT_EQ(b->status(), c.state);
        EXPECT_TRUE(b->stepping());
        settle();
        EXPECT_EQ(b->currentFrame(), c.restFrame) << c.linkage << " " << c.state;
        EXPECT_FALSE(b->stepping()) << c.linkage << " " << c.state;
        // All cases use the same spot, so the button leaves before the next one is placed.
        rt.stage().removeChild(b.get());
    }
}

TEST_F(Buttons, PressAndReleaseOnTheButtonClicks) {
    auto b = place("ui.Full_", 100, 100);
    int n = countClicks(*b);
    // The button covers x 100 to 200 and y 100 to 140, so (150, 120) is its centre.
    rt.input().pointerDown(150, 120);
    settle();
    EXPECT_EQ(b->currentLabel(), "press");
    rt.input().pointerUp(150, 120);
    settle();
    EXPECT_EQ(b->currentLabel(), "release");
    EXPECT_EQ(clicks(n), 1);
}

TEST_F(Buttons, PressingAndSlidingOffShowsOutAndMakesNoClick) {
    auto b = place("ui.Full_", 100, 100);
    int n = countClicks(*b);
    rt.input().pointerDown(150, 120);
    settle();
    // The point (400, 400) is well outside the button while the pointer is still down. The "out"
    // stretch is frames 1 and 2, hence the rest on frame 2 below.
    rt.input().pointerMove(400, 400);
    settle();
    EXPECT_EQ(b->currentLabel(), "out");
    rt.input().pointerUp(400, 400);
    settle();
    EXPECT_EQ(b->currentLabel(), "out");
    EXPECT_EQ(b->currentFrame(), 2);
    EXPECT_EQ(clicks(n), 0);
    // Coming back after the release does not make a click either.
    rt.input().pointerMove(150, 120);
    // No press came before this release, so there is nothing for it to complete.
    rt.input().pointerUp(150, 120);
    EXPECT_EQ(clicks(n), 0);
}

TEST_F(Buttons, AButtonStillShowingPressIsReleasedByAReleaseAnywhereOnTheStage) {
    // Without "over" and "out" art, sliding off leaves the pressed look in force.
    auto b = place("ui.Plain_", 100, 100);
    int n = countClicks(*b);
    rt.input().pointerDown(150, 120);
    rt.input().pointerMove(600, 500);
    settle();
    // The status records the state that was entered even when the clip has no label for it, while
    // the label tells which art is on show. Here they part: the state is OUT and the art is still
    // "press".
    EXPECT_EQ(b->status(), MovieButton::OUT);
    EXPECT_EQ(b->currentLabel(), "press");
    // The release is far from the button, yet it moves the art on from "press". In the test
    // before, the art had already changed to "out" and the same kind of release left it alone.
    rt.input().pointerUp(600, 500);
    settle();
    EXPECT_EQ(b->currentLabel(), "release");
    EXPECT_EQ(b->status(), MovieButton::RELEASE);
    EXPECT_EQ(clicks(n), 0);
}

// The same press, slide and release is played twice. Alone on the stage the untitled button stays
// on "press"; with a titled button beside it, it reaches "release".
TEST_F(Buttons, AButtonWithoutTitleIsReleasedOnlyWhileATitledOneIsOnTheStage) {
    auto bare = place("ui.Bare_", 100, 100);
    rt.input().pointerDown(150, 120);
    rt.input().pointerMove(600, 500);
    rt.input().pointerUp(600, 500);
    settle();
    EXPECT_EQ(bare->currentLabel(), "press");

    // This button covers (300, 300) to (400, 340), so neither the press at (150, 120) nor the
    // release at (600, 500) touches it. Its presence on the stage is what makes the difference.
    auto titled = place("ui.Plain_", 300, 300);
    rt.input().pointerDown(150, 120);
    rt.input().pointerMove(600, 500);
    rt.input().pointerUp(600, 500);
    settle();
    EXPECT_EQ(bare->currentLabel(), "release");
    // The titled button was never pressed and keeps its look.
    EXPECT_EQ(titled->currentLabel(), "enabled");
}

TEST_F(Buttons, DisablingWhilePressedEndsTheWaitAndShowsDisabled) {
    auto b = place("ui.Full_", 100, 100);
    int n = countClicks(*b);
    rt.input().pointerDown(150, 120);
    settle();
    // The button is disabled between the down and the up. The later up must neither bring the
    // "release" art nor count as a click.
    b->setEnabled(false);
    settle();
    EXPECT_EQ(b->currentLabel(), "disabled");
    EXPECT_EQ(b->currentFrame(), 10);
    EXPECT_FALSE(b->buttonMode());
    EXPECT_NE(rt.input().targetAt(150, 120), b.get());
    rt.input().pointerUp(150, 120);
    settle();
    EXPECT_EQ(b->currentLabel(), "disabled");
    EXPECT_EQ(clicks(n), 0);

    b->enable();
    settle();
    EXPECT_EQ(b->currentLabel(), "enabled");
    // No settling between down and up: a click does not depend on the press art having played.
    rt.input().pointerDown(150, 120);
    rt.input().pointerUp(150, 120);
    EXPECT_EQ(clicks(n), 1);
}

TEST_F(Buttons, SelectingOneOfAGroupDeselectsAndEnablesTheOthers) {
    auto a = place("ui.Full_", 0, 0);
    auto b = place("ui.Full_", 200, 0);
    auto c = place("ui.Full_", 400, 0);
    auto loner = place("ui.Full_", 600, 0);
    // The loner is left without a group, so the exclusive choice among "tabs" must not reach it.
    a->group = b->group = c->group = "tabs";
    int clicksOnB = countClicks(*b);

    // Selecting a button also disables it, which is why the taps on it below are not counted.
    // Losing the selection to another member makes it enabled again.
    b->setSelected(true);
    settle();
    EXPECT_EQ(b->currentLabel(), "selected");
    EXPECT_FALSE(b->enabled());
    EXPECT_EQ(MovieButton::getSelectedButton("tabs"), b);
    // The selected button takes no input.
    rt.input().pointerDown(250, 20);
    rt.input().pointerUp(250, 20);
    EXPECT_EQ(clicks(clicksOnB), 0);

    loner->setSelected(true);
    // Moves the selection of "tabs" from b to c. The loner was selected just before and keeps its
    // flag.
    c->setSelected(true);
    settle();
    EXPECT_FALSE(b->selected());
    EXPECT_TRUE(b->enabled());
    EXPECT_EQ(b->currentLabel(), "enabled");
    EXPECT_EQ(c->currentLabel(), "selected");
    EXPECT_EQ(a->currentLabel(), "enabled");
    EXPECT_TRUE(loner->selected());
    EXPECT_EQ(MovieButton::getSelectedButton("tabs"), c);
    rt.input().pointerDown(250, 20);
    rt.input().pointerUp(250, 20);
    EXPECT_EQ(clicks(clicksOnB), 1);

    // Leaves the group with no selected member and enables c again, without touching the ungrouped
    // loner.
    MovieButton::deselectByGroup("tabs");
    EXPECT_EQ(MovieButton::getSelectedButton("tabs"), nullptr);
    EXPECT_TRUE(c->enabled());
    EXPECT_TRUE(loner->selected());
}

// The second button is selected before the first, so the result shows that the order of creation
// decides, not the order of selection.
TEST_F(Buttons, GetSelectedButtonGivesTheFirstCreated) {
    auto first = place("ui.Full_", 0, 0);
    auto second = place("ui.Full_", 200, 0);
    first->group = second->group = "g";
    second->setSelected(true);
    // Written without the group's rule, so both carry the flag.
    first->group.reset();
    // With no group set, this selection does not clear the flag of the second button. Putting the
    // group back afterwards leaves two selected members.
    first->setSelected(true);
    first->group = "g";
    EXPECT_EQ(MovieButton::getSelectedButton("g"), first);
    // A group name without members gives null and not an error.
    EXPECT_EQ(MovieButton::getSelectedButton("other"), nullptr);
}

// The text field is looked for inside mcTitle and directly in the button. An empty title in the
// table stands for a clip with no field at all.
TEST_F(Buttons, TitleLivesInMcTitleOrTxtTitleOrNowhere) {
    struct Case {
        const char* linkage;
        const char* title;
    };
    const Case cases[] = {{"ui.Full_", "Play"}, {"ui.Plain_", "Shop"}, {"ui.Bare_", ""}};
    for (auto& c : cases) {
        auto b = place(c.linkage, 0, 0);
        EXPECT_EQ(b->title(), c.title) << c.linkage;
        int children = b->numChildren();
        b->setTitle("Go");
        // Without a field the new title is dropped: title() stays empty, and the unchanged child
        // count shows that no field was created for it.
        EXPECT_EQ(b->title(), *c.title ? "Go" : "") << c.linkage;
        EXPECT_EQ(b->numChildren(), children);
        auto field = b->titleField();
        EXPECT_EQ(field != nullptr, *c.title != '\0');
        if (field) {
            // The field lies over the hit area, so it must not take the pointer from the button.
            EXPECT_FALSE(field->mouseEnabled());
        }
    }
}

TEST_F(Buttons, ALeftButtonNoLongerListens) {
    auto titled = place("ui.Plain_", 100, 100);
    auto other = place("ui.Plain_", 300, 300);
    // Counted with both buttons on the stage, so the check concerns the difference of one and not
    // how many listeners the stage has otherwise.
    std::size_t releaseListeners = rt.stage().listenerCount(PointerEventType::MOUSE_UP);
    rt.stage().removeChild(titled.get());
    EXPECT_EQ(rt.stage().listenerCount(PointerEventType::MOUSE_UP), releaseListeners - 1);
    // Off the stage, disabling changes neither the art nor the status of the button.
    titled->setEnabled(false);
    settle();
    EXPECT_EQ(titled->currentLabel(), "enabled");
    EXPECT_EQ(titled->status(), MovieButton::ENABLED);
    EXPECT_EQ(other->currentLabel(), "enabled");
}

// Builds the button without the library. The hit child is picked up by its name and made
// invisible, as with a library clip, and the title can be set before the button is on the stage.
TEST_F(Buttons, AButtonMadeInCodeSetsItselfUpOnTheStage) {
    auto b = std::make_shared<MovieButton>();
    auto hit = make<Sprite>("hit");
    hit->graphics().beginFill(0xFF0000);
    // The drawn 50 x 50 square gives the pointer something to meet; (25, 25) is its centre.
    hit->graphics().drawRect(0, 0, 50, 50);
    b->addChild(hit);
    auto title = make<TextField>("txtTitle");
    b->addChild(title);
    b->setTitle("Craft");
    int n = countClicks(*b);
    rt.stage().addChild(b);
    EXPECT_EQ(b->hitChild(), hit);
    EXPECT_EQ(hit->alpha(), 0);
    EXPECT_EQ(b->title(), "Craft");
    rt.input().pointerDown(25, 25);
    rt.input().pointerUp(25, 25);
    settle();
    EXPECT_EQ(clicks(n), 1);
    // No labels were defined here, yet the status still follows the pointer.
    EXPECT_EQ(b->status(), MovieButton::RELEASE);
    b->disable();
    rt.input().pointerDown(25, 25);
    rt.input().pointerUp(25, 25);
    EXPECT_EQ(clicks(n), 1);
}
