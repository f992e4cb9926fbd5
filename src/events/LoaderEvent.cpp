/*
 * Builds the queues' notifications; error() adds the path and reason of an item and leaves percent
 * at 0.
 */
#include "events/LoaderEvent.h"

namespace events {

LoaderEvent::LoaderEvent(std::string type, double loadedPercent)
    : runtime::Event(std::move(type)), percent(loadedPercent) {}

LoaderEvent LoaderEvent::error(std::string url, std::string text) {
    LoaderEvent event(LOAD_LIST_ERROR);
    event.url = std::move(url);
    event.text = std::move(text);
    return event;
}

}  // namespace events
