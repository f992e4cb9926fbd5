#pragma once
#include <cstddef>
#include <string>

#include "runtime/Event.h"

namespace rules {

// The player's settings that more than one control shows: the sound switch (the game screen's speaker
// and the settings panel's row) and full screen. A change goes through here, so every control that
// shows a setting hears it at once, whichever of them made it.
class GameOptions {
  public:
    // Sent when the sound switch changed.
    static constexpr const char* SOUND_CHANGE = "soundChange";

    // Stores the switch in the game state (saved with it) and sets the global output level, 1 or 0.
    // Listeners hear of it only when the switch really changed.
    static void setSoundEnabled(bool on);
    static bool soundEnabled();

    // Full screen exists on the desktop only; the window follows at once.
    static bool fullscreenAvailable();
    static bool fullscreen();
    static void setFullscreen(bool on);

    [[nodiscard]] static runtime::Subscription addEventListener(const std::string& type,
                                                                runtime::Listener fn);
    static std::size_t listenerCount(const std::string& type);
};

}  // namespace rules
