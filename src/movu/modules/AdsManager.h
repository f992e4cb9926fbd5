#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Clock.h"
#include "runtime/Event.h"

namespace runtime {
class AdMob;
class AmazonAds;
class Chartboost;
}  // namespace runtime

namespace movu {

// The ad mediation over AdMob, Chartboost and Amazon: sets each network up once, keeps their ads cached
// on 10 s timers, serves rewarded videos by the priority list and reports the networks' events to
// analytics. The game shows rewarded videos only.
class AdsManager {
  public:
    static constexpr const char* CHARTBOOST = "chartboost";
    static constexpr const char* ADMOB = "admob";
    static constexpr const char* AMAZON = "amazon";
    static constexpr double CACHE_PERIOD = 10000;

    using CompleteCallback = std::function<void(int reward)>;
    using Callback = std::function<void()>;

    static inline std::string chartboostAppId;
    static inline std::string chartboostSignId;
    static inline runtime::Chartboost* chartboostInstance = nullptr;
    static inline std::vector<std::string> videoRewardedPriority;
    static inline runtime::TimerHandle admobIntervalId;
    static inline runtime::TimerHandle amazonIntervalId;
    static inline CompleteCallback completeVideoRewardedCallback;
    static inline Callback availableVideoRewardedCallback;
    static inline Callback failVideoRewardedCallback;
    static inline runtime::AdMob* admob = nullptr;
    static inline std::shared_ptr<runtime::AmazonAds> amazon;
    static inline bool amazonHasInterstitial = false;

    // Errors of these three reach the caller.
    static void setChartboost(const std::string& appId, const std::string& signature);
    static void setAdMob(const std::string& interstitialId);
    static void setVideoRewardedCallbacks(CompleteCallback onComplete, Callback onAvailable = nullptr,
                                          Callback onFail = nullptr);
    // Errors here are written to the debug trace and end the set-up.
    static void setAmazon(const std::string& key);

    static void setVideoRewardedPriority(std::vector<std::string> networks);
    // A rewarded video is ready on some network of the priority list; false on any error.
    static bool hasVideoRewarded();
    // Shows the rewarded video of the first network of the list that has one; nothing if none has.
    static void showVideoRewarded();

    // Forgets every network and callback (tests).
    static void reset();

  private:
    static inline runtime::Subscriptions admobSubs_;
    static inline runtime::Subscriptions amazonSubs_;
};

}  // namespace movu
