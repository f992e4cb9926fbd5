#include "zelk/platform/events/MouseTouchEvent.h"

namespace zelk {

bool MouseTouchEvent::isClick(const runtime::Event& event) {
    return event.type() == CLICK;
}

}  // namespace zelk
