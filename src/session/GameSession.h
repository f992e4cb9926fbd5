#pragma once
#include "rules/RuleEvents.h"
#include "session/GameAnalytics.h"
#include "session/GameSounds.h"

namespace session {

// One run of the game: the rule events and their standing listeners (the game sounds and the game
// analytics). The program builds one in main; a test builds its own. While it lives it is the current
// session: the rules announce on its events and `session::sounds()` is its sounds.
class GameSession {
  public:
    GameSession();
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    rules::RuleEvents& events() { return events_; }
    GameSounds& sounds() { return sounds_; }

    // The session that is current; null when none is.
    static GameSession* current();

  private:
    rules::RuleEvents events_;
    GameSounds sounds_;
    GameAnalytics analytics_;
    GameSession* previous_ = nullptr;
};

}  // namespace session
