#include "zelk/base/screen/ScreenGroup.h"

#include "runtime/Console.h"
#include "zelk/base/screen/ScreenBase.h"

namespace zelk {

ScreenGroup::ScreenGroup(std::string groupName,
                         const std::shared_ptr<runtime::DisplayObjectContainer>& container)
    : name(std::move(groupName)), content(container) {}

void ScreenGroup::addScreen(const std::shared_ptr<ScreenBase>& screen) {
    if (!screen) return;
    if (!currentScreen) return putOnTop(screen);
    // A screen still moving in keeps its place; the request is dropped. One that was told to hide during
    // its show never finishes it, so it must not block its group for good.
    ScreenState current = currentScreen->state();
    if (current == ScreenState::Waiting || current == ScreenState::Showing) return;
    if (screen == nextScreen) return putOnTop(screen);
    // The current screen closed itself: nothing to wait for.
    if (current == ScreenState::Hidden) return putOnTop(screen);
    // Whatever was waiting is never shown; dropping our hold releases it.
    nextScreen = screen;
    currentScreen->hide();
}

void ScreenGroup::onHideScreen() {
    if (!nextScreen) return;
    // Cleared before the waiting screen goes on: its show may already ask this group for the next one.
    auto next = std::move(nextScreen);
    nextScreen.reset();
    putOnTop(next);
}

void ScreenGroup::putOnTop(const std::shared_ptr<ScreenBase>& screen) {
    currentScreen = screen;
    auto container = content.lock();
    if (!container) {
        runtime::console::write("ScreenGroup '" + name + "' has no container for " + screen->linkage);
        return;
    }
    container->addChild(screen);
}

}  // namespace zelk
