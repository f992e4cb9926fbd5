#pragma once

#include <string>

#include "runtime/Event.h"

namespace zelk {

class ScreenBase;

// One step of a screen's show or hide, sent on the screen and copied to ScreenBase's class-level dispatcher.
class ScreenEvent : public runtime::Event {
  public:
    static constexpr const char* SHOW_MOTION_INIT = "show_motion_init";
    static constexpr const char* IN_TRANSITION_COMPLETE = "in_transition_complete";
    static constexpr const char* SHOW_MOTION_FINISH = "show_motion_finish";
    static constexpr const char* HIDE_MOTION_INIT = "hide_motion_init";
    static constexpr const char* OUT_TRANSITION_COMPLETE = "out_transition_complete";
    static constexpr const char* HIDE_MOTION_FINISH = "hide_motion_finish";

    ScreenEvent(std::string type, ScreenBase* data, bool bubbles = false, bool cancelable = false);

    // The screen that sent the event; valid for as long as the listener runs.
    ScreenBase* data;
};

}  // namespace zelk
