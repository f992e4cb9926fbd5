#include "screens/alert/Backdrop.h"

#include "runtime/DisplayObject.h"
#include "screens/utils/ScreenGroupName.h"
#include "utils/info/getScale.h"
#include "zelk/base/screen/ScreenBase.h"

namespace screens::alert {

void placeBackdrop(runtime::DisplayObject& background) {
    runtime::Point visible = ::utils::info::getResolution();
    background.setWidth(visible.x + 50);
    background.setHeight(visible.y + 50);
    // mainContent's position is in stage pixels while the backdrop lies inside the scaled design area:
    // it is turned into design units here, else a screen scaled by more than 1 (a tablet) is left with
    // an uncovered strip that lets taps through to the game.
    double x = 0, y = 0, scale = 1;
    if (auto group = zelk::ScreenBase::getGroup(screens::utils::ScreenGroupName::MAIN))
        if (auto mainContent = group->container()) {
            x = mainContent->x();
            y = mainContent->y();
            if (mainContent->scaleX() > 0) scale = mainContent->scaleX();
        }
    background.setPosition(-x / scale - 25, -y / scale - 25);
}

}  // namespace screens::alert
