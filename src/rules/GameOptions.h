#pragma once

namespace rules {

// The player's settings that more than one control shows: the sound switch (the game screen's speaker
// and the settings panel's row) and full screen. A change of the sound goes through here and is
// announced as SoundSwitched, so every control that shows it hears it at once, whichever made it.
class GameOptions {
  public:
    // Stores the switch in the game state (saved with it) and sets the global output level, 1 or 0.
    // SoundSwitched is announced only when the switch really changed.
    static void setSoundEnabled(bool on);
    static bool soundEnabled();

    // Full screen exists on the desktop only; the window follows at once.
    static bool fullscreenAvailable();
    static bool fullscreen();
    static void setFullscreen(bool on);
};

}  // namespace rules
