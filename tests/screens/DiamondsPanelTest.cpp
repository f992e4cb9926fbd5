// The free-stuff panel over a game screen, played through the driver on virtual time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanelFixture.h"
#include "rules/GameData.h"
#include "screens/diamonds/ScreenDiamonds.h"
#include "zelk/net/Share.h"

using screens::diamonds::ScreenDiamonds;
using utils::info::GameData;

// The device a case runs as, by name (found by argument lookup).
namespace runtime::platform {
inline void PrintTo(Device device, std::ostream* os) {
    *os << (device == Device::Android ? "Android" : device == Device::IOS ? "iOS" : "desktop");
}
}  // namespace runtime::platform

namespace {
constexpr const char* DIAMONDS = screens::utils::ScreenType::DIAMONDS;
const std::string kShareDialog = "0 Congratulations! / Thanks for sharing Delvora, this is your reward. / OK";
const std::string kRateDialog = "0 Delvora / Thanks for rating Delvora! / OK";
const std::string kFacebookLink =
    "https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Fapps.apple.com%2Fapp%2Fid1498273650";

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
    std::vector<std::string> dialogs() const { return services.dialogs(); }
};

// The same panel on a device of the test's choosing.
class DiamondsPanelOn : public DiamondsPanel,
                        public ::testing::WithParamInterface<runtime::platform::Device> {
  protected:
    DiamondsPanelOn() { device = GetParam(); }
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
    EXPECT_EQ(services.hits("free_stuff"), (std::vector<std::string>{"free_stuff open panel-device"}));
}

// The panel gives the rating service the game's store id of the platform; "Rate now" opens that page.
TEST_P(DiamondsPanelOn, TheRatingServiceGetsTheStoreIdOfThePlatform) {
    bool android = GetParam() == runtime::platform::Device::Android;
    ASSERT_TRUE(runtime::AppRating::dumpState()["applicationId"].is_null());
    openPanel();
    EXPECT_EQ(runtime::AppRating::dumpState()["applicationId"], android ? "com.delvora.game" : "1498273650");
    run("tap popups:buttonRateApp\nrate yes\n");
    EXPECT_EQ(
        services.links(),
        (std::vector<std::string>{android ? "https://play.google.com/store/apps/details?id=com.delvora.game"
                                          : "https://apps.apple.com/app/id1498273650?action=write-review"}));
}
INSTANTIATE_TEST_SUITE_P(Devices, DiamondsPanelOn,
                         ::testing::Values(runtime::platform::Device::Android,
                                           runtime::platform::Device::IOS),
                         [](const auto& param) {
                             return param.param == runtime::platform::Device::Android ? "Android" : "IOS";
                         });

TEST_F(DiamondsPanel, WatchFollowsTheVideoWithinATenthOfASecond) {
    openPanel();
    services.setVideoReady(true);
    rt->advance(100);
    EXPECT_TRUE(button("buttonReward")->enabled());
    EXPECT_EQ(warning(), "A new video is ready!");
    EXPECT_EQ(bannerDiamonds(), "3");
    run("tap popups:buttonReward\n");
    EXPECT_TRUE(services.videoShowing());
    EXPECT_EQ(services.hits("chartboost_ios showVideo"),
              (std::vector<std::string>{"chartboost_ios showVideo Default"}));
    // Played to its end and closed: the reward is the game screen's, the panel pays nothing itself.
    run("video none\nvideo end\nvideo close\nwait 1000\n");
    EXPECT_EQ(GameData::getDiamonds(), 5);

    // The video was used up by the show and the network has no other.
    EXPECT_FALSE(button("buttonReward")->enabled());
    EXPECT_EQ(warning(), "Looking for new videos...");
    EXPECT_EQ(bannerDiamonds(), "3");
    run("tap popups:buttonReward\n");  // a disabled tile takes no tap
    EXPECT_FALSE(services.videoShowing());
    EXPECT_EQ(services.hits("chartboost_ios showVideo").size(), 1u);

    // Ready again, then gone while the panel is open: Watch follows both within a tenth of a second.
    services.setVideoReady(true);
    rt->advance(100);
    EXPECT_TRUE(button("buttonReward")->enabled());
    services.setVideoReady(false);
    rt->advance(100);
    EXPECT_FALSE(button("buttonReward")->enabled());
    EXPECT_EQ(warning(), "Looking for new videos...");
}

