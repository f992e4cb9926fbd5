#pragma once

namespace runtime {
class Stage;
}

namespace zelk {

// Keeps the display in the two landscape orientations: turns to the default (portrait) orientation or
// upside down are refused. The listener lives as long as the stage.
void setLandscapeOrientation(runtime::Stage& stage);

}  // namespace zelk
