/*
 * Connects three ad networks to the game: the set-up methods create or fetch a client, AdMob and
 * Amazon also get a repeating timer that requests interstitials, and their events go to analytics.
 * Rewarded videos take a separate path, through the priority list to ChartboostModule. All state
 * is static, so the timer callbacks and the public methods share it. The priority list has to be
 * set before the rewarded-video callbacks, because those are handed on only for networks listed at
 * that moment.
 */
#include "movu/modules/AdsManager.h"

#include <exception>

#include "movu/modules/ChartboostModule.h"
#include "runtime/AdMob.h"
#include "runtime/AmazonAds.h"
#include "runtime/Chartboost.h"
#include "runtime/Guard.h"
#include "runtime/Runtime.h"
#include "zelk/analytics/abstract/ABGoogleAnalytics.h"
#include "zelk/debug/Trace.h"
#include "zelk/platform/os/isMobile.h"

namespace movu {

namespace {
// Every platform other than Android is reported as "ios".
std::string platformName() {
    return zelk::isAndroid() ? "android" : "ios";
}

void traceError(const std::exception& e, const char* where) {
    runtime::reportFailure(where, e.what());
}
}  // namespace

// The same two-way choice as platformName(): whatever is not Android takes the Apple set-up.
void AdsManager::setChartboost(const std::string& appId, const std::string& signature) {
    chartboostAppId = appId;
    chartboostSignId = signature;
    chartboostInstance = zelk::isAndroid() ? ChartboostModule::setAndroidId(appId, signature)
                                           : ChartboostModule::setAppleId(appId, signature);
}

void AdsManager::setAmazon(const std::string& key) {
    try {
        // Drops the listeners of an earlier call before its client is replaced, so a repeated
        // set-up does not report through both.
        amazonSubs_.clear();
        amazon = runtime::AmazonAds::create();
        using runtime::AmazonAdsEvent;
        // Listeners go on before initialize() and loadInterstitial(), so an event raised during
        // either call is not missed.
        amazonSubs_ += amazon->addEventListener(AmazonAdsEvent::LOADED,
                                                [](runtime::Event&) { amazonHasInterstitial = true; });
        amazonSubs_ += amazon->addEventListener(AmazonAdsEvent::FAILED_TO_LOAD, [](runtime::Event& e) {
            auto* ae = e.as<AmazonAdsEvent>();
            zelk::Trace::debug("Response", ae ? ae->text : std::string());
        });
        amazonSubs_ += amazon->addEventListener(AmazonAdsEvent::EXPANDED, [](runtime::Event&) {
            zelk::ABGoogleAnalytics::trackEvent(AMAZON, "interstitial_expanded", platformName());
        });
        amazonSubs_ += amazon->addEventListener(AmazonAdsEvent::COLLAPSED, [](runtime::Event&) {
            zelk::ABGoogleAnalytics::trackEvent(AMAZON, "interstitial_collapsed", platformName());
        });
        amazon->initialize(key);
        amazon->loadInterstitial();
        amazonIntervalId = runtime::Runtime::instance().clock().setInterval(CACHE_PERIOD, [] {
            // The callback runs after setAmazon() has returned, out of reach of its try block, so
            // it needs its own.
            try {
                if (!amazonHasInterstitial && amazon) amazon->loadInterstitial();
            } catch (const std::exception& e) {
                traceError(e, "AdsManager.amazonCache");
            }
        });
    } catch (const std::exception& e) {
        traceError(e, "AdsManager.setAmazon");
    }
}

// Has no try block around the set-up calls: an exception from one reaches the caller and skips the
// steps after it, though admob is already set by then. Only the timer callback catches its own
// errors.
void AdsManager::setAdMob(const std::string& interstitialId) {
    runtime::AdMob& client = runtime::AdMob::getInstance();
    admob = &client;
    client.setBannerId(std::nullopt);
    client.setInterstitialId(interstitialId);
    client.cacheInterstitial();
    admobIntervalId = runtime::Runtime::instance().clock().setInterval(CACHE_PERIOD, [] {
        try {
            // Checked every 10 s; a new interstitial is requested only while none is ready. The
            // null test covers a cleared admob.
            if (admob && !admob->isInterstitialReady()) admob->cacheInterstitial();
        } catch (const std::exception& e) {
            traceError(e, "AdsManager.admobCache");
        }
    });
    admobSubs_.clear();
    auto send = [&client](const char* type, const char* action) {
        // The listener keeps the bare action pointer, which stays valid because every call below
        // passes a string literal.
        admobSubs_ += client.addEventListener(type, [action](runtime::Event&) {
            zelk::ABGoogleAnalytics::trackEvent(ADMOB, action, platformName());
        });
    };
    using namespace runtime::AdMobEvent;
    send(BANNER_RECEIVED, "banner_receive");
    send(BANNER_PRESENTED, "banner_show");
    send(BANNER_LEAVE_APPLICATION, "banner_click");
    send(INTERSTITIAL_LEAVE_APPLICATION, "interstitial_click");
    send(INTERSTITIAL_RECEIVED, "interstitial_receive");
    send(INTERSTITIAL_PRESENTED, "interstitial_show");
}

void AdsManager::setVideoRewardedPriority(std::vector<std::string> networks) {
    videoRewardedPriority = std::move(networks);
}

// Names other than "chartboost" are passed over. With {"admob", "chartboost"} the first entry is
// skipped and the answer is whether Chartboost has a video at its default location. An empty list
// gives false.
bool AdsManager::hasVideoRewarded() {
    try {
        for (const auto& network : videoRewardedPriority)
            if (network == CHARTBOOST &&
                ChartboostModule::isVideoAvailable(ChartboostModule::DEFAULT_LOCATION))
                return true;
    } catch (const std::exception& e) {
        traceError(e, "AdsManager.hasVideoRewarded");
    }
    return false;
}

void AdsManager::showVideoRewarded() {
    try {
        // Availability is asked again rather than taken from an earlier hasVideoRewarded(), since
        // it may have changed in between. If nothing is available, the loop ends without calling
        // the fail callback itself.
        for (const auto& network : videoRewardedPriority) {
            if (network == CHARTBOOST &&
                ChartboostModule::isVideoAvailable(ChartboostModule::DEFAULT_LOCATION)) {
                ChartboostModule::showVideo(ChartboostModule::DEFAULT_LOCATION);
                // Stops after one video, so a network listed twice is not shown twice.
                return;
            }
        }
    } catch (const std::exception& e) {
        traceError(e, "AdsManager.showVideoRewarded");
    }
}

void AdsManager::setVideoRewardedCallbacks(CompleteCallback onComplete, Callback onAvailable,
                                           Callback onFail) {
    completeVideoRewardedCallback = std::move(onComplete);
    availableVideoRewardedCallback = std::move(onAvailable);
    failVideoRewardedCallback = std::move(onFail);
    // The members are passed on as they are, not moved, so this class keeps its own set. Note the
    // order: ChartboostModule takes the available callback first, while this method takes the
    // complete callback first.
    for (const auto& network : videoRewardedPriority)
        if (network == CHARTBOOST)
            ChartboostModule::setVideoCallbacks(availableVideoRewardedCallback, completeVideoRewardedCallback,
                                                failVideoRewardedCallback);
}

void AdsManager::reset() {
    ChartboostModule::reset();
    admobSubs_.clear();
    amazonSubs_.clear();
    // Both timer callbacks read the static admob and amazon, so the timers are cancelled before
    // those are cleared.
    admobIntervalId.cancel();
    amazonIntervalId.cancel();
    chartboostAppId.clear();
    chartboostSignId.clear();
    chartboostInstance = nullptr;
    videoRewardedPriority.clear();
    completeVideoRewardedCallback = nullptr;
    availableVideoRewardedCallback = nullptr;
    failVideoRewardedCallback = nullptr;
    admob = nullptr;
    amazon.reset();
    amazonHasInterstitial = false;
}

}  // namespace movu
