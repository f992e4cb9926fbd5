#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "runtime/MovieClip.h"
#include "runtime/Stage.h"

using namespace runtime;

namespace {
MovieClipPtr labelledClip() {
    auto mc = make<MovieClip>("mc", 10);
    mc->addLabel("up", 1);
    mc->addLabel("press", 4);
    mc->addLabel("out", 8);
    return mc;
}
}  // namespace

TEST(MovieClip, LabelsAndGoto) {
    auto mc = labelledClip();
    mc->gotoAndStop("press");
    EXPECT_EQ(mc->currentFrame(), 4);
    EXPECT_EQ(mc->currentLabel(), "press");
    EXPECT_FALSE(mc->isPlaying());
    mc->gotoAndStop(6);
    // The label in force is the nearest one at or before the frame.
    EXPECT_EQ(mc->currentLabel(), "press");
    EXPECT_EQ(mc->currentFrameLabel(), "");
    mc->gotoAndPlay("out");
    EXPECT_TRUE(mc->isPlaying());
    EXPECT_EQ(mc->currentFrame(), 8);
    mc->gotoAndStop(99);
    EXPECT_EQ(mc->currentFrame(), 10);
}

TEST(MovieClip, MissingLabelIsAnError) {
    auto mc = labelledClip();
    mc->gotoAndStop(2);
    EXPECT_THROW(mc->gotoAndStop("nowhere"), MissingLabelError);
    EXPECT_THROW(mc->gotoAndPlay("nowhere"), MissingLabelError);
    EXPECT_EQ(mc->currentFrame(), 2);
}

TEST(MovieClip, PlaysOneFramePerDisplayFrameOnTheStageAndLoops) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto mc = make<MovieClip>("mc", 3);
    std::vector<int> reached;
    mc->addFrameScript(3, [&] { reached.push_back(mc->currentFrame()); });
    mc->addFrameScript(1, [&] { reached.push_back(mc->currentFrame()); });
    stage->enterFrame();
    EXPECT_EQ(mc->currentFrame(), 1);  // not on the stage: it does not move
    stage->addChild(mc);
    for (int i = 0; i < 4; ++i) stage->enterFrame();
    EXPECT_EQ(mc->currentFrame(), 2);  // 1 -> 2 -> 3 -> 1 -> 2
    EXPECT_EQ(reached, (std::vector<int>{3, 1}));
    mc->stop();
    stage->enterFrame();
    EXPECT_EQ(mc->currentFrame(), 2);
}

TEST(MovieClip, FrameCodeCanStopAndJump) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto mc = labelledClip();
    stage->addChild(mc);
    // The classic pattern: the last frame of an animation stops it and reports completion.
    int done = 0;
    mc->addFrameScript(7, [&] {
        mc->stop();
        ++done;
    });
    mc->gotoAndPlay("press");
    for (int i = 0; i < 10; ++i) stage->enterFrame();
    EXPECT_EQ(mc->currentFrame(), 7);
    EXPECT_EQ(done, 1);
    // goto runs the code of the frame it lands on.
    mc->addFrameScript(2, [&] { mc->gotoAndStop("out"); });
    mc->gotoAndPlay(2);
    EXPECT_EQ(mc->currentFrame(), 8);
    EXPECT_FALSE(mc->isPlaying());
}

TEST(MovieClip, FrameContentComesAndGoes) {
    auto mc = make<MovieClip>("mc", 3);
    auto a = make<Sprite>("a");
    auto b = make<Sprite>("b");
    auto own = mc->addChild(make<Sprite>("own"));
    mc->setFrameContent(1, {a});
    mc->setFrameContent(2, {a, b});
    mc->setFrameContent(3, {b});
    EXPECT_EQ(mc->getChildByName("a"), a);
    EXPECT_EQ(mc->getChildByName("b"), nullptr);
    mc->gotoAndStop(2);
    EXPECT_EQ(mc->getChildIndex(a.get()), 0);
    EXPECT_EQ(mc->getChildIndex(b.get()), 1);
    EXPECT_EQ(mc->getChildByName("own"), own);
    mc->gotoAndStop(3);
    EXPECT_EQ(mc->getChildByName("a"), nullptr);
    EXPECT_EQ(mc->getChildByName("b"), b);
    EXPECT_EQ(mc->getChildIndex(own.get()), 1);
}