TEST_F(DiamondsPanel, AVideoReadyAtOpeningEnablesWatchAtOnce) {
    services.setVideoReady(true);
    auto screen = zelk::ScreenBase::showScreenByLinkage(DIAMONDS, "popups");
    EXPECT_TRUE(findAs<zelk::MovieButton>(screen, "buttonReward")->enabled());
}

TEST_F(DiamondsPanel, AFacebookSharePaysTwoDiamondsAfterOneAndAHalfSeconds) {
    openPanel();
    sounds.clear();
    run("tap popups:buttonFacebook\n");
    EXPECT_EQ(services.links(), (std::vector<std::string>{kFacebookLink}));
    EXPECT_EQ(services.hits("free_stuff share"),
              (std::vector<std::string>{"free_stuff share_facebook panel-device"}));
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

    // The dialog takes every tap until its button is pressed.
    run("tap popups:buttonClose\nwait 400\n");
    EXPECT_EQ(panel->stateName(), "shown");
    run("dialog close\n");
    EXPECT_TRUE(dialogs().empty());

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

TEST_P(DiamondsPanelOn, ATwitterShareTweetsThePlatformsTextWithTheHashtagAndPaysTheSame) {
    openPanel();
    run("tap popups:buttonTwitter\nwait 1500\n");
    auto text =
        zelk::XMLObject::get(GetParam() == runtime::platform::Device::Android ? "app.shares.android.twitter"
                                                                              : "app.shares.ios.twitter")
            .toString();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(services.links(), (std::vector<std::string>{zelk::Share::tweetLink(text, "delvora")}));
    EXPECT_NE(services.links()[0].find("&hashtags=delvora"), std::string::npos);
    EXPECT_EQ(services.hits("free_stuff share"),
              (std::vector<std::string>{"free_stuff share_twitter panel-device"}));
    EXPECT_EQ(dialogs(), (std::vector<std::string>{kShareDialog}));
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
    run("tap popups:buttonRateApp\n");
    EXPECT_EQ(runtime::AppRating::dumpState()["requests"], (nlohmann::json{"show"}));
    EXPECT_EQ(services.hits("free_stuff rate"),
              (std::vector<std::string>{"free_stuff rate_app panel-device"}));
    EXPECT_FALSE(GameData::rateApplication);
    ASSERT_TRUE(services.chooseRate());
    EXPECT_TRUE(GameData::rateApplication);
    rt->advance(1499);
    EXPECT_TRUE(dialogs().empty());
    rt->advance(1);
    EXPECT_EQ(dialogs(), (std::vector<std::string>{kRateDialog}));
    EXPECT_EQ(GameData::getDiamonds(), 5);
    EXPECT_TRUE(button("buttonRateApp")->enabled());
}

TEST_F(DiamondsPanel, WithoutARatingServiceRateStillReportsAndNothingFollows) {
    runtime::AppRating::setSupported(false);
    openPanel();
    run("tap popups:buttonRateApp\n");
    EXPECT_EQ(services.hits("free_stuff rate"),
              (std::vector<std::string>{"free_stuff rate_app panel-device"}));
    bool traced = false;
    for (auto& line : runtime::console::lines())
        traced |= line.find("ScreenDiamonds.rate") != std::string::npos &&
                  line.find("not supported") != std::string::npos;
    EXPECT_TRUE(traced);
    rt->advance(2000);
    EXPECT_FALSE(GameData::rateApplication);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_TRUE(runtime::AppRating::dumpState()["applicationId"].is_null());
}

TEST_F(DiamondsPanel, AnyClosedDialogWakesTheGameUp) {
    openPanel();
    // Any dialog, also two on top of each other: each close wakes the game.
    runtime::NativeDialog::show(7, "Storage", "The disk is full.", "OK");
    runtime::NativeDialog::show(8, "Storage", "Still full.", "OK");
    for (int i = 0; i < 2; ++i) {
        GameData::isActived = false;
        rt->pause();
        ASSERT_TRUE(services.closeDialog());
        EXPECT_TRUE(GameData::isActived) << i;
        EXPECT_FALSE(rt->paused()) << i;
    }
    // Once the panel is gone the game's own handlers are the only ones.
    run("tap popups:buttonClose\nwait 400\n");
    runtime::NativeDialog::show(9, "Storage", "Full again.", "OK");
    GameData::isActived = false;
    rt->pause();
    ASSERT_TRUE(services.closeDialog());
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
