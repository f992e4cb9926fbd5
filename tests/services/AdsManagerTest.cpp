// Ad mediation over the stand-in networks, on virtual time.
#include <delvora/Settings.h>
#include <gtest/gtest.h>

#include "movu/modules/AdsManager.h"
#include "movu/modules/ChartboostModule.h"
#include "runtime/AdMob.h"
#include "runtime/AmazonAds.h"
#include "runtime/Chartboost.h"
#include "runtime/NativeLayer.h"
#include "services/ServicesWorld.h"

using movu::AdsManager;
using movu::ChartboostModule;
using runtime::ads::Availability;
using runtime::platform::Device;
namespace settings = delvora::settings;

namespace {

// The start-up's set-up on Android: AdMob, Chartboost, Amazon, then the rewarded priority.
void setUpAndroid() {
    AdsManager::setAdMob(settings::ADMOB_ANDROID);
    AdsManager::setChartboost(settings::CHARTBOOST_APP_ID, settings::CHARTBOOST_SIGNATURE);
    AdsManager::setAmazon(settings::AMAZON_APP_KEY);
    // The list decides which networks serve rewarded videos and which receive the callbacks, so it
    // has to be set before setVideoRewardedCallbacks.
    AdsManager::setVideoRewardedPriority({AdsManager::CHARTBOOST});
}

// iOS goes without setAmazon, so AdsManager::amazon stays null there.
void setUpIOS() {
    AdsManager::setAdMob(settings::ADMOB_IOS);
    AdsManager::setChartboost(settings::CHARTBOOST_APP_ID, settings::CHARTBOOST_SIGNATURE);
    AdsManager::setVideoRewardedPriority({AdsManager::CHARTBOOST});
}

runtime::ads::Settings failing() {
    auto s = runtime::ads::buildSettings();
    s.admob = s.chartboost = s.amazon = Availability::Failing;
    // A request made on the 30 s tick fails at 31 s, well inside the 35 s the refresh test runs
    // for.
    s.cacheDelayMs = 1000;
    return s;
}

TEST(AdsManager, CachesAreAskedAgainEveryTenSecondsAndNoAdIsEverShown) {
    // Failing networks never fill, so every 10 s tick asks again: the count of requests is the refresh.
    ServicesWorld world(Device::Android, failing());
    // Analytics runs here so that the zero hits expected at the end mean nothing was sent, not
    // that nothing was listening.
    world.startAnalytics();
    setUpAndroid();
    world.rt->advance(35000);
    auto& chartboost = runtime::Chartboost::getInstance();
    // AdMob and Amazon ask at set-up and at 10, 20 and 30 s; Chartboost's first ask is its first tick.
    EXPECT_EQ(runtime::AdMob::getInstance().cacheRequests(), 4);
    EXPECT_EQ(AdsManager::amazon->cacheRequests(), 4);
    EXPECT_EQ(chartboost.interstitialRequests(), 3);
    EXPECT_EQ(chartboost.videoRequests(), 3);
    // Load failures reach the trace only, with their text; nothing goes to analytics for them.
    EXPECT_EQ(world.consoleLinesWith("failToLoadRewardedVideo\t\tDefault\t\tNetwork failure"), 3);
    EXPECT_EQ(world.consoleLinesWith("onFailToLoadInsterstitial\t\tDefault"), 3);
    // Four matches a network asked at set-up and on three ticks, where the Chartboost lines above
    // number three.
    EXPECT_EQ(world.consoleLinesWith("Response\t\tNo Fill"), 4);
    EXPECT_EQ(ServicesWorld::hits().size(), 0u);
    // The native layer is on the stage while an ad covers the game, so its absence shows that
    // caching alone displays nothing.
    EXPECT_FALSE(runtime::NativeLayer::get()->stage());
}

TEST(AdsManager, CachedAdsAreReportedAndStayCachedWhileNothingShowsThem) {
    ServicesWorld world(Device::Android);
    world.startAnalytics();
    setUpAndroid();
    // 45 s spans the ticks at 10, 20, 30 and 40 s: a network asked again regardless of its ready
    // ad would count five requests, not one.
    world.rt->advance(45000);
    using W = ServicesWorld;
    // AdMob carries the platform in the last part of its event, while Chartboost carries it in the
    // first and puts "Default" last.
    EXPECT_EQ(W::count(W::event("admob", "interstitial_receive", "android")), 1);
    EXPECT_EQ(W::count(W::event("chartboost_android", "onCacheInterstitial", "Default")), 1);
    EXPECT_EQ(W::count(W::event("chartboost_android", "cacheRewardedVideo", "Default")), 1);
    // Ready ads are not asked for again.
    EXPECT_EQ(runtime::AdMob::getInstance().cacheRequests(), 1);
    EXPECT_EQ(AdsManager::amazon->cacheRequests(), 1);
    EXPECT_TRUE(AdsManager::amazonHasInterstitial);
    EXPECT_TRUE(AdsManager::hasVideoRewarded());
    EXPECT_EQ(ChartboostModule::os, "android");
}

TEST(AdsManager, OnIOSAmazonIsNotSetUpAndChartboostReportsItsOwnPlatform) {
    ServicesWorld world(Device::IOS);
    world.startAnalytics();
    setUpIOS();
    // Chartboost first asks on the 10 s tick, which leaves 3 s for the answer to arrive and be
    // reported.
    world.rt->advance(13000);
    // The pointer is static, so null also shows that an Android world run earlier in the same
    // process left nothing behind.
    EXPECT_EQ(AdsManager::amazon, nullptr);
    EXPECT_EQ(runtime::AdMob::getInstance().interstitialId(), settings::ADMOB_IOS);
    using W = ServicesWorld;
    EXPECT_EQ(W::count(W::event("admob", "interstitial_receive", "ios")), 1);
    EXPECT_EQ(W::count(W::event("chartboost_ios", "cacheRewardedVideo", "Default")), 1);
}

TEST(AdsManager, AnEmptyPriorityListHasNoVideoEvenWhenOneIsCached) {
    ServicesWorld world(Device::IOS);
    AdsManager::setChartboost(settings::CHARTBOOST_APP_ID, settings::CHARTBOOST_SIGNATURE);
    // Makes a video ready at once, with no tick or cache delay to wait for.
    runtime::Chartboost::getInstance().makeVideoReady();
    // The module itself has a video, so the refusals that follow come from the empty priority list
    // alone.
    ASSERT_TRUE(ChartboostModule::isVideoAvailable());
    EXPECT_FALSE(AdsManager::hasVideoRewarded());
    AdsManager::showVideoRewarded();
    EXPECT_FALSE(runtime::Chartboost::getInstance().videoShowing());
    // Names the mediation does not serve videos from are skipped.
    AdsManager::setVideoRewardedPriority({AdsManager::ADMOB, AdsManager::AMAZON});
    EXPECT_FALSE(AdsManager::hasVideoRewarded());
    // AdMob comes first and is passed over; the search goes on to Chartboost instead of stopping
    // at the first name.
    AdsManager::setVideoRewardedPriority({AdsManager::ADMOB, AdsManager::CHARTBOOST});
    EXPECT_TRUE(AdsManager::hasVideoRewarded());
}

// setVideoRewardedCallbacks hands the callbacks to the networks listed at the time of the call.
// Setting the list later does not pass them on, so the order is list first, callbacks second.
TEST(AdsManager, CallbacksGivenBeforeThePriorityListNeverReachChartboost) {
    ServicesWorld world(Device::IOS);
    AdsManager::setChartboost(settings::CHARTBOOST_APP_ID, settings::CHARTBOOST_SIGNATURE);
    int available = 0;
    AdsManager::setVideoRewardedCallbacks([](int) {}, [&] { ++available; });
    AdsManager::setVideoRewardedPriority({AdsManager::CHARTBOOST});
    runtime::Chartboost::getInstance().makeVideoReady();
    EXPECT_EQ(available, 0);
    EXPECT_FALSE(ChartboostModule::availableCallback);
    EXPECT_FALSE(ChartboostModule::rewardCallback);
    // Given again now that the list names Chartboost, they arrive.
    AdsManager::setVideoRewardedCallbacks([](int) {}, [&] { ++available; });
    // The video is still ready from the earlier call, so it is withdrawn first to make the next
    // one a new arrival that fires the callback.
    runtime::Chartboost::getInstance().withholdVideos();
    runtime::Chartboost::getInstance().makeVideoReady();
    EXPECT_EQ(available, 1);
}

TEST(AdsManager, ASecondSetChartboostStartsNothing) {
    ServicesWorld world(Device::IOS);
    world.startAnalytics();
    AdsManager::setChartboost(settings::CHARTBOOST_APP_ID, settings::CHARTBOOST_SIGNATURE);
    auto* first = AdsManager::chartboostInstance;
    ASSERT_NE(first, nullptr);
    AdsManager::setChartboost(settings::CHARTBOOST_APP_ID, settings::CHARTBOOST_SIGNATURE);
    EXPECT_EQ(AdsManager::chartboostInstance, first);
    // Long enough for the first tick at 10 s plus the network's answer, and too short for a second
    // tick at 20 s.
    world.rt->advance(10000 + settings::ADS_CACHE_DELAY_MS + 1);
    // One timer and one set of handlers: one request and one event, not two.
    EXPECT_EQ(first->videoRequests(), 1);
    EXPECT_EQ(ServicesWorld::count(ServicesWorld::event("chartboost_ios", "cacheRewardedVideo", "Default")),
              1);
}

// A world with iOS set up, analytics running and one video ready, which collects each reward paid.
// The reward callback captures this, so the object must stay where it was built: a copy's rewards
// would still go to the original.
struct VideoRun {
    ServicesWorld world;
    std::vector<int> rewards;
    explicit VideoRun(runtime::ads::Settings s = runtime::ads::buildSettings()) : world(Device::IOS, s) {
        world.startAnalytics();
        setUpIOS();
        // Comes after setUpIOS because that call sets the priority list, without which the
        // callback would not reach Chartboost.
        AdsManager::setVideoRewardedCallbacks([this](int reward) { rewards.push_back(reward); });
        runtime::Chartboost::getInstance().makeVideoReady();
    }
};

TEST(AdsManager, AVideoWatchedToItsEndPaysThroughTheCallbackAndIsReported) {
    VideoRun run;
    ASSERT_TRUE(AdsManager::hasVideoRewarded());
    AdsManager::showVideoRewarded();
    auto& cb = runtime::Chartboost::getInstance();
    ASSERT_TRUE(cb.videoShowing());
    // The player covers the window above everything the game has.
    auto& stage = run.world.rt->stage();
    EXPECT_EQ(stage.getChildAt(stage.numChildren() - 1), runtime::NativeLayer::get());
    EXPECT_FALSE(AdsManager::hasVideoRewarded());  // the cached video is used up
    // Stops 10 ms before the video's end, and the next step passes it by 10 ms, which pins the
    // payment to the end itself.
    run.world.rt->advance(settings::ADS_VIDEO_MS - 10);
    EXPECT_TRUE(run.rewards.empty());
    run.world.rt->advance(20);
    ASSERT_EQ(run.rewards, std::vector<int>{settings::ADS_REWARD});
    EXPECT_TRUE(cb.videoShowing());  // until the player closes it
    ASSERT_TRUE(cb.closeVideo());
    EXPECT_FALSE(runtime::NativeLayer::get()->stage());

    using W = ServicesWorld;
    const std::string reward = "Default_reward_" + std::to_string(settings::ADS_REWARD);
    // indexOf gives the event's position, or -1 when it was not sent. Both positions are checked
    // to be at least 0 first, since a missing showVideo would otherwise count as earlier than
    // complete.
    int show = W::indexOf(W::event("chartboost_ios", "showVideo", "Default"));
    int complete = W::indexOf(W::event("chartboost_ios", "completeRewardedVideo", reward));
    ASSERT_GE(show, 0);
    ASSERT_GE(complete, 0);
    EXPECT_LT(show, complete);
    EXPECT_LT(W::indexOf(W::event("chartboost_ios", "shouldDisplayRewardedVideo", "Default")), show);
    EXPECT_LT(W::indexOf(W::event("chartboost_ios", "displayRewardedVideo", "Default")), show);
    // Closing after the reward is reported as closeRewardedVideo, and closing before it as
    // dismissRewardedVideo; one video yields one or the other.
    EXPECT_GT(W::indexOf(W::event("chartboost_ios", "closeRewardedVideo", "Default")), complete);
    EXPECT_EQ(W::count(W::event("chartboost_ios", "dismissRewardedVideo", "Default")), 0);
    EXPECT_EQ(
        W::consoleLinesWith("completeRewardedVideo\t\tDefault\t\t" + std::to_string(settings::ADS_REWARD)),
        1);
}

TEST(AdsManager, ARewardOfTenIsLabelledDefaultReward10) {
    auto s = runtime::ads::buildSettings();
    s.reward = 10;
    VideoRun run(s);
    AdsManager::showVideoRewarded();
    // Ends the video directly, without moving the clock through its length.
    ASSERT_TRUE(runtime::Chartboost::getInstance().endVideo());
    EXPECT_EQ(run.rewards, std::vector<int>{10});
    // The label is written out in full here, so a change in how it is put together shows up, which
    // a label built from the setting could hide.
    EXPECT_EQ(ServicesWorld::count(
                  ServicesWorld::event("chartboost_ios", "completeRewardedVideo", "Default_reward_10")),
              1);
}

TEST(AdsManager, AVideoClosedEarlyPaysNothing) {
    VideoRun run;
    AdsManager::showVideoRewarded();
    run.world.rt->advance(1000);
    ASSERT_TRUE(runtime::Chartboost::getInstance().closeVideo());
    // Runs past the time the video would have ended, so an end timer left alive by the early close
    // would pay here and be caught.
    run.world.rt->advance(settings::ADS_VIDEO_MS * 2);
    EXPECT_TRUE(run.rewards.empty());
    using W = ServicesWorld;
    EXPECT_EQ(W::count(W::event("chartboost_ios", "dismissRewardedVideo", "Default")), 1);
    EXPECT_EQ(W::indexOf(W::event("chartboost_ios", "completeRewardedVideo",
                                  "Default_reward_" + std::to_string(settings::ADS_REWARD))),
              -1);
    EXPECT_EQ(W::count(W::event("chartboost_ios", "closeRewardedVideo", "Default")), 0);
    // With automatic caching the network fetches the next video by itself.
    run.world.rt->advance(settings::ADS_CACHE_DELAY_MS + 1);
    EXPECT_TRUE(AdsManager::hasVideoRewarded());
}

TEST(AdsManager, ShowingWithoutAVideoDoesNothing) {
    VideoRun run;
    // Takes away the video that VideoRun made ready.
    runtime::Chartboost::getInstance().withholdVideos();
    AdsManager::showVideoRewarded();
    EXPECT_FALSE(runtime::Chartboost::getInstance().videoShowing());
    // The call stops before reporting, so analytics holds no show without a video behind it.
    EXPECT_EQ(ServicesWorld::indexOf(ServicesWorld::event("chartboost_ios", "showVideo", "Default")), -1);
    // "video none" holds until "video ready": the 10 s refresh fails with the network's text.
    run.world.rt->advance(10000 + settings::ADS_CACHE_DELAY_MS + 1);
    EXPECT_FALSE(AdsManager::hasVideoRewarded());
    // One tick falls in this span, hence one line. The text differs from the "Network failure" of
    // a failing network.
    EXPECT_EQ(ServicesWorld::consoleLinesWith("failToLoadRewardedVideo\t\tDefault\t\tNo ad found"), 1);
}

TEST(AdsManager, MissingNetworks) {
    {
        // Chartboost missing: no client, no video, nothing thrown.
        auto s = runtime::ads::buildSettings();
        // An absent network has no client at all, unlike a failing one, whose client exists and
        // turns each request down.
        s.chartboost = Availability::Absent;
        ServicesWorld world(Device::IOS, s);
        setUpIOS();
        EXPECT_EQ(AdsManager::chartboostInstance, nullptr);
        // The list still names Chartboost, so this call and the next reach a module without a
        // client and must cope with null.
        EXPECT_FALSE(AdsManager::hasVideoRewarded());
        AdsManager::showVideoRewarded();
        EXPECT_EQ(ChartboostModule::instance, nullptr);
    }
}

TEST(AdsManager, AMissingAmazonIsWrittenToTheTraceAndAMissingAdMobReachesTheCaller) {
    auto s = runtime::ads::buildSettings();
    s.amazon = Availability::Absent;
    s.admob = Availability::Absent;
    ServicesWorld world(Device::Android, s);
    // setAmazon handles the failure itself and leaves one trace line.
    EXPECT_NO_THROW(AdsManager::setAmazon(settings::AMAZON_APP_KEY));
    EXPECT_EQ(world.consoleLinesWith("AdsManager.setAmazon"), 1);
    // The refresh timer is not started when there is no client to ask.
    EXPECT_FALSE(AdsManager::amazonIntervalId.pending());
    // setAdMob lets the exception out, so a caller that does not catch it skips the set-up steps
    // after it; in setUpAndroid those are Chartboost, Amazon and the priority list.
    EXPECT_THROW(AdsManager::setAdMob(settings::ADMOB_ANDROID), std::runtime_error);
}

}  // namespace
