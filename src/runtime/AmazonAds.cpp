/*
 * Simulates loading an interstitial: a request starts one timer on the runtime's clock, and when
 * it fires the client dispatches either a loaded or a failed event. initialize() must succeed
 * before loadInterstitial(), and both first check that the extension is present.
 */
#include "runtime/AmazonAds.h"

#include <stdexcept>

#include "runtime/AdNetworks.h"
#include "runtime/Runtime.h"

namespace runtime {

std::shared_ptr<AmazonAds> AmazonAds::create() {
    return std::make_shared<AmazonAds>();
}

void AmazonAds::requireExtension() const {
    if (ads::settings().amazon == ads::Availability::Absent)
        throw std::runtime_error("AmazonAds: the Amazon ads extension is not available on this device");
}

void AmazonAds::initialize(const std::string& appKey) {
    requireExtension();
    bool hex = appKey.size() == 32;
    // The length alone is not enough: uppercase A to F also fails the check.
    for (char c : appKey) hex = hex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    if (!hex)
        throw std::invalid_argument("AmazonAds: the app key is not 32 lowercase hexadecimal characters");
    initialised_ = true;
}

void AmazonAds::loadInterstitial() {
    requireExtension();
    if (!initialised_) throw std::runtime_error("AmazonAds: loadInterstitial before initialize");
    if (loaded_ || loading_.pending()) return;
    ++requests_;
    bool failing = ads::settings().amazon == ads::Availability::Failing;
    // The outcome is fixed when the load starts, so changing the settings while the timer runs
    // does not alter it.
    loading_ = Runtime::instance().clock().setTimeout(ads::settings().cacheDelayMs, [this, failing] {
        if (failing) {
            AmazonAdsEvent e(AmazonAdsEvent::FAILED_TO_LOAD, "No Fill: no ad is available for this request");
            dispatchEvent(e);
            return;
        }
        // Set before the event goes out, so a listener that asks isInterstitialLoaded() already
        // gets true.
        loaded_ = true;
        AmazonAdsEvent e(AmazonAdsEvent::LOADED);
        dispatchEvent(e);
    });
}

nlohmann::json AmazonAds::dumpState() const {
    return {{"initialised", initialised_},
            {"interstitialLoaded", loaded_},
            {"loading", loading_.pending()},
            {"requests", requests_}};
}

}  // namespace runtime
