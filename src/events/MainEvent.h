#pragma once

#include <any>
#include <string>

#include "runtime/Event.h"

namespace events {

// Start-up notifications sent on the stage.
class MainEvent : public runtime::Event {
  public:
    static constexpr const char* INIT = "init";
    // The main screen sends it when it starts; the name is historical and has nothing to do with clicks.
    static constexpr const char* KILL_LOADER = "right_click";

    explicit MainEvent(std::string type, std::any data = {});

    // Optional payload of any type; empty when none was given.
    std::any data;
};

}  // namespace events
