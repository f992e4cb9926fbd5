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
    // The game and the stores that were current step aside; this session starts with a new game and
    // empty stores.
    if (previous_)
        previous_->parked_ = rules::GameData::takeState();
    else
        outside_ = rules::GameData::takeState();
    (previous_ ? previous_->stores_ : outsideStores_).swapWithLive();
    install();
}

GameSession::~GameSession() {
    // One that is not current has its game to itself: it goes with it.
    if (!isCurrent()) return;
    // The session (or the state) that was current before this one comes back as it was.
    GameSession* back = previous_;
    // This session's stores leave with it; the ones before it come back.
    stores_.swapWithLive();
    (back ? back->stores_ : outsideStores_).swapWithLive();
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
    if (now) {
        now->parked_ = rules::GameData::takeState();
        now->stores_.swapWithLive();
    }
    rules::GameData::putState(std::move(parked_));
    stores_.swapWithLive();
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
