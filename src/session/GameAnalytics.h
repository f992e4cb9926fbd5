#pragma once
#include "runtime/Event.h"

namespace rules {
class RuleEvents;
}

namespace session {

// The analytics of what the rules announce: a level unlocked sends ("game", "level", the new highest
// level). The screens send their own hits (a panel opened, a button pressed) where they happen.
class GameAnalytics {
  public:
    // From now on reports what the rules announce on `events`; a second call listens there instead.
    void listen(rules::RuleEvents& events);

  private:
    runtime::Subscriptions heard_;
};

}  // namespace session
