#include "zelk/base/screen/events/ScreenEvent.h"

namespace zelk {

ScreenEvent::ScreenEvent(std::string type, ScreenBase* screen, bool bubbles, bool cancelable)
    : runtime::Event(std::move(type), bubbles, cancelable), data(screen) {}

}  // namespace zelk
