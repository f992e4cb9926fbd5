#include <gtest/gtest.h>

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
