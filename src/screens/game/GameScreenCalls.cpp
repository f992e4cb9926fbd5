#include "screens/game/GameScreenCalls.h"

#include <exception>

#include "zelk/base/screen/ScreenBase.h"

namespace screens::game {

GameScreenCalls* currentGameScreen() {
    try {
        auto screen = zelk::ScreenBase::getScreen("screens");
        return dynamic_cast<GameScreenCalls*>(screen.get());
    } catch (const std::exception&) {
        // No group "screens" yet (early in the start-up): nobody to tell.
        return nullptr;
    }
}

}  // namespace screens::game
