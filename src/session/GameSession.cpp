#include "session/GameSession.h"

namespace session {

namespace {
GameSession*& currentSession() {
    static GameSession* current = nullptr;
    return current;
}
}  // namespace

GameSession::GameSession() : previous_(currentSession()) {
    sounds_.listen(events_);
    analytics_.listen(events_);
    currentSession() = this;
    rules::setEvents(&events_);
    GameSounds::setCurrent(&sounds_);
}

GameSession::~GameSession() {
    // A session made inside another (a test's own) gives the outer one back.
    currentSession() = previous_;
    rules::setEvents(previous_ ? &previous_->events_ : nullptr);
    GameSounds::setCurrent(previous_ ? &previous_->sounds_ : nullptr);
}

GameSession* GameSession::current() {
    return currentSession();
}

}  // namespace session
