#pragma once
#include <string>

#include "screens/utils/ScreenType.h"

namespace screens::main {

// What the main screen is shown with (zelk::ScreenManager::showScreen(group, MainData{...})): where the
// program runs from, as the start-up found it.
struct MainData {
    // The screen this data is for.
    static constexpr const char* SCREEN = screens::utils::ScreenType::MAIN;
    static constexpr const char* NAME = "MainData";
    std::string location;
};

}  // namespace screens::main
