#pragma once

#include <string>

#include "runtime/Event.h"
#include "runtime/Input.h"

namespace zelk {

// The name of a press, for mouse and touch alike: all code subscribes to clicks through CLICK. The
// runtime turns touches into pointer events, so a tap is the same click as a mouse press and release.
class MouseTouchEvent {
  public:
    static constexpr const char* CLICK = runtime::PointerEventType::CLICK;

    // Whether the event is a press (its type is CLICK).
    static bool isClick(const runtime::Event& event);
};

}  // namespace zelk
