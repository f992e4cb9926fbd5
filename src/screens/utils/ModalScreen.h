#pragma once
#include <functional>
#include <string>

#include "runtime/Event.h"
#include "zelk/base/screen/ScreenBase.h"

namespace screens::utils {

// A modal screen of the group "priority": a backdrop over the whole device screen that takes every tap
// below it, the screen's own content, and an OK button that runs the data's callback and closes it. The
// alert and the trophy are the two.
class ModalScreen : public zelk::ScreenBase {
  protected:
    // The backdrop and the OK button first, so a modal always closes, then the content.
    void onEnter() final;
    // The OK button and the callback let go, the backdrop and the button emptied, then the content.
    void onExit() final;

    // Fills the content from the screen's data and returns what OK runs before the modal closes (empty:
    // nothing). Throws when the data is missing or of another type.
    virtual std::function<void()> showContent() = 0;
    // Lets go of what showContent made.
    virtual void clearContent() {}

  private:
    void onOK();

    std::function<void()> callback_;
    runtime::Subscription okClick_;
};

}  // namespace screens::utils
