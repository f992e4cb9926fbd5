#pragma once
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace runtime {

// The one form a caught failure takes on the console, wherever a listener, a timer or a step of the
// game may throw: "<where>: <what>", `where` naming the step as Class.step ("ScreenGame.enter").
std::string failureLine(std::string_view where, std::string_view what);
// Writes failureLine through the console.
void reportFailure(std::string_view where, std::string_view what);

// Runs `step`; a failure (any exception) is reported as failureLine and goes no further, so one broken
// listener never ends the program nor stops the others. True when the step ended normally.
template <class Step>
bool guard(std::string_view where, Step&& step) {
    try {
        std::forward<Step>(step)();
        return true;
    } catch (const std::exception& e) {
        reportFailure(where, e.what());
    } catch (...) {
        reportFailure(where, "an exception that is not a std::exception");
    }
    return false;
}

}  // namespace runtime
