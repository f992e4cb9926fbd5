#include "rules/RuleEvents.h"

namespace rules {

namespace {
RuleEvents*& currentEvents() {
    static RuleEvents* current = nullptr;
    return current;
}
}  // namespace

RuleEvents& events() {
    // Rules used with no session running (a tool, a fuzz target) announce to nobody.
    static RuleEvents quiet;
    RuleEvents* current = currentEvents();
    return current ? *current : quiet;
}

void setEvents(RuleEvents* current) {
    currentEvents() = current;
}

}  // namespace rules
