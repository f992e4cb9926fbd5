// Opening and closing a panel again and again leaves nothing behind: rows, screens, buttons, timers, stage
// listeners and the listeners on the dialog and rating services stay at what one opening and closing leaves.
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "rules/RuleEvents.h"

namespace {

struct Census {
    std::size_t screens, rows, buttons, timers, stageClicks, serviceListeners;
    bool operator==(const Census&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Census& c) {
    return os << "{screens " << c.screens << ", rows " << c.rows << ", buttons " << c.buttons << ", timers "
              << c.timers << ", stage clicks " << c.stageClicks << ", service listeners "
              << c.serviceListeners << "}";
}

class PanelLeak : public PanelFixture, public ::testing::WithParamInterface<const char*> {
  protected:
    Census census() {
        rt->advance(1);  // lets the clock drop timers cancelled since the last step
        return {zelk::ScreenBase::instanceCount(),
                screens::upgrade::UpgradeItem::instanceCount(),
                zelk::MovieButton::allButtons().size(),
                rt->clock().pendingCount(),
                rt->stage().listenerCount("click"),
                runtime::NativeDialog::listenerCount(runtime::NativeDialogEvent::CLOSED) +
                    runtime::AppRating::listenerCount(runtime::AppRatingEvent::RATE) +
                    rules::events().listenerCount(rules::SoundSwitched::TYPE)};
    }
    // One opening: the slide in, a tap on the panel, the close button, the slide out.
    void cycle() {
        auto panel = zelk::ScreenBase::showScreenByLinkage(GetParam(), "popups");
        ASSERT_TRUE(panel);
        rt->advance(420);  // the 0.1 s delay, the 0.3 s slide and the frame that ends it
        run("tap 480 30\ntap popups:buttonClose\nwait 320\n");
        ASSERT_EQ(panel->stateName(), "hidden");
    }
};

TEST_P(PanelLeak, AThousandOpeningsLeaveWhatOneLeaves) {
    Census before = census();
    cycle();
    Census afterOne = census();
    for (int i = 0; i < 999; ++i) {
        cycle();
        if (HasFailure()) return;
    }
    EXPECT_EQ(census(), afterOne);
    // What one opening leaves is the closed panel its group still names, with nothing of it running.
    EXPECT_EQ(afterOne.timers, before.timers);
    EXPECT_EQ(afterOne.stageClicks, before.stageClicks);
    EXPECT_EQ(afterOne.serviceListeners, before.serviceListeners);
    EXPECT_EQ(afterOne.rows, 0u);
    EXPECT_EQ(afterOne.buttons, before.buttons);
}

const char* const PANEL_NAMES[] = {"Upgrade", "Diamonds", "Settings", "Records", "Help"};

INSTANTIATE_TEST_SUITE_P(Panels, PanelLeak,
                         ::testing::Values(screens::utils::ScreenType::UPGRADE,
                                           screens::utils::ScreenType::DIAMONDS,
                                           screens::utils::ScreenType::SETTINGS,
                                           screens::utils::ScreenType::RECORDS,
                                           screens::utils::ScreenType::HELP),
                         [](const auto& param) { return std::string(PANEL_NAMES[param.index]); });

}  // namespace
