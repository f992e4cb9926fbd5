/*
 * Hands the type to the base event and moves the payload in.
 */
#include "events/MainEvent.h"

namespace events {

MainEvent::MainEvent(std::string type, std::any eventData)
    : runtime::Event(std::move(type)), data(std::move(eventData)) {}

}  // namespace events
