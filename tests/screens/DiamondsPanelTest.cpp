// The free-stuff panel over a game screen, played through the driver on virtual time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanelFixture.h"
#include "screens/diamonds/ScreenDiamonds.h"
#include "utils/info/GameData.h"

using screens::diamonds::ScreenDiamonds;
using utils::info::GameData;

namespace {
constexpr const char* DIAMONDS = screens::utils::ScreenType::DIAMONDS;
const std::string kShareDialog =
    "dialog 0 Congratulation! / Thanks for sharing Delvora, this is your reward. / OK";
const std::string kRateDialog = "dialog 0 Delvora / Thanks for rating Delvora! / OK";

class DiamondsPanel : public PanelFixture {
  protected:
    std::shared_ptr<ScreenDiamonds> panel;

    void openPanel() {
        panel = open<ScreenDiamonds>(DIAMONDS);
        ASSERT_TRUE(panel);
    }
    zelk::MovieButtonPtr button(const char* name) const { return findAs<zelk::MovieButton>(panel, name); }
    std::string warning() const {
        auto field = findAs<runtime::TextField>(panel, "buttonReward/txtWarning");
        return field ? field->text() : "<none>";
    }
    std::string bannerDiamonds() const {
        auto field = findAs<runtime::TextField>(panel, "txtBannerDiamonds");
        return field ? field->text() : "<none>";
    }
    std::vector<std::string> dialogs() const { return services->callsStarting("dialog"); }
};

TEST_F(DiamondsPanel, ANewGameOffersBothSharesAndRatingWithTheLanguageFilesTexts) {
    openPanel();
    EXPECT_TRUE(button("buttonFacebook")->enabled());
    EXPECT_TRUE(button("buttonTwitter")->enabled());
    EXPECT_TRUE(button("buttonRateApp")->enabled());
    EXPECT_TRUE(button("buttonClose")->enabled());
    EXPECT_EQ(textOf(panel, "txtTitle"), "Free Diamonds");
    EXPECT_EQ(textOf(panel, "txtBannerTitle"), "Watch a video and get free diamonds");
    EXPECT_EQ(textOf(panel, "txtFacebookTitle"), "Share on Facebook");
    EXPECT_EQ(textOf(panel, "txtTwitterTitle"), "Share on Twitter");
    EXPECT_EQ(textOf(panel, "txtRateTitle"), "Rate Delvora");
    EXPECT_EQ(button("buttonFacebook")->title(), "Facebook");
    EXPECT_EQ(button("buttonTwitter")->title(), "Twitter");
    EXPECT_EQ(button("buttonRateApp")->title(), "Rate");
    EXPECT_EQ(button("buttonReward")->title(), "Watch");
    auto preloader = findAs<runtime::MovieClip>(panel, "preloader");
    ASSERT_TRUE(preloader);
    EXPECT_FALSE(preloader->visible());
    EXPECT_EQ(findAs<runtime::TextField>(panel, "preloader/txtMessage")->text(),
              "Loading... \nWait a moment.");
    EXPECT_FALSE(find(panel, "bannerSize"));
    // No video yet: Watch waits, saying so.
    EXPECT_FALSE(button("buttonReward")->enabled());
    EXPECT_EQ(warning(), "Looking for new videos...");
    EXPECT_EQ(services->callsStarting("track"),
              (std::vector<std::string>{"track free_stuff open panel-device"}));
}

TEST_F(DiamondsPanel, TheRatingServiceGetsTheStoreIdOfThePlatform) {
    struct Case {
        runtime::platform::Device device;
        const char* call;
    } cases[] = {{runtime::platform::Device::Android, "ratingApplication com.delvora.game android"},
                 {runtime::platform::Device::IOS, "ratingApplication 1492837465 ios"}};
    for (auto& c : cases) {
        TearDown();
        device = c.device;
        services = std::make_shared<RecordingServices>();
        SetUp();
        openPanel();
        EXPECT_EQ(services->callsStarting("ratingApplication"), (std::vector<std::string>{c.call}));
    }
}

TEST_F(DiamondsPanel, WatchFollowsTheVideoWithinATenthOfASecond) {
    openPanel();
    services->videoReady = true;
    rt->advance(100);
    EXPECT_TRUE(button("buttonReward")->enabled());
    EXPECT_EQ(warning(), "A new video is ready!");
    EXPECT_EQ(bannerDiamonds(), "3");
    run("tap popups:buttonReward\n");
    EXPECT_EQ(services->callsStarting("showVideo"), (std::vector<std::string>{"showVideoRewarded"}));
    // The reward is the game screen's: the panel pays nothing itself.
    EXPECT_EQ(GameData::getDiamonds(), 5);

    services->videoReady = false;
    rt->advance(100);
    EXPECT_FALSE(button("buttonReward")->enabled());
    EXPECT_EQ(warning(), "Looking for new videos...");
    EXPECT_EQ(bannerDiamonds(), "3");
    run("tap popups:buttonReward\n");  // a disabled tile takes no tap
    EXPECT_EQ(services->callsStarting("showVideo").size(), 1u);
}

TEST_F(DiamondsPanel, AVideoReadyAtOpeningEnablesWatchAtOnce) {
    services->videoReady = true;
    auto screen = zelk::ScreenBase::showScreenByLinkage(DIAMONDS, "popups");
    EXPECT_TRUE(findAs<zelk::MovieButton>(screen, "buttonReward")->enabled());
}

TEST_F(DiamondsPanel, AFacebookSharePaysTwoDiamondsAfterOneAndAHalfSeconds) {
    openPanel();
    services->calls.clear();
    sounds.clear();
    run("tap popups:buttonFacebook\n");
    EXPECT_EQ(
        services->calls,
        (std::vector<std::string>{
            "openLink "
            "https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Fapps.apple.com%2Fapp%2Fid1498273650",
            "track free_stuff share_facebook panel-device"}));
    EXPECT_TRUE(GameData::shareFacebook);
    rt->advance(1499);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(GameData::getDiamonds(), 5);
    rt->advance(1);
    EXPECT_EQ(dialogs(), (std::vector<std::string>{kShareDialog}));
    EXPECT_EQ(GameData::getDiamonds(), 7);
    EXPECT_EQ(sounds, (std::vector<std::string>{"diamond"}));
    EXPECT_FALSE(button("buttonFacebook")->enabled());
    EXPECT_TRUE(button("buttonTwitter")->enabled());

    // The next opening, and the one after a restart, keep it disabled.
    run("tap popups:buttonClose\nwait 400\n");
    openPanel();
    EXPECT_FALSE(button("buttonFacebook")->enabled());
    GameData::save();
    GameData::reset();
    ASSERT_FALSE(GameData::shareFacebook);
    ASSERT_TRUE(GameData::load());
    run("tap popups:buttonClose\nwait 400\n");
    openPanel();
    EXPECT_FALSE(button("buttonFacebook")->enabled());
    EXPECT_TRUE(button("buttonTwitter")->enabled());
    EXPECT_EQ(GameData::getDiamonds(), 7);
}

TEST_F(DiamondsPanel, ATwitterShareTweetsThePlatformsTextWithTheHashtagAndPaysTheSame) {
    TearDown();
    device = runtime::platform::Device::Android;
    SetUp();
    openPanel();
    services->calls.clear();
    run("tap popups:buttonTwitter\nwait 1500\n");
    auto text = zelk::XMLObject::get("app.shares.android.twitter").toString();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(services->calls,
              (std::vector<std::string>{"shareTwitter " + text + " | delvora",
                                        "track free_stuff share_twitter panel-device", kShareDialog}));
    EXPECT_TRUE(GameData::shareTwitter);
    EXPECT_EQ(GameData::getDiamonds(), 7);
    EXPECT_FALSE(button("buttonTwitter")->enabled());
    EXPECT_TRUE(button("buttonFacebook")->enabled());
}

TEST_F(DiamondsPanel, ClosingThePanelRightAfterAShareStillPays) {
    openPanel();
    run("tap popups:buttonFacebook\nwait 200\ntap popups:buttonClose\nwait 400\n");
    ASSERT_EQ(panel->stateName(), "hidden");
    EXPECT_TRUE(dialogs().empty());
    run("wait 900\n");
    EXPECT_EQ(dialogs(), (std::vector<std::string>{kShareDialog}));
    EXPECT_EQ(GameData::getDiamonds(), 7);
}

TEST_F(DiamondsPanel, RatingThanksThePlayerAndPaysNothing) {
    openPanel();
    services->calls.clear();
    run("tap popups:buttonRateApp\n");
    EXPECT_EQ(services->calls,
              (std::vector<std::string>{"showRatingDialog", "track free_stuff rate_app panel-device"}));
    EXPECT_FALSE(GameData::rateApplication);
    services->chooseRate();
    EXPECT_TRUE(GameData::rateApplication);
    rt->advance(1499);
    EXPECT_TRUE(dialogs().empty());
    rt->advance(1);
    EXPECT_EQ(dialogs(), (std::vector<std::string>{kRateDialog}));
    EXPECT_EQ(GameData::getDiamonds(), 5);
    EXPECT_TRUE(button("buttonRateApp")->enabled());
}

TEST_F(DiamondsPanel, WithoutARatingServiceRateStillReportsAndNothingFollows) {
    services->rating = false;
    openPanel();
    services->calls.clear();
    run("tap popups:buttonRateApp\n");
    EXPECT_EQ(services->calls, (std::vector<std::string>{"track free_stuff rate_app panel-device"}));
    bool traced = false;
    for (auto& line : runtime::console::lines())
        traced |= line.find("no rating service") != std::string::npos;
    EXPECT_TRUE(traced);
    services->chooseRate();  // not listened to without the service
    rt->advance(2000);
    EXPECT_FALSE(GameData::rateApplication);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_TRUE(services->callsStarting("ratingApplication").empty());
}

TEST_F(DiamondsPanel, AnyClosedDialogWakesTheGameUp) {
    openPanel();
    GameData::isActived = false;
    rt->pause();
    services->closeDialog();
    EXPECT_TRUE(GameData::isActived);
    EXPECT_FALSE(rt->paused());
    // Once the panel is gone the game's own handlers are the only ones.
    run("tap popups:buttonClose\nwait 400\n");
    GameData::isActived = false;
    services->closeDialog();
    EXPECT_FALSE(GameData::isActived);
}

TEST_F(DiamondsPanel, CloseClicksAndSlidesThePanelOutUpwards) {
    openPanel();
    sounds.clear();
    run("tap popups:buttonClose\nwait 150\n");
    EXPECT_EQ(sounds, (std::vector<std::string>{"utils"}));
    EXPECT_LT(panel->y(), 0);
    run("wait 200\n");
    EXPECT_DOUBLE_EQ(panel->y(), -600);
    EXPECT_EQ(panel->stateName(), "hidden");
    EXPECT_EQ(panel->numChildren(), 0);
}

}  // namespace
