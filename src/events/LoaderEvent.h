#pragma once

#include <string>

#include "runtime/Event.h"

namespace events {

// What the two loader queues tell their listeners: list progress, list complete, and an item given up.
// A copy keeps the type and every field.
class LoaderEvent : public runtime::Event {
  public:
    static constexpr const char* LOAD_LIST_PROGRESS = "loadListProgress";
    static constexpr const char* LOAD_LIST_COMPLETE = "loadListComplete";
    // Ours: an item failed COUNT_LIMIT times and will not be requested again; `url` and `text` say which
    // and why, so the start-up can stop with a message instead of waiting forever.
    static constexpr const char* LOAD_LIST_ERROR = "loadListError";

    explicit LoaderEvent(std::string type, double percent = 0);
    // A LOAD_LIST_ERROR for one item.
    static LoaderEvent error(std::string url, std::string text);

    double percent = 0;
    std::string url;
    std::string text;
};

}  // namespace events
