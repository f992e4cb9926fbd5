#pragma once

#include <memory>

#include "runtime/Event.h"
#include "runtime/MovieClip.h"

namespace zelk {
class GoogleAnalytics;
}

namespace assets::analytics {

// The root object of the analytics package. Placed on the stage, it starts the game's tracker with itself
// as display object and the account and debug flag of the configuration. It draws nothing.
class AnalyticsAsset : public runtime::MovieClip {
  public:
    static constexpr const char* CODE_CLASS = "assets.analytics.AnalyticsAsset";

    AnalyticsAsset();
    std::string kind() const override { return "AnalyticsAsset"; }

    std::shared_ptr<zelk::GoogleAnalytics> analytics;

    // Gives the package's linkage its code and makes the tracker class known by name.
    static void registerCodeClass();

  private:
    void onAdded();
    runtime::Subscriptions lifecycle_;
};

}  // namespace assets::analytics
