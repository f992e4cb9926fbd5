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

namespace {
// A clip whose every frame shows a picture of its own, so each move is a change to draw.
MovieClipPtr clipOfPictures(int frames) {
    auto mc = make<MovieClip>("mc", frames);
    for (int f = 1; f <= frames; ++f) mc->setFrameContent(f, {make<Sprite>("picture" + std::to_string(f))});
    return mc;
}
}  // namespace

TEST(Runtime, SlowClipMovesAndDrawsOnlyOnItsOwnFramesAndLetsTheLoopSleep) {
    Runtime rt{Runtime::Options{}};
    auto mc = clipOfPictures(6);
    mc->setFrameRate(12);
    rt.stage().addChild(mc);
    rt.advance(20);  // the first display frame draws it and begins its timing
    // Frame code records the program time of each move.
    std::vector<double> movedAt;
    for (int f = 1; f <= 6; ++f) mc->addFrameScript(f, [&] { movedAt.push_back(rt.clock().now()); });
    auto drawn = rt.framesDrawn();
    int sleepyMs = 0;
    for (int ms = 1; ms <= 1000; ++ms) {
        auto before = movedAt.size();
        rt.advance(1);
        if (movedAt.size() == before && !rt.needsFrames()) ++sleepyMs;
        EXPECT_EQ(rt.framesDrawn() - drawn, movedAt.size()) << "drawn between its frames at " << ms << " ms";
    }
    ASSERT_EQ(movedAt.size(), 12u);
    for (std::size_t i = 1; i < movedAt.size(); ++i)
        EXPECT_NEAR(movedAt[i] - movedAt[i - 1], 1000.0 / 12, 1e-6) << "frame " << i;
    EXPECT_EQ(mc->currentFrame(), 1);  // twelve moves through six frames: twice round
    // Between its frames nothing asks for a display frame: the loop may sleep until the next is due.
    EXPECT_GT(sleepyMs, 900);
    EXPECT_NEAR(rt.stage().nextClipFrameAt(), movedAt.back() + 1000.0 / 12, 1e-6);
}

TEST(Runtime, FramesShowingTheSamePictureAreNotRedrawn) {
    Runtime rt{Runtime::Options{}};
    // Twelve frames, each picture held for four of them, at the display's rate.
    auto mc = make<MovieClip>("mc", 12);
    for (int p = 0; p < 3; ++p) {
        auto picture = make<Sprite>("picture");
        for (int f = p * 4 + 1; f <= p * 4 + 4; ++f) mc->setFrameContent(f, {picture});
    }
    rt.stage().addChild(mc);
    rt.advance(20);
    auto drawn = rt.framesDrawn();
    rt.advance(1000.0 / 60 * 12);             // once round
    EXPECT_EQ(mc->currentFrame(), 2);         // the first display frame had moved it to 2
    EXPECT_EQ(rt.framesDrawn() - drawn, 3u);  // 4 -> 5, 8 -> 9, 12 -> 1
}
