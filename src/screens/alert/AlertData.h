#pragma once
#include <functional>
#include <string>

#include "screens/utils/ScreenType.h"

namespace screens::alert {

// What the alert screen is shown with (zelk::ScreenManager::showScreen(group, AlertData{...})): the
// message and what its OK button does before the alert hides.
struct AlertData {
    // The screen this data is for.
    static constexpr const char* SCREEN = screens::utils::ScreenType::ALERT;
    static constexpr const char* NAME = "AlertData";
    // Rich text of the message (the markup of the data files).
    std::string title;
    // Optional: run when OK is pressed, before the click sound and the hide.
    std::function<void()> callback;

    // A question instead of a message: two buttons, yes (which runs `callback`) and no (which runs
    // `onNo`, if any), labelled with these texts, in place of OK. Every confirmation of the game asks here.
    bool question = false;
    std::string yesLabel;
    std::string noLabel;
    std::function<void()> onNo;
};

}  // namespace screens::alert
