#pragma once
#include <functional>
#include <string>

namespace screens::alert {

// What the alert screen is shown with (ScreenBase::showScreenByLinkage's data): the message and what
// its OK button does before the alert hides.
struct AlertData {
    // Rich text of the message (the markup of the data files).
    std::string title;
    // Optional: run when OK is pressed, before the click sound and the hide.
    std::function<void()> callback;
};

}  // namespace screens::alert
