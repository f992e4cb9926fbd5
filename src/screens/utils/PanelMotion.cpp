/*
 * Derives a screen's start, show and hide positions from the visible height: at a height of 800, y
 * starts at 800, eases to 0 and leaves towards -800.
 */
#include "screens/utils/PanelMotion.h"

#include "runtime/Tween.h"
#include "utils/info/getScale.h"

namespace screens::utils {

void PanelMotion::apply(zelk::ScreenBase& screen) {
    double h = ::utils::info::getResolution().y;
    screen.initMotion = zelk::MotionMap{{{"y", h}}};
    screen.showMotion = zelk::MotionMap{{{"y", 0.0}}, runtime::Easing::expoOut, SHOW_DELAY};
    screen.hideMotion = zelk::MotionMap{{{"y", -h}}, runtime::Easing::expoIn};
    screen.showMotionTime = MOTION_TIME;
    screen.hideMotionTime = MOTION_TIME;
}

}  // namespace screens::utils
