#include "session/GameAnalytics.h"

#include <string>

#include "rules/RuleEvents.h"
#include "zelk/analytics/abstract/ABGoogleAnalytics.h"

namespace session {

void GameAnalytics::listen(rules::RuleEvents& events) {
    heard_.clear();
    heard_ += events.listen<rules::LevelUnlocked>(
        [](rules::LevelUnlocked& e) {
            zelk::ABGoogleAnalytics::trackEvent("game", "level", std::to_string(e.maxLevel));
        },
        rules::RuleEvents::ANALYTICS);
}

}  // namespace session