TEST(MovieClip, DestroyedWhilePlayingLeavesTheStageSound) {
    auto stage = std::make_shared<Stage>(100, 100);
    {
        auto mc = make<MovieClip>("mc", 5);
        stage->addChild(mc);
        EXPECT_TRUE(stage->hasPlayingClips());
        stage->removeChild(mc.get());
    }
    stage->enterFrame();
    EXPECT_FALSE(stage->hasPlayingClips());
}

namespace {
// Frames a playing clip moves in `displayFrames` display frames of the stage (60 a second), counted by
// frame code on every frame of a timeline long enough never to loop.
int framesMovedAt(double fps, int displayFrames) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto mc = make<MovieClip>("mc", 1000);
    int moved = 0;
    for (int f = 1; f <= 1000; ++f) mc->addFrameScript(f, [&] { ++moved; });
    mc->setFrameRate(fps);
    stage->addChild(mc);
    for (int i = 0; i < displayFrames; ++i) stage->enterFrame();
    return moved;
}
}  // namespace

TEST(MovieClip, ClipWithAFrameRateOfItsOwnMovesAtThatRate) {
    // The first display frame that reaches a clip begins its timing; a second of display frames follows.
    struct Case {
        double fps;
        int movedInASecond;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (Case c : {Case{0, 61}, Case{12, 12}, Case{24, 24}, Case{25, 25}, Case{30, 30}, Case{60, 60},
                   // Faster than the display: one frame per display frame, never a burst.
                   Case{240, 60},
                   // Not a rate: the display's.
                   Case{-12, 61}, Case{nan, 61}, Case{inf, 61}}) {
        EXPECT_EQ(framesMovedAt(c.fps, 61), c.movedInASecond) << "fps " << c.fps;
    }
}

TEST(MovieClip, SlowClipTimingStartsAnewOnPlayAndAfterAStall) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto mc = make<MovieClip>("mc", 100);
    mc->setFrameRate(10);  // a frame every 100 ms
    stage->addChild(mc);
    stage->enterFrame(1000);  // begins the timing
    EXPECT_DOUBLE_EQ(mc->nextFrameAt(), 1100);
    EXPECT_DOUBLE_EQ(stage->nextClipFrameAt(), 1100);
    EXPECT_FALSE(stage->hasClipsAtDisplayRate());
    stage->enterFrame(1099);
    EXPECT_EQ(mc->currentFrame(), 1);
    stage->enterFrame(1100);
    EXPECT_EQ(mc->currentFrame(), 2);
    // A loop that stalled for ten seconds shows the next frame, not a hundred at once, and goes on from then.
    stage->enterFrame(11100);
    EXPECT_EQ(mc->currentFrame(), 3);
    EXPECT_DOUBLE_EQ(mc->nextFrameAt(), 11200);
    // A jump shows its frame for a whole period from the next display frame.
    stage->enterFrame(11150);
    mc->gotoAndPlay(50);
    EXPECT_DOUBLE_EQ(stage->nextClipFrameAt(), 0);  // due at once: the next display frame begins it
    stage->enterFrame(11200);
    EXPECT_EQ(mc->currentFrame(), 50);
    stage->enterFrame(11300);
    EXPECT_EQ(mc->currentFrame(), 51);
    // Stopped and played again: the same.
    mc->stop();
    EXPECT_LT(stage->nextClipFrameAt(), 0);
    stage->enterFrame(20000);
    mc->play();
    stage->enterFrame(20010);
    stage->enterFrame(20109);
    EXPECT_EQ(mc->currentFrame(), 51);
    stage->enterFrame(20110);
    EXPECT_EQ(mc->currentFrame(), 52);
}

TEST(MovieClip, FrameCodeThatJumpsRestartsTheSlowTiming) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto mc = make<MovieClip>("mc", 5);
    mc->setFrameRate(10);
    mc->addFrameScript(2, [&] { mc->gotoAndPlay(4); });
    stage->addChild(mc);
    stage->enterFrame(0);
    stage->enterFrame(100);  // 1 -> 2, whose code jumps to 4
    EXPECT_EQ(mc->currentFrame(), 4);
    EXPECT_DOUBLE_EQ(mc->nextFrameAt(), 200);
    stage->enterFrame(200);
    EXPECT_EQ(mc->currentFrame(), 5);
}
