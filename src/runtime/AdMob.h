#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "runtime/Clock.h"
#include "runtime/Event.h"

namespace runtime {

// The AdMob client's events. The game listens to all six; only "interstitial received" arises without
// an ad being shown.
namespace AdMobEvent {
inline constexpr const char* BANNER_RECEIVED = "admobBannerReceived";
inline constexpr const char* BANNER_PRESENTED = "admobBannerPresented";
inline constexpr const char* BANNER_LEAVE_APPLICATION = "admobBannerLeaveApplication";
inline constexpr const char* INTERSTITIAL_LEAVE_APPLICATION = "admobInterstitialLeaveApplication";
inline constexpr const char* INTERSTITIAL_RECEIVED = "admobInterstitialReceived";
inline constexpr const char* INTERSTITIAL_PRESENTED = "admobInterstitialPresented";
}  // namespace AdMobEvent

// Stand-in for the AdMob client: one shared instance that caches interstitials after the configured
// delay (or never, when the network is set to fail) and reports them received. It shows nothing: the game
// asks it for no banner and shows no interstitial.
class AdMob : public EventDispatcher {
  public:
    // The shared client. Throws std::runtime_error when AdMob is not on this device.
    static AdMob& getInstance();

    void setBannerId(std::optional<std::string> id) { bannerId_ = std::move(id); }
    void setInterstitialId(std::string id) { interstitialId_ = std::move(id); }
    const std::optional<std::string>& bannerId() const { return bannerId_; }
    const std::string& interstitialId() const { return interstitialId_; }

    // Starts loading an interstitial unless one is ready or loading; throws without an interstitial id.
    void cacheInterstitial();
    bool isInterstitialReady() const { return ready_; }

    // What the driver's dump shows of the client.
    nlohmann::json dumpState() const;
    // The number of load requests the client has started (caching refreshes included).
    int cacheRequests() const { return requests_; }

  private:
    AdMob() = default;
    std::optional<std::string> bannerId_;
    std::string interstitialId_;
    bool ready_ = false;
    int requests_ = 0;
    TimerHandle loading_;
};

}  // namespace runtime
