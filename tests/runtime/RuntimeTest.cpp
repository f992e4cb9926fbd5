#include <gtest/gtest.h>

#include "runtime/MovieClip.h"
#include "runtime/Runtime.h"

using namespace runtime;

TEST(Runtime, SixtyFramesAndTimersPerVirtualSecond) {
    Runtime rt{Runtime::Options{}};
    int frames = 0;
    auto sub = rt.stage().addEventListener(EventType::ENTER_FRAME, [&](Event&) { ++frames; });
    int ticks = 0;
    auto t = rt.clock().setInterval(1000, [&] { ++ticks; });
    rt.advance(1000);
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(ticks, 1);
    rt.advance(2500);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(frames, 210);
    EXPECT_DOUBLE_EQ(rt.wallTime(), 3500);
}

TEST(Runtime, PauseStopsFramesAndTimersAndResumeGoesOn) {
    Runtime rt{Runtime::Options{}};
    auto mc = make<MovieClip>("mc", 200);
    rt.stage().addChild(mc);
    int ticks = 0;
    auto t = rt.clock().setInterval(1000, [&] { ++ticks; });
    rt.advance(600);
    int frameBefore = mc->currentFrame();
    rt.pause();
    rt.advance(5000);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(mc->currentFrame(), frameBefore);
    EXPECT_DOUBLE_EQ(rt.clock().now(), 600);
    EXPECT_DOUBLE_EQ(rt.wallTime(), 5600);
    rt.resume();
    rt.advance(400);
    EXPECT_EQ(ticks, 1);  // 600 ms before the pause + 400 after
    EXPECT_GT(mc->currentFrame(), frameBefore);
}

TEST(Runtime, TimerThatPausesStopsTheRestOfTheWait) {
    Runtime rt{Runtime::Options{}};
    int ticks = 0;
    auto t = rt.clock().setInterval(100, [&] {
        if (++ticks == 3) rt.pause();
    });
    rt.advance(1000);
    EXPECT_EQ(ticks, 3);
    EXPECT_DOUBLE_EQ(rt.clock().now(), 300);
}

TEST(Runtime, ActivationEventsReachTheApplication) {
    Runtime rt{Runtime::Options{}};
    std::string log;
    auto a = rt.application().addEventListener(EventType::ACTIVATE, [&](Event&) { log += "A"; });
    auto d = rt.application().addEventListener(EventType::DEACTIVATE, [&](Event&) { log += "D"; });
    rt.deactivate();
    rt.activate();
    EXPECT_EQ(log, "DA");
}

TEST(Runtime, DrawsOnlyWhenSomethingChanged) {
    Runtime rt{Runtime::Options{}};
    auto s = rt.stage().addChild(make<Sprite>("s"));
    rt.advance(100);
    auto drawn = rt.framesDrawn();
    EXPECT_GE(drawn, 1u);
    rt.advance(1000);
    EXPECT_EQ(rt.framesDrawn(), drawn);
    EXPECT_FALSE(rt.needsFrames());
    s->setX(10);
    EXPECT_TRUE(rt.needsFrames());
    rt.advance(20);
    EXPECT_EQ(rt.framesDrawn(), drawn + 1);
}
