#pragma once
#include <functional>

namespace screens::trophy {

// What the trophy screen is shown with (ScreenBase::showScreenByLinkage's data).
struct TrophyData {
    // The trophy to show, 1 (bronze) to 5.
    int level = 1;
    // Optional: run when OK is pressed, before the click sound and the hide.
    std::function<void()> callback;
};

}  // namespace screens::trophy
