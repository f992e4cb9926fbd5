#include "zelk/analytics/GoogleAnalytics.h"

#include <stdexcept>

#include "runtime/AnalyticsTracker.h"
#include "runtime/Console.h"
#include "runtime/DisplayObject.h"
#include "runtime/Library.h"
#include "zelk/analytics/abstract/ABGoogleAnalytics.h"

namespace zelk {

std::shared_ptr<GoogleAnalytics> GoogleAnalytics::create(std::weak_ptr<runtime::DisplayObject> display,
                                                         const std::string& account, bool debugMode) {
    if (instance)
        runtime::console::write("------> WARNING <-------\nHave more of one instance of GoogleAnalytics");
    std::shared_ptr<GoogleAnalytics> ga(new GoogleAnalytics());
    instance = ga;
    ga->display = std::move(display);
    ga->setDebugMode(debugMode);
    ga->setAccount(account);
    return ga;
}

GoogleAnalytics::~GoogleAnalytics() = default;

void GoogleAnalytics::trackEvent(const std::string& category, const std::string& action,
                                 const std::optional<std::string>& label) {
    if (!instance) throw std::runtime_error("TypeError: GoogleAnalytics has no instance");
    if (!instance->tracker) throw std::runtime_error("TypeError: GoogleAnalytics has no analytics client");
    instance->tracker->trackEvent(category, action, label);
}

void GoogleAnalytics::setAccount(const std::string& account) {
    account_ = account;
    createClient();
}

void GoogleAnalytics::setDebugMode(bool on) {
    debugMode_ = on;
    if (!account_.empty()) createClient();
}

void GoogleAnalytics::createClient() {
    tracker = std::make_unique<runtime::AnalyticsTracker>(
        display, account_, runtime::AnalyticsTracker::Mode::Standalone, debugMode_);
}

void GoogleAnalytics::registerDefinition() {
    runtime::ClassSpace::main().registerDefinition(ABGoogleAnalytics::TRACKER_CLASS,
                                                   Definition{&GoogleAnalytics::trackEvent});
}

}  // namespace zelk
