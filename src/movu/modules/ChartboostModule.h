#pragma once

#include <functional>
#include <string>

#include "runtime/Clock.h"
#include "runtime/Event.h"

namespace runtime {
class Chartboost;
class ChartboostEvent;
}  // namespace runtime

namespace movu {

// The Chartboost client as the game uses it: started at most once per run, its ads kept cached on a 10 s
// timer, its fifteen delegate events reported to analytics (category "chartboost_" + os) and the debug
// trace, and the rewarded-video callbacks called from them.
class ChartboostModule {
  public:
    static constexpr const char* DEFAULT_LOCATION = "Default";
    static constexpr double CACHE_PERIOD = 10000;

    using RewardCallback = std::function<void(int reward)>;
    using Callback = std::function<void()>;

    static inline runtime::Chartboost* instance = nullptr;
    static inline std::string os;
    static inline Callback availableCallback;
    static inline RewardCallback rewardCallback;
    static inline Callback failCallback;
    static inline runtime::TimerHandle cacheIntervalId;

    // Start the client on this platform unless it is not available here or was started already; either
    // way the client of the run (possibly none) is returned.
    static runtime::Chartboost* setAndroidId(const std::string& appId, const std::string& signature);
    static runtime::Chartboost* setAppleId(const std::string& appId, const std::string& signature);

    static bool isVideoAvailable(const std::string& location = DEFAULT_LOCATION);
    // Asks the client to show its video, then sends "showVideo".
    static void showVideo(const std::string& location = DEFAULT_LOCATION);
    static void setVideoCallbacks(Callback onAvailable, RewardCallback onReward = nullptr,
                                  Callback onFail = nullptr);

    // Forgets the client and the callbacks (tests).
    static void reset();

  private:
    static runtime::Chartboost* start(const std::string& appId, const std::string& signature);
    static void cacheAds();
    static void listen();
    static void track(const std::string& action, const std::string& label);
    static inline runtime::Subscriptions subs_;
};

}  // namespace movu
