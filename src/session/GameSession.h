#pragma once
#include "rules/GameData.h"
#include "rules/RuleEvents.h"
#include "session/GameAnalytics.h"
#include "session/GameSounds.h"
#include "utils/info/Stores.h"

namespace session {

// One game: its state (the progress, the pickaxe, the run-time flags), the rule events and their
// standing listeners (the game sounds and the game analytics), and the stores the game reads and fills
// (the data tree, the configuration's records, both loader queues, the screen groups, the sprite sheets
// and the sound groups). The program builds one in main and hands it down; a test builds its own and gets
// a new game and empty stores with it, instead of resetting them by hand.
//
// One session is current at a time: the rules announce on its events, `session::sounds()` is its sounds,
// and its state and stores are what the class-level names the whole game uses hold (GameData,
// Pickaxe, XMLObject, ScreenBase::getGroup, SoundGroup, AppData, ...). A session that is not current
// keeps them to itself, so two sessions in one process never see each other's game nor data. A new
// session becomes current with a new game and empty stores: make it before loading anything into it.
// When it goes, the session (or the state and stores) that was current before it is current again, as
// it was. Sessions end in the reverse order they were made.
class GameSession {
  public:
    GameSession();
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Makes this session the current one; the one that was current keeps its state until it is again.
    void activate();
    bool isCurrent() const { return current() == this; }

    rules::RuleEvents& events() { return events_; }
    GameSounds& sounds() { return sounds_; }

    // The session that is current; null when none is.
    static GameSession* current();

  private:
    void install();

    rules::RuleEvents events_;
    GameSounds sounds_;
    GameAnalytics analytics_;
    // This session's game while another is current.
    rules::GameState parked_;
    // What was current when this session was made: a session, or (none) the state outside any session.
    GameSession* previous_ = nullptr;
    rules::GameState outside_;
    // This session's stores while another is current, and those outside any session while this one
    // stands in for them. Last, so they go first: the screens they hold still find the events alive.
    utils::info::SessionStores stores_;
    utils::info::SessionStores outsideStores_;
};

}  // namespace session
