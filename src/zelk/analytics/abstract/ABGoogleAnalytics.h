#pragma once

#include <optional>
#include <string>

namespace zelk {

// The one way the game reports analytics. It holds no tracker: each call looks the tracker class up by
// its full name among the loaded code, so without the analytics package (or before it loads, or with no
// account) the call writes why to the console and the hit is dropped.
class ABGoogleAnalytics {
  public:
    static constexpr const char* TRACKER_CLASS = "zelk.analytics.GoogleAnalytics";

    static void trackEvent(const std::string& category, const std::string& action,
                           const std::optional<std::string>& label = std::nullopt);
    // A number as label goes as its decimal text ("12", "0.5").
    static void trackEvent(const std::string& category, const std::string& action, double label);
};

}  // namespace zelk
