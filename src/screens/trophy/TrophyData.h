#pragma once
#include <functional>

#include "screens/utils/ScreenType.h"

namespace screens::trophy {

// What the trophy screen is shown with (zelk::ScreenManager::showScreen(group, TrophyData{...})).
struct TrophyData {
    // The screen this data is for.
    static constexpr const char* SCREEN = screens::utils::ScreenType::TROPHY;
    static constexpr const char* NAME = "TrophyData";
    // The trophy to show, 1 (bronze) to 5.
    int level = 1;
    // Optional: run when OK is pressed, before the click sound and the hide.
    std::function<void()> callback;
};

}  // namespace screens::trophy
