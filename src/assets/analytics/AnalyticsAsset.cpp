/*
 * Construction only subscribes to the stage event; the configuration is read and the tracker
 * created when that event arrives, so the configuration must be loaded before the asset is placed.
 */
#include "assets/analytics/AnalyticsAsset.h"

#include "runtime/Library.h"
#include "zelk/analytics/GoogleAnalytics.h"
#include "zelk/xml/XMLObject.h"

namespace assets::analytics {

AnalyticsAsset::AnalyticsAsset() {
    // Kept in lifecycle_ so that onAdded can drop it and a later placement makes no second
    // tracker.
    lifecycle_ +=
        addEventListener(runtime::EventType::ADDED_TO_STAGE, [this](runtime::Event&) { onAdded(); });
}

void AnalyticsAsset::onAdded() {
    // Once: the tracker is made when the start-up first places the asset.
    lifecycle_.clear();
    std::string account = zelk::XMLObject::get("config.info.googleAnalytics.account").toString();
    // The fallback 0 leaves debug off; a nonzero number such as 1 turns it on.
    bool debug = zelk::XMLObject::get("config.info.googleAnalytics.debugMode").numberOr(0) != 0;
    analytics = zelk::GoogleAnalytics::create(shared(), account, debug);
}

void AnalyticsAsset::registerCodeClass() {
    runtime::ClassSpace::main().registerCodeClass<AnalyticsAsset>();
    zelk::GoogleAnalytics::registerDefinition();
}

}  // namespace assets::analytics
