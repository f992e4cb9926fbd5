#pragma once

#include "zelk/base/screen/ScreenBase.h"

namespace screens::utils {

// How the panels of the group "popups" come and go: from one visible height below their place up into it
// (0.3 s, exponential ease-out after 0.1 s), and on up out of sight when they leave (0.3 s, ease-in).
struct PanelMotion {
    static constexpr double MOTION_TIME = 0.3;
    static constexpr double SHOW_DELAY = 0.1;

    // Sets the screen's three motions and their times for the visible height of this device.
    static void apply(zelk::ScreenBase& screen);
};

}  // namespace screens::utils
