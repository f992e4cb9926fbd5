#include "events/MainEvent.h"

namespace events {

MainEvent::MainEvent(std::string type, std::any data)
    : runtime::Event(std::move(type)), data(std::move(data)) {}

}  // namespace events
