#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "runtime/Clock.h"
#include "runtime/Event.h"

namespace runtime {

// The Amazon client's events; a failure carries the network's text.
class AmazonAdsEvent : public Event {
  public:
    static constexpr const char* LOADED = "amazonAdLoaded";
    static constexpr const char* FAILED_TO_LOAD = "amazonAdFailedToLoad";
    static constexpr const char* EXPANDED = "amazonAdExpanded";
    static constexpr const char* COLLAPSED = "amazonAdCollapsed";
    AmazonAdsEvent(std::string type, std::string message = {})
        : Event(std::move(type)), text(std::move(message)) {}
    std::string text;
};

// Stand-in for the Amazon ads client (Android only): initialised with the app key, it loads an
// interstitial after the configured delay and reports it loaded, or reports the failure's text.
class AmazonAds : public EventDispatcher {
  public:
    // A new client. Creating one works everywhere; the first call into it throws std::runtime_error when
    // the Amazon extension is not on this device.
    static std::shared_ptr<AmazonAds> create();

    // Throws for a key that is not 32 lowercase hexadecimal characters.
    void initialize(const std::string& appKey);
    // Starts loading an interstitial unless one is loaded or loading; throws before initialize().
    void loadInterstitial();
    bool isInterstitialLoaded() const { return loaded_; }

    nlohmann::json dumpState() const;
    int cacheRequests() const { return requests_; }

  private:
    void requireExtension() const;
    bool initialised_ = false;
    bool loaded_ = false;
    int requests_ = 0;
    TimerHandle loading_;
};

}  // namespace runtime
