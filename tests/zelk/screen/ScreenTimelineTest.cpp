/*
 * Drives screens whose own timeline animates them and checks what each label triggers as virtual
 * time moves on. The fixture registers two linkages, one with and one without the early
 * "inComplete" and "outComplete" labels, and the tests read the current frame, the button clicks,
 * the layers and the shared log of events. The early labels let input in, or the next screen on,
 * before the animation ends; without them the end frames do both.
 */
#include <gtest/gtest.h>

#include "ScreenFixture.h"

using zelk::ScreenBase;

namespace {
// A screen that animates itself: frames 1-6 show it, 7-10 hide it.
void registerTimeline(const std::string& linkage, bool withCompleteLabels) {
    // The flag is captured by value because the factory runs later, when a screen is shown, after
    // registerTimeline has returned.
    runtime::ClassSpace::main().registerLinkage(linkage, [withCompleteLabels] {
        auto panel = std::make_shared<TestPanel>(10);
        panel->addLabel("in", 1);
        panel->addLabel("motionInComplete", 6);
        panel->addLabel("out", 7);
        panel->addLabel("motionOutComplete", 10);
        if (withCompleteLabels) {
            panel->addLabel("inComplete", 4);
            panel->addLabel("outComplete", 8);
        }
        return panel;
    });
}

// One frame at 60 frames a second, about 16.67 ms. A screen is on frame 1 at time 0, so n frames
// of time bring it to frame n + 1.
constexpr double kFrame = 1000.0 / 60;
}  // namespace

class TimelineScreens : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        registerTimeline("anim", true);
        registerTimeline("plainAnim", false);
    }
};

TEST_F(TimelineScreens, InLabelKeepsTheFirstFrameAndTheScreenIsUsableFromInComplete) {
    auto s = show("anim");
    EXPECT_DOUBLE_EQ(s->alpha(), 1);  // no init motion over a designed first frame
    EXPECT_EQ(s->currentFrame(), 1);
    EXPECT_TRUE(s->isPlaying());
    // 49 ms, just short of the third frame step at 50 ms, so the screen is still on frame 3 and
    // its button must not react.
    rt.advance(3 * kFrame - 1);
    EXPECT_EQ(s->currentFrame(), 3);
    tapButton(*s);
    EXPECT_EQ(s->clicks, 0);

    rt.advance(1);  // frame 4: "inComplete"
    EXPECT_EQ(s->currentFrame(), 4);
    EXPECT_EQ(log, (std::vector<std::string>{"anim:show_motion_init", "anim:in_transition_complete"}));
    // The transition is complete for input at frame 4, but the state changes only when the show
    // motion ends at frame 6.
    EXPECT_NE(s->state(), zelk::ScreenState::Shown);
    tapButton(*s);
    EXPECT_EQ(s->clicks, 1);

    rt.advance(1000);  // stops on "motionInComplete"
    EXPECT_EQ(s->currentFrame(), 6);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->state(), zelk::ScreenState::Shown);
    EXPECT_EQ(countOf("anim:in_transition_complete"), 1);
    EXPECT_EQ(log.back(), "anim:show_motion_finish");
    EXPECT_FALSE(rt.tweens().isTweening(s.get()));
}

TEST_F(TimelineScreens, OutCompleteLetsTheNextScreenStartWhileTheOldOneStillAnimates) {
    auto s = show("anim");
    rt.advance(1000);
    log.clear();
    auto b = show("B");
    EXPECT_EQ(s->currentFrame(), 7);  // "out" plays at once
    rt.advance(kFrame);               // frame 8: "outComplete"
    EXPECT_EQ(s->currentFrame(), 8);
    EXPECT_EQ(ScreenBase::getScreen("screens"), b);
    EXPECT_TRUE(inLayer(*screensLayer, *b));
    EXPECT_TRUE(inLayer(*screensLayer, *s));
    // B's show begins before the log notes anim's out_transition_complete, so the hand-over runs
    // ahead of that entry.
    EXPECT_EQ(log, (std::vector<std::string>{"anim:hide_motion_init", "B:show_motion_init",
                                             "anim:out_transition_complete"}));
    rt.advance(2 * kFrame);  // frame 10: "motionOutComplete"
    EXPECT_FALSE(inLayer(*screensLayer, *s));
    EXPECT_EQ(log.back(), "anim:hide_motion_finish");
    EXPECT_EQ(countOf("anim:out_transition_complete"), 1);
    rt.advance(500);
    EXPECT_EQ(b->state(), zelk::ScreenState::Shown);
}

TEST_F(TimelineScreens, WithoutCompleteLabelsTheEndFramesSendThem) {
    auto s = show("plainAnim");
    // Frame 5, past where "inComplete" would be at frame 4: with no such label the button stays
    // dead until frame 6.
    rt.advance(4 * kFrame);
    tapButton(*s);
    EXPECT_EQ(s->clicks, 0);
    rt.advance(kFrame);  // frame 6
    EXPECT_EQ(log, (std::vector<std::string>{"plainAnim:show_motion_init", "plainAnim:in_transition_complete",
                                             "plainAnim:show_motion_finish"}));
    tapButton(*s);
    EXPECT_EQ(s->clicks, 1);
    auto b = show("B");
    // "out" starts at frame 7 at once, so two frames lead to 9, past the 8 where "outComplete"
    // would have let B in.
    rt.advance(2 * kFrame);
    EXPECT_FALSE(inLayer(*screensLayer, *b));  // no early hand-over
    rt.advance(kFrame);                        // frame 10
    EXPECT_TRUE(inLayer(*screensLayer, *b));
    EXPECT_FALSE(inLayer(*screensLayer, *s));
    EXPECT_LT(at("B:show_motion_init"), at("plainAnim:out_transition_complete"));
}
