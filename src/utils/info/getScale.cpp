#include "utils/info/getScale.h"

#include "runtime/Runtime.h"
#include "zelk/debug/Trace.h"
#include "zelk/platform/os/isMobile.h"
#include "zelk/xml/XMLObject.h"

namespace utils::info {

namespace {
struct Sizes {
    double stageW, stageH, designW, designH;
};
// The stage the "main" group's content hangs on is the runtime's one stage.
Sizes sizes() {
    auto& stage = runtime::Runtime::instance().stage();
    return {double(stage.stageWidth()), double(stage.stageHeight()),
            zelk::XMLObject::get("config.info.width").numberOr(960),
            zelk::XMLObject::get("config.info.height").numberOr(600)};
}
}  // namespace

runtime::Point scaleFor(double stageW, double stageH, double designW, double designH, bool mobile) {
    if (!mobile || designW <= 0 || designH <= 0) return {1, 1};
    double sx = stageW / designW, sy = stageH / designH;
    return sx < sy ? runtime::Point{sx, sx} : runtime::Point{sy, sy};
}

runtime::Point resolutionFor(double stageW, double stageH, double designW, double designH, bool mobile) {
    if (!mobile || designW <= 0 || designH <= 0) return {designW, designH};
    double sx = stageW / designW, sy = stageH / designH;
    if (sx < sy) return {designW, stageH / designH / sx * designH};
    return {stageW / designW / sy * designW, designH};
}

runtime::Point getScale() {
    bool mobile = zelk::isMobile();
    zelk::Trace::debug(mobile ? "IS MOBILE" : "NOT IS MOBILE");
    Sizes s = sizes();
    return scaleFor(s.stageW, s.stageH, s.designW, s.designH, mobile);
}

runtime::Point getResolution() {
    Sizes s = sizes();
    return resolutionFor(s.stageW, s.stageH, s.designW, s.designH, zelk::isMobile());
}

}  // namespace utils::info
