#pragma once

#include <memory>
#include <string>

#include "runtime/DisplayObjectContainer.h"

namespace zelk {

class ScreenBase;

// One named layer of screens: a display container that shows one screen at a time. The group owns its
// current and its waiting screen; its container belongs to the display tree and is only pointed at.
class ScreenGroup : public std::enable_shared_from_this<ScreenGroup> {
  public:
    ScreenGroup(std::string name, const std::shared_ptr<runtime::DisplayObjectContainer>& content);

    std::string name;
    // Holds the group's screens; new screens go on top.
    std::weak_ptr<runtime::DisplayObjectContainer> content;
    // The screen the group shows, or the last one, also after that screen has hidden itself.
    std::shared_ptr<ScreenBase> currentScreen;
    // The screen that waits for the current one to finish hiding.
    std::shared_ptr<ScreenBase> nextScreen;

    // The container, or null when it has gone from the display tree.
    std::shared_ptr<runtime::DisplayObjectContainer> container() const { return content.lock(); }

    // Decides what a request for `screen` does: show it at once, ignore it, or let it wait for the current
    // screen's hide.
    void addScreen(const std::shared_ptr<ScreenBase>& screen);
    // The current screen's hide has reached its out-complete step: the waiting screen, if any, goes on top.
    void onHideScreen();

  private:
    void putOnTop(const std::shared_ptr<ScreenBase>& screen);
};

}  // namespace zelk
