/*
 * Connects the game to the Chartboost client through static state shared by all the functions. The
 * two id setters check the platform and hand over to start, which configures the client, sets a
 * repeating timer that refills the ad cache, and subscribes the handlers. From then on the
 * client's events drive the analytics, the trace and the game's callbacks. Until start has run,
 * the video functions do nothing or answer false.
 */
#include "movu/modules/ChartboostModule.h"

#include <exception>

#include "runtime/Chartboost.h"
#include "runtime/Guard.h"
#include "runtime/Runtime.h"
#include "zelk/analytics/abstract/ABGoogleAnalytics.h"
#include "zelk/debug/Trace.h"

namespace movu {

using runtime::Chartboost;
using runtime::ChartboostEvent;

// A null result means nothing has been started. Once a client runs, a further call returns it and
// ignores the new id and signature.
runtime::Chartboost* ChartboostModule::setAndroidId(const std::string& appId, const std::string& signature) {
    if (!Chartboost::isAvailableOnAndroid() || instance) return instance;
    return start(appId, signature);
}

runtime::Chartboost* ChartboostModule::setAppleId(const std::string& appId, const std::string& signature) {
    if (!Chartboost::isAvailableOnIOS() || instance) return instance;
    return start(appId, signature);
}

runtime::Chartboost* ChartboostModule::start(const std::string& appId, const std::string& signature) {
    Chartboost& client = Chartboost::getInstance();
    client.startWith(appId, signature);
    // Must be set before listen, which subscribes through this pointer. It only refers to the
    // shared client and does not own it.
    instance = &client;
    os = client.isAndroid() ? "android" : "ios";
    client.setShouldRequestInterstitialsInFirstSession(true);
    client.setShouldPrefetchVideoContent(true);
    client.setAutoCacheAds(true);
    // The handle is kept so that reset can cancel the timer.
    cacheIntervalId = runtime::Runtime::instance().clock().setInterval(CACHE_PERIOD, [] { cacheAds(); });
    listen();
    return instance;
}

void ChartboostModule::cacheAds() {
    if (!instance) return;
    try {
        // Requests an ad only when none is held. If this line throws, the rewarded video below
        // waits for the next timer tick.
        if (!instance->hasInterstitial(DEFAULT_LOCATION)) instance->cacheInterstitial(DEFAULT_LOCATION);
        if (!instance->hasRewardedVideo(DEFAULT_LOCATION)) instance->cacheRewardedVideo(DEFAULT_LOCATION);
    } catch (const std::exception& e) {
        runtime::reportFailure("ChartboostModule.cacheAds", e.what());
    }
}

void ChartboostModule::track(const std::string& action, const std::string& label) {
    // The category takes os as it is now: with "ios" it is "chartboost_ios".
    zelk::ABGoogleAnalytics::trackEvent("chartboost_" + os, action, label);
}

void ChartboostModule::listen() {
    // Emptied first so that a repeated call does not leave two sets of handlers.
    subs_.clear();
    // Each handler: its callback (when it has one and it is set), the analytics event, the trace line. An
    // error ends that handler, is reported, and goes no further.
    auto on = [](const char* type, auto handler) {
        // The handler and type are captured by value because the listener outlives this function.
        subs_ += instance->addEventListener(type, [handler, type](runtime::Event& e) {
            runtime::guard(std::string("ChartboostModule.") + type, [&] {
                if (auto* ce = e.as<ChartboostEvent>()) handler(*ce);
            });
        });
    };
    auto plain = [&on](const char* type, const char* action) {
        on(type, [action](ChartboostEvent& e) {
            track(action, e.location);
            zelk::Trace::debug(action, e.location);
        });
    };
    plain(ChartboostEvent::DID_CACHE_INTERSTITIAL, "onCacheInterstitial");
    plain(ChartboostEvent::DID_CLICK_INTERSTITIAL, "onClickInterstitial");
    plain(ChartboostEvent::DID_CLOSE_INTERSTITIAL, "onCloseInsterstitial");
    plain(ChartboostEvent::DID_DISMISS_INTERSTITIAL, "inDismissInsterstitial");
    plain(ChartboostEvent::DID_DISPLAY_INTERSTITIAL, "onDisplayInsterstitial");
    // A failed load goes to the trace alone, with its error; no analytics event is sent.
    on(ChartboostEvent::DID_FAIL_TO_LOAD_INTERSTITIAL,
       [](ChartboostEvent& e) { zelk::Trace::debug("onFailToLoadInsterstitial", e.location, e.error); });
    on(ChartboostEvent::SHOULD_DISPLAY_INTERSTITIAL, [](ChartboostEvent& e) {
        // Set before the reporting, so an error in track leaves the answer in place.
        e.answer = true;
        track("onShouldDisplayInterstitial", e.location);
        zelk::Trace::debug("onShouldDisplayInterstitial", e.location);
    });
    on(ChartboostEvent::DID_CACHE_REWARDED_VIDEO, [](ChartboostEvent& e) {
        if (availableCallback) availableCallback();
        track("cacheRewardedVideo", e.location);
        zelk::Trace::debug("cacheRewardedVideo", e.location);
    });
    plain(ChartboostEvent::DID_CLICK_REWARDED_VIDEO, "clickRewardedVideo");
    plain(ChartboostEvent::DID_CLOSE_REWARDED_VIDEO, "closeRewardedVideo");
    on(ChartboostEvent::DID_COMPLETE_REWARDED_VIDEO, [](ChartboostEvent& e) {
        if (rewardCallback) rewardCallback(e.reward);
        // Location and reward share one label: "Default" and an integer 5 give "Default_reward_5".
        track("completeRewardedVideo", e.location + "_reward_" + std::to_string(e.reward));
        zelk::Trace::debug("completeRewardedVideo", e.location, e.reward);
    });
    plain(ChartboostEvent::DID_DISMISS_REWARDED_VIDEO, "dismissRewardedVideo");
    plain(ChartboostEvent::DID_DISPLAY_REWARDED_VIDEO, "displayRewardedVideo");
    on(ChartboostEvent::DID_FAIL_TO_LOAD_REWARDED_VIDEO,
       [](ChartboostEvent& e) { zelk::Trace::debug("failToLoadRewardedVideo", e.location, e.error); });
    on(ChartboostEvent::SHOULD_DISPLAY_REWARDED_VIDEO, [](ChartboostEvent& e) {
        e.answer = true;
        track("shouldDisplayRewardedVideo", e.location);
        zelk::Trace::debug("shouldDisplayRewardedVideo", e.location);
    });
}

bool ChartboostModule::isVideoAvailable(const std::string& location) {
    if (!instance) return false;
    return instance->hasRewardedVideo(location);
}

void ChartboostModule::showVideo(const std::string& location) {
    if (!instance) return;
    instance->showRewardedVideo(location);
    // Counts requests, not views; a video that appears is reported separately as
    // "displayRewardedVideo".
    track("showVideo", location);
    zelk::Trace::debug("showVideo", location);
}

// Replaces all three at once, so an omitted argument clears the earlier callback. The event
// handlers look the callbacks up when an event arrives, so this may be called before or after the
// start.
void ChartboostModule::setVideoCallbacks(Callback onAvailable, RewardCallback onReward, Callback onFail) {
    availableCallback = std::move(onAvailable);
    rewardCallback = std::move(onReward);
    failCallback = std::move(onFail);
}

void ChartboostModule::reset() {
    subs_.clear();
    cacheIntervalId.cancel();
    // With no instance, the id setters can start the client again.
    instance = nullptr;
    os.clear();
    availableCallback = nullptr;
    rewardCallback = nullptr;
    failCallback = nullptr;
}

}  // namespace movu
