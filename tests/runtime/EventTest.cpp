/*
 * Checks event dispatch on two levels: a lone dispatcher, then a stage, parent and child through
 * which an event travels. Listeners append short marks to a string or raise a count, so one
 * comparison shows who ran, how often and in what order. A listener lives only as long as the
 * Subscription returned for it, which is why the tests store even those they never use again. The
 * tree tests dispatch at the child and read the path from the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/DisplayObjectContainer.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"

using namespace runtime;

// Higher numbers run first and equal ones in the order added: b and e at 5, then a and c at 0,
// then f at -1, giving "beacf".
TEST(EventDispatcher, RunsByPriorityThenInOrderAdded) {
    EventDispatcher d;
    std::string order;
    auto a = d.addEventListener(
        "x", [&](Event&) { order += "a"; }, 0);
    auto b = d.addEventListener(
        "x", [&](Event&) { order += "b"; }, 5);
    auto c = d.addEventListener(
        "x", [&](Event&) { order += "c"; }, 0);
    auto e = d.addEventListener(
        "x", [&](Event&) { order += "e"; }, 5);
    auto f = d.addEventListener(
        "x", [&](Event&) { order += "f"; }, -1);
    Event ev("x");
    d.dispatchEvent(ev);
    EXPECT_EQ(order, "beacf");
}

TEST(EventDispatcher, SubscriptionRemovesWhenItGoes) {
    EventDispatcher d;
    int calls = 0;
    {
        auto s = d.addEventListener("x", [&](Event&) { ++calls; });
        Event ev("x");
        d.dispatchEvent(ev);
    }
    Event ev("x");
    d.dispatchEvent(ev);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(d.hasEventListener("x"));
}

// Assigning over a live subscription ends the listener it held before it takes the new one.
TEST(EventDispatcher, AssigningOverALiveSubscriptionRemovesItsOldListener) {
    EventDispatcher d;
    std::string heard;
    Subscription s = d.addEventListener("x", [&](Event&) { heard += "old "; });
    s = d.addEventListener("x", [&](Event&) { heard += "new "; });
    // Two listeners here would mean the assignment left the old one registered with no handle to
    // remove it.
    EXPECT_EQ(d.listenerCount("x"), 1u);
    Event ev("x");
    d.dispatchEvent(ev);
    EXPECT_EQ(heard, "new ");
    // From another dispatcher, and from an empty one: the old listener goes all the same.
    EventDispatcher other;
    s = other.addEventListener("x", [&](Event&) { heard += "other "; });
    EXPECT_FALSE(d.hasEventListener("x"));
    s = Subscription();
    EXPECT_FALSE(other.hasEventListener("x"));
    EXPECT_FALSE(s.active());
}

TEST(EventDispatcher, SubscriptionOutlivingDispatcherIsHarmless) {
    Subscription s;
    {
        EventDispatcher d;
        s = d.addEventListener("x", [](Event&) {});
        EXPECT_TRUE(s.active());
    }
    // The dispatcher's end turns the subscription inactive, so the reset that follows has to cope
    // with a dispatcher that is gone.
    EXPECT_FALSE(s.active());
    s.reset();
}

TEST(EventDispatcher, AddingAndRemovingDuringDispatchUsesSnapshot) {
    EventDispatcher d;
    std::string order;
    // Declared ahead of the first listener, whose lambda captures both by reference and changes
    // them in the middle of a dispatch.
    Subscription second, added;
    auto first = d.addEventListener("x", [&](Event&) {
        order += "1";
        second.reset();  // removed before its turn: skipped in this dispatch
        added = d.addEventListener("x", [&](Event&) { order += "N"; });  // waits for the next dispatch
    });
    second = d.addEventListener("x", [&](Event&) { order += "2"; });
    auto third = d.addEventListener("x", [&](Event&) { order += "3"; });
    Event ev("x");
    d.dispatchEvent(ev);
    EXPECT_EQ(order, "13");
    order.clear();
    // Left in place, the first listener would run again and replace the added one before its turn,
    // giving "13" instead of "3N".
    first.reset();
    Event ev2("x");
    d.dispatchEvent(ev2);
    EXPECT_EQ(order, "3N");
}

TEST(EventDispatcher, ListenerMayRemoveItselfAndDestroyItsOwner) {
    EventDispatcher d;
    auto owner = std::make_unique<Subscription>();
    int calls = 0;
    *owner = d.addEventListener("x", [&](Event&) {
        ++calls;
        // Destroys the Subscription of the listener that is still running, so the dispatcher must
        // let this call finish. Nothing captured is touched after it.
        owner.reset();
    });
    Event ev("x");
    d.dispatchEvent(ev);
    Event ev2("x");
    d.dispatchEvent(ev2);
    EXPECT_EQ(calls, 1);
}

TEST(EventDispatcher, StopImmediatePropagationSkipsTheRest) {
    EventDispatcher d;
    std::string order;
    auto a = d.addEventListener("x", [&](Event& e) {
        order += "a";
        e.stopImmediatePropagation();
    });
    auto b = d.addEventListener("x", [&](Event&) { order += "b"; });
    Event ev("x");
    d.dispatchEvent(ev);
    EXPECT_EQ(order, "a");
}

// Members are destroyed in reverse order, so the subscriptions go before the log and the nodes
// their listeners use.
class TreeEvents : public ::testing::Test {
  protected:
    StagePtr stage = std::make_shared<Stage>(100, 100);
    SpritePtr parent = make<Sprite>("parent");
    SpritePtr child = make<Sprite>("child");
    std::string log;
    Subscriptions subs;

    void SetUp() override {
        stage->addChild(parent);
        parent->addChild(child);
    }
    // Logs the tag and the phase number (1 capture, 2 target, 3 bubble), so "P1 " is the parent
    // while capturing; a "?" marks a missing current target. The tag is captured by value because
    // the listener outlives this call.
    void listen(DisplayObject& on, const std::string& tag, bool capture) {
        subs += on.addEventListener(
            "ping",
            [this, tag](Event& e) {
                log += tag + std::to_string(int(e.eventPhase())) + (e.currentTarget() ? "" : "?") + " ";
            },
            0, capture);
    }
};

TEST_F(TreeEvents, CaptureTargetBubbleInOrder) {
    // Six listeners leave five marks: a capture listener run at the child would add a second "C2
    // ".
    for (bool capture : {true, false}) {
        listen(*stage, "S", capture);
        listen(*parent, "P", capture);
        listen(*child, "C", capture);
    }
    Event ev("ping", true);
    child->dispatchEvent(ev);
    // Capture listeners do not run at the target itself.
    EXPECT_EQ(log, "S1 P1 C2 P3 S3 ");
}

TEST_F(TreeEvents, NonBubblingEventStopsAtTarget) {
    listen(*stage, "S", false);
    listen(*child, "C", false);
    Event ev("ping", false);
    child->dispatchEvent(ev);
    EXPECT_EQ(log, "C2 ");
}

// Unlike stopImmediatePropagation, this lets the parent's second listener run and only keeps the
// event from reaching the stage.
TEST_F(TreeEvents, StopPropagationFinishesTheCurrentNode) {
    subs += parent->addEventListener("ping", [&](Event& e) {
        log += "p1 ";
        e.stopPropagation();
    });
    subs += parent->addEventListener("ping", [&](Event&) { log += "p2 "; });
    listen(*stage, "S", false);
    Event ev("ping", true);
    child->dispatchEvent(ev);
    EXPECT_EQ(log, "p1 p2 ");
}

TEST_F(TreeEvents, TargetAndCurrentTarget) {
    EventDispatcher* seenTarget = nullptr;
    EventDispatcher* seenCurrent = nullptr;
    // Listening on the stage for an event sent to the child makes the two pointers differ: the
    // target stays the child while the current target is the node being visited.
    subs += stage->addEventListener("ping", [&](Event& e) {
        seenTarget = e.target();
        seenCurrent = e.currentTarget();
    });
    Event ev("ping", true);
    child->dispatchEvent(ev);
    EXPECT_EQ(seenTarget, child.get());
    EXPECT_EQ(seenCurrent, stage.get());
}
