/*
 * Checks the easing curves on their own, then runs tweens through a Runtime whose clock moves only
 * when a test calls advance. Tween durations and delays are in seconds while advance takes
 * milliseconds, so 0.5 matches 500. The tests follow a tween from its start through delay,
 * completion, killing or loss of its target, reading the sprite's properties between steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Runtime.h"
#include "runtime/Sprite.h"

using namespace runtime;

TEST(Easing, CurvesHitTheirEndsAndShape) {
    for (Ease e : {Easing::linear, Easing::expoIn, Easing::expoOut, Easing::expoInOut, Easing::DEFAULT}) {
        // The looser tolerance at 0 leaves room for a curve like 2^(10(t - 1)), which fits the
        // 2^-5 expected at 0.5 and gives 2^-10, about 0.00098, at 0 rather than exactly 0.
        EXPECT_NEAR(e(0), 0, 1e-3);
        EXPECT_NEAR(e(1), 1, 1e-9);
    }
    EXPECT_NEAR(Easing::expoIn(0.5), std::pow(2.0, -5), 1e-12);
    EXPECT_NEAR(Easing::expoOut(0.5), 1 - std::pow(2.0, -5), 1e-12);
    EXPECT_LT(Easing::expoIn(0.3), 0.3);
    EXPECT_GT(Easing::expoOut(0.3), 0.3);
}

class TweenRun : public ::testing::Test {
  protected:
    Runtime rt{Runtime::Options{}};
    SpritePtr obj = make<Sprite>("obj");
    void SetUp() override { rt.stage().addChild(obj); }
};

TEST_F(TweenRun, ReachesTargetsAfterDurationAndCallsBackOnce) {
    int done = 0;
    rt.tween(obj, 0.5,
             {.to = {{"x", 100}, {"alpha", 0}}, .ease = Easing::linear, .onComplete = [&] { ++done; }});
    rt.advance(250);
    EXPECT_NEAR(obj->x(), 50, 2.0);  // frames land on 1/60 s steps
    EXPECT_EQ(done, 0);
    // This brings the total to 510 ms, just past the 500 ms duration, so the targets must be met
    // exactly.
    rt.advance(260);
    EXPECT_DOUBLE_EQ(obj->x(), 100);
    EXPECT_DOUBLE_EQ(obj->alpha(), 0);
    EXPECT_EQ(done, 1);
    rt.advance(1000);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(rt.tweens().active());
}

TEST_F(TweenRun, DelayReadsStartValuesWhenItBegins) {
    obj->setY(10);
    rt.tween(obj, 0.2, {.to = {{"y", 20}}, .ease = Easing::linear, .delay = 0.3});
    rt.advance(200);
    EXPECT_DOUBLE_EQ(obj->y(), 10);
    obj->setY(0);  // moved while waiting: the tween starts from here
    // The delay ends at 300 ms, so at 400 ms the tween is 100 ms into its 200. From 0 that is 10;
    // from the old value of 10 it would be 15.
    rt.advance(200);
    EXPECT_NEAR(obj->y(), 10, 0.5);  // halfway from 0, not from 10
    rt.advance(200);
    EXPECT_DOUBLE_EQ(obj->y(), 20);
}

TEST_F(TweenRun, KillStopsWhereItIsWithoutCallback) {
    bool done = false;
    rt.tween(obj, 1.0, {.to = {{"scaleX", 3}}, .onComplete = [&] { done = true; }});
    rt.advance(300);
    double mid = obj->scaleX();
    EXPECT_GT(mid, 1);
    rt.killTweensOf(obj.get());
    rt.advance(2000);
    EXPECT_DOUBLE_EQ(obj->scaleX(), mid);
    EXPECT_FALSE(done);
}

TEST_F(TweenRun, DestroyedTargetEndsSilently) {
    bool done = false;
    {
        auto temp = make<Sprite>("temp");
        rt.stage().addChild(temp);
        rt.tween(temp, 0.1, {.to = {{"x", 5}}, .onComplete = [&] { done = true; }});
        // The stage's reference must go too, or the sprite would outlive the block. The tween must
        // not keep its target alive, and it is dropped without calling onComplete.
        rt.stage().removeChild(temp.get());
    }
    rt.advance(500);
    EXPECT_FALSE(done);
    EXPECT_EQ(rt.tweens().count(), 0u);
}

TEST_F(TweenRun, CompletionMayStartTheNextTween) {
    // Show then hide, the way screens chain their motions.
    rt.tween(obj, 0.1, {.to = {{"alpha", 0.5}}, .onComplete = [&] {
                            rt.tween(obj, 0.1, {.to = {{"alpha", 1}}, .ease = Easing::expoIn});
                        }});
    // The first tween ends at 100 ms and its callback adds another for the same object while
    // tweens are being run. Alpha is still 0.5 because the new one has not moved it yet.
    rt.advance(105);
    EXPECT_DOUBLE_EQ(obj->alpha(), 0.5);
    EXPECT_TRUE(rt.tweens().isTweening(obj.get()));
    rt.advance(200);
    EXPECT_DOUBLE_EQ(obj->alpha(), 1);
}

TEST_F(TweenRun, RotationAndUnknownProperties) {
    // An unknown property name is ignored and does not stop the others in the same tween from
    // reaching their targets.
    rt.tween(obj, 0.1, {.to = {{"rotation", 90}, {"noSuchThing", 4}}});
    rt.advance(200);
    EXPECT_DOUBLE_EQ(obj->rotation(), 90);
}
