#include "zelk/analytics/abstract/ABGoogleAnalytics.h"

#include <any>
#include <exception>

#include "runtime/Console.h"
#include "runtime/Guard.h"
#include "runtime/Library.h"
#include "zelk/analytics/GoogleAnalytics.h"
#include "zelk/debug/Trace.h"
#include "zelk/utils/getNumberWithPoints.h"

namespace zelk {

void ABGoogleAnalytics::trackEvent(const std::string& category, const std::string& action,
                                   const std::optional<std::string>& label) {
    try {
        // Found by name at every call: the tracker comes with the analytics package, which may be missing
        // or not loaded yet.
        const std::any& definition = runtime::ClassSpace::main().getDefinitionByName(TRACKER_CLASS);
        const auto& tracker = std::any_cast<const GoogleAnalytics::Definition&>(definition);
        tracker.trackEvent(category, action, label);
    } catch (const std::exception& e) {
        runtime::reportFailure("ABGoogleAnalytics.trackEvent", e.what());
    }
}

void ABGoogleAnalytics::trackEvent(const std::string& category, const std::string& action, double label) {
    trackEvent(category, action, std::optional<std::string>(numberToText(label)));
}

}  // namespace zelk
