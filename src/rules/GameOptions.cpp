/*
 * Keeps the sound switch in the saved game state and hands full-screen requests to the backend,
 * which is asked for that mode each time.
 */
#include "rules/GameOptions.h"

#include "rules/GameData.h"
#include "rules/RuleEvents.h"
#include "runtime/Audio.h"
#include "runtime/Platform.h"
#include "runtime/Runtime.h"
#include "runtime/backend/Backend.h"

namespace rules {

void GameOptions::setSoundEnabled(bool on) {
    // Compared before the store overwrites the old value; the output level is set even when
    // nothing changed.
    bool changed = GameData::soundEnabled != on;
    GameData::soundEnabled = on;
    runtime::Audio::setOutputLevel(on ? 1 : 0);
    if (changed) events().announce<SoundSwitched>(on);
}

bool GameOptions::soundEnabled() {
    return GameData::soundEnabled;
}

bool GameOptions::fullscreenAvailable() {
    return runtime::platform::device() == runtime::platform::Device::Desktop;
}

bool GameOptions::fullscreen() {
    // Off the desktop the backend is not asked.
    return fullscreenAvailable() && runtime::Runtime::instance().backend().fullscreen();
}

void GameOptions::setFullscreen(bool on) {
    if (fullscreenAvailable()) runtime::Runtime::instance().backend().setFullscreen(on);
}

}  // namespace rules
