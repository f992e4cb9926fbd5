#include "runtime/AdMob.h"

#include <stdexcept>

#include "runtime/AdNetworks.h"
#include "runtime/Runtime.h"

namespace runtime {

AdMob& AdMob::getInstance() {
    if (ads::settings().admob == ads::Availability::Absent)
        throw std::runtime_error("AdMob: the AdMob extension is not available on this device");
    static AdMob* client = new AdMob();  // lives for the run, as the platform's client does
    return *client;
}

void AdMob::cacheInterstitial() {
    if (interstitialId_.empty())
        throw std::runtime_error("AdMob: cacheInterstitial without an interstitial id");
    if (ready_ || loading_.pending()) return;
    ++requests_;
    // A failing network never fills; the game hears nothing and its timer asks again.
    if (ads::settings().admob == ads::Availability::Failing) return;
    loading_ = Runtime::instance().clock().setTimeout(ads::settings().cacheDelayMs, [this] {
        ready_ = true;
        Event e(AdMobEvent::INTERSTITIAL_RECEIVED);
        dispatchEvent(e);
    });
}

nlohmann::json AdMob::dumpState() const {
    return {{"interstitialId", interstitialId_},
            {"interstitialReady", ready_},
            {"loading", loading_.pending()},
            {"requests", requests_}};
}

}  // namespace runtime
