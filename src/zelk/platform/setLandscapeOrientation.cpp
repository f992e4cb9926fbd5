#include "zelk/platform/setLandscapeOrientation.h"

#include <map>

#include "runtime/Stage.h"

namespace zelk {

void setLandscapeOrientation(runtime::Stage& stage) {
    // One listener per stage, however often this is called; it goes when the stage goes.
    static std::map<const runtime::Stage*, runtime::Subscription> listeners;
    listeners[&stage] =
        stage.addEventListener(runtime::EventType::ORIENTATION_CHANGING, [](runtime::Event& e) {
            auto* o = e.as<runtime::StageOrientationEvent>();
            if (!o) return;
            if (o->afterOrientation == runtime::StageOrientation::DEFAULT ||
                o->afterOrientation == runtime::StageOrientation::UPSIDE_DOWN)
                e.preventDefault();
        });
}

}  // namespace zelk
