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
    // The game that was current steps aside; this session starts with a new game.
    if (previous_)
        previous_->parked_ = rules::GameData::takeState();
    else
        outside_ = rules::GameData::takeState();
    install();
}

GameSession::~GameSession() {
    // One that is not current has its game to itself: it goes with it.
    if (!isCurrent()) return;
    // The session (or the state) that was current before this one comes back as it was.
    GameSession* back = previous_;
    if (back) {
        rules::GameData::putState(std::move(back->parked_));
        currentSession() = back;
        back->install();
    } else {
        rules::GameData::putState(std::move(outside_));
        currentSession() = nullptr;
        rules::setEvents(nullptr);
        GameSounds::setCurrent(nullptr);
    }
}

void GameSession::activate() {
    GameSession* now = currentSession();
    if (now == this) return;
    if (now) now->parked_ = rules::GameData::takeState();
    rules::GameData::putState(std::move(parked_));
    install();
}

void GameSession::install() {
    currentSession() = this;
    rules::setEvents(&events_);
    GameSounds::setCurrent(&sounds_);
}

GameSession* GameSession::current() {
    return currentSession();
}

}  // namespace session
