#pragma once

#include "runtime/Geometry.h"

namespace utils::info {

// The factor the 960 x 600 content is scaled by: on a mobile device the smaller of stage/design width
// and height, on both axes; (1, 1) elsewhere. Writes "IS MOBILE" or "NOT IS MOBILE" to the debug trace.
runtime::Point getScale();
// The visible screen area in design units: one side is the design size, the other the longer visible
// extent. The design size on a desktop.
runtime::Point getResolution();

// The same rules for given sizes, for callers that have them at hand (and for tests).
runtime::Point scaleFor(double stageW, double stageH, double designW, double designH, bool mobile);
runtime::Point resolutionFor(double stageW, double stageH, double designW, double designH, bool mobile);

}  // namespace utils::info
