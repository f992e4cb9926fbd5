#include "rules/GameOptions.h"

#include "rules/GameData.h"
#include "runtime/Audio.h"
#include "runtime/Platform.h"
#include "runtime/Runtime.h"
#include "runtime/backend/Backend.h"

namespace rules {

namespace {
runtime::EventDispatcher& dispatcher() {
    static runtime::EventDispatcher d;
    return d;
}
}  // namespace

void GameOptions::setSoundEnabled(bool on) {
    bool changed = GameData::soundEnabled != on;
    GameData::soundEnabled = on;
    runtime::Audio::setOutputLevel(on ? 1 : 0);
    if (!changed) return;
    runtime::Event change(SOUND_CHANGE);
    dispatcher().dispatchEvent(change);
}

bool GameOptions::soundEnabled() {
    return GameData::soundEnabled;
}

bool GameOptions::fullscreenAvailable() {
    return runtime::platform::device() == runtime::platform::Device::Desktop;
}

bool GameOptions::fullscreen() {
    return fullscreenAvailable() && runtime::Runtime::instance().backend().fullscreen();
}

void GameOptions::setFullscreen(bool on) {
    if (fullscreenAvailable()) runtime::Runtime::instance().backend().setFullscreen(on);
}

runtime::Subscription GameOptions::addEventListener(const std::string& type, runtime::Listener fn) {
    return dispatcher().addEventListener(type, std::move(fn));
}

std::size_t GameOptions::listenerCount(const std::string& type) {
    return dispatcher().listenerCount(type);
}

}  // namespace rules
